#include "gamedata/game_archive.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <random>
#include <vector>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

using test::TempDir;

struct ReadResult {
  std::vector<std::string> lines;
  int last = 0;  // the result that ended the loop
};

ReadResult ReadAllLines(GameArchive& a, int unitSize) {
  ReadResult r;
  std::string line;
  while ((r.last = a.ReadLineUnits(line, unitSize)) >= 1) r.lines.push_back(line);
  return r;
}

// Every line rule holds alike for a loose file and for a member of an archive.
class LineReader : public ::testing::TestWithParam<bool> {
 protected:
  ReadResult Read(const std::string& bytes, int unitSize) {
    const bool archive = GetParam();
    const std::string path = dir_.File(archive ? "Data.qvd" : "data.txt");
    if (archive)
      test::WriteZip(path, {{"Folder/Member.txt", bytes}});
    else
      test::WriteText(path, bytes);
    GameArchive a(path);
    EXPECT_FALSE(a.Failed());
    EXPECT_EQ(a.IsArchive(), archive);
    EXPECT_EQ(a.OpenMember("Folder/Member.txt"), 0);
    return ReadAllLines(a, unitSize);
  }
  TempDir dir_;
};

TEST_P(LineReader, SplitsEightBitLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"a\nb", {"a"}},  // the last line arrives only with its line feed
      {"\n", {""}},
      {"", {}},
      {"a\rb\n", {"ab"}},            // a lone CR is dropped, the next unit taken as it is
      {"a\r\r\nb\n", {"a\r", "b"}},  // CR then CR: the second one is an ordinary character
      {"\n\nx\n", {"", "", "x"}},
      {"tab\there\n", {"tab\there"}},
  };
  for (const auto& c : cases) {
    const auto r = Read(c.bytes, 1);
    EXPECT_EQ(r.lines, c.lines) << "bytes: " << c.bytes;
    EXPECT_EQ(r.last, 0);
  }
}

TEST_P(LineReader, KeepsTheLowByteOfSixteenBitUnits) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8),
       {"\xFF"
        "A"}},
      // A unit whose low byte is LF ends the line whatever its high byte.
      {std::string("a\x00\x0A\x01z\x00\x0A\x00", 8), {"a", "z"}},
      {std::string("\xE9\x00\x41\x04\x0A\x00", 6), {"\xE9\x41"}},
      // An odd trailing byte never makes a line.
      {std::string("a\x00\x0A\x00q", 5), {"a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes, 2).lines, c.lines);
}

TEST_P(LineReader, CutsOverlongLinesAndDropsTheRest) {
  const std::string bytes = std::string(GameArchive::kMaxLine + 100, 'x') + "\nnext\n";
  const auto r = Read(bytes, 1);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], std::string(GameArchive::kMaxLine, 'x'));
  EXPECT_EQ(r.lines[1], "next");
}

TEST_P(LineReader, RefusesUnitSizesAbove254WithoutReading) {
  const auto r = Read("a\n", 255);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.last, GameArchive::kBadUnitSize);
}

