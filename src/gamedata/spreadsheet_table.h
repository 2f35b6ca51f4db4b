#pragma once
// The game's tab-separated spreadsheet tables: "TableStart" line, column headings, data rows,
// "TableEnd". One member may hold many tables.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_archive.h"

namespace q3 {

using Headings = std::vector<std::string>;

struct SpreadsheetRow {
  std::vector<std::string> cells;  // cell 0 is the row heading
  // The column headings in force when the row was read (shared by the rows that have them);
  // never null.
  std::shared_ptr<const Headings> headings;
};

struct SpreadsheetTable {
  std::string startLine;  // the whole start line, for selection by name
  std::string name;       // cell 1 of the start line; empty when it has no tab
  Headings headings;      // the headings in force for the table's rows
  std::vector<SpreadsheetRow> rows;
};

// Splits a line at every tab; no quoting, no trimming; the empty line is one empty cell.
std::vector<std::string> SplitCells(std::string_view line);

// Parses lines one at a time; LoadAll feeds it from an archive.
class SpreadsheetParser {
 public:
  void AddLine(std::string_view line);
  // Ends the member: an unclosed table keeps its rows.
  std::vector<SpreadsheetTable> Finish();

 private:
  std::vector<SpreadsheetTable> tables_;
  std::shared_ptr<const Headings> inForce_ = std::make_shared<const Headings>();
  bool inTable_ = false;
};

// Every table of an opened, positioned archive's member, in file order (read with ReadLine).
std::vector<SpreadsheetTable> LoadAll(GameArchive& archive);
// Opens archivePath, positions on member and parses it; nullopt when the archive cannot be
// opened (the caller reports "Unable to load " + path + its own ending).
std::optional<std::vector<SpreadsheetTable>> LoadSpreadsheet(const std::string& archivePath,
                                                             const std::string& member);

// The first table whose start line contains name (case-sensitive); null when none.
const SpreadsheetTable* FindTable(const std::vector<SpreadsheetTable>& tables, std::string_view name);
// Cell i of the row, or the empty string when the row has fewer cells.
const std::string& Cell(const SpreadsheetRow& row, std::size_t i);
// The first column i (1 <= i < cell count) whose heading in force equals heading ignoring
// case; none when there is none or the row runs out of headings first.
std::optional<std::size_t> ColumnOf(const SpreadsheetRow& row, std::string_view heading);
// The number of cells once trailing tabs are stripped from the line (at least one).
std::size_t CellCountWithoutTrailingTabs(const SpreadsheetRow& row);

// Numbers as the C library's leading-number conversions read them: white space skipped,
// optional sign, digits up to the first other character; 0 when there are none.
int CellInt(std::string_view text);
long CellLong(std::string_view text);
double CellReal(std::string_view text);
inline int CellInt(const SpreadsheetRow& row, std::size_t i) { return CellInt(Cell(row, i)); }
inline double CellReal(const SpreadsheetRow& row, std::size_t i) { return CellReal(Cell(row, i)); }

// Compares ignoring case, as the game data's headings are compared.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace q3
