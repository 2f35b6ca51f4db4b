#pragma once
// Shared pieces of the q3save commands: opening a savegame, the -o / --in-place write
// options, and printing the editor's messages to standard error.
#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/config.h"
#include "app/document.h"
#include "platform/messages.h"

namespace q3::cli {

// Exit codes: 0 done, 1 the editor reported a failure, 2 the command line was wrong.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The editor's messages, verbatim, one per line on standard error.
class StderrSink : public MessageSink {
 public:
  void Report(std::string_view text) override { std::cerr << text << '\n'; }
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
};
void AddWriteOptions(CLI::App& command, WriteTarget& target);
// An editing command writes only with -o or --in-place; otherwise prints the usage message.
bool CheckWriteTarget(const WriteTarget& target, std::string_view command);

// Opens a savegame with the core's Open; null after reporting the failure.
std::unique_ptr<Document> Open(Context& ctx, const std::string& path);
// Saves after an edit, as the main window's Save would. Returns the exit code.
int Save(Context& ctx, Document& doc, const WriteTarget& target);

// Registers a command's action: it runs after parsing and sets the exit code.
void OnRun(CLI::App& command, Context& ctx, std::function<int()> action);

void PrintJson(const nlohmann::json& j);

// Slot and design arguments: false after printing what is wrong (exit with kExitUsage).
bool CheckSlot(const Document& doc, int slot, std::string_view command);
bool CheckDesign(const Document& doc, int slot, int design, std::string_view command);

// Each file of commands registers its own.
void AddSettingsCommands(CLI::App& app, Context& ctx);
void AddGameDataCommands(CLI::App& app, Context& ctx);
void AddPlayerCommands(CLI::App& app, Context& ctx);
void AddGalaxyCommands(CLI::App& app, Context& ctx);
void AddShipCommands(CLI::App& app, Context& ctx);

}  // namespace q3::cli
