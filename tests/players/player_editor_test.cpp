/*
 * Drives PlayerEditor against a parsed default savegame, then checks what the record writers put
 * into the byte image. Edits stay in the editor until a player switch, DropDown or Apply hands
 * them to the document's PlayerSlot vector. Only WritePlayerRecords or WriteSpeciesByte then
 * change the image. Renames change a record's length, so the rename test checks that the image,
 * the section length and every later offset move by the same amount, and that the result still
 * parses.
 */
#include "players/player_editor.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "save/codec.h"
#include "support/game_text.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

// The default savegame: slots New Zeraths, Alice, Bob, Guardian; Alice owns race record 0
// (species 0, race 0), Bob record 1 (species 1, race 1).
class PlayerEditorTest : public ::testing::Test {
 protected:
  PlayerEditorTest() {
    RecordingSink sink;
    NullProgress progress;
    doc = ParseDocument(test::BuildSave(test::DefaultSave()), sink, progress).document;
    EXPECT_TRUE(doc);
    // Indexed by species byte, then race: Alice's record (0,0) shows as Terrans and Bob's (1,1) as
    // Saur Hegemony in the race list.
    doc->species = {{"Humans"_gt, {"Terrans"_gt, "Colonists"_gt}}, {"Saurs"_gt, {"Saur Kin"_gt, "Saur Hegemony"_gt}}};
  }
  std::vector<PlayerSlot>& Slots() { return doc->players.slots; }
  // The name stored in a player's record.
  std::string RecordName(std::size_t slot) {
    const auto& s = Slots()[slot];
    const auto* p = doc->image.Data().data() + s.recordStart + s.nameFieldOffset;
    // The name field is a 32-bit count of 16-bit units followed by the text, so a count of 5 spans
    // 10 bytes starting 4 bytes in.
    return DecodeText({p + 4, 2 * std::size_t(GetU32(p))});
  }
  // The 32-bit value 8 bytes into the players section, which the rename test expects to grow by
  // the same amount as the image.
  std::uint32_t SectionLength() { return GetU32(doc->image.Data().data() + *doc->players.sectionOffset + 8); }

  std::unique_ptr<Document> doc;
};

TEST_F(PlayerEditorTest, OpensOnPlayerOneWithTheRaceListOfEveryOwnedRecord) {
  PlayerEditor e(Slots(), doc->races, doc->species);
  EXPECT_EQ(e.PlayerItems(), (std::vector<GameText>{"New Zeraths"_gt, "Alice"_gt, "Bob"_gt, "Guardian"_gt}));
  // Opening selects slot 1, not the first slot; the race list holds one line per owned record,
  // each pointing back at its slot.
  EXPECT_EQ(e.Current(), 1);
  EXPECT_EQ(e.EditText(), "Alice"_gt);
  EXPECT_EQ(e.Colour(), 3);
  EXPECT_EQ(e.Flag(), 12);
  ASSERT_EQ(e.RaceLines().size(), 2u);
  EXPECT_EQ(e.RaceLines()[0].text, "Terrans"_gt);
  EXPECT_EQ(e.RaceLines()[0].slot, 1);
  EXPECT_EQ(e.RaceLines()[1].text, "Saur Hegemony"_gt);
  EXPECT_EQ(e.RaceLines()[1].slot, 2);
  EXPECT_EQ(e.SelectedRaceLine(), 0);
  EXPECT_EQ(e.RaceRecordOfCurrent(), 0u);

  // A player without a race record has no line selected and no record to edit.
  e.SelectPlayer(3);
  EXPECT_EQ(e.SelectedRaceLine(), -1);
  EXPECT_EQ(e.RaceRecordOfCurrent(), std::nullopt);
  // The race list selects the owning player and shows its colour and flag.
  e.SelectRaceLine(1);
  EXPECT_EQ(e.Current(), 2);
  EXPECT_EQ(e.EditText(), "Bob"_gt);
  EXPECT_EQ(e.Colour(), 7);
  EXPECT_EQ(e.RaceRecordOfCurrent(), 1u);
}

TEST_F(PlayerEditorTest, ColourAndFlagReachTheSlotOnSelectionChangeAndTheFileOnlyOnOk) {
  const Bytes before = doc->image.Data();
  {
    PlayerEditor e(Slots(), doc->races, doc->species);
    e.SelectPlayer(2);
    e.SetColour(21);
    e.SetFlag(37);
    e.SelectPlayer(3);
    EXPECT_EQ(e.Colour(), Slots()[3].colour);
  }  // Cancel
  // Destroying the editor without Apply still left the colour and flag of the player it switched
  // away from in the slot, yet the image is untouched.
  EXPECT_EQ(Slots()[2].colour, 21);
  EXPECT_EQ(Slots()[2].flag, 37);
  EXPECT_EQ(doc->image.Data(), before);

  PlayerEditor e(Slots(), doc->races, doc->species);
  e.SetColour(30);  // the current player, applied at once
  e.Apply();
  ASSERT_TRUE(WritePlayerRecords(*doc));
  const auto& alice = Slots()[1];
  // Colour is a 16-bit value 3 bytes into the record and the flag the byte at 5; Bob's 21 and 37
  // were set in the cancelled session and only reach the file here.
  EXPECT_EQ(GetU16(doc->image.Data().data() + alice.recordStart + 3), 30);
  const auto& bob = Slots()[2];
  EXPECT_EQ(GetU16(doc->image.Data().data() + bob.recordStart + 3), 21);
  EXPECT_EQ(doc->image.Data()[bob.recordStart + 5], 37);
}

