/*
 * Tests opening and saving documents. Save bytes are built from SaveSpec plans by BuildSave and
 * read with ParseDocument. Broken or truncated files must be rejected with one of two error texts.
 * RewriteForSave must keep stored bytes that nothing changed, reset markers, and shift registered
 * offsets when a renamed player resizes the header. Saves are parsed again to confirm values come
 * back, and file tests use a temporary folder for SaveDocument, OpenDocument, backups and
 * ChangedOnDisk.
 */
#include "app/document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_text.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using test::operator""_gt;

using test::BuildSave;
using test::DefaultSave;
using test::SaveSpec;

// Parses with a throwaway sink and no progress reporting, returning the document or the error
// text.
ParseResult Parse(const Bytes& bytes) {
  RecordingSink sink;
  NullProgress progress;
  return ParseDocument(bytes, sink, progress);
}

TEST(Open, ReadsSettingsSlotsAndRaces) {
  auto plan = DefaultSave();
  plan.header.combatTimer = 90;
  plan.header.combatLimit = -1;
  plan.header.difficulty = 3;
  plan.header.players[1].id = 7;
  plan.rules = {0x01, 0xBEEF, 0x0102, 0, 1};
  auto r = Parse(BuildSave(plan));
  ASSERT_TRUE(r.document) << r.error;
  const auto& doc = *r.document;
  EXPECT_EQ(doc.settings.combatTimer, 90u);
  EXPECT_EQ(doc.settings.turnLength, 5u);
  EXPECT_EQ(doc.settings.combatLimit, -1);
  EXPECT_EQ(doc.settings.difficulty, 3);
  EXPECT_EQ(doc.settings.rulesValue1, 0xBEEF);
  EXPECT_EQ(doc.settings.rulesValue2, 0x0102);
  EXPECT_EQ(doc.settings.antaranXVictory, 0);
  EXPECT_EQ(doc.settings.senateVictory, 1);

  ASSERT_EQ(doc.PlayerCount(), 3);
  const auto& s = doc.players.slots;
  EXPECT_EQ(s[0].name, "New Zeraths"_gt);
  EXPECT_EQ(s[0].raceName, "Elder Civilization"_gt);
  EXPECT_EQ(s[1].name, "Alice"_gt);
  EXPECT_EQ(s[1].raceName, "Terran Union"_gt);
  EXPECT_EQ(s[1].key, "HUMAN");
  EXPECT_EQ(s[2].id, 7);
  EXPECT_EQ(s[3].name, "Guardian"_gt);
  EXPECT_EQ(s[3].id, 0x20);

  ASSERT_EQ(doc.races.size(), 2u);
  const auto& race = doc.races[0];
  EXPECT_EQ(race.key, 1);
  EXPECT_EQ(race.OwnerId(), 1);
  EXPECT_DOUBLE_EQ(race.value3, -3.25);
  ASSERT_EQ(race.modifiers.size(), 2u);
  EXPECT_EQ(race.modifiers[1].name, "GROWTH");
  EXPECT_DOUBLE_EQ(race.modifiers[1].amount, 0.25);
  EXPECT_EQ(race.keyList1, (std::vector<std::string>{"TRAIT1", "TRAIT2"}));
  EXPECT_EQ(race.keyList2, (std::vector<std::string>{"ABILITY"}));
  EXPECT_EQ(doc.races[1].keyName, "SAURKEY");
}

TEST(Open, RejectsBrokenFiles) {
  auto bytes = BuildSave(DefaultSave());
  // Flipping bit 0x20 in any of the first eight bytes must fail the format check, so the check is
  // case-sensitive.
  for (std::size_t i = 0; i < 8; ++i) {
    auto bad = bytes;
    bad[i] = std::uint8_t(bad[i] ^ 0x20);  // also a change of case
    EXPECT_EQ(Parse(bad).error, "Incompatible savegame format");
  }
  // With the first rules value set to 0 and a byte changed just past the start of the rules
  // section, the file opens but reads as corrupt.
  auto noRules = DefaultSave();
  noRules.rules.first = 0;
  auto b = BuildSave(noRules);
  const auto at = SaveImage(Bytes(b)).FindSection("VSRGMMAG");
  b[*at + 1] = 'X';
  EXPECT_EQ(Parse(b).error, "Corrupt save file");

  // More players than the slot table holds.
  auto many = DefaultSave();
  // 32 players are rejected and 31 are accepted, so 31 is the most the slot table allows.
  many.header.players.resize(32);
  EXPECT_EQ(Parse(BuildSave(many)).error, "Corrupt save file");
  many.header.players.resize(31);
  EXPECT_TRUE(Parse(BuildSave(many)).document);
}

