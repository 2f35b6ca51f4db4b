// q3save: the savegame editor's rules on the command line, for scripted edits.
#include "app/main_commands.h"
#include "cli/cli.h"

int main(int argc, char** argv) {
  q3::cli::Context ctx;
  CLI::App app{"Quorvane 3 savegame editor, command-line tool", "q3save"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "q3save " + std::string(q3::kProgramVersion));
  app.add_option("--game-dir", ctx.gameDir, "Use DIR as the game's installation folder (else Q3EDIT_GAME_DIR)")
      ->type_name("DIR");
  q3::cli::AddSettingsCommands(app, ctx);
  q3::cli::AddGameDataCommands(app, ctx);
  q3::cli::AddPlayerCommands(app, ctx);
  q3::cli::AddGalaxyCommands(app, ctx);
  q3::cli::AddDiffCommands(app, ctx);
  q3::cli::AddRaceCommands(app, ctx);
  q3::cli::AddShipCommands(app, ctx);
  for (auto* command : app.get_subcommands({})) q3::cli::AddGameDirOption(*command, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : q3::cli::kExitUsage;
  }
  return ctx.exitCode;
}
