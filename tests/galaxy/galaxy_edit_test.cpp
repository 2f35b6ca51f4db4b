/*
 * Runs the galaxy editor's operations on savegame images built from test specs and checks both the
 * in-memory GalaxyState and the image bytes. test::LoadedGalaxy builds the image, reads it into
 * `galaxy` and gives a `sink` that collects messages. Edits change the system records in memory
 * and the planet records in the image. WriteSystems puts the systems list back into the image, and
 * several tests then read the image again to show the file stays readable. LengthConsistent is
 * checked after edits that change sizes, including a cancelled run.
 */
#include "galaxy/galaxy_edit.h"
#include "save/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/file_ops.h"
#include "support/galaxy_builder.h"
#include "support/game_text.h"
#include "support/loaded_galaxy.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using test::operator""_gt;

using test::GalaxySpec;
using test::LaneSpec;

// Adds a reader for the per-player knowledge entries of a planet record, so that tests can check
// what the explore operations wrote.
struct Loaded : test::LoadedGalaxy {
  using LoadedGalaxy::LoadedGalaxy;
  // Reads the entry count k at the planet's knowledgeOffset and returns 0xFF when `player` has no
  // entry. Otherwise it walks the earlier entries and returns the type byte of entry `player`.
  // Type 0 carries 5 bytes. Types 3 and 4 carry 5 bytes, a count and then that many sub-entries,
  // where sub-entry byte 7 brings 5 more bytes. Type 1 carries nothing. For example, for player 2
  // after [type 0 + 5 bytes][type 1], it skips 7 bytes and reads the next one.
  std::uint8_t KnowledgeType(int s, int j, int player) {
    auto p = Planet(s, j);
    Cursor c(image.View(), p.knowledgeOffset);
    const auto k = c.U8();
    if (player >= k) return 0xFF;
    for (int i = 0; i < player; ++i) {  // entries of the builder and the editor: types 0, 1, 3, 4
      const auto t = c.U8();
      if (t == 0) c.Skip(5);
      if (t == 3 || t == 4) {
        c.Skip(5);
        const auto r = c.U8();
        for (int n = 0; n < r; ++n)
          if (c.U8() == 7) c.Skip(5);
      }
    }
    return c.U8();
  }
};

// Counts steps and cancels after a given number of them.
struct ScriptedProgress : Progress {
  // Incremented by StepIt; the count of units of work done so far.
  int steps = 0;
  // Negative means never cancel; with N >= 0, Cancelled turns true once N steps are done, so 1
  // lets exactly one step finish.
  int cancelAfter = -1;
  // Every SetText call in order, so a test can check the exact status texts shown.
  std::vector<std::string> texts;
  void SetRange(int, int) override {}
  void SetText(std::string_view t) override { texts.emplace_back(t); }
  void StepIt() override { ++steps; }
  bool Cancelled() const override { return cancelAfter >= 0 && steps >= cancelAfter; }
};

// Four slots whose names are looked up by player id in PlanetRows; the last id, 0x20, is not a
// small index like the others.
std::vector<PlayerSlot> Slots() {
  std::vector<PlayerSlot> slots(4);
  slots[0].name = "New Zeraths"_gt;
  slots[0].id = 0;
  slots[1].name = "Alice"_gt;
  slots[1].id = 1;
  slots[2].name = "Bob"_gt;
  slots[2].id = 2;
  slots[3].name = "Guardian"_gt;
  slots[3].id = 0x20;
  return slots;
}

