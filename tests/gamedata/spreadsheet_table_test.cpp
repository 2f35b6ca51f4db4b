/*
 * Checks the tab-separated spreadsheet reader. SpreadsheetParser takes lines one at a time, and
 * Finish returns the tables found between TableStart and TableEnd marker lines. Each row keeps the
 * column headings in force when it was read. ColumnOf, Cell, CellInt and CellReal look up cells,
 * and LoadSpreadsheet reads a member of an archive.
 */
#include "gamedata/spreadsheet_table.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

using Cells = std::vector<std::string>;

// Finish returns every table gathered, including one still open when the lines run out.
std::vector<SpreadsheetTable> Parse(std::initializer_list<std::string_view> lines) {
  SpreadsheetParser p;
  for (auto l : lines) p.AddLine(l);
  return p.Finish();
}

// Cells are split at every tab without trimming, so n tabs give n + 1 cells and an empty line
// gives one empty cell.
TEST(Spreadsheet, SplitsAtEveryTab) {
  EXPECT_EQ(SplitCells("a\t\tb"), (Cells{"a", "", "b"}));
  EXPECT_EQ(SplitCells("a\t"), (Cells{"a", ""}));
  EXPECT_EQ(SplitCells(""), (Cells{""}));
  EXPECT_EQ(SplitCells(" a b "), (Cells{" a b "}));
}

