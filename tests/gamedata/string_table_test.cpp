/*
 * Checks StringTable, which AddLine fills one line at a time and Finish closes. Lines holding \*
 * give entries with a key and a text. A \! line opens a list whose following lines are items up to
 * an empty line. FindText, List and EntriesBeforeRace search what was gathered, and
 * LoadStringTable fills a table from a UTF-16 archive member.
 */
#include "gamedata/string_table.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zip_builder.h"
#include "support/game_text.h"

namespace q3 {
namespace {

using test::operator""_gt;

std::vector<GameText> Items(std::initializer_list<const char*> texts) {
  std::vector<GameText> out;
  for (const char* t : texts) out.push_back(GameText::FromBytes(t));
  return out;
}

// Finish closes a list still open when the lines run out, as BIODV's is below.
StringTable FromLines(std::initializer_list<std::string_view> lines) {
  StringTable t;
  for (auto l : lines) t.AddLine(l);
  t.Finish();
  return t;
}

// Leading blanks are skipped before the marker. The key runs to the first space but keeps at most
// 8 characters, so LONGERKEYX yields LONGERKE, and the text keeps its trailing blanks.
TEST(StringTable, GathersEntriesWithKeyAndText) {
  const auto t = FromLines({
      "\xFF\\*TECH_001 Fusion Drive  ",  // byte-order mark in front of the first entry
      "; a comment",
      "  \\*SHORT Short key",
      "\\*LONGERKEYX text after the first space",
      "\\*NOSPACE",
  });
  ASSERT_EQ(t.Entries().size(), 4u);
  const auto& e = t.Entries();
  EXPECT_EQ(e[0].line, "\\*TECH_001 Fusion Drive  ");
  EXPECT_EQ(e[0].key, "TECH_001");
  EXPECT_EQ(e[0].text, "Fusion Drive  "_gt);
  EXPECT_EQ(e[1].key, "SHORT");
  EXPECT_EQ(e[1].text, "Short key"_gt);
  EXPECT_EQ(e[2].key, "LONGERKE");
  EXPECT_EQ(e[2].text, "text after the first space"_gt);
  EXPECT_EQ(e[3].key, "NOSPACE");
  EXPECT_EQ(e[3].text, ""_gt);
  EXPECT_EQ(StringTable::EntryText(e[0]), "Fusion Drive  "_gt);
  // The 11 are the two marker characters, an 8-character key and a space. That is right for
  // TECH_001, but SHORT loses "Sho", and the 9-character NOSPACE line leaves nothing.
  EXPECT_EQ(StringTable::EntryText(e[1]), "rt key"_gt);  // a fixed cut of 11 characters
  EXPECT_EQ(StringTable::EntryText(e[3]), ""_gt);
}

// FindText trims the key and ignores case, searches each whole line for it, and returns the first
// hit's text without trailing blanks. An entry with no text gives "", while no entry at all gives
// nullopt.
TEST(StringTable, FindTextMatchesSubstringsWithoutCase) {
  const auto t = FromLines({
      "\\*SPECS001 Humanoid\t ",
      "\\*SPECS002 Saurian",
      "\\*RACE_HUM Terran Accord",
      "\\*ABC",
  });
  EXPECT_EQ(t.FindText("SPECS002"), "Saurian"_gt);
  EXPECT_EQ(t.FindText("  specs001 "), "Humanoid"_gt);  // trimmed key, trailing blanks dropped
  EXPECT_EQ(t.FindText("SPECS"), "Humanoid"_gt);        // the first entry containing the key
  EXPECT_EQ(t.FindText("accord"), "Terran Accord"_gt);  // the whole line is searched
  EXPECT_EQ(t.FindText("ABC"), ""_gt);
  EXPECT_EQ(t.FindText("SPECS009"), std::nullopt);
}

TEST(StringTable, GathersListsUpToAnEmptyLine) {
  // One line of the member per line here.
  // clang-format off
  const auto t = FromLines({
      "\\!SPECS",
      "  Humanoid",
      "x",
      "\\!notAHeader",  // inside a list every line is an item
      "",
      "ignored",
      "\\!RACE3",
      "  Terran Accord",
      "  Saur Dominion",
      "",
      "\\!EMPTY",
      "",
      "\\!BIODV",
      "  Sterile",  // ends with the member
  });
  // clang-format on
  ASSERT_EQ(t.Lists().size(), 4u);
  // An item is its line with the first two characters dropped: "  Humanoid" gives Humanoid, "x"
  // gives "", and "\!notAHeader" gives notAHeader.
  EXPECT_EQ(t.List("SPECS")->items, Items({"Humanoid", "", "notAHeader"}));
  // Asking for RACE finds the list named RACE3.
  const auto* race = t.List("RACE");
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(race->name, "RACE3");
  EXPECT_EQ(race->items, Items({"Terran Accord", "Saur Dominion"}));
  EXPECT_TRUE(t.List("EMPTY")->items.empty());
  EXPECT_EQ(t.List("BIODV")->items, Items({"Sterile"}));
  EXPECT_EQ(t.List("PLGRV"), nullptr);  // names are compared with case
}

// A list header is found after an entry's text on the same line. The next line is then both a list
// item and, with its blanks skipped, an entry.
TEST(StringTable, EntriesAndListsAreGatheredIndependently) {
  const auto t = FromLines({
      "\\*HDR_0001 Both \\!PLHAB",  // an entry that also opens a list
      "  \\*ITEM_001 Item and entry",
      "",
  });
  ASSERT_EQ(t.Entries().size(), 2u);
  EXPECT_EQ(t.Entries()[1].key, "ITEM_001");
  ASSERT_NE(t.List("PLHAB"), nullptr);
  EXPECT_EQ(t.List("PLHAB")->items, Items({"\\*ITEM_001 Item and entry"}));
}

// EntriesBeforeRace stops before the first entry whose key or text holds RACE in capitals, and
// takes nothing after it.
TEST(StringTable, EntriesBeforeRaceStopAtTheFirstRaceMention) {
  const auto t = FromLines({
      "\\*PICK_001 Farming",
      "\\*PICK_002 Mining",
      "\\*PICK_003 Racetrack",  // lower case does not stop
      "\\*XRACE_01 Stops here",
      "\\*PICK_004 Never taken",
  });
  const auto e = t.EntriesBeforeRace();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[2].key, "PICK_003");
  const auto text = FromLines({"\\*PICK_001 One", "\\*PICK_002 A RACE apart"}).EntriesBeforeRace();
  EXPECT_EQ(text.size(), 1u);  // the text counts as well as the key
}

TEST(StringTable, LoadsAWideMemberFromAnArchive) {
  test::TempDir dir;
  const std::string path = dir.File("wStrings.qvd");
  test::WriteZip(path, {{"WSTRINGS/WSUIELEM.TXT", test::Utf16Text("\\*SPECS001 Humanoid\n\\!SPECS\n  Humanoid\n\n"
                                                                  "\\*LAST_001 No line feed")}});
  StringTable t;
  // The member name matches whatever its case.
  ASSERT_TRUE(LoadStringTable(path, "wStrings/wsUIElem.txt", t));
  EXPECT_EQ(t.FindText("SPECS001"), "Humanoid"_gt);
  EXPECT_EQ(t.List("SPECS")->items, Items({"Humanoid"}));
  // The last line has no line feed and yields no entry.
  EXPECT_EQ(t.FindText("LAST_001"), std::nullopt);

  StringTable missing;
  // A missing member still succeeds with the table left empty, while a missing archive fails.
  EXPECT_TRUE(LoadStringTable(path, "wStrings/wsTechnology.txt", missing));
  EXPECT_TRUE(missing.Entries().empty());
  EXPECT_FALSE(LoadStringTable(dir.File("nowhere.qvd"), "wStrings/wsUIElem.txt", missing));
}

}  // namespace
}  // namespace q3