// ToggleExplored flips one player's explored mark between 2 and 255 and keeps the planets'
// knowledge entries and the lane bits of that player (bit 1 << player) in step with it.
TEST(GalaxyEdit, ToggleExploredFlipsSystemPlanetsAndLaneMasks) {
  Loaded l(test::SampleGalaxy());
  // Vega is explored by player number 3; its lane to Abyss (never explored) is in its list.
  ASSERT_TRUE(ToggleExplored(l.galaxy, 3, 3, l.sink));
  // Turning it off sets 255, resets the planet's knowledge to type 0, and clears both lane bits
  // for player 3 (bit 8).
  EXPECT_EQ(l.galaxy.systems[3].explored[3], 255);
  EXPECT_EQ(l.KnowledgeType(3, 0, 3), 0);
  auto& lane = l.galaxy.systems[3].lanes[0];
  EXPECT_EQ(lane.knownMask & 8u, 0u);
  EXPECT_EQ(lane.travelledMask & 8u, 0u);

  // Toggling back restores 2 and type 3; the lane gets `known` because one end is now explored,
  // but `travelled` needs both ends explored.
  ASSERT_TRUE(ToggleExplored(l.galaxy, 3, 3, l.sink));
  EXPECT_EQ(l.galaxy.systems[3].explored[3], 2);
  EXPECT_EQ(l.KnowledgeType(3, 0, 3), 3);
  EXPECT_EQ(lane.knownMask & 8u, 8u);      // one end explored
  EXPECT_EQ(lane.travelledMask & 8u, 0u);  // not both
  EXPECT_TRUE(l.LengthConsistent());

  // Sol for player 1: both planets lose their knowledge; the lane to Nebula loses known (Sol was
  // explored, Nebula not: after the toggle neither is).
  ASSERT_TRUE(ToggleExplored(l.galaxy, 0, 1, l.sink));
  EXPECT_EQ(l.KnowledgeType(0, 0, 1), 0);
  EXPECT_EQ(l.galaxy.systems[0].lanes[0].knownMask & 2u, 0u);
  EXPECT_TRUE(l.LengthConsistent());

  // Snapshot to prove the refused calls below leave every byte as it was.
  const auto before = l.image.Data();
  EXPECT_FALSE(ToggleExplored(l.galaxy, 1, 3, l.sink));     // 'N'
  EXPECT_FALSE(ToggleExplored(l.galaxy, 2, 3, l.sink));     // 'B'
  EXPECT_FALSE(ToggleExplored(l.galaxy, 0, 0x20, l.sink));  // the Guardian's number has no entry
  EXPECT_EQ(l.image.Data(), before);
  EXPECT_TRUE(l.sink.messages.empty());
}

TEST(GalaxyEdit, ExploreAllSystemsTouchesOnlyStarSystems) {
  Loaded l(test::SampleGalaxy());
  ScriptedProgress progress;
  // Player 5 on the four-system sample: one progress step per system, but only systems 0 and 3 get
  // marked, while 1 and 2 keep 255.
  const auto result = ExploreAllSystems(l.galaxy, 5, l.sink, progress);
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(progress.steps, 4);
  EXPECT_EQ(progress.texts, std::vector<std::string>{"Exploring Systems..."});
  const auto& s = l.galaxy.systems;
  EXPECT_EQ(s[0].explored[5], 2);
  EXPECT_EQ(s[1].explored[5], 255);
  EXPECT_EQ(s[2].explored[5], 255);
  EXPECT_EQ(s[3].explored[5], 2);
  // Bit 32 is player 5's bit (1 << 5).
  EXPECT_EQ(s[0].lanes[0].knownMask & 32u, 32u);
  EXPECT_EQ(s[0].lanes[1].travelledMask & 32u, 32u);
  EXPECT_EQ(s[0].lanes[2].knownMask, 0u);  // 'O' untouched
  // A mask that already has every bit set stays as it is.
  EXPECT_EQ(s[0].lanes[3].knownMask, 0xFFFFFFFFu);
  for (int j = 0; j < 2; ++j) EXPECT_EQ(l.KnowledgeType(0, j, 5), 3);
  EXPECT_EQ(l.KnowledgeType(3, 0, 5), 3);
  EXPECT_TRUE(l.LengthConsistent());
  // Writing the systems list back and reading the image fresh shows the edits survive a round trip
  // through the bytes.
  ASSERT_TRUE(l.galaxy.WriteSystems(l.sink));
  EXPECT_TRUE(l.LengthConsistent());
  GalaxyState reread(l.image);
  ASSERT_TRUE(reread.Read(l.sink, l.progress));
  EXPECT_EQ(reread.systems[3].explored[5], 2);
  EXPECT_EQ(reread.systems[0].lanes[0].knownMask & 32u, 32u);
}