INSTANTIATE_TEST_SUITE_P(PlainAndArchive, LineReader, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Archive" : "PlainFile"; });

TEST(GameArchive, ChoosesTheModeByTheLastExtension) {
  struct Case {
    std::string path;
    bool archive;
  } cases[] = {
      {"x/Spreadsheets.qvd", true},
      {"x/WSTRINGS.QVD", true},
      {"x/a.QvD", true},
      {"x/a.qvd.txt", false},
      {"x/qvd", false},
      {"x.qvd/file", false},
      {".qvd", true},
  };
  for (const auto& c : cases) EXPECT_EQ(GameArchive::IsArchivePath(c.path), c.archive) << c.path;
}

TEST(GameArchive, FindsMembersWithoutRegardToCase) {
  TempDir dir;
  const std::string path = dir.File("Spreadsheets.QVD");
  test::WriteZip(path, {{"Spreadsheets/Other.txt", "no\n"}, {"SpreadSheets/RaceModifiers.TXT", "yes\n"}});
  GameArchive a(path);
  ASSERT_FALSE(a.Failed());
  EXPECT_TRUE(a.IsArchive());
  EXPECT_EQ(a.OpenMember("Spreadsheets/racemodifiers.txt"), 0);
  EXPECT_EQ(ReadAllLines(a, 1).lines, std::vector<std::string>{"yes"});
}

TEST(GameArchive, AMissingMemberYieldsNoLines) {
  TempDir dir;
  const std::string path = dir.File("w.qvd");
  test::WriteZip(path, {{"wStrings/wsTechnology.txt", "x\n"}});
  GameArchive a(path);
  EXPECT_EQ(a.OpenMember("wStrings/wsUIElem.txt"), -1);
  const auto r = ReadAllLines(a, 2);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_LE(r.last, 0);
}

TEST(GameArchive, PlainFilesIgnoreTheMemberName) {
  TempDir dir;
  test::WriteText(dir.File("PlayerColors.txt"), "row\n");
  GameArchive a(dir.File("PlayerColors.txt"));
  EXPECT_EQ(a.OpenMember("Spreadsheets/anything.txt"), 0);
  EXPECT_EQ(ReadAllLines(a, 1).lines, std::vector<std::string>{"row"});
}

TEST(GameArchive, UnopenablePathsFail) {
  TempDir dir;
  test::WriteText(dir.File("garbage.qvd"), "this is not a zip archive at all\n");
  for (const std::string& path :
       {dir.File("missing.qvd"), dir.File("missing.txt"), dir.File("garbage.qvd"), dir.Path().string()}) {
    GameArchive a(path);
    EXPECT_TRUE(a.Failed()) << path;
    std::string line;
    EXPECT_LE(a.ReadLine(line), 0);  // reading a failed archive is harmless
  }
}

TEST(GameArchive, DamagedArchivesNeverDeliverGarbageLines) {
  TempDir dir;
  const std::string good = dir.File("good.qvd");
  test::WriteZip(good, {{"S/a.txt", std::string(4000, 'a') + "\nend\n"}});
  const std::string bytes = test::ReadAll(good);
  // A cut archive has lost (part of) the directory at its end: it does not open, or its
  // member cannot be found; no line comes out of it either way.
  for (std::size_t cut : {bytes.size() / 2, bytes.size() - 10, std::size_t(30)}) {
    const std::string path = dir.File("cut.qvd");
    test::WriteText(path, bytes.substr(0, cut));
    GameArchive a(path);
    if (!a.Failed()) {
      EXPECT_NE(a.OpenMember("s/A.TXT"), 0) << cut;
    }
    const auto r = ReadAllLines(a, 1);
    EXPECT_TRUE(r.lines.empty()) << cut;
    EXPECT_LE(r.last, 0) << cut;
  }
  std::string flipped = bytes;
  for (std::size_t i = 40; i < 60 && i < flipped.size(); ++i) flipped[i] = static_cast<char>(~flipped[i]);
  test::WriteText(dir.File("flip.qvd"), flipped);
  GameArchive a(dir.File("flip.qvd"));
  ASSERT_FALSE(a.Failed());  // the directory at the end is intact
  ASSERT_EQ(a.OpenMember("S/a.txt"), 0);
  const auto r = ReadAllLines(a, 1);
  EXPECT_LT(r.last, 0);  // the damage is a read error, not silently wrong text
}

// A member read one unit per zip read, as the reader did before it read ahead: the bytes up
// to the read that ended it, and that read's result.
std::pair<std::string, int> ReadUnitByUnit(const std::string& path, const std::string& member) {
  std::string bytes;
  int last = 0;
  unzFile z = unzOpen(path.c_str());
  if (!z) return {bytes, -1};
  if (unzLocateFile(z, member.c_str(), 2) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
    char c = 0;
    while ((last = unzReadCurrentFile(z, &c, 1)) > 0) bytes.push_back(c);
    unzCloseCurrentFile(z);
  }
  unzClose(z);
  return {bytes, last};
}

TEST(GameArchive, ADamagedMemberDeliversEveryLineBeforeTheDamage) {
  // Damage far behind the first read-ahead block: the lines before it arrive as they did
  // when the member was read one unit per read, and the read error ends them at the same place.
  std::mt19937 rng(7);
  const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    for (int j = 0; j < 5; ++j) text += std::string(words[rng() % 8]) + ' ';
    text += "\r\n";
  }
  TempDir dir;
  test::WriteZip(dir.File("good.qvd"), {{"S/a.txt", text}});
  const std::string good = test::ReadAll(dir.File("good.qvd"));
  const std::size_t data = 30 + 7;  // local header and member name
  int damaged = 0;
  for (std::size_t at = data + 20000; damaged == 0 && at < good.size() - 200; at += 3001) {
    std::string bytes = good;
    for (std::size_t i = at; i < at + 64; ++i) bytes[i] = static_cast<char>(0xFF);
    const std::string path = dir.File("damaged.qvd");
    test::WriteText(path, bytes);
    // The lines reading unit by unit gives: the same rules over the bytes it delivered.
    const auto [unitBytes, unitLast] = ReadUnitByUnit(path, "S/a.txt");
    test::WriteText(dir.File("delivered.txt"), unitBytes);
    GameArchive delivered(dir.File("delivered.txt"));
    const ReadResult want = ReadAllLines(delivered, 1);

    GameArchive a(path);
    ASSERT_FALSE(a.Failed());
    ASSERT_EQ(a.OpenMember("S/a.txt"), 0);
    const ReadResult got = ReadAllLines(a, 1);
    EXPECT_EQ(got.lines, want.lines) << "damage at " << at;
    EXPECT_EQ(got.last, unitLast) << "damage at " << at;
    if (unitLast < 0 && want.lines.size() > 2000) ++damaged;
  }
  EXPECT_GT(damaged, 0);  // the damage is met as a read error well into the member
}

}  // namespace
}  // namespace q3
