/*
 * Checks the readers of the race tables: ParseModifierText for modifier strings, RacePickParser
 * fed one tab-separated line at a time, and LoadRaceTables and LoadRacePickTables reading from
 * archives. The parser keeps state across lines. A Racemod table before RacePicks yields
 * templates, and RacePicks yields groups. A later table named after a group fills that group's
 * options, modifier strings and per-row costs, using the column headings last seen. TakeTemplates
 * and TakeGroups then hand over the results.
 */
#include "players/race_tables.h"

#include <gtest/gtest.h>

#include "support/demo_game_data.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

// Lines of a racemodifiers member; "|" stands for a tab.
struct Parsed {
  std::vector<RaceTemplate> templates;
  std::vector<PickGroup> groups;
};
// Turns each | into a tab so the cases stay readable, then takes both results from one parser.
Parsed Parse(std::initializer_list<std::string_view> lines) {
  RacePickParser p;
  for (std::string_view l : lines) {
    std::string line(l);
    for (char& c : line)
      if (c == '|') c = '\t';
    p.AddLine(line);
  }
  return {p.TakeTemplates(), p.TakeGroups()};
}

void ExpectModifiers(const std::vector<PickModifier>& got, const std::vector<PickModifier>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name) << i;
    EXPECT_DOUBLE_EQ(got[i].amount, want[i].amount) << i;
    EXPECT_EQ(got[i].op, want[i].op) << i;
  }
}

TEST(ModifierText, ParsesNamesOperatorsAndValuesUpToTheEndLimit) {
  const std::string_view quoted = "\"A += 25, B = 1\"";
  // The limit is an end index: size - 1 stops just before the closing quote.
  ExpectModifiers(ParseModifierText(quoted, quoted.size() - 1), {{"A", 25, '+'}, {"B", 1, '='}});
  // Without the closing quote the last character is lost to the limit; the full length keeps it.
  ExpectModifiers(ParseModifierText("Food *= 15", 9), {{"Food", 1, '*'}});
  ExpectModifiers(ParseModifierText("Food *= 15", 10), {{"Food", 15, '*'}});
  // Names keep letters only, at most 8 of them.
  ExpectModifiers(ParseModifierText("LongModifierName = 3", 20), {{"LongModi", 3, '='}});
  EXPECT_TRUE(ParseModifierText("", 0).empty());
  // Garbage never reads past the text.
  ExpectModifiers(ParseModifierText("=", 1), {{"", 0, '='}});
  EXPECT_EQ(ParseModifierText("\"\"\"", 5).size(), 1u);
}