// With cancelAfter = 1, only the first system is processed before the loop sees Cancelled.
TEST(GalaxyEdit, CancelledExploreAllLeavesAConsistentFile) {
  Loaded l(test::SampleGalaxy());
  ScriptedProgress progress;
  progress.cancelAfter = 1;
  const auto result = ExploreAllSystems(l.galaxy, 6, l.sink, progress);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.systemsDone, 1);
  // System 0 got its mark and planet knowledge; system 3 was never reached, so it keeps 255 and
  // type 0.
  EXPECT_EQ(l.galaxy.systems[0].explored[6], 2);
  EXPECT_EQ(l.galaxy.systems[3].explored[6], 255);
  EXPECT_EQ(l.KnowledgeType(0, 1, 6), 3);
  EXPECT_EQ(l.KnowledgeType(3, 0, 6), 0);
  // Cancel of the dialog: the systems list is dropped, the image must still be sound.
  EXPECT_TRUE(l.LengthConsistent());
  // The image is read again without WriteSystems, the way a cancelled dialog leaves it; it must
  // still parse to all four systems.
  GalaxyState reread(l.image);
  ASSERT_TRUE(reread.Read(l.sink, l.progress));
  EXPECT_EQ(reread.systems.size(), 4u);
}

// The one pass must leave exactly the bytes of one replacement per planet.
TEST(GalaxyEdit, BatchedExploreEqualsOneByOneReplacements) {
  // Two images built from the same plan: one goes through the batch call, the other through the
  // same changes made by hand, planet by planet.
  const auto plan = test::GeneratedGalaxy(7, 3, 2);
  Loaded batch(plan), single(plan);
  NullProgress progress;
  ExploreAllSystems(batch.galaxy, 4, batch.sink, progress);
  ASSERT_TRUE(batch.galaxy.WriteSystems(batch.sink));

  auto& g = single.galaxy;
  for (std::size_t i = 0; i < g.systems.size(); ++i) {
    auto& s = g.systems[i];
    // Repeats by hand what ExploreAllSystems does for player 4: the explored mark, bit 16 (1 << 4)
    // in both lane masks, and one ExplorePlanet per planet.
    s.explored[4] = 2;
    for (auto& lane : s.lanes) {
      lane.knownMask |= 16u;
      lane.travelledMask |= 16u;
    }
    for (auto& ref : s.planets) {
      const auto planet = ReadPlanet(single.image.View(), ref.offset, single.sink).planet;
      // ExplorePlanet returns the change in bytes, and AddToLength keeps the galaxy's length in
      // step, as the batch pass must do for the images to match.
      g.AddToLength(ExplorePlanet(single.image, planet, std::uint8_t(i), 4));
    }
  }
  ASSERT_TRUE(g.WriteSystems(single.sink));
  EXPECT_EQ(batch.image.Data(), single.image.Data());
  EXPECT_TRUE(batch.LengthConsistent());

  // The same for the population rewrite against WritePlanet planet by planet.
  Loaded popBatch(plan), popSingle(plan);
  // Species 7 for every region of race code 1. The manual version below rewrites only the planets
  // that had such a region, and the bytes must come out the same.
  ASSERT_TRUE(popBatch.galaxy.ReplacePlanetPopulations(7, 1, popBatch.sink, progress));
  for (const auto& s : popSingle.galaxy.systems) {
    for (const auto& ref : s.planets) {
      auto planet = ReadPlanet(popSingle.image.View(), ref.offset, popSingle.sink).planet;
      bool changed = false;
      for (auto& r : planet.regions)
        if (r.raceCode == 1) r.species = 7, changed = true;
      if (changed) WritePlanet(popSingle.image, planet, popSingle.sink);
    }
  }
  EXPECT_EQ(popBatch.image.Data(), popSingle.image.Data());
}

// ExploreAllStarlanes sets player 1's known bit (2) on lanes and sets travelled only where both
// ends are explored. It never clears a bit already set.
TEST(GalaxyEdit, ExploreAllStarlanesSetsButNeverClears) {
  Loaded l(test::SampleGalaxy());
  ExploreAllStarlanes(l.galaxy, 1);
  const auto& sol = l.galaxy.systems[0];
  EXPECT_EQ(sol.lanes[0].knownMask, 0x2u);
  EXPECT_EQ(sol.lanes[0].travelledMask & 2u, 0u);  // Nebula is not explored by player 1
  EXPECT_EQ(sol.lanes[1].travelledMask & 2u, 2u);  // stored set; never cleared
  // The 'O' lane gets no bits.
  EXPECT_EQ(sol.lanes[2].knownMask, 0u);
  EXPECT_EQ(l.galaxy.systems[3].lanes[0].knownMask, 0x2u);
  // Once Nebula is marked explored too, a second pass sets travelled on the Sol–Nebula lane.
  l.galaxy.systems[1].explored[1] = 2;
  ExploreAllStarlanes(l.galaxy, 1);
  EXPECT_EQ(sol.lanes[0].travelledMask & 2u, 2u);
}

