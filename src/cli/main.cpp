// q3save: the savegame editor's rules on the command line, for scripted edits.
#include "cli/cli.h"

int main(int argc, char** argv) {
  q3::cli::Context ctx;
  CLI::App app{"Quorvane 3 savegame editor, command-line tool", "q3save"};
  app.require_subcommand(1);
  app.add_option("--game-dir", ctx.gameDir, "Use DIR as the game's installation folder")->type_name("DIR");
  q3::cli::AddSettingsCommands(app, ctx);
  q3::cli::AddGameDataCommands(app, ctx);
  q3::cli::AddPlayerCommands(app, ctx);
  q3::cli::AddGalaxyCommands(app, ctx);
  q3::cli::AddShipCommands(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : q3::cli::kExitUsage;
  }
  return ctx.exitCode;
}