TEST(Open, TruncationAtEveryByteIsRejectedCleanly) {
  auto plan = DefaultSave();
  plan.after.clear();
  const auto bytes = BuildSave(plan);
  // Every prefix cut short before the end of the rules section must fail with one of the two
  // errors. Longer prefixes are parsed but not checked.
  const auto rulesEnd = *SaveImage(Bytes(bytes)).FindSection("VSRGMMAG") + 12 + 40;
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const auto r = Parse(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
    if (cut < rulesEnd) {
      ASSERT_FALSE(r.document) << cut;
      ASSERT_TRUE(r.error == "Incompatible savegame format" || r.error == "Corrupt save file") << cut;
    }
  }
}

// Saving unedited sets the header marker and every player and race marker to 0xC1 and leaves every
// other byte as built.
TEST(Save, UneditedSaveChangesOnlyMarkers) {
  auto plan = DefaultSave();
  plan.header.marker = 0x05;
  plan.header.players[0].marker = 0x77;
  plan.races[1].marker = 0x00;
  auto expected = plan;
  expected.header.marker = 0xC1;
  for (auto& p : expected.header.players) p.marker = 0xC1;
  for (auto& r : expected.races) r.marker = 0xC1;

  auto r = Parse(BuildSave(plan));
  ASSERT_TRUE(r.document);
  ASSERT_TRUE(RewriteForSave(*r.document));
  EXPECT_EQ(r.document->image.Data(), BuildSave(expected));
}

// Race values that were not changed must be written back with their original bytes. Only value2,
// set to 2.5, is encoded again.
TEST(Save, RaceValuesKeepTheirStoredBytesUnlessChanged) {
  // Patterns a double cannot carry back: a large integer part with a fraction.
  const Bytes junk = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1};
  const Bytes odd = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x11};
  auto bytes = BuildSave(DefaultSave());
  // The race section starts at 12 plus the 32-bit value at offset 8, and the first race record
  // starts 12 bytes into it.
  const std::size_t race = 12 + GetU32(bytes.data() + 8) + 12;  // the first race record
  const std::size_t value1 = race + 2 + 1 + 11, value2 = value1 + 8;
  const std::size_t amount = value1 + 3 * 8 + 4 + 8 + 1 + 8;  // the first modifier's amount
  std::copy(junk.begin(), junk.end(), bytes.begin() + std::ptrdiff_t(value1));
  std::copy(odd.begin(), odd.end(), bytes.begin() + std::ptrdiff_t(value2));
  std::copy(junk.begin(), junk.end(), bytes.begin() + std::ptrdiff_t(amount));

  auto r = Parse(bytes);
  ASSERT_TRUE(r.document);
  auto& doc = *r.document;
  doc.races[0].value2 = 2.5;
  ASSERT_TRUE(RewriteForSave(doc));
  const auto& out = doc.image.Data();
  EXPECT_EQ(Bytes(out.begin() + std::ptrdiff_t(value1), out.begin() + std::ptrdiff_t(value1 + 8)), junk);
  EXPECT_EQ(Bytes(out.begin() + std::ptrdiff_t(amount), out.begin() + std::ptrdiff_t(amount + 8)), junk);
  EXPECT_EQ(Bytes(out.begin() + std::ptrdiff_t(value2), out.begin() + std::ptrdiff_t(value2 + 8)),
            (Bytes{0, 0, 0, 0, 0, 2, 0x80, 0}));
}

// Renaming slot 1 from the 5-character "Alice" changes the header by 2 bytes per character.
// "Alexandra" grows it by 8, "Al" shrinks it by 6, and "Alice" leaves it alone.
TEST(Save, RenameResizesHeaderAndShiftsOffsetsBehindIt) {
  struct Case {
    std::string name;
  } cases[] = {{"Alexandra"}, {"Al"}, {"Alice"}};
  for (const auto& c : cases) {
    auto plan = DefaultSave();
    const auto before = BuildSave(plan);
    auto r = Parse(before);
    ASSERT_TRUE(r.document);
    auto& doc = *r.document;
    const auto rules = *doc.image.FindSection("VSRGMMAG");
    // Stand-ins for offsets that later record families remember.
    struct Probe : OffsetHolder {
      std::uint32_t offset;
      void ShiftOffsets(const OffsetMap& map) override { offset = map(offset); }
    } probe;
    probe.offset = rules;
    // The registration ties the probe to the image for this scope, so RewriteForSave shifts its
    // offset along with the file.
    OffsetRegistration reg(doc.image, &probe);

    doc.players.slots[1].name = GameText::FromBytes(c.name);
    ASSERT_TRUE(RewriteForSave(doc));
    const std::int64_t delta = 2 * (std::int64_t(c.name.size()) - 5);
    EXPECT_EQ(std::int64_t(doc.image.Length()), std::int64_t(before.size()) + delta);
    // The 32-bit length at offset 8 moves by the same delta as the file.
    EXPECT_EQ(std::int64_t(GetU32(doc.image.Ptr(8))), std::int64_t(GetU32(before.data() + 8)) + delta);
    EXPECT_EQ(std::int64_t(probe.offset), std::int64_t(rules) + delta);
    EXPECT_EQ(doc.image.FindSection("VSRGMMAG"), probe.offset);

    // And it reads back.
    auto again = Parse(doc.image.Data());
    ASSERT_TRUE(again.document);
    EXPECT_EQ(again.document->players.slots[1].name.Bytes(), c.name);
    EXPECT_EQ(again.document->races.size(), 2u);
  }
}