// FlattenGalaxy zeroes every z and measures each lane again in the plane. For example, (0,0,5) to
// (3,4,-7) becomes (0,0) to (3,4), which gives length 5.
TEST(GalaxyEdit, FlattenAndRemoveWormholes) {
  Loaded l(test::SampleGalaxy());
  FlattenGalaxy(l.galaxy);
  const auto& s = l.galaxy.systems;
  for (const auto& sys : s) EXPECT_EQ(sys.z, 0.0);
  EXPECT_DOUBLE_EQ(s[0].lanes[0].length, 5.0);                    // (0,0,5) to (3,4,-7)
  EXPECT_DOUBLE_EQ(s[0].lanes[2].length, std::hypot(20.0, 4.0));  // 'O' lanes are measured too
  // A stored length of -1 is kept as it is.
  EXPECT_EQ(s[0].lanes[3].length, -1.0);

  auto g = test::SampleGalaxy();
  g.systems[3].lanes = {LaneSpec{'H', 3, 0}, LaneSpec{'H', 3, 2}, LaneSpec{'L', 3, 1}, LaneSpec{'O', 3, 3}};
  Loaded w(g);
  // Every 'H' lane goes, in every list: system 3 keeps its 'L' and 'O' lanes, and Sol loses its
  // wormhole, going from 4 to 3.
  RemoveWormholes(w.galaxy);
  ASSERT_EQ(w.galaxy.systems[3].lanes.size(), 2u);
  EXPECT_EQ(w.galaxy.systems[3].lanes[0].type, 'L');
  EXPECT_EQ(w.galaxy.systems[3].lanes[1].type, 'O');
  EXPECT_EQ(w.galaxy.systems[0].lanes.size(), 3u);
}

TEST(GalaxyEdit, LaneRowsFindDeleteAndToggle) {
  auto g = test::SampleGalaxy();
  g.systems[3].lanes.push_back(LaneSpec{'L', 3, 3});
  Loaded l(g);
  // Rows list the lanes touching a system, whichever list holds them, with the other end and a
  // type name; Sol's 'O' lane is not listed.
  auto rows = LaneRows(l.galaxy, 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].otherEnd, 1);
  EXPECT_EQ(rows[0].type, "Starlane");
  EXPECT_EQ(rows[1].otherEnd, 2);
  EXPECT_EQ(rows[1].type, "Wormhole");
  EXPECT_EQ(LaneRows(l.galaxy, 3).size(), 3u);  // the lane to itself counts twice

  // From Abyss the wormhole is found in Sol's list.
  EXPECT_EQ(ToggleLaneType(l.galaxy, 2, 0), std::optional<std::string>("Starlane"));
  EXPECT_EQ(l.galaxy.systems[0].lanes[1].type, 'L');
  EXPECT_EQ(ToggleLaneType(l.galaxy, 2, 0), std::optional<std::string>("Wormhole"));
  // Deletes the lane wherever it is stored; a second attempt finds nothing and returns false.
  EXPECT_TRUE(DeleteLane(l.galaxy, 2, 0));
  EXPECT_EQ(l.galaxy.systems[0].lanes.size(), 3u);
  EXPECT_FALSE(DeleteLane(l.galaxy, 2, 0));
  EXPECT_FALSE(DeleteLane(l.galaxy, 0, 3));  // only an 'O' lane joins them
}

// PlanetRows names each planet and its owner from the regions' player numbers through the slots
// list.
TEST(GalaxyEdit, PlanetRowsNameAndOwner) {
  auto g = test::SampleGalaxy();
  g.systems[0].planets[0].name.clear();  // unnamed: the system's name and the numeral
  // Nine planets, to check what the numerals do past the eighth.
  g.systems[3].planets.resize(9);
  g.systems[3].planets[1].regions = {};
  Loaded l(g);
  const auto slots = Slots();
  auto rows = PlanetRows(l.galaxy, 0, "Sol"_gt, slots, l.sink);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].planet, "Sol I"_gt);
  EXPECT_EQ(rows[0].owner, "Alice"_gt);     // both regions player number 1
  EXPECT_EQ(rows[1].owner, "Disputed"_gt);  // 2, none, 1
  l.galaxy.systems[0].planets[1].displayName = "Moon"_gt;
  // An unnamed planet takes the system name passed in, not the stored one; a displayName overrides
  // it.
  rows = PlanetRows(l.galaxy, 0, "Typed"_gt, slots, l.sink);
  EXPECT_EQ(rows[0].planet, "Typed I"_gt);
  EXPECT_EQ(rows[1].planet, "Moon"_gt);

  rows = PlanetRows(l.galaxy, 3, "Vega"_gt, slots, l.sink);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[7].planet, "Vega VIII"_gt);
  // The ninth planet gets no numeral, only the name and a space.
  EXPECT_EQ(rows[8].planet, "Vega "_gt);
  EXPECT_EQ(rows[0].owner, ""_gt);  // unowned
  EXPECT_EQ(rows[1].owner, ""_gt);  // no regions
}

