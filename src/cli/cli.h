#pragma once
// Shared pieces of the q3save commands: opening a savegame, the -o / --in-place write
// options, and printing the editor's messages to standard error.
#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/config.h"
#include "app/document.h"
#include "platform/file_ops.h"
#include "platform/messages.h"
#include "save/game_text.h"

namespace q3::cli {

// Exit codes: 0 done, 1 the editor reported a failure, 2 the command line was wrong.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The editor's messages, verbatim, one per line on standard error. While a file is being worked
// on (subject), its messages name it: "q3save: Demo.GAM: Corrupt save file"; a failure adds the
// system's reason: "q3save: /x/G.GAM: Unable to write file (Permission denied)".
class StderrSink : public MessageSink {
 public:
  void Report(std::string_view text) override;
  void ReportFailure(std::string_view text, std::string_view reason) override;
  std::string subject;
};

struct Context {
  std::string gameDir;  // --game-dir; empty: look it up
  StderrSink sink;
  NullProgress progress;
  int exitCode = 0;
  std::optional<Configuration> config;  // built on first use
};

// The configuration as the editor builds it at start-up: --game-dir (else the lookup of this
// system) as the install folder, overridden by Settings.ini in the working folder.
const Configuration& Config(Context& ctx);

// Where an editing command writes: a new file, or the savegame itself (keeping GAME.bak).
struct WriteTarget {
  std::string output;
  bool inPlace = false;
  const CLI::App* command = nullptr;  // whose GAME argument names the savegame
  std::shared_ptr<FileLock> lock;     // held from reading the savegame to replacing it
};
void AddWriteOptions(CLI::App& command, WriteTarget& target);
// An editing command writes only with -o or --in-place; otherwise prints the usage message.
// -o naming the savegame itself is --in-place. Writing in place locks the savegame first, so
// that the edit reads, changes and replaces it while no other in-place edit of it runs.
bool CheckWriteTarget(WriteTarget& target, std::string_view command);

// A user-typed name (UTF-8) as a game text of at most maxChars characters (longer names are
// cut, as the editor's name boxes do). Null, after saying why, for a character the savegame
// cannot hold: the command then exits with kExitUsage.
std::optional<std::string> GameName(std::string_view utf8, std::size_t maxChars, std::string_view command,
                                    std::string_view option);
// A game text for printing and JSON.
inline std::string Printable(std::string_view gameText) { return GameTextToUtf8(gameText); }

// Writes what an export command made: to standard output for "-", else to the file. Returns
// the exit code; a failure is reported naming the file.
int WriteExport(Context& ctx, const std::string& output, std::string_view bytes);

// Opens a savegame with the core's Open; null after reporting the failure.
std::unique_ptr<Document> Open(Context& ctx, const std::string& path);
// Saves after an edit, as the main window's Save would. Returns the exit code.
int Save(Context& ctx, Document& doc, const WriteTarget& target);

// Registers a command's action: it runs after parsing and sets the exit code.
void OnRun(CLI::App& command, Context& ctx, std::function<int()> action);

void PrintJson(const nlohmann::json& j);

// Each file of commands registers its own.
void AddSettingsCommands(CLI::App& app, Context& ctx);
void AddGameDataCommands(CLI::App& app, Context& ctx);
void AddPlayerCommands(CLI::App& app, Context& ctx);
void AddGalaxyCommands(CLI::App& app, Context& ctx);
void AddDiffCommands(CLI::App& app, Context& ctx);
void AddRaceCommands(CLI::App& app, Context& ctx);

}  // namespace q3::cli
