/*
 * Checks PlayerColourTable: its built-in defaults, loading from a spreadsheet archive member or
 * from a plain text file, and a failed load, which is reported through the sink while the values
 * loaded before stay.
 */
#include "gamedata/player_colours.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

TEST(PlayerColours, StartWithTheDefaults) {
  PlayerColourTable t;
  EXPECT_EQ(t[0], PackColour(181, 0, 0));
  EXPECT_EQ(t[21], t[22]);
  EXPECT_EQ(t[31], PackColour(0, 127, 255));
  EXPECT_EQ(Blue(t[31]), 255);
}

// Each component is multiplied by 8 and kept to a byte. Row "name" gives 31×8 = 248 and 16×8 =
// 128. Row "wraps" gives 40×8 = 320, which wraps to 64, and 32×8 = 256, which wraps to 0. A
// missing cell counts as 0. The member name matches whatever its case, and the headings line takes
// no entry.
TEST(PlayerColours, LoadScalesEachComponentAndKeepsUnreachedEntries) {
  test::TempDir dir;
  const std::string path = dir.File("Spreadsheets.qvd");
  test::WriteZip(path, {{"SPREADSHEETS/playercolors.TXT",
                         "TableStart\tPlayerColors\n"
                         "ColumnHeadingsStart\tRed\tGreen\tBlue\n"
                         "name\t31\t0\t16\n"
                         "wraps\t40\t32\t1\n"
                         "short\t1\n"
                         "TableEnd\n"
                         "TableStart\tMore\n"  // a second table continues the count
                         "four\t2\t2\t2\n"
                         "five\t3\t3\t3\n"
                         "TableEnd\n"}});
  PlayerColourTable t;
  RecordingSink sink;
  ASSERT_TRUE(t.Load(path, sink));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(t[0], PackColour(248, 0, 128));
  EXPECT_EQ(t[1], PackColour(64, 0, 8));
  EXPECT_EQ(t[2], PackColour(8, 0, 0));
  EXPECT_EQ(t[3], PackColour(16, 16, 16));
  EXPECT_EQ(t[4], PackColour(24, 24, 24));
  for (int i = 5; i < PlayerColourTable::kCount; ++i) EXPECT_EQ(t[i], PlayerColourTable::Defaults()[i]);
}

// Row i sets entry i, so the first 32 rows fill the table and the last 8 are dropped. Entry 31
// keeps 31×8 = 248 and 1×8 = 8. A plain file is read as well as an archive.
TEST(PlayerColours, IgnoresRowsBeyondThe32nd) {
  test::TempDir dir;
  std::string member = "TableStart\tPlayerColors\n";
  for (int i = 0; i < 40; ++i) member += "c\t" + std::to_string(i % 32) + "\t1\t1\n";
  test::WriteText(dir.File("PlayerColors.txt"), member + "TableEnd\n");
  PlayerColourTable t;
  RecordingSink sink;
  ASSERT_TRUE(t.Load(dir.File("PlayerColors.txt"), sink));
  EXPECT_EQ(t[31], PackColour(248, 8, 8));
}

TEST(PlayerColours, AnUnreadableArchiveKeepsWhatWasLoaded) {
  test::TempDir dir;
  const std::string good = dir.File("Spreadsheets.qvd");
  test::WriteZip(good, {{"Spreadsheets/PlayerColors.txt", "TableStart\nx\t1\t1\t1\nTableEnd\n"}});
  PlayerColourTable t;
  RecordingSink sink;
  ASSERT_TRUE(t.Load(good, sink));
  const std::string bad = dir.File("gone.qvd");
  // A missing archive returns false and reports once, yet entry 0 keeps the 1×8 = 8 loaded before.
  EXPECT_FALSE(t.Load(bad, sink));
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Unable to load " + bad +
                                                    " file\n\nCheck Edit->Settings from the main menu\n\n"
                                                    "Using default colours"});
  EXPECT_EQ(t[0], PackColour(8, 8, 8));

  // A missing member changes nothing, silently.
  test::WriteZip(dir.File("empty.qvd"), {{"Spreadsheets/Other.txt", "TableStart\nx\t9\t9\t9\nTableEnd\n"}});
  EXPECT_TRUE(t.Load(dir.File("empty.qvd"), sink));
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(t[0], PackColour(8, 8, 8));
}

}  // namespace
}  // namespace q3