// A planet the savegame names is listed under that name, as the planet editor shows it, also
// after the galaxy is read again (a rename must not look lost).
TEST(GalaxyEdit, PlanetRowsShowThePlanetsOwnName) {
  // A stored planet name must come back both in the rows and when the planet is read again.
  auto g = test::SampleGalaxy();
  g.systems[0].planets[0].name.clear();
  g.systems[0].planets[1].name = "Vorenth Prime";
  Loaded l(g);
  const auto rows = PlanetRows(l.galaxy, 0, "Sol"_gt, Slots(), l.sink);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].planet, "Sol I"_gt);
  EXPECT_EQ(rows[1].planet, "Vorenth Prime"_gt);
  EXPECT_EQ(l.galaxy.ReadPlanet(l.galaxy.systems[0].planets[1].offset, l.sink)->name, "Vorenth Prime"_gt);
}

// Each system becomes "name\tx\ty\tz\r\n" with six decimals.
TEST(GalaxyEdit, ExportCoordinates) {
  auto g = test::SampleGalaxy();
  g.systems[0].x = 1.5, g.systems[0].y = -2, g.systems[0].z = 0;
  Loaded l(g);
  test::TempDir dir;
  ASSERT_TRUE(ExportCoordinates(l.galaxy, dir.File("export.log"), dir.File("G.GAM"), l.sink));
  const auto text = test::ReadAll(dir.File("export.log"));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Sol\t1.500000\t-2.000000\t0.000000\r\n");
  EXPECT_NE(text.find("Nebula\t3.000000\t4.000000\t-7.000000\r\n"), std::string::npos);

  // An empty galaxy still creates the file, empty.
  Loaded empty(GalaxySpec{});
  ASSERT_TRUE(ExportCoordinates(empty.galaxy, dir.File("empty.log"), dir.File("G.GAM"), l.sink));
  EXPECT_TRUE(std::filesystem::exists(dir.File("empty.log")));
  EXPECT_EQ(test::ReadAll(dir.File("empty.log")), "");
  // A folder that doesn't exist makes the export fail.
  EXPECT_FALSE(ExportCoordinates(l.galaxy, dir.File("missing/export.log"), dir.File("G.GAM"), l.sink));
  // Never over the savegame itself, however the path reaches it.
  test::WriteFile(dir.File("G.GAM"), {1, 2, 3});
  // "./G.GAM" names the savegame by another path; the export is refused, the file keeps its bytes,
  // and the sink gets kExportIsTheSavegame.
  EXPECT_FALSE(ExportCoordinates(l.galaxy, dir.File("./G.GAM"), dir.File("G.GAM"), l.sink));
  EXPECT_EQ(test::ReadAll(dir.File("G.GAM")), "\x01\x02\x03");
  EXPECT_EQ(l.sink.messages, std::vector<std::string>{std::string(kExportIsTheSavegame)});
}

// The name box is taken as given; a box that doesn't parse as a number commits 0.
TEST(GalaxyEdit, CommitBoxesReadsNonNumbersAsZero) {
  SystemRecord s;
  s.name = "Sol"_gt;
  CommitSystemBoxes(s, "Sol Prime"_gt, "12.5", "abc", "-3");
  EXPECT_EQ(s.name, "Sol Prime"_gt);
  EXPECT_EQ(s.x, 12.5);
  EXPECT_EQ(s.y, 0.0);
  EXPECT_EQ(s.z, -3.0);
}

