/*
 * Turns the lines of an archive member into tables. SpreadsheetParser scans each line for marker
 * words: a "TableStart" line opens a table, a "ColumnHeadingsStart" line replaces the headings in
 * force, and every other line inside a table becomes a row of tab-split cells. Each row keeps a
 * shared pointer to the headings in force when it was read, so ColumnOf still finds the right
 * column after later heading lines. LoadAll feeds ReadLine's lines to a parser, and Finish hands
 * the tables over and resets the parser. The free helpers then pick tables by name and read cells
 * as text or numbers.
 */
#include "gamedata/spreadsheet_table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace q3 {

namespace {
// Cell returns this by reference for missing cells, so it has to outlive every caller, which a
// namespace-scope constant does.
const std::string kEmpty;
}

std::vector<std::string> SplitCells(std::string_view line) {
  std::vector<std::string> cells;
  // Each pass takes the text up to the next tab as one cell; the rest after the last tab is the
  // final cell. So "a\t\tb" gives "a", "" and "b", and a trailing tab gives a final empty cell.
  for (;;) {
    const auto tab = line.find('\t');
    cells.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return cells;
    line.remove_prefix(tab + 1);
  }
}

void SpreadsheetParser::AddLine(std::string_view line) {
  if (!inTable_) {
    // Outside a table a line is skipped unless it contains "TableStart" anywhere in it.
    if (line.find("TableStart") == std::string_view::npos) return;
    SpreadsheetTable t;
    t.startLine = std::string(line);
    const auto tab = line.find('\t');
    // The name is the text between the first and second tabs, e.g. "TableStart\tShips\tx" gives
    // "Ships". SplitCells returns at least one cell, so front() is valid.
    if (tab != std::string_view::npos) t.name = SplitCells(line.substr(tab + 1)).front();
    // A new table starts with a copy of the headings left in force by earlier tables.
    t.headings = *inForce_;
    tables_.push_back(std::move(t));
    inTable_ = true;
    return;
  }
  // The order of these tests decides what a row holding a marker word is.
  if (line.find("TableEnd") != std::string_view::npos) {
    inTable_ = false;
  } else if (line.find("RowHeadingsStart") != std::string_view::npos) {
    // carries nothing the editor uses
  } else if (line.find("ColumnHeadingsStart") != std::string_view::npos) {
    // The whole heading line is split, so heading i names cell i of later rows; rows already
    // stored keep the pointer they had.
    inForce_ = std::make_shared<const Headings>(SplitCells(line));
    tables_.back().headings = *inForce_;
  } else {
    // Every other line, empty ones included, becomes a row. tables_ is not empty here because
    // inTable_ is set only after a push.
    tables_.back().rows.push_back({SplitCells(line), inForce_});
  }
}

std::vector<SpreadsheetTable> SpreadsheetParser::Finish() {
  inTable_ = false;
  // Both pieces of state are reset so the same parser can read another member from scratch.
  inForce_ = std::make_shared<const Headings>();
  return std::move(tables_);
}

std::vector<SpreadsheetTable> LoadAll(GameArchive& archive) {
  SpreadsheetParser parser;
  std::string line;
  while (archive.ReadLine(line) >= 1) parser.AddLine(line);
  return parser.Finish();
}

std::optional<std::vector<SpreadsheetTable>> LoadSpreadsheet(const std::string& archivePath,
                                                             const std::string& member) {
  GameArchive archive(archivePath);
  if (archive.Failed()) return std::nullopt;
  archive.OpenMember(member);
  return LoadAll(archive);
}

const SpreadsheetTable* FindTable(const std::vector<SpreadsheetTable>& tables, std::string_view name) {
  for (const auto& t : tables)
    if (t.startLine.find(name) != std::string::npos) return &t;
  return nullptr;
}

const std::string& Cell(const SpreadsheetRow& row, std::size_t i) {
  return i < row.cells.size() ? row.cells[i] : kEmpty;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::size_t> ColumnOf(const SpreadsheetRow& row, std::string_view heading) {
  const Headings& h = *row.headings;
  // Column 0 is the row heading, so the search starts at 1. It stops at the shorter of cells and
  // headings: 5 cells with 3 headings checks only columns 1 and 2.
  for (std::size_t i = 1; i < row.cells.size(); ++i) {
    if (i >= h.size()) return std::nullopt;
    if (EqualsIgnoringCase(h[i], heading)) return i;
  }
  return std::nullopt;
}

std::size_t CellCountWithoutTrailingTabs(const SpreadsheetRow& row) {
  std::size_t n = row.cells.size();
  while (n > 1 && row.cells[n - 1].empty()) --n;
  return n;
}

long CellLong(std::string_view text) {
  // strtol needs a terminated string; the value saturates where the C conversion would
  // overflow, so a huge cell cannot make undefined behaviour.
  const std::string s(text);
  return std::strtol(s.c_str(), nullptr, 10);
}

int CellInt(std::string_view text) {
  const long v = CellLong(text);
  // A long outside int range becomes INT_MIN or INT_MAX rather than wrapping.
  return static_cast<int>(std::clamp<long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double CellReal(std::string_view text) {
  const std::string s(text);
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace q3
