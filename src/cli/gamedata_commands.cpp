// config, table, strings: where the editor finds the game's reference data and what it reads
// from a member, so a modder can see the editor's view of the files.
#include <iomanip>

#include "cli/cli.h"
#include "gamedata/spreadsheet_table.h"
#include "gamedata/string_table.h"

namespace q3::cli {

namespace {

// Each cell goes through JsonBytes on its own, so the array keeps the input's length and order; an
// empty vector gives an empty JSON array rather than null.
nlohmann::json Utf8List(const std::vector<std::string>& cells) {
  auto j = nlohmann::json::array();
  for (const auto& s : cells) j.push_back(JsonBytes(s));
  return j;
}

// Overload for decoded game text: the same array shape as the byte-cell version, but each item
// goes through JsonText instead of JsonBytes.
nlohmann::json Utf8List(const std::vector<GameText>& items) {
  auto j = nlohmann::json::array();
  for (const auto& s : items) j.push_back(JsonText(s));
  return j;
}

// The separator is added only before the second and later cells, so {"a","b","c"} prints as "a | b
// | c", one cell prints bare, and an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? " | " : "") + PrintableBytes(cells[i]);
  return out;
}

// Opens ARCHIVE and positions on MEMBER; reports and gives nullptr when either is missing.
std::unique_ptr<GameArchive> OpenForCommand(Context& ctx, const std::string& path, const std::string& member) {
  auto archive = std::make_unique<GameArchive>(path);
  // A failed load is reported through the context's sink, while a missing member is written
  // straight to stderr; both return nullptr, which callers turn into kExitFailure.
  if (archive->Failed()) {
    ctx.sink.Report(std::string(kUnableToLoad) + path + " file");
    return nullptr;
  }
  if (archive->OpenMember(member) != 0) {
    std::cerr << "q3save: " << path << " holds no member " << member << '\n';
    return nullptr;
  }
  return archive;
}

// Returns 0 even when some slots are missing; a missing slot only adds the game-directory hint on
// stderr after the text table.
int RunConfig(Context& ctx, bool json) {
  const Configuration& c = Config(ctx);
  if (json) {
    nlohmann::json j;
    j["install_folder"] = c.installFolder;
    j["source"] = std::string(InstallSourceName(c.source));
    j["working_folder"] = c.workingFolder;
    // "used" is true only when no game directory was given on the command line, matching the "not
    // used" note in the text output.
    j["settings_file"] = {
        {"path", c.SettingsPath()}, {"lines_read", c.settingsLinesRead}, {"used", ctx.gameDir.empty()}};
    j["slots"] = nlohmann::json::array();
    for (int i = 0; i < kSlotCount; ++i) {
      const SlotInfo& info = SlotInfoOf(i);
      // Slots are indexed from 0 internally but numbered from 1 for the user, so index 0 prints as
      // slot 1.
      j["slots"].push_back({{"slot", i + 1},
                            {"data_file", std::string(info.dataFile)},
                            {"archive", std::string(info.archiveName)},
                            {"path", c.Slot(i)},
                            {"present", SlotOpens(c.Slot(i))}});
    }
    PrintJson(j);
    return 0;
  }
  std::cout << "Install folder: " << (c.installFolder.empty() ? "(none)" : c.installFolder) << " ["
            << InstallSourceName(c.source) << "]\n";
  std::cout << "Working folder: " << c.workingFolder << '\n';
  // A negative settingsLinesRead means no settings file was read, and prints "(none)". The "not
  // used" note appears only when a file was read and a game directory was also given.
  std::cout << "Settings file: " << c.SettingsPath() << ' '
            << (c.settingsLinesRead < 0 ? std::string("(none)")
                                        : "(" + std::to_string(c.settingsLinesRead) + " lines read)")
            << (c.settingsLinesRead >= 0 && !ctx.gameDir.empty() ? " not used: --game-dir names the game" : "")
            << "\n\n";
  TextTable table({"SLOT", "DATA FILE", "STATE", "PATH"});
  bool missing = false;
  for (int i = 0; i < kSlotCount; ++i) {
    const bool present = SlotOpens(c.Slot(i));
    // Once any slot fails to open, missing stays true for the rest of the loop, so the hint prints
    // at most once, after the whole table.
    missing = missing || !present;
    table.Row({std::to_string(i + 1), std::string(SlotInfoOf(i).dataFile), present ? "present" : "missing", c.Slot(i)});
  }
  table.Print(std::cout);
  if (missing) std::cerr << kGameDirHint << '\n';
  return 0;
}

int RunTable(Context& ctx, const std::string& path, const std::string& member, bool json) {
  auto archive = OpenForCommand(ctx, path, member);
  if (!archive) return kExitFailure;
  // All tables are loaded once before either output branch runs, so the JSON and text forms show
  // the same data.
  const auto tables = LoadAll(*archive);
  if (json) {
    auto j = nlohmann::json::array();
    for (const auto& t : tables) {
      nlohmann::json jt = {{"name", JsonBytes(t.name)},
                           {"start_line", JsonBytes(t.startLine)},
                           {"headings", Utf8List(t.headings)},
                           {"rows", nlohmann::json::array()}};
      for (const auto& r : t.rows) {
        nlohmann::json jr = {{"cells", Utf8List(r.cells)}};
        // Rows read before their table's own headings carry the ones in force then.
        if (*r.headings != t.headings) jr["headings"] = Utf8List(*r.headings);
        jt["rows"].push_back(std::move(jr));
      }
      j.push_back(std::move(jt));
    }
    PrintJson(nlohmann::json{{"tables", j}});
    return 0;
  }
  std::cout << tables.size() << " table(s)\n";
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto& t = tables[i];
    std::cout << "\nTable " << i + 1 << ": " << PrintableBytes(t.name)
              << "\n  start line: " << PrintableBytes(t.startLine) << "\n  headings: " << Joined(t.headings)
              << "\n  rows: " << t.rows.size() << '\n';
    for (const auto& r : t.rows) {
      std::cout << "    " << Joined(r.cells);
      // Same comparison as the JSON branch: extra headings are printed only for rows whose
      // headings differ from their table's own.
      if (*r.headings != t.headings) std::cout << "    [headings: " << Joined(*r.headings) << ']';
      std::cout << '\n';
    }
  }
  return 0;
}

