// The demo installation is read through the names the editor asks for, which differ in case
// from the stored ones; every member must parse into what its readers expect.
#include "support/demo_game_data.h"

#include <gtest/gtest.h>

#include "gamedata/player_colours.h"
#include "gamedata/spreadsheet_table.h"
#include "gamedata/string_table.h"
#include "support/temp_dir.h"
#include "support/game_text.h"

namespace q3 {
namespace {

using test::operator""_gt;

// Writes the demo installation into a fresh temporary folder for each test. Tables and Texts flag
// a failed load but still return an empty result, so later assertions fail instead of reading an
// absent value.
class DemoGameData : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteDemoGameData(dir_.Path().string()); }
  std::string Sheets() const { return dir_.File(std::string(test::kDemoSpreadsheetsPath)); }
  std::string Strings() const { return dir_.File(std::string(test::kDemoWStringsPath)); }
  std::vector<SpreadsheetTable> Tables(const std::string& member) const {
    auto t = LoadSpreadsheet(Sheets(), member);
    EXPECT_TRUE(t.has_value());
    return t.value_or(std::vector<SpreadsheetTable>{});
  }
  StringTable Texts(const std::string& member) const {
    StringTable t;
    EXPECT_TRUE(LoadStringTable(Strings(), member, t));
    return t;
  }
  test::TempDir dir_;
};

TEST_F(DemoGameData, SpreadsheetMembersParse) {
  // Member names are asked in lower case, whatever the stored case.
  const auto colours = Tables("Spreadsheets/PlayerColors.txt");
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0].rows.size(), 32u);
  PlayerColourTable t;
  RecordingSink sink;
  ASSERT_TRUE(t.Load(Sheets(), sink));
  // Slot 1's colour must come out packed from 248, 0, 0.
  EXPECT_EQ(t[1], PackColour(248, 0, 0));

  const auto hab = Tables("Spreadsheets/habitability.txt");
  // Tables are found by their whole header line, and PlanetHabitability is the first table in the
  // member.
  ASSERT_NE(FindTable(hab, "TableStart\tPlanetHabitability"), nullptr);
  EXPECT_EQ(hab[0].rows.size(), 9u);

  const auto race = Tables("Spreadsheets/racemodifiers.txt");
  const auto* racemod = FindTable(race, "Racemod");
  const auto* picks = FindTable(race, "RacePicks");
  ASSERT_TRUE(racemod && picks);
  EXPECT_EQ(racemod->rows.size(), 12u);
  // ColumnOf gives the position of a heading within a row: modifiers is cell 4 of the first
  // Racemod row.
  EXPECT_EQ(ColumnOf(racemod->rows[0], "modifiers"), 4u);
  ASSERT_EQ(picks->rows.size(), 4u);
  // The second cell of every RacePicks row must name another table in the same member.
  for (const auto& group : picks->rows) EXPECT_NE(FindTable(race, Cell(group, 1)), nullptr) << Cell(group, 1);

  const auto weapons = Tables("Spreadsheets/WeaponsTable.txt");
  ASSERT_EQ(weapons.size(), 1u);
  const auto& laser = weapons[0].rows[0];
  EXPECT_EQ(Cell(laser, 0), "Laser Cannon");
  // ColumnOf can come back empty, so dereferencing it here assumes the heading is present.
  EXPECT_EQ(CellInt(laser, *ColumnOf(laser, "Weapon#")), 1);
  EXPECT_DOUBLE_EQ(CellReal(laser, *ColumnOf(laser, "unispace")), 10.0);
  EXPECT_EQ(Tables("Spreadsheets/MissileInfo.txt")[0].rows.size(), 2u);
  EXPECT_EQ(Tables("Spreadsheets/fighterweapons.txt")[0].rows.size(), 2u);
}

TEST_F(DemoGameData, StringMembersParse) {
  EXPECT_EQ(Texts("wStrings/wsTechnology.txt").FindText("WPLASER1"), "Laser Cannon"_gt);

  const auto ui = Texts("wStrings/wsUIElem.txt");
  ASSERT_NE(ui.List("RACE_"), nullptr);
  EXPECT_EQ(ui.List("RACE_")->items.size(), 9u);
  ASSERT_NE(ui.List("SPECS06"), nullptr);
  EXPECT_EQ(ui.List("SPECS06")->items, (std::vector<GameText>{"Vorr Clans"_gt, "Vorr Exiles"_gt}));

  const auto enums = Texts("wStrings/wsEnumsPlanetary.txt");
  for (const char* name : {"BIODV", "PLFRT", "PlGrv", "TRTYP", "MINER", "PLHAB"})
    EXPECT_NE(enums.List(name), nullptr) << name;
  EXPECT_EQ(enums.List("PLFRT")->items.size(), 10u);  // fertility 1..9 indexes it
  EXPECT_EQ(enums.List("PLHAB")->items.size(), 9u);   // 8 - rating for ratings 0..7

  int ecosystems = 0;
  const auto screen = Texts("wStrings/wsPlanetScreen.txt");
  for (const auto& e : screen.Entries())
    if (e.line.find("\\*ECO") != std::string::npos) ++ecosystems;
  EXPECT_EQ(ecosystems, 7);

  // EntriesBeforeRace gives the entries that come before the race entries; the first of the 21 is
  // PGFARM00.
  const auto desc = Texts("wStrings/wsRaceDesc.txt").EntriesBeforeRace();
  ASSERT_EQ(desc.size(), 21u);
  EXPECT_EQ(desc.front().key, "PGFARM00");
}

}  // namespace
}  // namespace q3
