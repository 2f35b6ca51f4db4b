#include "galaxy/galaxy_editor.h"

#include <gtest/gtest.h>

#include "support/galaxy_builder.h"
#include "support/game_text.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

using test::GalaxySpec;
using test::LaneSpec;
using test::PlanetSpec;
using test::RegionSpec;
using test::SystemSpec;

// Slot 0 and a slot whose player number (5) differs from its index (1), then the Guardian.
std::vector<PlayerSlot> Slots() {
  std::vector<PlayerSlot> slots(3);
  slots[0].name = "New Zeraths"_gt;
  slots[0].id = 0;
  slots[1].name = "Vance"_gt;
  slots[1].id = 5;
  slots[1].colour = 37;
  slots[2].name = "Guardian"_gt;
  slots[2].id = 0x20;
  return slots;
}

SystemSpec Star(const char* name, double x = 0, std::uint8_t kind = 'S') {
  SystemSpec s;
  s.name = name;
  s.kind = kind;
  s.x = x;
  return s;
}

GalaxySpec Plan() {
  GalaxySpec g;
  g.systems = {Star("beta", 1), Star("Alpha", 2), Star("alpha", 3), Star("Nebula", 4, 'N'), Star("\xC9toile", 5)};
  g.systems[0].explored[5] = 2;  // player number 5: only system 0
  g.systems[2].explored[0] = 2;  // player number 0: only system 2
  PlanetSpec owned;
  owned.regions.assign(3, RegionSpec{});
  owned.regions[0].owner = 5;
  owned.regions[1].owner = 0;
  owned.regions[2].owner = 5;
  g.systems[0].planets = {owned, PlanetSpec{}};
  g.systems[0].lanes = {LaneSpec{'L', 0, 1}};
  return g;
}

struct Editor {
  explicit Editor(const GalaxySpec& plan, int playerCount = 2)
      : image(test::SaveWithGalaxy(plan)), editor(image, slots, playerCount, sink) {
    ok = editor.Open(progress);
  }
  std::vector<PlayerSlot> slots = Slots();
  SaveImage image;
  RecordingSink sink;
  NullProgress progress;
  GalaxyEditor editor;
  bool ok = false;
};

TEST(GalaxyEditor, PlayerListAndExploredColumnUseThePlayerNumber) {
  Editor e(Plan());
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.editor.PlayerEntries(), (std::vector<GameText>{"New Zeraths"_gt, "Vance"_gt}));  // first N, no Guardian
  EXPECT_EQ(e.editor.SelectedPlayer(), 1);
  EXPECT_EQ(e.editor.PlayerNumber(), 5);
  auto column = [&] {
    std::vector<std::string> texts;
    for (int s = 0; s < e.editor.SystemCount(); ++s) texts.push_back(e.editor.ExploredText(s));
    return texts;
  };
  EXPECT_EQ(column(), (std::vector<std::string>{"x", "", "", "", ""}));
  e.editor.SelectPlayer(0);
  EXPECT_EQ(column(), (std::vector<std::string>{"", "", "x", "", ""}));
  e.editor.SelectPlayer(2);  // the Guardian is no entry: the selection stays
  EXPECT_EQ(e.editor.SelectedPlayer(), 0);
}

TEST(GalaxyEditor, OnlyOneSlotStartsOnTheFirstEntry) {
  Editor e(Plan(), 1);
  EXPECT_EQ(e.editor.SelectedPlayer(), 0);
  EXPECT_EQ(e.editor.PlayerEntries().size(), 1u);
}

TEST(GalaxyEditor, SortIsByteByByteAndStable) {
  GalaxySpec g = Plan();
  g.systems.push_back(Star("Alpha", 9));
  Editor e(g);
  // 'A' < 'N' < 'a' < 'b' < 0xC9; the two "Alpha" keep galaxy order.
  EXPECT_EQ(e.editor.SortedSystems(), (std::vector<int>{1, 5, 3, 2, 0, 4}));
}