TEST_F(PlayerEditorTest, TypedNamesAreCommittedOnDropDownAndOk) {
  PlayerEditor e(Slots(), doc->races, doc->species);
  e.SetEditText("Lost"_gt);
  e.SelectPlayer(2);  // picked without dropping down: the typed text is gone
  EXPECT_EQ(e.PlayerItems()[1], "Alice"_gt);
  e.SetEditText("Robert"_gt);
  // DropDown commits the typed text into the current item.
  e.DropDown();
  EXPECT_EQ(e.PlayerItems()[2], "Robert"_gt);
  e.SelectPlayer(0);
  e.SetEditText(GameText::FromBytes(std::string(300, 'z')));  // typed, OK at once; cut to 254
  e.Apply();
  EXPECT_EQ(Slots()[2].name, "Robert"_gt);
  EXPECT_EQ(Slots()[0].name.Bytes(), std::string(254, 'z'));
}

TEST_F(PlayerEditorTest, RenamesGrowTheImageAndShiftLaterRecords) {
  struct Case {
    std::string name;
    int growth;
  };
  // Names are stored as 16-bit units, so growth is twice the change in length: Alicia is one unit
  // longer than Alice, 2 bytes; Alice22 is two units longer, 4 bytes; Zelda is the same length, 0.
  for (const auto& c : {Case{"Alicia", 2}, Case{"Alice22", 4}, Case{"Zelda", 0}}) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    NullProgress progress;
    // Each case reparses the default save, since the previous case rewrote the image and the
    // slots.
    doc = ParseDocument(test::BuildSave(test::DefaultSave()), sink, progress).document;
    const auto length = doc->image.Length();
    const auto section = SectionLength();
    std::vector<std::uint32_t> starts;
    for (const auto& s : Slots()) starts.push_back(s.recordStart);
    const auto bobsDesign = Slots()[2].designs.at(0).offset;

    PlayerEditor e(Slots(), doc->races, doc->species);
    e.SetEditText(GameText::FromBytes(c.name));
    e.Apply();
    ASSERT_TRUE(WritePlayerRecords(*doc));
    EXPECT_EQ(doc->image.Length(), length + std::size_t(c.growth));
    EXPECT_EQ(SectionLength(), section + std::uint32_t(c.growth));
    EXPECT_EQ(Slots()[0].recordStart, starts[0]);
    EXPECT_EQ(Slots()[1].recordStart, starts[1]);
    // Slots up to and including the renamed one keep their starts; every later slot moves by the
    // growth.
    for (std::size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(Slots()[i].recordStart, starts[i] + c.growth) << i;
    EXPECT_EQ(Slots()[2].designs[0].offset, bobsDesign + c.growth);
    EXPECT_EQ(RecordName(1), c.name);
    EXPECT_EQ(RecordName(2), "Bob");
    // The image still parses, with the same records where the slots say.
    auto reread = ParseDocument(doc->image.Data(), sink, progress).document;
    ASSERT_TRUE(reread);
    // Slot 3 lies after the rename, so its reparsed start checks the shift; slot 1's species byte
    // sits behind the grown name.
    EXPECT_EQ(reread->players.slots[3].recordStart, Slots()[3].recordStart);
    EXPECT_EQ(reread->players.slots[1].speciesByte, Slots()[1].speciesByte);
  }
}

TEST_F(PlayerEditorTest, SpeciesByteAloneIsWrittenBehindTheStoredName) {
  auto& bob = Slots()[2];
  bob.name = "Someone else"_gt;  // not written: only the species byte goes in
  bob.speciesByte = 6;
  const Bytes before = doc->image.Data();
  ASSERT_TRUE(WriteSpeciesByte(doc->image, bob));
  // The species byte follows the stored name: 4 bytes of count and 3 units of "Bob", so the
  // different name in the slot does not move it.
  const std::size_t at = bob.recordStart + bob.nameFieldOffset + 4 + 2 * 3;
  EXPECT_EQ(doc->image.Data()[at], 6);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != doc->image.Data()[i];
  EXPECT_EQ(differing, 1u);
  PlayerSlot noRecord;
  EXPECT_FALSE(WriteSpeciesByte(doc->image, noRecord));
}

}  // namespace
}  // namespace q3
