#include "save/players.h"

#include <gtest/gtest.h>

#include "support/game_text.h"
#include "support/player_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

TEST(SpeciesTable, BuildsFromBlocksListsAndEntries) {
  const std::vector<std::string> lines = {
      "\xff\\!RACE_ species",
      "  Terran",
      "  Saurian",
      "  Mycon",
      "  Ithkul",
      "",
      "\\!SPECS03",  // the counter becomes 3: the next items are races of entry 3
      "  Spore",
      "  Bloom",
      "",
      "\\!SPECS01",
      "  Dominion",
      "",
      "\\*RACE_SAU Saurian Empire",  // the counter advances to 2 and names entry 2
      "\\*SPECS0X1 Lone Race",       // a new entry named after the last block name
      "\\*RACE_XXX Beyond",          // the counter advances to 3: entry 3 is renamed
      "\\*OTHERKEY ignored",
      "",
  };
  const auto table = BuildSpeciesTable(lines);
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0].name, "Terran"_gt);
  EXPECT_TRUE(table[0].raceNames.empty());
  EXPECT_EQ(table[1].raceNames, (std::vector<GameText>{"Dominion"_gt}));
  EXPECT_EQ(table[2].name, "Saurian Empire"_gt);
  EXPECT_EQ(table[3].name, "Beyond"_gt);
  EXPECT_EQ(table[3].raceNames, (std::vector<GameText>{"Spore"_gt, "Bloom"_gt}));
  EXPECT_EQ(table[4].name, "Ithkul"_gt);
  EXPECT_EQ(table[4].raceNames, (std::vector<GameText>{"Lone Race"_gt}));
  EXPECT_EQ(RaceDisplayName(table, 3, 1), "Bloom"_gt);
  EXPECT_EQ(RaceDisplayName(table, 3, 2), ""_gt);
  EXPECT_EQ(RaceDisplayName(table, 9, 0), ""_gt);

  // Counters that point past the table are ignored, not written.
  EXPECT_TRUE(BuildSpeciesTable(std::vector<std::string>{"\\!SPECS09", "  Nobody", "", "\\*RACE_A Name"}).empty());
  EXPECT_TRUE(LoadRaceNames("").empty());
  EXPECT_TRUE(LoadRaceNames("/no/such/wStrings.qvd").empty());
}

TEST(TaggedItems, SizeByKind) {
  struct Case {
    Bytes item;
    std::size_t size;
  } cases[] = {
      {test::TaggedItemE(), test::TaggedItemE().size()},
      {test::TaggedItemF(), 11},
      {test::TaggedItemL(), 11},
      {Bytes{'x', 'F', 'F'}, 1},
      {Bytes{0xFF}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkipTaggedItem(c.item, 0), c.size);
    if (c.size > 1) {
      EXPECT_THROW(SkipTaggedItem(std::span(c.item).first(c.size - 1), 0), CorruptSave);
    }
  }
  EXPECT_EQ(test::TaggedItemE().size(), 1 + 10 + 8 + 4 + 12 + 8 + 24 + 4 * 4 + 10 + 2 + 1 + 50);
}

TEST(PlayerRecord, EmptyAndRichRecordsWalkToTheirEnd) {
  for (bool rich : {false, true}) {
    test::PlayerRecordSpec plan;
    plan.rich = rich;
    plan.name = "Walker";
    plan.designs = rich ? std::vector<test::DesignSpec>{test::EveryKindDesign(), test::DesignSpec{}}
                        : std::vector<test::DesignSpec>{};
    test::BuiltPlayer built;
    auto bytes = test::BuildPlayerRecord(plan, &built);
    bytes.push_back(0xAA);  // whatever follows the record
    Cursor c(bytes, 0);
    PlayerSlot slot;
    slot.designs = {{1, 1}};  // emptied by the walk
    RecordingSink sink;
    ReadPlayerRecord(c, slot, sink);
    EXPECT_EQ(c.Pos(), built.recordLength);
    EXPECT_EQ(slot.recordLength, built.recordLength);
    EXPECT_EQ(slot.nameFieldOffset, built.nameFieldOffset);
    ASSERT_EQ(slot.designs.size(), built.designs.size());
    for (std::size_t i = 0; i < built.designs.size(); ++i) EXPECT_EQ(slot.designs[i].offset, built.designs[i].offset);
    EXPECT_TRUE(sink.messages.empty());
  }
}

TEST(PlayerRecord, WriteRefusesSlotsWithoutARecordInside) {
  SaveImage image(Bytes(64, 0));
  PlayerSlot slot;
  EXPECT_FALSE(WritePlayerToRecord(image, 0, slot));  // no record
  slot.hasRecord = true;
  slot.recordStart = 40;
  slot.nameFieldOffset = 20;  // the name field would lie past the end
  EXPECT_FALSE(WritePlayerToRecord(image, 0, slot));
  slot.nameFieldOffset = 8;
  PutU32(image.Ptr(48), 100);  // a name count running past the end
  EXPECT_FALSE(WritePlayerToRecord(image, 0, slot));
  EXPECT_EQ(image.Data()[43], 0);  // nothing written
}

}  // namespace
}  // namespace q3
