/*
 * Tests PlanetEditor, which edits one planet of a loaded galaxy using the habitability table, a
 * player index and the name lists. The fixture writes the demo installation, points the
 * configuration slots at it and loads a galaxy of one system holding a single two-region planet.
 * After Open, the editor supplies boxes, rating text and region rows and commits through Ok.
 * EditRegion writes to the galaxy at once, GlobalEdit waits for Ok, and an Ok with nothing changed
 * must leave the image identical byte for byte.
 */
#include "galaxy/planet_editor.h"

#include <gtest/gtest.h>

#include "app/config.h"
#include "support/demo_game_data.h"
#include "support/game_text.h"
#include "support/loaded_galaxy.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using test::operator""_gt;

// The demo installation's archives and a one-system galaxy with a planet of two regions.
struct PlanetEditorTest : ::testing::Test {
  PlanetEditorTest() {
    test::WriteDemoGameData(dir.File("game"));
    config.installFolder = dir.File("game");
    SetDefaultSlots(config);
    habitability.SetArchivePath(config.Slot(kHabitabilitySlot));
  }
  static test::GalaxySpec Plan() {
    test::GalaxySpec g;
    g.systems.resize(1);
    test::PlanetSpec p;
    p.regions.assign(2, test::RegionSpec{});
    // Because this value is inexact in single precision, a test that leaves it alone must pass
    // BoxText of the float, not of the double.
    p.regions[0].population = 1234567.89;  // not exact in single precision
    p.regions[0].second = 0.1;
    p.regions[1].ecosystem = 2;
    g.systems[0].planets = {p};
    return g;
  }
  std::optional<PlanetNameLists> Lists() {
    return LoadPlanetNameLists(config.Slot(kEnumsPlanetarySlot), config.Slot(kUIElemSlot), sink);
  }
  // Each call builds a new editor for planet 0 of system 0 with player 0, and it requires the name
  // lists to load.
  PlanetEditor Editor() { return PlanetEditor(loaded.galaxy, loaded.Planet(0, 0), habitability, 0, *Lists(), sink); }

  test::TempDir dir;
  Configuration config;
  RecordingSink sink;
  HabitabilityTable habitability;
  test::LoadedGalaxy loaded{Plan()};
};

TEST_F(PlanetEditorTest, ListsRowsAndRating) {
  const auto lists = Lists();
  ASSERT_TRUE(lists);
  // The habitability list is indexed by 8 - rating, so index 1 is rating 7.
  EXPECT_EQ(NameAt(lists->habitability, 1), "Ideal"_gt);
  EXPECT_EQ(lists->ecosystems.front(), "Dead"_gt);
  // An index beyond the list gives empty text rather than failing.
  EXPECT_EQ(NameAt(lists->minerals, 99), ""_gt);
  auto editor = Editor();
  ASSERT_TRUE(editor.Open());
  const auto boxes = editor.Boxes();
  // Species 0 (the player's, as no region has a population) wants atmosphere 50, temperature
  // 60: the planet at 40.5 / 60.25 lies 22 away, rating 4.
  EXPECT_EQ(editor.RatingText(boxes.temperature, boxes.atmosphere), NameAt(lists->habitability, 4));
  auto rows = editor.RegionRows(boxes.temperature, boxes.atmosphere);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "1");
  // Region 0 (ecosystem 0) gets fertility 4 from rating 4, and region 1 gets 4 + 2 = 6. Ecosystem
  // 2 shows as item 4.
  EXPECT_EQ(rows[0].fertility, NameAt(lists->fertility, 4));
  EXPECT_EQ(rows[1].fertility, NameAt(lists->fertility, 6));
  EXPECT_EQ(rows[1].ecosystem, NameAt(lists->ecosystems, 4));
  // At the ideal climate: rating 7, fertility clamped to 9.
  rows = editor.RegionRows(TerraformedMirror("60"), TerraformedMirror("50"));
  EXPECT_EQ(rows[1].fertility, NameAt(lists->fertility, 9));
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PlanetEditorTest, OkWithoutChangesKeepsEveryByteAndWritesChanges) {
  const Bytes before = loaded.image.Data();
  auto editor = Editor();
  ASSERT_TRUE(editor.Open());
  // Re-entering the region's own values, population included as BoxText of the float, must not
  // alter the image.
  ASSERT_TRUE(editor.EditRegion(0, RegionChoice{std::nullopt, 255, 0, BoxText(1234567.89f), std::uint8_t(1), 2}));
  ASSERT_TRUE(editor.Ok(editor.Boxes()));
  EXPECT_EQ(loaded.image.Data(), before);

  auto boxes = editor.Boxes();
  boxes.name = "Renamed"_gt;
  // The natural temperature wraps to 44 on commit, and the renamed record must keep the galaxy's
  // length bookkeeping consistent.
  boxes.naturalTemperature = "300";
  ASSERT_TRUE(editor.Ok(boxes));
  const auto planet = loaded.Planet(0, 0);
  EXPECT_EQ(planet.name, "Renamed"_gt);
  EXPECT_EQ(planet.naturalTemperature, 44);
  EXPECT_TRUE(loaded.LengthConsistent());
}

TEST_F(PlanetEditorTest, RegionDialogCapsTheEcosystemAndGlobalEditWaitsForOk) {
  auto editor = Editor();
  ASSERT_TRUE(editor.Open());
  // Region 1: base 0, ecosystem 2; base ecosystem item 4 (= 2) keeps the ecosystem at 2.
  ASSERT_TRUE(editor.EditRegion(1, RegionChoice{std::uint8_t(1), 0, 5, "3.0000", std::uint8_t(2), 4}));
  auto region = loaded.Planet(0, 0).regions[1];
  EXPECT_EQ(region.baseEcosystem, 2);
  EXPECT_EQ(region.ecosystem, 2);
  EXPECT_EQ(region.owner, 1);

  // Pre-set region 1 is the one whose population text is compared for the exact-value rule.
  editor.GlobalEdit(RegionChoice{std::uint8_t(1), 0, 5, "7.5", std::nullopt, std::nullopt}, 1);
  EXPECT_EQ(loaded.Planet(0, 0).regions[0].population, 1234567.89f);  // not yet written
  ASSERT_TRUE(editor.Ok(editor.Boxes()));
  for (const auto& r : loaded.Planet(0, 0).regions) EXPECT_EQ(r.population, 7.5f);
}

TEST_F(PlanetEditorTest, MissingArchivesAndTableAreReported) {
  // A missing name-list archive is reported with different wording from a missing habitability
  // archive.
  EXPECT_FALSE(LoadPlanetNameLists(dir.File("none.qvd"), config.Slot(kUIElemSlot), sink));
  EXPECT_EQ(sink.messages,
            std::vector<std::string>{"Unable to load " + dir.File("none.qvd") + " file, check Settings"});
  sink.messages.clear();
  habitability.SetArchivePath(dir.File("missing.qvd"));
  auto editor = Editor();
  // A habitability path that cannot be read makes Open fail with a single message.
  EXPECT_FALSE(editor.Open());
  ASSERT_EQ(sink.messages.size(), 1u);
  // Settings corrected: the next opening reads the table from the new path.
  habitability.SetArchivePath(config.Slot(kHabitabilitySlot));
  EXPECT_TRUE(Editor().Open());
}

}  // namespace
}  // namespace q3