TEST(RacePickParser, ReadsTemplatesGroupsAndOptionTables) {
  // The Other table is skipped. The first Racemod gives the templates and RacePicks the three
  // groups. The late Racemod gives nothing, Farming and Specials fill the groups with those names,
  // and Odd never gets a table.
  const auto p = Parse({
      "TableStart|Other",
      "ColumnHeadingsStart|Ignored",
      "Row|1",
      "TableEnd",
      "TableStart|Racemod",
      "ColumnHeadingsStart|species|Race|UISpecies|Modifiers|BioFood|MinFood|FoodVal|PopFood|Environ|Techs",
      "RowHeadingsStart",
      "Humans|3|1|9|\"Food += 25, Ind = 2\"|150|50|2.5|7|4|1.25",
      "Short|2",
      "TableEnd",
      "TableStart|RacePicks",
      "ColumnHeadingsStart|Name|kUnicode|Type",
      "1|Farming|PGFARM00LONG|radio",
      "2|Specials|PGSPEC00|CheckBox",
      "3|Odd|PGODD000|Slider",
      "TableEnd",
      "TableStart|Racemod",  // after RacePicks: not templates, and no group's table
      "ColumnHeadingsStart|Species|Race",
      "Late|9|9",
      "TableEnd",
      "TableStart|Farming",
      "ColumnHeadingsStart|Species|Race|Poor|Good|||",
      "RowHeadingsStart",
      "kUnicode|||POFARM01|POFARM02|||",
      "kUnicodD|||X|X",
      "Modifiers|||Food += -1|None",
      "Custom|||1|1",
      "Humans|3|1|X|R|||",
      "Others|3|2|x|-3",
      "A Custom race|3|3|5|5",
      "TableEnd",
      "TableStart|Specials",
      "kUnicode|||POSPEC01|POSPEC02",
      "Modifiers|||NONE|Spy = 5, Luck += 1",
      "Humans|3|1|4|-2",
  });  // the last table runs to the end of the member

  // Humans and Short; the Late row comes after RacePicks and is no template.
  ASSERT_EQ(p.templates.size(), 2u);
  const auto& t = p.templates[0];
  EXPECT_EQ(t.name, "Humans");
  EXPECT_EQ(t.species, 3);
  EXPECT_EQ(t.race, 1);
  ExpectModifiers(t.modifiers, {{"Food", 25, '+'}, {"Ind", 2, '='}});
  EXPECT_DOUBLE_EQ(t.bioFood, 150);
  EXPECT_DOUBLE_EQ(t.minFood, 50);
  EXPECT_DOUBLE_EQ(t.foodValue, 2.5);
  EXPECT_EQ(t.environment, 4u);
  EXPECT_DOUBLE_EQ(t.techs, 1.25);
  // Missing cells read as empty.
  EXPECT_EQ(p.templates[1].species, 2);
  EXPECT_TRUE(p.templates[1].modifiers.empty());
  EXPECT_EQ(p.templates[1].techs, 0);

  ASSERT_EQ(p.groups.size(), 3u);
  EXPECT_EQ(p.groups[0].name, "Farming");
  EXPECT_EQ(p.groups[0].key, "PGFARM00");  // cut to 8
  // The type is matched regardless of case, so radio is Radio; Slider is no known kind.
  EXPECT_EQ(p.groups[0].kind, PickKind::Radio);
  EXPECT_EQ(p.groups[1].kind, PickKind::CheckBox);
  EXPECT_EQ(p.groups[2].kind, PickKind::Undetermined);
  EXPECT_TRUE(p.groups[2].options.empty());  // its table is missing

  // Trailing tabs make no empty options; "Custom" rows are skipped wherever the word stands.
  const auto& farming = p.groups[0];
  ASSERT_EQ(farming.options.size(), 2u);
  EXPECT_EQ(farming.options[0].key, "POFARM01");
  ExpectModifiers(farming.options[0].modifiers, {{"Food", -1, '+'}});
  // The text None gives an empty modifier list.
  EXPECT_TRUE(farming.options[1].modifiers.empty());
  // Rows Humans (3,1) and Others (3,2); both Custom rows are dropped, and the kUnicode, kUnicodD
  // and Modifiers rows count as no race.
  EXPECT_EQ(farming.rowCount, 2);
  // X in Humans' row marks POFARM01 unavailable; R reads as cost 0.
  EXPECT_EQ(farming.options[0].cost[0], kNotAvailable);
  EXPECT_EQ(farming.options[1].cost[0], 0);
  EXPECT_EQ(farming.options[0].cost[1], 0);  // lower-case x is a number without digits
  EXPECT_EQ(farming.options[1].cost[1], -3);
  EXPECT_EQ(farming.RowFor(3, 2), 1);
  // Species 3 race 3 belonged to the skipped Custom row.
  EXPECT_EQ(farming.RowFor(3, 3), std::nullopt);
  // Rows the table never gave are no race's row, not species 0 race 0.
  EXPECT_EQ(farming.RowFor(0, 0), std::nullopt);

  // The headings in force carry over from the previous table of the member.
  const auto& specials = p.groups[1];
  ASSERT_EQ(specials.options.size(), 2u);
  // Option keys come from Specials' own kUnicode row even with Farming's headings still in force.
  EXPECT_EQ(specials.options[1].key, "POSPEC02");
  EXPECT_TRUE(specials.options[0].modifiers.empty());
  ExpectModifiers(specials.options[1].modifiers, {{"Spy", 5, '='}, {"Luck", 1, '+'}});
  EXPECT_EQ(specials.options[1].cost[0], -2);
}