TEST(GalaxyEditor, SelectingCommitsTheTypedBoxesIntoThePreviousSystem) {
  Editor e(Plan());
  const auto shown = e.editor.SelectSystem(0, {});
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->name, "beta"_gt);
  EXPECT_EQ(shown->x, "1.0000");
  const auto next = e.editor.SelectSystem(1, {"Gamma"_gt, "7.5", "oops", "0.0000"});
  EXPECT_EQ(next->name, "Alpha"_gt);
  EXPECT_EQ(e.editor.System(0).name, "Gamma"_gt);
  EXPECT_EQ(e.editor.System(0).x, 7.5);
  EXPECT_EQ(e.editor.System(0).y, 0.0);  // not a number reads as 0
  EXPECT_FALSE(e.editor.SelectSystem(99, {}));
  EXPECT_EQ(e.editor.Current(), 1);
}

TEST(GalaxyEditor, CancelLeavesTheImageAndOkWritesTheRename) {
  Editor e(Plan());
  const Bytes before = e.image.Data();
  const auto boxes = *e.editor.SelectSystem(0, {});
  e.editor.SelectSystem(1, {"Betelgeuse"_gt, boxes.x, boxes.y, boxes.z});
  EXPECT_FALSE(e.editor.ImageChanged());  // still only in the list
  EXPECT_EQ(e.image.Data(), before);

  ASSERT_TRUE(e.editor.Commit(BoxesOf(e.editor.System(1))));
  EXPECT_TRUE(e.editor.ImageChanged());
  EXPECT_EQ(e.image.Length(), before.size() + 2 * (10 - 4));
  GalaxyState reread(e.image);
  ASSERT_TRUE(reread.Read(e.sink, e.progress));
  EXPECT_EQ(reread.systems[0].name, "Betelgeuse"_gt);
}

TEST(GalaxyEditor, OkWithoutEditsKeepsEveryByte) {
  GalaxySpec g = Plan();
  g.systems[1].x = 1.0 / 3;  // shown rounded to four decimals
  Editor e(g);
  const Bytes before = e.image.Data();
  // Every system looked at once, its boxes left as shown.
  SystemBoxes shown;
  for (int s = 0; s < e.editor.SystemCount(); ++s) shown = *e.editor.SelectSystem(s, shown);
  ASSERT_TRUE(e.editor.Commit(shown));
  EXPECT_EQ(e.image.Data(), before);
  EXPECT_FALSE(e.editor.ImageChanged());
}

TEST(GalaxyEditor, ToggleExploredReachesPlanetsAtOnceAndSkipsOtherKinds) {
  Editor e(Plan());
  EXPECT_FALSE(e.editor.ToggleExplored(3, {}));  // kind 'N'
  EXPECT_EQ(e.editor.Current(), 3);              // but it was selected
  EXPECT_FALSE(e.editor.ImageChanged());
  ASSERT_TRUE(e.editor.ToggleExplored(1, BoxesOf(e.editor.System(3))));
  EXPECT_EQ(e.editor.ExploredText(1), "x");
  EXPECT_EQ(e.editor.System(1).explored[5], kExploredValue);
  // Lane 0-1 now joins two systems explored by player number 5.
  EXPECT_EQ(e.editor.System(0).lanes[0].travelledMask & (1u << 5), 1u << 5);
  ASSERT_TRUE(e.editor.ToggleExplored(0, BoxesOf(e.editor.System(1))));
  EXPECT_EQ(e.editor.ExploredText(0), "");
  EXPECT_TRUE(e.editor.ImageChanged());  // the planets' knowledge entries changed
}

// The main window keeps the bytes from before the dialog for Undo; the editor compares with
// those, whatever happened in between.
TEST(GalaxyEditor, ImageChangedComparesWithTheBytesTheCallerKeeps) {
  std::vector<PlayerSlot> slots = Slots();
  SaveImage image(test::SaveWithGalaxy(Plan()));
  Bytes opened = image.Data();
  RecordingSink sink;
  NullProgress progress;
  {
    GalaxyEditor editor(image, slots, 2, sink);
    ASSERT_TRUE(editor.Open(progress, &opened));
    EXPECT_FALSE(editor.ImageChanged());
    ASSERT_TRUE(editor.ToggleExplored(1, {}));  // no planets: only the list so far
    EXPECT_FALSE(editor.ImageChanged());
    ASSERT_TRUE(editor.ToggleExplored(0, BoxesOf(editor.System(1))));
    EXPECT_TRUE(editor.ImageChanged());  // the planets' knowledge entries
  }
  // Bytes that differ from the image's before anything is written count as a change too.
  opened = image.Data();
  opened.back() ^= 1;
  GalaxyEditor editor(image, slots, 2, sink);
  ASSERT_TRUE(editor.Open(progress, &opened));
  EXPECT_TRUE(editor.ImageChanged());
}

