/*
 * Reads the race modifiers member into stock-race templates and pick groups with their option
 * tables, and loads the description texts that label groups and options. RacePickParser is a
 * line-driven state machine: AddLine routes each line by the current state, filling templates from
 * "Racemod" and groups from "RacePicks" until "RacePicks" ends. After that, each table whose start
 * line contains a group's name becomes that group's option table. A column headings line decides
 * which field each later column fills, so rows are only read correctly after their headings.
 * LoadRaceTables loads the descriptions before the picks, and either failure gives nullopt.
 */
#include "players/race_tables.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "gamedata/game_archive.h"
#include "gamedata/spreadsheet_table.h"
#include "gamedata/string_table.h"

namespace q3 {

namespace {

bool Contains(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

// There is always one more cell than there are tabs: an empty line gives one empty cell, and
// "a\t\tb" gives "a", "", "b". The cells are views into line, so they hold only while that line
// does.
void Split(std::string_view line, std::vector<std::string_view>& cells) {
  // A plain loop: the cells are short, and a library search per cell costs more than it saves.
  cells.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      cells.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  cells.push_back(line.substr(start));
}

// A row shorter than its headings reads its missing cells as empty.
std::string_view CellOf(const std::vector<std::string_view>& cells, std::size_t i) {
  return i < cells.size() ? cells[i] : std::string_view();
}

// Keys are cut to kMaxKeyLength (8) characters, e.g. a 10-letter heading keeps its first 8.
std::string Key(std::string_view text) { return std::string(text.substr(0, kMaxKeyLength)); }

// CellInt's reading (white space, sign, digits up to the first other character) without the
// copy it makes for the C library: the option tables are thousands of small cells.
int LeadingInt(std::string_view cell) {
  std::size_t i = 0;
  while (i < cell.size() && (cell[i] == ' ' || (cell[i] >= '\t' && cell[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
  long long v = 0;
  // Capping the accumulated value at 2^40 keeps a long digit run from overflowing before the final
  // clamp to int, e.g. " -12abc" gives -12, and "abc" or "" gives 0.
  for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) v = std::min(v * 10 + (cell[i] - '0'), 1LL << 40);
  v = negative ? -v : v;
  return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "X" marks an option the stock race cannot take and "R" costs nothing; any other cell is its
// leading integer narrowed to int8.
std::int8_t Cost(std::string_view cell) {
  if (cell == "X") return kNotAvailable;
  if (cell == "R") return 0;
  return static_cast<std::int8_t>(LeadingInt(cell));
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<int> PickGroup::RowFor(std::uint8_t species, std::uint8_t race) const {
  // Rows the tables never gave hold no race, not species 0 race 0.
  for (int n = rowCount - 1; n >= 0; --n)
    if (rowSpecies[std::size_t(n)] == species && rowRace[std::size_t(n)] == race) return n;
  return std::nullopt;
}

GameText GroupLine(const RacePickTables& tables, const PickGroup& group) {
  for (const auto& d : tables.descriptions)
    if (EqualsIgnoringCase(d.key, group.key)) return d.text;
  return GameText::FromBytes(group.name);
}

GameText OptionDescription(const RacePickTables& tables, std::string_view key) {
  const RaceDescription* found = nullptr;
  for (const auto& d : tables.descriptions)
    if (EqualsIgnoringCase(d.key, key)) found = &d;
  return found ? found->text : GameText();
}

std::vector<PickModifier> ParseModifierText(std::string_view cell, std::size_t end) {
  std::vector<PickModifier> out;
  // at() yields NUL past the cell, so the scans below never read outside it even when end was
  // clamped.
  end = std::min(end, cell.size());
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < cell.size() ? cell[k] : '\0'; };
  // Trace of `"A += 25, B = 1"`: the quote is skipped, the name is "A", the op is '+', and two
  // steps pass "+=". The value is "25", up to the comma. After the comma comes name "B", op '=',
  // one step, and value "1" up to end.
  while (i < end) {
    while (at(i) == '"' || at(i) == ' ') ++i;
    PickModifier m;
    while (IsLetter(at(i))) {
      // A name longer than 8 letters is cut, but every letter is still consumed, so the operator
      // is found after it.
      if (m.name.size() < kMaxKeyLength) m.name.push_back(cell[i]);
      ++i;
    }
    while (at(i) == ' ') ++i;
    m.op = at(i);
    if (m.op != '=') ++i;  // the first of a two-character operator
    ++i;                   // the "="
    while (at(i) == ' ') ++i;
    // Clamping start and stop to end keeps substr inside the cell even when the operator steps ran
    // past end.
    const std::size_t start = std::min(i, end);
    std::size_t stop = cell.find(',', start);
    if (stop == std::string_view::npos || stop > end) stop = end;
    m.amount = CellReal(cell.substr(start, stop - start));
    // Stepping past the comma starts the next modifier. At end, i passes end and the loop stops.
    i = stop + 1;
    out.push_back(std::move(m));
  }
  return out;
}

void RacePickParser::AddLine(std::string_view line) {
  if (state_ == State::Outside) {
    if (Contains(line, "TableStart")) StartTable(line);
    return;
  }
  if (state_ == State::OptionTable) {
    OptionRow(line);
    return;
  }
  // Reached only inside a Racemod, RacePicks or other table of the first phase.
  if (Contains(line, "TableEnd")) {
    // The end of "RacePicks" starts the option tables.
    if (state_ == State::RacePicks) optionPhase_ = true;
    state_ = State::Outside;
  } else if (Contains(line, "RowHeadingsStart")) {
  } else if (Contains(line, "ColumnHeadingsStart")) {
    SetHeadings(line);
  } else if (state_ != State::OtherTable) {
    Split(line, cells_);
    if (state_ == State::Racemod)
      TemplateRow();
    else
      GroupRow();
  }
}

void RacePickParser::StartTable(std::string_view line) {
  // Before "RacePicks" ends, only the two first-phase tables are told apart. Every other table is
  // read as OtherTable and ignored.
  if (!optionPhase_) {
    state_ = Contains(line, "Racemod")     ? State::Racemod
             : Contains(line, "RacePicks") ? State::RacePicks
                                           : State::OtherTable;
    return;
  }
  state_ = State::OtherTable;
  // Groups are tried in the order they were read, so the first group whose name appears in the
  // start line takes the table.
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    // A group without a name would claim every table.
    if (!groups_[g].name.empty() && Contains(line, groups_[g].name)) {
      state_ = State::OptionTable;
      group_ = g;
      // Stock-race rows are counted per option table, starting again at 0.
      row_ = 0;
      return;
    }
  }
}

void RacePickParser::SetHeadings(std::string_view line) {
  // Which field each column fills is decided once per headings line, not once per cell.
  static constexpr std::pair<std::string_view, Field> kNames[] = {
      {"Species", Field::Species}, {"Race", Field::Race},       {"Modifiers", Field::Modifiers},
      {"BioFood", Field::BioFood}, {"MinFood", Field::MinFood}, {"FoodVal", Field::FoodVal},
      {"Environ", Field::Environ}, {"Techs", Field::Techs},     {"kUnicode", Field::Key},
      {"Type", Field::Type}};
  Split(line, cells_);
  // headingCount_ bounds every row loop, so cells past the headings are ignored and fields_ is
  // never indexed beyond its size.
  headingCount_ = cells_.size();
  fields_.assign(cells_.size(), Field::None);
  // Headings match ignoring case, and any unknown heading fills nothing.
  for (std::size_t i = 0; i < cells_.size(); ++i)
    for (const auto& [name, field] : kNames)
      if (EqualsIgnoringCase(cells_[i], name)) {
        fields_[i] = field;
        break;
      }
}

void RacePickParser::TemplateRow() {
  RaceTemplate t;
  // Column 0 is the stock race's name, whatever its heading says.
  t.name = std::string(CellOf(cells_, 0));
  for (std::size_t i = 1; i < headingCount_; ++i) {
    const std::string_view cell = CellOf(cells_, i);
    switch (fields_[i]) {
      case Field::Species:
        t.species = std::uint8_t(LeadingInt(cell));
        break;
      case Field::Race:
        t.race = std::uint8_t(LeadingInt(cell));
        break;
      case Field::Modifiers:
        // Ending one short keeps the cell's closing quote out of the last value.
        t.modifiers = ParseModifierText(cell, cell.empty() ? 0 : cell.size() - 1);
        break;
      case Field::BioFood:
        t.bioFood = CellReal(cell);
        break;
      case Field::MinFood:
        t.minFood = CellReal(cell);
        break;
      case Field::FoodVal:
        t.foodValue = CellReal(cell);
        break;
      case Field::Environ:
        t.environment = std::uint32_t(CellLong(cell));
        break;
      case Field::Techs:
        t.techs = CellReal(cell);
        break;
      default:  // "UISpecies" and "PopFood" are known and not used
        break;
    }
  }
  templates_.push_back(std::move(t));
}

void RacePickParser::GroupRow() {
  PickGroup g;
  // Column 1 holds the group's name, and its key and type come from the columns after it. A type
  // other than Radio or CheckBox leaves Undetermined.
  g.name = std::string(CellOf(cells_, 1));
  for (std::size_t i = 2; i < headingCount_; ++i) {
    const std::string_view cell = CellOf(cells_, i);
    if (fields_[i] == Field::Key) {
      g.key = Key(cell);
    } else if (fields_[i] == Field::Type) {
      if (EqualsIgnoringCase(cell, "Radio"))
        g.kind = PickKind::Radio;
      else if (EqualsIgnoringCase(cell, "CheckBox"))
        g.kind = PickKind::CheckBox;
    }
  }
  groups_.push_back(std::move(g));
}

void RacePickParser::OptionRow(std::string_view line) {
  // Trailing tabs would make empty option columns.
  while (!line.empty() && line.back() == '\t') line.remove_suffix(1);
  if (Contains(line, "TableEnd")) {
    state_ = State::Outside;
    return;
  }
  if (Contains(line, "RowHeadingsStart")) return;
  Split(line, cells_);
  if (Contains(line, "ColumnHeadingsStart")) {
    SetHeadings(line);
    return;
  }
  // Rows mentioning "Custom" add no stock-race row and no option.
  if (Contains(line, "Custom")) return;
  PickGroup& g = groups_[group_];
  auto& options = g.options;
  if (Contains(line, "kUnicode")) {
    // The "kUnicode" row declares the options, one per column from 3 on. The Modifiers and cost
    // rows below only fill options already declared.
    for (std::size_t c = 3; c < headingCount_; ++c) options.push_back({Key(CellOf(cells_, c)), {}, {}});
  } else if (Contains(line, "kUnicodD")) {
  } else if (Contains(line, "Modifiers")) {
    for (std::size_t c = 3; c < headingCount_ && c - 3 < options.size(); ++c) {
      const std::string_view cell = CellOf(cells_, c);
      if (!EqualsIgnoringCase(cell, "None")) options[c - 3].modifiers = ParseModifierText(cell, cell.size());
    }
  } else {
    // Any other row is a stock race: its species is in column 1, its race in column 2, and its
    // costs in column 3 on. row_ keeps counting past 16, but only the first 16 rows are stored.
    const int n = row_++;
    if (n >= kStockRaceRows) return;
    g.rowSpecies[std::size_t(n)] = std::uint8_t(LeadingInt(CellOf(cells_, 1)));
    g.rowRace[std::size_t(n)] = std::uint8_t(LeadingInt(CellOf(cells_, 2)));
    g.rowCount = std::max(g.rowCount, n + 1);
    for (std::size_t c = 3; c < headingCount_ && c - 3 < options.size(); ++c)
      options[c - 3].cost[std::size_t(n)] = Cost(CellOf(cells_, c));
  }
}

bool LoadRaceDescriptions(const std::string& archivePath, std::vector<RaceDescription>& out, MessageSink& sink) {
  StringTable table;
  if (!LoadStringTable(archivePath, std::string(kRaceDescMember), table)) {
    sink.Report(std::string(kUnableToLoad) + archivePath + std::string(kCheckSettingsFromMenu));
    return false;
  }
  // out is cleared only after the table loads, so a failed load leaves it as it was.
  out.clear();
  for (auto& e : table.EntriesBeforeRace()) out.push_back({e.key, e.text});
  return true;
}

bool LoadRacePickTables(const std::string& archivePath, RacePickTables& out, MessageSink& sink) {
  GameArchive archive(archivePath);
  if (archive.Failed()) {
    sink.Report(std::string(kUnableToLoad) + archivePath + std::string(kCheckSettingsFromMenu));
    return false;
  }
  RacePickParser parser;
  // When the member does not open, the parser sees no lines and both lists come out empty, yet the
  // load still counts as success.
  if (archive.OpenMember(std::string(kRaceModifiersMember)) == 0) {
    std::string line;
    while (archive.ReadLine(line) >= 1) parser.AddLine(line);
  }
  out.templates = parser.TakeTemplates();
  out.groups = parser.TakeGroups();
  return true;
}

std::optional<RacePickTables> LoadRaceTables(const std::string& racemodArchive, const std::string& raceDescArchive,
                                             MessageSink& sink) {
  RacePickTables tables;
  // When the descriptions archive fails, the racemod archive is never opened, so only one failure
  // is reported.
  if (!LoadRaceDescriptions(raceDescArchive, tables.descriptions, sink)) return std::nullopt;
  if (!LoadRacePickTables(racemodArchive, tables, sink)) return std::nullopt;
  return tables;
}

}  // namespace q3