TEST(RacePickParser, KeepsSixteenStockRaceRowsAndIgnoresTablesOfNoGroup) {
  std::vector<std::string> lines = {"TableStart|RacePicks",
                                    "ColumnHeadingsStart|Name|kUnicode|Type",
                                    "1|Farming|PGFARM00|Radio",
                                    "2||PGEMPTY0|Radio",
                                    "TableEnd",
                                    "TableStart|Unrelated",
                                    "kUnicode|||STRAY001",
                                    "TableEnd",
                                    "TableStart|Farming",
                                    "ColumnHeadingsStart|Species|Race|Only",
                                    "kUnicode|||POFARM01"};
  // Twenty race rows for species 0 to 19, each costing its own species number.
  for (int n = 0; n < 20; ++n) lines.push_back("Race|" + std::to_string(n) + "|0|" + std::to_string(n));
  RacePickParser p;
  for (auto& l : lines) {
    for (char& c : l)
      if (c == '|') c = '\t';
    p.AddLine(l);
  }
  const auto groups = p.TakeGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups[1].options.empty());  // a nameless group claims no table
  ASSERT_EQ(groups[0].options.size(), 1u);
  // Only the first 16 rows are kept; species 15's row is the last, with cost 15.
  EXPECT_EQ(groups[0].rowCount, 16);
  EXPECT_EQ(groups[0].options[0].cost[15], 15);
  // Species 17's row was past the limit, so no row matches.
  EXPECT_EQ(groups[0].RowFor(17, 0), std::nullopt);
}

TEST(RaceTables, LoadFromArchivesOrReportTheUnopenableOne) {
  test::TempDir dir;
  test::WriteDemoGameData(dir.File("game"));
  const std::string sheets = (dir.Path() / "game" / test::kDemoSpreadsheetsPath).string();
  const std::string strings = (dir.Path() / "game" / test::kDemoWStringsPath).string();

  RecordingSink sink;
  const auto tables = LoadRaceTables(sheets, strings, sink);
  ASSERT_TRUE(tables);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(tables->templates.size(), 12u);
  ASSERT_EQ(tables->groups.size(), 4u);
  EXPECT_EQ(tables->groups[3].options.size(), 6u);
  // Descriptions stop at the first entry that holds RACE.
  ASSERT_FALSE(tables->descriptions.empty());
  EXPECT_EQ(tables->descriptions.front().key, "PGFARM00");
  EXPECT_EQ(tables->descriptions.back().key, "POSPEC06");

  const std::string missing = dir.File("missing.qvd");
  // Each archive is missing in turn; either one makes the load fail with a message naming that
  // file's path.
  for (auto [racemod, desc] : {std::pair{sheets, missing}, std::pair{missing, strings}}) {
    RecordingSink s;
    EXPECT_FALSE(LoadRaceTables(racemod, desc, s));
    EXPECT_EQ(s.messages, std::vector<std::string>{"Unable to load " + missing +
                                                   " file\n\nCheck Edit->Settings from the main menu"});
  }

  // An archive without the member loads nothing, silently.
  const std::string empty = dir.File("Empty.qvd");
  // The archive holds only another member, whose text would otherwise start a RacePicks table.
  test::WriteZip(empty, {{"Spreadsheets/other.txt", "TableStart\tRacePicks\n"}});
  RacePickTables none;
  RecordingSink quiet;
  EXPECT_TRUE(LoadRacePickTables(empty, none, quiet));
  EXPECT_TRUE(none.groups.empty() && none.templates.empty() && quiet.messages.empty());
}

}  // namespace
}  // namespace q3