int RunStrings(Context& ctx, const std::string& path, const std::string& member, bool json) {
  auto archive = OpenForCommand(ctx, path, member);
  if (!archive) return kExitFailure;
  // The table is filled from the archive, which OpenForCommand has already positioned on the
  // requested member.
  StringTable table;
  table.Load(*archive);
  if (json) {
    nlohmann::json j = {{"entries", nlohmann::json::array()}, {"lists", nlohmann::json::array()}};
    for (const auto& e : table.Entries())
      j["entries"].push_back({{"key", JsonBytes(e.key)}, {"text", JsonText(e.text)}, {"line", JsonBytes(e.line)}});
    for (const auto& l : table.Lists())
      j["lists"].push_back({{"name", JsonBytes(l.name)}, {"items", Utf8List(l.items)}});
    PrintJson(j);
    return 0;
  }
  std::cout << "Entries: " << table.Entries().size() << '\n';
  for (const auto& e : table.Entries())
    std::cout << "  " << std::left << std::setw(9) << PrintableBytes(e.key) << std::right << Printable(e.text) << '\n';
  std::cout << "\nLists: " << table.Lists().size() << '\n';
  for (const auto& l : table.Lists()) {
    std::cout << "  " << PrintableBytes(l.name) << " (" << l.items.size() << " items)\n";
    for (const auto& item : l.items) std::cout << "    " << Printable(item) << '\n';
  }
  return 0;
}

}  // namespace

void AddGameDataCommands(CLI::App& app, Context& ctx) {
  {
    auto* cmd = app.add_subcommand("config", "Show the install folder and the ten reference-data archives");
    // The flag lives in a shared_ptr because the parser writes into it after this block ends; the
    // run callback keeps it alive by capturing the pointer by value.
    auto json = std::make_shared<bool>(false);
    cmd->add_flag("--json", *json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, json] { return RunConfig(ctx, *json); });
  }
  struct MemberOptions {
    std::string archive, member;
    bool json = false;
  };
  // A generic lambda, so RunTable and RunStrings, which share one signature, can be passed as run
  // without a common function type.
  const auto addMemberCommand = [&](const char* name, const char* help, auto run) {
    auto* cmd = app.add_subcommand(name, help);
    // Each subcommand gets its own options object, so values parsed for table and for strings
    // never overwrite each other.
    auto o = std::make_shared<MemberOptions>();
    cmd->add_option("ARCHIVE", o->archive, "A .qvd archive, or a loose text file")->required();
    cmd->add_option("MEMBER", o->member, "Member inside the archive, e.g. Spreadsheets/PlayerColors.txt")->required();
    cmd->add_flag("--json", o->json, "Machine-readable output");
    // ctx is captured by reference, so the context must outlive the parsing and running of app.
    OnRun(*cmd, ctx, [&ctx, o, run] { return run(ctx, o->archive, o->member, o->json); });
  };
  addMemberCommand("table", "Show the spreadsheet tables of a member as the editor reads them", RunTable);
  addMemberCommand("strings", "Show the entries and lists of a string-table member as the editor reads them",
                   RunStrings);
}

}  // namespace q3::cli