TEST(Save, WritesSettingsRulesAndRaces) {
  auto r = Parse(BuildSave(DefaultSave()));
  ASSERT_TRUE(r.document);
  auto& doc = *r.document;
  doc.settings.combatLimit = -1;
  doc.settings.turnLength = 17;
  doc.settings.senateVictory = 1;
  doc.races[0].modifiers.clear();
  doc.races[1].keyList1 = {"NEWKEY"};
  ASSERT_TRUE(RewriteForSave(doc));
  auto again = Parse(doc.image.Data());
  ASSERT_TRUE(again.document);
  EXPECT_EQ(again.document->settings.combatLimit, -1);
  EXPECT_EQ(again.document->settings.turnLength, 17u);
  EXPECT_EQ(again.document->settings.senateVictory, 1);
  // 0x1234 comes from the default plan and must survive a save that never touched it.
  EXPECT_EQ(again.document->settings.rulesValue1, 0x1234);
  EXPECT_TRUE(again.document->races[0].modifiers.empty());
  EXPECT_EQ(again.document->races[1].keyList1, (std::vector<std::string>{"NEWKEY"}));

  // An empty race list is just FF FF.
  doc.races.clear();
  ASSERT_TRUE(RewriteForSave(doc));
  // The empty list sits 12 bytes into the race section: a 32-bit 2 at +8, then FFFF at +12.
  const auto raceSection = 12 + GetU32(doc.image.Ptr(8));
  EXPECT_EQ(GetU32(doc.image.Ptr(raceSection + 8)), 2u);
  EXPECT_EQ(GetU16(doc.image.Ptr(raceSection + 12)), 0xFFFF);
}

// A write into a missing folder fails with a message. A save to the real path then keeps the old
// bytes in a .bak file and clears edited.
TEST(Save, FailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  const auto path = dir.File("game.GAM");
  const auto bytes = BuildSave(DefaultSave());
  test::WriteFile(path, bytes);
  RecordingSink sink;
  NullProgress progress;
  auto doc = OpenDocument(path, sink, progress);
  ASSERT_TRUE(doc);
  EXPECT_FALSE(SaveDocument(*doc, dir.File("no/such/folder.GAM"), sink));
  EXPECT_EQ(sink.messages.back(), "Unable to write file");
  EXPECT_TRUE(SaveDocument(*doc, path, sink, /*keepBackup=*/true));
  EXPECT_EQ(sink.messages.back(), "File saved successfully");
  EXPECT_EQ(test::ReadAll(path + ".bak"), std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(doc->edited);
}

// A folder named like the backup blocks the copy. The save still succeeds and reports both
// messages in order.
TEST(Save, TellsWhenTheBackupCannotBeKeptAndSavesAnyway) {
  test::TempDir dir;
  const auto path = dir.File("game.GAM");
  test::WriteFile(path, BuildSave(DefaultSave()));
  std::filesystem::create_directory(path + ".bak");
  RecordingSink sink;
  NullProgress progress;
  auto doc = OpenDocument(path, sink, progress);
  ASSERT_TRUE(doc);
  doc->settings.turnLength = 13;
  sink.messages.clear();
  EXPECT_TRUE(SaveDocument(*doc, path, sink, /*keepBackup=*/true));
  EXPECT_EQ(sink.messages,
            (std::vector<std::string>{"Unable to keep a backup copy of the file (.bak)", "File saved successfully"}));
  auto again = OpenDocument(path, sink, progress);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->settings.turnLength, 13u);
}

// ChangedOnDisk compares the file with what was last opened or saved. A shorter file written by
// another program counts as a change, and so does a deleted file.
TEST(Save, NoticesAFileChangedOnDiskSinceOpenOrSave) {
  test::TempDir dir;
  const auto path = dir.File("game.GAM");
  const auto bytes = BuildSave(DefaultSave());
  test::WriteFile(path, bytes);
  RecordingSink sink;
  NullProgress progress;
  auto doc = OpenDocument(path, sink, progress);
  ASSERT_TRUE(doc);
  EXPECT_FALSE(ChangedOnDisk(*doc));
  ASSERT_TRUE(StoreImage(path, Bytes(bytes.begin(), bytes.end() - 1)));  // someone else's save
  EXPECT_TRUE(ChangedOnDisk(*doc));
  ASSERT_TRUE(SaveDocument(*doc, path, sink));
  EXPECT_FALSE(ChangedOnDisk(*doc));
  std::filesystem::remove(path);
  EXPECT_TRUE(ChangedOnDisk(*doc));
}

}  // namespace
}  // namespace q3