// A coordinate box commits what the file will give back; a number the file cannot hold
// leaves the coordinate as it was, and the boxes and q3save ask CoordinateHeld first.
TEST(GalaxyEdit, CommitBoxesTakesOnlyStorableCoordinates) {
  // Each box goes into x and z, while y gets BoxText(7), the text of its own stored value. A box
  // CoordinateHeld refuses leaves the stored 7 in place.
  struct Case {
    const char* box;
    bool held;
    double committed;  // from a stored 7
  } cases[] = {
      {"-1", true, -1.0},
      {"-0.9999", false, 7.0},
      {"-0.0001", false, 7.0},
      {"-0", true, 0.0},
      {"0.3", true, Fixed48ReadBack(0.3)},  // the fraction cut to 1/65536
      {"1099511627776", true, 1099511627776.0},
      {"1099511627776.001", false, 7.0},
      {"5000000000000", false, 7.0},
      {"-280375465082881", true, -280375465082881.0},
      {"-280375465082881.1", false, 7.0},
      {"abc", true, 0.0},  // no number reads as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(CoordinateHeld(c.box), c.held);
    SystemRecord s;
    s.x = s.y = s.z = 7;
    CommitSystemBoxes(s, "Sol"_gt, c.box, BoxText(7), c.box);
    EXPECT_EQ(s.x, c.committed);
    // y must stay at 7, so a box showing the stored value commits back unchanged.
    EXPECT_EQ(s.y, 7);
    EXPECT_EQ(s.z, c.committed);
  }
  // Shows the 0.3 case really tests rounding to 1/65536 steps, not an exact value.
  EXPECT_NE(Fixed48ReadBack(0.3), 0.3);
}

// Ten systems with x = i, so a lane between i and j is |i - j| long. Player 3 has explored systems
// 2 and 5, player 4 only 5, and system 4's list holds a wormhole to 6.
GalaxySpec TenSystems() {
  GalaxySpec g;
  for (int i = 0; i < 10; ++i) {
    test::SystemSpec s;
    s.name = "S" + std::to_string(i);
    s.x = i;
    g.systems.push_back(s);
  }
  g.systems[2].explored[3] = 2;
  g.systems[5].explored[3] = 2;
  g.systems[5].explored[4] = 2;
  g.systems[4].lanes = {LaneSpec{'H', 4, 6, 0, 0, 9, 9, 2.0}};
  return g;
}

// EditStarlane with old end -1 adds a lane, and the new lane goes in the list of the
// higher-numbered system: 5–2 goes to 5, and 1–7 goes to 7.
TEST(StarlaneEdit, AddGoesToTheHigherEndWithFreshMasks) {
  Loaded l(TenSystems());
  ASSERT_EQ(EditStarlane(l.galaxy, 5, -1, 2, l.sink), LaneEditResult::Ok);
  ASSERT_EQ(l.galaxy.systems[5].lanes.size(), 1u);
  auto lane = l.galaxy.systems[5].lanes[0];
  EXPECT_EQ(lane.type, 'L');
  EXPECT_EQ(lane.from, 5);
  EXPECT_EQ(lane.to, 2);
  // Player 3 has explored both ends (bit 8, known and travelled); player 4 has explored only
  // system 5 (bit 16, known only).
  EXPECT_EQ(lane.knownMask, 1u | 8u | 16u);  // bit 0 always; 3 both ends; 4 one end
  EXPECT_EQ(lane.travelledMask, 1u | 8u);
  EXPECT_EQ(lane.value3, 0u);
  EXPECT_DOUBLE_EQ(lane.length, 3.0);

  ASSERT_EQ(EditStarlane(l.galaxy, 1, -1, 7, l.sink), LaneEditResult::Ok);
  ASSERT_EQ(l.galaxy.systems[7].lanes.size(), 1u);
  EXPECT_EQ(l.galaxy.systems[7].lanes[0].from, 1);
  EXPECT_EQ(l.galaxy.systems[7].lanes[0].to, 7);
  EXPECT_TRUE(l.sink.messages.empty());

  // Either direction, any list: a duplicate is refused with the message.
  EXPECT_EQ(EditStarlane(l.galaxy, 2, -1, 5, l.sink), LaneEditResult::Duplicate);
  EXPECT_EQ(EditStarlane(l.galaxy, 6, -1, 4, l.sink), LaneEditResult::Duplicate);
  EXPECT_EQ(l.sink.messages, std::vector<std::string>(2, "Error: Duplicate starlane detected"));
  // A lane kept at its old end does not find itself: nothing changes, nothing is said.
  l.sink.messages.clear();
  const auto systems = l.galaxy.systems;
  // Moving the 4→6 lane's other end from 4 to 4 finds nothing to change and returns Unchanged, not
  // Duplicate against itself.
  EXPECT_EQ(EditStarlane(l.galaxy, 6, 4, 4, l.sink), LaneEditResult::Unchanged);
  EXPECT_TRUE(l.sink.messages.empty());
  EXPECT_EQ(l.galaxy.systems.size(), systems.size());
  for (std::size_t s = 0; s < systems.size(); ++s) EXPECT_EQ(l.galaxy.systems[s].lanes.size(), systems[s].lanes.size());
}

