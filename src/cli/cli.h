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
#include <string_view>
#include <vector>

#include "app/config.h"
#include "app/document.h"
#include "gamedata/game_text.h"
#include "gamedata/string_table.h"
#include "platform/file_ops.h"
#include "platform/messages.h"

namespace q3 {
struct Difference;
}

namespace q3::cli {

// Exit codes: 0 done, 1 the editor reported a failure, 2 the command line was wrong.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr std::string_view kGameDirHint =
    "q3save: tell it where the game is installed with --game-dir DIR or Q3EDIT_GAME_DIR=DIR";

// The editor's messages, verbatim, one per line on standard error. While a file is being worked
// on (subject), its messages name it: "q3save: Demo.GAM: Corrupt save file"; a failure adds the
// system's reason: "q3save: /x/G.GAM: Unable to write file (Permission denied)". The first
// message about game data that cannot be loaded is followed by how to point the tool at the game.
class StderrSink : public MessageSink {
 public:
  void Report(std::string_view text) override;
  void ReportFailure(std::string_view text, std::string_view reason) override;
  std::string subject;

 private:
  bool hinted_ = false;
};

struct Context {
  std::string gameDir;  // --game-dir; empty: look it up
  StderrSink sink;
  NullProgress progress;
  int exitCode = 0;
  std::optional<Configuration> config;  // built on first use
};

// The configuration as the editor builds it at start-up: the lookup of this system as the
// install folder, overridden by Settings.ini in the working folder. An explicit --game-dir wins
// over both: its archives are used and Settings.ini is not.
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
std::optional<GameText> GameName(std::string_view utf8, std::size_t maxChars, std::string_view command,
                                 std::string_view option);
// UTF-8 text for the terminal: control characters (C0, DEL, C1) and bytes that are not UTF-8
// are shown as \xNN (a tab as \t), so a name shared in a savegame cannot steer the terminal.
std::string TerminalText(std::string_view utf8);
// A game text for a text listing (escaped) and for JSON (exact: the JSON writer escapes).
inline std::string Printable(const GameText& text) { return TerminalText(GameTextToUtf8(text)); }
inline std::string JsonText(const GameText& text) { return GameTextToUtf8(text); }
// The same for other 8-bit text of the game data (spreadsheet cells, string-table lines, keys).
inline std::string PrintableBytes(std::string_view bytes) { return Printable(GameText::FromBytes(bytes)); }
inline std::string JsonBytes(std::string_view bytes) { return JsonText(GameText::FromBytes(bytes)); }
// A string of a JSON listing, for the listing's text form.
inline std::string TextOf(const nlohmann::json& value) { return TerminalText(value.get<std::string>()); }

// An export never lands on the savegame game it was made from, by whatever path output names
// it: false after saying so (the command then exits with kExitUsage).
bool CheckExportTarget(Context& ctx, const std::string& game, const std::string& output);
// Writes what an export command made from game: to standard output for "-", else to the file.
// Returns the exit code; a failure is reported naming the file.
int WriteExport(Context& ctx, const std::string& game, const std::string& output, std::string_view bytes);

// Opens a savegame with the core's Open; null after reporting the failure.
std::unique_ptr<Document> Open(Context& ctx, const std::string& path);
// Saves after an edit, as the main window's Save would. Returns the exit code.
int Save(Context& ctx, Document& doc, const WriteTarget& target);

// Registers a command's action: it runs after parsing and sets the exit code.
void OnRun(CLI::App& command, Context& ctx, std::function<int()> action);

// A command that takes only GAME and --json: it opens the savegame and shows it, as text or
// (with json true) as JSON. show returns the exit code.
void AddShowCommand(CLI::App& app, Context& ctx, const std::string& name, const std::string& description,
                    std::function<int(const Document& doc, bool json)> show);

void PrintJson(const nlohmann::json& j);

// ---- Checked values (options.cpp) ----
// Validators for option values. A value they refuse ends the parse with exit 2 and a message
// that names the option, e.g. "--turn-length: 30 is outside 1..20". Choice and WholeNumberOr
// rewrite the value, so they go in with ->transform(); the others with ->check().

// A whole number (digits with an optional sign, nothing after them) in lo..hi.
CLI::Validator WholeNumber(long long lo, long long hi);
// A finite decimal number, such as the editor's number boxes take ("12", "-0.5", "1e3").
CLI::Validator RealNumber();
// One of names, ignoring case, or its index; the option receives the index.
CLI::Validator Choice(std::vector<std::string> names);
// A whole number in lo..hi, or word in any case (given on as word): "N|unlimited", "SLOT|none".
CLI::Validator WholeNumberOr(long long lo, long long hi, std::string word);

// ---- Numbers that point into the loaded savegame ----
// Player slots, systems, planets, regions and designs are options (--player SLOT, --system S,
// --planet J, --region K, --design I). A command that took one as a positional argument
// before keeps that form too: AddIndex(cmd, v, "--player", "SLOT") accepts both
// `edit-player GAME 2` and `edit-player GAME --player 2`, never both at once. Only a whole
// number is accepted while parsing; its range is the savegame's and is checked once it is open.
CLI::Option* AddIndex(CLI::App& command, int& value, const std::string& option, const std::string& help,
                      const std::string& positional = {});
// Refuses an index outside 0..count-1: "q3save CMD: --player 7: no player slot 7 (0..3)" on
// standard error; false then (the command ends with kExitUsage). what names the thing
// ("player slot", "system", "planet of system 4", ...).
bool CheckIndex(std::string_view command, std::string_view option, int value, std::size_t count, std::string_view what);

// --game-dir on the command itself as well, so it may stand before or after the command name
// and shows in every command's help. main() calls it for every command once all are added.
void AddGameDirOption(CLI::App& command, Context& ctx);

// A listing that found nothing says so on standard error; the command still succeeds (0).
int NothingFound(std::string_view command, std::string_view what);

// A text listing: a line of column headings, then the rows, each column as wide as its widest
// cell (counted in characters), columns two spaces apart. Cells are printed as TerminalText.
class TextTable {
 public:
  explicit TextTable(std::vector<std::string> headings) : headings_(std::move(headings)) {}
  void Row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  bool Empty() const { return rows_.empty(); }
  void Print(std::ostream& out, std::string_view indent = "") const;

 private:
  std::vector<std::string> headings_;
  std::vector<std::vector<std::string>> rows_;
};

// Slot and design arguments: false after printing what is wrong (exit with kExitUsage).
bool CheckSlot(const Document& doc, int slot, std::string_view command);
bool CheckDesign(const Document& doc, int slot, int design, std::string_view command);

// Differences between two savegames (diff, apply): they name records and values as the editor
// shows them, in UTF-8, escaped for the terminal and exact in JSON.
void PrintDifferences(const std::vector<Difference>& differences);
nlohmann::json DifferencesJson(const std::vector<Difference>& differences);

// Each file of commands registers its own.
void AddSettingsCommands(CLI::App& app, Context& ctx);
void AddGameDataCommands(CLI::App& app, Context& ctx);
void AddPlayerCommands(CLI::App& app, Context& ctx);
void AddGalaxyCommands(CLI::App& app, Context& ctx);
void AddDiffCommands(CLI::App& app, Context& ctx);
void AddRaceCommands(CLI::App& app, Context& ctx);
void AddShipCommands(CLI::App& app, Context& ctx);
void AddDocumentCommands(CLI::App& app, Context& ctx);

}  // namespace q3::cli