TEST(GalaxyEditor, OwnersAndColoursForTheMap) {
  Editor e(Plan());
  EXPECT_EQ(e.editor.SystemOwners(0), (std::vector<std::uint8_t>{5, 0}));
  EXPECT_TRUE(e.editor.SystemOwners(1).empty());
  EXPECT_TRUE(e.editor.SystemOwners(3).empty());  // no planet list
  EXPECT_EQ(OwnerColour(e.slots, 5), SharedPlayerColours()[37 % 32]);
  EXPECT_EQ(OwnerColour(e.slots, 9), kMapUnknownOwner);
}

TEST(GalaxyEditor, PlanetRowsAndEditedName) {
  Editor e(Plan());
  e.editor.SelectSystem(0, {});
  auto rows = e.editor.Planets("Typed"_gt);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].planet, "Typed I"_gt);
  EXPECT_EQ(rows[0].owner, "Disputed"_gt);
  e.editor.PlanetEdited(1, "Newhome"_gt);
  EXPECT_EQ(e.editor.Planets("beta"_gt)[1].planet, "Newhome"_gt);
  EXPECT_FALSE(e.editor.ReadPlanet(2));
  EXPECT_TRUE(e.editor.ReadPlanet(0));
}

TEST(GalaxyEditor, DamagedGalaxyOpensNothingAndChangesNothing) {
  Bytes bytes = test::SaveWithGalaxy(Plan());
  bytes.resize(bytes.size() - 200);  // cut into the systems
  SaveImage image(bytes);
  auto slots = Slots();
  RecordingSink sink;
  NullProgress progress;
  GalaxyEditor editor(image, slots, 2, sink);
  EXPECT_FALSE(editor.Open(progress));
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Corrupt save file"}));
  EXPECT_EQ(editor.SystemCount(), 0);
  EXPECT_FALSE(editor.SelectSystem(0, {}));
  EXPECT_FALSE(editor.Commit({}));
  EXPECT_EQ(image.Data(), bytes);
}

TEST(GalaxyEditor, FilterMatchesAnywhereIgnoringCase) {
  struct Case {
    const char* name;
    const char* filter;
    bool matches;
  };
  for (const Case& c : {Case{"Aldebaran", "", true}, Case{"Aldebaran", "deb", true}, Case{"Aldebaran", "ALDE", true},
                        Case{"Aldebaran", "xx", false}, Case{"Orun", "orun ii", false}, Case{"", "a", false},
                        Case{"\xC9toile", "\xE9to", true}, Case{"\xE9toile", "\xC9TOILE", true},
                        Case{"\xD7", "\xF7", false}, Case{"\xDF", "\xFF", false},
                        // The ends of the Latin-1 letters: À/à and Þ/þ fold, ß and ÿ have no other
                        // case and find only themselves; ¿ lies just below the letters.
                        Case{"\xC0", "\xE0", true}, Case{"\xE0", "\xC0", true}, Case{"\xDE", "\xFE", true},
                        Case{"\xFE", "\xDE", true}, Case{"\xDF", "\xDF", true}, Case{"\xFF", "\xFF", true},
                        Case{"\xFF", "\xDF", false}, Case{"\xBF", "\xDF", false}, Case{"\xDF", "\xBF", false}})
    EXPECT_EQ(NameMatchesFilter(GameText::FromBytes(c.name), GameText::FromBytes(c.filter)), c.matches)
        << c.name << " / " << c.filter;
}

