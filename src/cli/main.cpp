// q3save: the savegame editor's rules on the command line, for scripted edits.
#include <algorithm>
#include "app/main_commands.h"

#include "cli/cli.h"
#include "platform/native.h"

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
  q3::cli::AddDocumentCommands(app, ctx);
  for (auto* command : app.get_subcommands({})) q3::cli::AddGameDirOption(*command, ctx);
  // The arguments as UTF-8, paths among them, whatever the system's code page; CLI11 takes
  // them without the program name, last first.
  std::vector<std::string> args = q3::CommandLineArguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  std::reverse(args.begin(), args.end());
  // CLI11 would take an unknown command for a stray argument ("A subcommand is required").
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (*it == "--game-dir") {
      if (++it == args.rend()) break;
      continue;
    }
    if (it->starts_with("-")) continue;
    const std::string& word = *it;
    if (app.get_subcommands([&word](CLI::App* command) { return command->check_name(word); }).empty()) {
      std::cerr << "q3save: unknown command '" << word << "'; q3save --help lists the commands\n";
      return q3::cli::kExitUsage;
    }
    break;
  }
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : q3::cli::kExitUsage;
  }
  return ctx.exitCode;
}