TEST(Spreadsheet, ParsesTablesWithTheirMarkers) {
  const auto tables = Parse({
      "TableEnd",  // outside a table: ignored
      "junk before",
      "TableStart\tRacemod\textra",
      "ColumnHeadingsStart\tSystCost\tName",
      "RowHeadingsStart",
      "Farming\t5\tFarm",
      "Mining\t7",
      "Row with TableStart inside\t1",  // inside a table this is a data row
      "TableEnd",
      "between tables",
      "TableStart",
      "X\t1",
  });  // the second table has no end: it runs to the end of the member
  ASSERT_EQ(tables.size(), 2u);
  const auto& t = tables[0];
  EXPECT_EQ(t.name, "Racemod");
  EXPECT_EQ(t.startLine, "TableStart\tRacemod\textra");
  EXPECT_EQ(t.headings, (Cells{"ColumnHeadingsStart", "SystCost", "Name"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].cells, (Cells{"Farming", "5", "Farm"}));
  EXPECT_EQ(t.rows[2].cells[0], "Row with TableStart inside");
  EXPECT_EQ(tables[1].name, "");
  EXPECT_EQ(tables[1].rows.size(), 1u);

  // FindTable compares its text with each table's start line, with case, and returns the first
  // table that matches, so a bare "TableStart" finds tables[0].
  EXPECT_EQ(FindTable(tables, "TableStart\tRacemod"), &tables[0]);
  EXPECT_EQ(FindTable(tables, "racemod"), nullptr);  // case-sensitive
  EXPECT_EQ(FindTable(tables, "TableStart"), &tables[0]);
}

// Inside a table, TableEnd and ColumnHeadingsStart are recognised anywhere in a line, while
// TableStart is not, as the earlier test's data row shows.
TEST(Spreadsheet, MarkerWordsInRowsAreTakenAsMarkers) {
  const auto tables = Parse({
      "TableStart\tA",
      "ColumnHeadingsStart\tOne",
      "Row\tsays TableEnd",  // ends the table
      "Row\t2",              // outside: ignored
      "TableStart\tB",
      "Row ColumnHeadingsStart\tTwo",  // becomes the headings in force
      "R\t3",
      "TableEnd",
  });
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_TRUE(tables[0].rows.empty());
  ASSERT_EQ(tables[1].rows.size(), 1u);
  // The headings line splits into "Row ColumnHeadingsStart" and "Two", so "two" matches column 1
  // without regard to case.
  EXPECT_EQ(ColumnOf(tables[1].rows[0], "two"), 1u);
}

// The headings in force belong to the parser, not to the table. A new TableStart keeps the last
// headings until its own headings line replaces them, and the first table, read before any
// headings, has none.
TEST(Spreadsheet, RowsCarryTheHeadingsInForceWhenRead) {
  const auto tables = Parse({
      "TableStart\tNoHeadings",
      "A\t1",
      "TableEnd",
      "TableStart\tFirst",
      "ColumnHeadingsStart\tSystCost\tSize",
      "B\t2\t3",
      "TableEnd",
      "TableStart\tSecond",
      "C\t4\t5",  // before its own headings: the previous table's are in force
      "ColumnHeadingsStart\tMass\tSystCost",
      "D\t6\t7",
      "TableEnd",
  });
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(ColumnOf(tables[0].rows[0], "SystCost"), std::nullopt);
  EXPECT_EQ(ColumnOf(tables[1].rows[0], "systcost"), 1u);
  EXPECT_EQ(ColumnOf(tables[2].rows[0], "SYSTCOST"), 1u);
  EXPECT_EQ(ColumnOf(tables[2].rows[1], "SystCost"), 2u);
  EXPECT_EQ(ColumnOf(tables[2].rows[1], "ColumnHeadingsStart"), std::nullopt);  // column 0 is never a column
  EXPECT_EQ(tables[2].headings, (Cells{"ColumnHeadingsStart", "Mass", "SystCost"}));
}

// A column counts only when it lies within both the headings and the row. Row s has 2 cells, so
// heading B at index 2 finds nothing there. Cell past the end gives "" and CellInt gives 0.
TEST(Spreadsheet, ColumnsStopWhereHeadingsOrCellsEnd) {
  const auto tables = Parse({
      "TableStart\tT",
      "ColumnHeadingsStart\tA\tB",
      "r\t1\t2\t3\t4",  // more cells than headings
      "s\t1",           // fewer cells than headings
      "TableEnd",
  });
  const auto& rows = tables[0].rows;
  EXPECT_EQ(ColumnOf(rows[0], "B"), 2u);
  EXPECT_EQ(ColumnOf(rows[0], "D"), std::nullopt);
  EXPECT_EQ(ColumnOf(rows[1], "B"), std::nullopt);
  EXPECT_EQ(Cell(rows[1], 3), "");
  EXPECT_EQ(CellInt(rows[1], 3), 0);
}

// Conversion skips leading blanks and stops at the first character it cannot use. The integer is
// read in base 10 and clamped at the int limits, so "0x1A" gives 0 while the real reading gives
// 26, and "2.5e2" gives 2 and 250.
TEST(Spreadsheet, ConvertsNumbersLikeTheCLibrary) {
  struct Case {
    std::string text;
    int i;
    double d;
  } cases[] = {
      {"42", 42, 42.0},     {"  -7x", -7, -7.0},  {"+3", 3, 3.0},         {"abc", 0, 0.0},
      {"", 0, 0.0},         {"2.5e2", 2, 250.0},  {"\t12", 12, 12.0},     {"0x1A", 0, 26.0},
      {"99999999999999999999", 2147483647, 1e20}, {"-99999999999999999999", -2147483647 - 1, -1e20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellInt(c.text), c.i) << c.text;
    EXPECT_DOUBLE_EQ(CellReal(c.text), c.d) << c.text;
  }
}

// Trailing empty cells are not counted: "a\t\tb\t\t" has 5 cells and counts 3, and an all-empty
// row still counts 1.
TEST(Spreadsheet, CountsCellsWithoutTrailingTabs) {
  const auto tables = Parse({"TableStart\tT", "a\t\tb\t\t", "\t\t", "x", "TableEnd"});
  const auto& rows = tables[0].rows;
  EXPECT_EQ(CellCountWithoutTrailingTabs(rows[0]), 3u);
  EXPECT_EQ(CellCountWithoutTrailingTabs(rows[1]), 1u);
  EXPECT_EQ(CellCountWithoutTrailingTabs(rows[2]), 1u);
}

TEST(Spreadsheet, LoadsAMemberOfAnArchive) {
  test::TempDir dir;
  const std::string path = dir.File("Spreadsheets.qvd");
  // CR LF line ends; the last line has none, so the table runs to the end and keeps its rows.
  test::WriteZip(path, {{"Spreadsheets/Habitability.TXT",
                         "TableStart\tPlanetHabitability\r\nColumnHeadingsStart\tA\r\nrow\t1\r\nTableEnd"}});
  // The member name matches regardless of case, and the CR of each CR LF is dropped from the
  // cells.
  const auto tables = LoadSpreadsheet(path, "spreadsheets/habitability.txt");
  ASSERT_TRUE(tables.has_value());
  ASSERT_EQ(tables->size(), 1u);
  EXPECT_EQ((*tables)[0].rows.size(), 1u);
  EXPECT_EQ((*tables)[0].rows[0].cells, (Cells{"row", "1"}));

  // A missing member yields an empty list of tables, while a missing archive yields no value at
  // all.
  EXPECT_TRUE(LoadSpreadsheet(path, "Spreadsheets/missing.txt")->empty());
  EXPECT_FALSE(LoadSpreadsheet(dir.File("none.qvd"), "x").has_value());
}

}  // namespace
}  // namespace q3