TEST(GalaxyEditor, TypedTextTheSavegameCannotHold) {
  // A filter with such a character matches nothing, not even the empty name; a name with one
  // keeps the stored name of the current system.
  const GameTextResult unstorable = GameTextFromUtf8("\xE2\x82\xAC");  // the euro sign
  ASSERT_FALSE(unstorable.Ok());
  EXPECT_FALSE(NameMatchesFilter(""_gt, unstorable));
  EXPECT_TRUE(NameMatchesFilter("Aldebaran"_gt, GameTextFromUtf8("deb")));

  Editor e(Plan());
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.editor.TypedName(unstorable), GameText());  // no current system
  ASSERT_TRUE(e.editor.SelectSystem(0, {}));
  const GameText stored = e.editor.System(0).name;
  const SystemBoxes boxes = e.editor.TypedBoxes(unstorable, "1", "2", "3");
  EXPECT_EQ(boxes.name, stored);
  EXPECT_EQ(boxes.x + boxes.y + boxes.z, "123");
  EXPECT_EQ(e.editor.TypedName(GameTextFromUtf8("\xC3\x89toile")), "\xC9toile"_gt);
}

// The filter sees the names as they are now: the current system under the name its box
// holds, the others as committed.
TEST(GalaxyEditor, FilterMatchesTheNamesAsTheyAreNow) {
  Editor e(Plan());
  ASSERT_TRUE(e.editor.SelectSystem(1, {}));
  auto shown = [&](const char* filter, const char* typed) {
    std::string rows;
    const auto matches = e.editor.FilterMatches(GameTextFromUtf8(filter), GameText::FromBytes(typed));
    for (std::size_t s = 0; s < matches.size(); ++s) rows += matches[s] ? char('0' + s) : '.';
    return rows;
  };
  EXPECT_EQ(shown("\xC3\xA9", "K\xE9ssik"), ".1..4");      // "é": the renamed one and Étoile
  e.editor.SelectSystem(0, {"Zorbik"_gt, "2", "0", "0"});  // renamed again, then committed
  EXPECT_EQ(shown("zor", "beta"), ".1...");
  EXPECT_EQ(shown("k\xC3\xA9s", "beta"), ".....");
  e.editor.SelectNone(BoxesOf(e.editor.System(0)));
  EXPECT_EQ(e.editor.Current(), -1);
  EXPECT_EQ(shown("zor", "no current system: not used"), ".1...");
}

// The note about kept planet edits, and the Undo step after Cancel, name only what changed the
// image: Explore All Systems for a player number the galaxy has no byte for writes nothing.
TEST(GalaxyEditor, KeptNamesOnlyWhatWasWritten) {
  Editor e(Plan());
  e.slots[1].id = 40;
  ASSERT_EQ(e.editor.PlayerNumber(), 40);
  EXPECT_FALSE(e.editor.ExploreAllSystems(e.progress).ok);
  EXPECT_EQ(e.editor.KeptNote(), "");
  EXPECT_EQ(e.editor.KeptName(), "");
  e.editor.SelectPlayer(0);
  ASSERT_TRUE(e.editor.ToggleExplored(0, {}));  // planets of beta for player number 0
  EXPECT_TRUE(e.editor.ImageChanged());
  EXPECT_EQ(e.editor.KeptName(), "Toggle Explored");
  EXPECT_EQ(e.editor.KeptNote(), "Planet changes already written, kept even after Cancel: Toggle Explored");
  // Explored already: a second run writes the same bytes.
  ASSERT_TRUE(e.editor.ExploreAllSystems(e.progress).ok);
  SaveImage explored(e.image.Data());
  GalaxyEditor again(explored, e.slots, 2, e.sink);
  ASSERT_TRUE(again.Open(e.progress));
  again.SelectPlayer(0);
  EXPECT_TRUE(again.ExploreAllSystems(e.progress).ok);
  EXPECT_FALSE(again.ImageChanged());
  EXPECT_EQ(again.KeptName(), "");
  EXPECT_EQ(again.KeptNote(), "");
}

TEST(GalaxyEditor, NamesTheEditForUndo) {
  Editor e(Plan());
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.editor.EditName(), "");
  ASSERT_TRUE(e.editor.ExploreAllSystems(e.progress).ok);
  e.editor.ExploreAllSystems(e.progress);
  EXPECT_EQ(e.editor.EditName(), "Explore All Systems");  // one kind of operation, run twice
  e.editor.FlattenGalaxy();
  EXPECT_EQ(e.editor.EditName(), "Galaxy Edit");
}

}  // namespace
}  // namespace q3