TEST(StarlaneEdit, MovingAnEnd) {
  {
    // Moving the end from 6 to 9 puts the lane in system 9's list with `to` 9, and the result is a
    // Starlane.
    Loaded l(TenSystems());  // a wormhole 4 -> 6 in system 4's list
    ASSERT_EQ(EditStarlane(l.galaxy, 4, 6, 9, l.sink), LaneEditResult::Ok);
    EXPECT_TRUE(l.galaxy.systems[4].lanes.empty());
    ASSERT_EQ(l.galaxy.systems[9].lanes.size(), 1u);
    EXPECT_EQ(l.galaxy.systems[9].lanes[0].type, 'L');
    EXPECT_EQ(l.galaxy.systems[9].lanes[0].to, 9);
  }
  Loaded l(TenSystems());
  // Moving the end to 1 keeps the lane in system 4's list with its type and value3. Its length
  // becomes |4 - 1| = 3, and its masks are rebuilt: no player has explored both 4 and 1, so only
  // bit 0 is set.
  ASSERT_EQ(EditStarlane(l.galaxy, 4, 6, 1, l.sink), LaneEditResult::Ok);
  ASSERT_EQ(l.galaxy.systems[4].lanes.size(), 1u);
  const auto& lane = l.galaxy.systems[4].lanes[0];
  EXPECT_EQ(lane.type, 'H');
  EXPECT_EQ(lane.from, 4);
  EXPECT_EQ(lane.to, 1);
  EXPECT_EQ(lane.value3, 9u);
  EXPECT_DOUBLE_EQ(lane.length, 3.0);
  EXPECT_EQ(lane.knownMask, 1u);
}

TEST(StarlaneEdit, TargetsAndTheFullList) {
  auto g = TenSystems();
  g.systems[0].lanes = {LaneSpec{'L', 6, 0}, LaneSpec{'O', 0, 1}};
  g.systems[6].lanes = {LaneSpec{'H', 0, 6}};
  Loaded l(g);
  // Every system but the origin, in system order (rows[6] is system 7), each with the type of any
  // lane already joining it to the origin.
  const auto rows = StarlaneTargets(l.galaxy, 6);
  ASSERT_EQ(rows.size(), 9u);
  for (const auto& r : rows) EXPECT_NE(r.system, 6);
  EXPECT_EQ(rows[0].existing, "Wormhole");  // own list first, the origin's list decides last
  EXPECT_EQ(rows[3].system, 3);
  EXPECT_EQ(rows[6].system, 7);
  EXPECT_EQ(rows[4].existing, "Wormhole");
  EXPECT_EQ(StarlaneTargets(l.galaxy, 0)[0].existing, "");  // 'O' lanes are ignored

  // Fills system 9's list to 255 lanes. A new lane to 3 would go in 9's list, since 9 is the
  // higher end, so it is refused from either side, with one message each.
  l.galaxy.systems[9].lanes.assign(255, NewStarlane(l.galaxy, 9, 9));
  EXPECT_EQ(EditStarlane(l.galaxy, 9, -1, 3, l.sink), LaneEditResult::ListFull);
  EXPECT_EQ(EditStarlane(l.galaxy, 3, -1, 9, l.sink), LaneEditResult::ListFull);
  EXPECT_EQ(l.galaxy.systems[9].lanes.size(), 255u);
  EXPECT_EQ(l.sink.messages.size(), 2u);
  // A lane from a system to itself is refused as Invalid.
  EXPECT_EQ(EditStarlane(l.galaxy, 3, -1, 3, l.sink), LaneEditResult::Invalid);
}

}  // namespace
}  // namespace q3
