/*
 * Tests reading and writing the galaxy section of a save image through GalaxyState. Each test
 * builds a save from a GalaxySpec with the test support builders and loads it in a LoadedGalaxy,
 * which bundles the image, the GalaxyState, a recording sink and a progress object. The test then
 * reads system and planet records, edits them, and writes them back with WriteSystems,
 * WritePlanet(s), WriteRegion, ExplorePlanet or UnexplorePlanet. Checks cover exact bytes, the
 * stored section length, offsets shifted behind a resized record, and a fresh GalaxyState reread
 * of the changed image. Damaged input must be reported as "Corrupt save file" and leave nothing
 * changed.
 */
#include "save/galaxy.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/galaxy_builder.h"
#include "support/loaded_galaxy.h"
#include "support/game_text.h"

namespace q3 {
namespace {

using test::operator""_gt;

using test::GalaxySpec;

using Loaded = test::LoadedGalaxy;

// The sample's second system stores fewer than 32 explored bytes, and a write pads those to 32 and
// grows the section by 12. Setting all 32 here lets size and byte-for-byte checks see only the
// edit under test.
GalaxySpec AllCounts32() {
  auto g = test::SampleGalaxy();
  g.systems[1].explored.assign(32, 255);
  return g;
}

TEST(GalaxyRecords, ReadsEverySystemKindLaneAndPlanet) {
  Loaded l(test::SampleGalaxy());
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.sink.messages.empty());
  const auto& s = l.galaxy.systems;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].name, "Sol"_gt);
  EXPECT_EQ(s[0].kind, 'S');
  EXPECT_EQ(s[0].z, 5.0);
  EXPECT_EQ(s[1].kind, 'N');
  EXPECT_EQ(s[1].y, 4.0);
  EXPECT_EQ(s[1].z, -7.0);
  EXPECT_EQ(s[2].name, "Abyss"_gt);
  EXPECT_EQ(s[2].x, -10.0);
  EXPECT_EQ(s[3].name, "Vega"_gt);
  // 'N' and 'B' systems carry no planet list; the next system follows at once.
  EXPECT_EQ(s[0].planets.size(), 2u);
  EXPECT_TRUE(s[1].planets.empty());
  EXPECT_TRUE(s[2].planets.empty());
  EXPECT_EQ(s[3].planets.size(), 1u);

  ASSERT_EQ(s[0].lanes.size(), 4u);
  EXPECT_EQ(s[0].lanes[0].type, 'L');
  EXPECT_EQ(s[0].lanes[0].to, 1);
  EXPECT_EQ(s[0].lanes[0].value3, 0x33u);
  EXPECT_EQ(s[0].lanes[1].type, 'H');
  EXPECT_EQ(s[0].lanes[1].from, 2);
  EXPECT_EQ(s[0].lanes[1].length, 4.5);
  EXPECT_EQ(s[0].lanes[2].type, 'O');
  EXPECT_EQ(s[0].lanes[3].type, 'X');  // unknown: a placeholder
  EXPECT_EQ(s[0].lanes[3].from, -1);
  EXPECT_EQ(s[0].lanes[3].knownMask, 0xFFFFFFFFu);
  EXPECT_EQ(s[0].lanes[3].length, -1.0);

  EXPECT_EQ(s[0].explored[1], 2);
  EXPECT_EQ(s[0].explored[0], 255);
  EXPECT_EQ(s[3].explored[3], 1);
  // The galaxy's own idea of its length and start must agree with the stored length field and the
  // tag position the helper finds in the image.
  EXPECT_EQ(l.galaxy.GalaxyLength(), l.StoredLength());
  EXPECT_EQ(l.galaxy.GalaxyOffset(), l.Tag());

  EXPECT_EQ(l.Planet(0, 0).name, "Terra"_gt);
  EXPECT_EQ(l.Planet(0, 1).name, "Luna"_gt);
  EXPECT_EQ(l.Planet(3, 0).name, "Far"_gt);
}

TEST(GalaxyRecords, ReadsPlanetFieldsAndRegions) {
  Loaded l(test::SampleGalaxy());
  const auto p = l.Planet(0, 0);
  EXPECT_EQ(p.textA, "AB");
  EXPECT_EQ(p.naturalTemperature, 40);
  EXPECT_EQ(p.naturalAtmosphere, 60);
  EXPECT_EQ(p.temperature, 40.5);
  EXPECT_EQ(p.atmosphere, 60.25);
  EXPECT_EQ(p.mineralRichness, 2);
  EXPECT_EQ(p.gravity, 1);
  EXPECT_EQ(p.biodiversity, 3);
  ASSERT_EQ(p.regions.size(), 2u);
  EXPECT_EQ(p.regions[0].owner, 1);
  EXPECT_EQ(p.regions[0].raceCode, 5);
  EXPECT_EQ(p.regions[0].population, float(1234567.89));
  EXPECT_EQ(p.regions[0].secondValue, 0.5f);
  // knowledgeOffset points at the knowledge count byte: Terra has four entries, Luna none.
  EXPECT_EQ(l.image.Data()[p.knowledgeOffset], 4);  // the knowledge count byte
  const auto luna = l.Planet(0, 1);
  EXPECT_EQ(luna.regions.size(), 3u);
  EXPECT_EQ(luna.planetNumber, 1);
  EXPECT_EQ(l.image.Data()[luna.knowledgeOffset], 0);
}

TEST(GalaxyRecords, WalkReportsOddItemsAndGoesOn) {
  auto g = test::SampleGalaxy();
  auto& p = g.systems[3].planets[0];
  // Unusual region slot bytes and knowledge entries: the expected messages, in order, are two
  // robotic-flu reports and one each for types 5 and 6. Reading Far afterwards shows the walk
  // continued past them.
  p.regions[0].slots = {test::SlotSpec{0, 2, {}, {'R', 'O', 'R'}}};
  p.knowledge = {test::KnowledgeSpec{5, {}}, test::KnowledgeSpec{3, {6, 7}}, test::KnowledgeSpec{9, {}}};
  Loaded l(g);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.sink.messages, (std::vector<std::string>{std::string(kRoboticFlu), std::string(kRoboticFlu),
                                                       "We've got a '5'", "We've got a '6'"}));
  EXPECT_EQ(l.Planet(3, 0).name, "Far"_gt);
}

TEST(GalaxyRecords, DamagedGalaxyIsReportedAndLeavesNothing) {
  {
    auto bytes = test::BuildSave(test::DefaultSave());
    SaveImage image(bytes);
    GalaxyState galaxy(image);
    RecordingSink sink;
    NullProgress progress;
    // A failed Read reports exactly one message and leaves the system list empty.
    EXPECT_FALSE(galaxy.Read(sink, progress));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Corrupt save file"});
    EXPECT_TRUE(galaxy.systems.empty());
  }
  // Cut anywhere inside the systems and planets: reported, never a crash.
  const auto full = test::SaveWithGalaxy(test::SampleGalaxy());
  const auto tag = *SaveImage(full).FindSection(kGalaxyTag);
  const auto body = test::BuildGalaxy(test::SampleGalaxy());
  // Cuts run from just past the tag to 16 bytes before the body's end, every 7 bytes. Each
  // truncated image must fail Read, end its messages with the corruption report, leave no systems,
  // and make WriteSystems refuse too.
  for (std::size_t cut = tag + 9; cut < tag + body.size() - 16; cut += 7) {
    SaveImage image(Bytes(full.begin(), full.begin() + std::ptrdiff_t(cut)));
    GalaxyState galaxy(image);
    RecordingSink sink;
    NullProgress progress;
    ASSERT_FALSE(galaxy.Read(sink, progress)) << cut;
    EXPECT_EQ(sink.messages.back(), "Corrupt save file");
    EXPECT_TRUE(galaxy.systems.empty());
    EXPECT_FALSE(galaxy.WriteSystems(sink));
  }
}

TEST(GalaxyRecords, WriteSystemsWithoutEditsKeepsEveryByte) {
  auto original = test::SaveWithGalaxy(AllCounts32());
  // Fractional fields whose top byte is neither 0 nor 0xFF: the encoder would not give them
  // back, so unchanged values must keep their stored bytes (Sol's x and its first lane length).
  const auto sol = *SaveImage(original).FindSection(kGalaxyTag) + 74;
  original[sol + 15] = 0x01;
  // Sol's first lane record starts 48 bytes into the system (7 + 2*3 + 2 + 32 + 1, as the marker
  // test computes), so this byte falls in that lane's length field.
  original[sol + 48 + 23] = 0x02;
  SaveImage image(original);
  GalaxyState galaxy(image);
  RecordingSink sink;
  NullProgress progress;
  ASSERT_TRUE(galaxy.Read(sink, progress));
  ASSERT_TRUE(galaxy.WriteSystems(sink));
  EXPECT_EQ(image.Data(), original);
  // Writing back a planet just read from the image must leave the image size as it was.
  auto planet = ReadPlanet(image.View(), galaxy.systems[0].planets[0].offset, sink).planet;
  ASSERT_TRUE(galaxy.WritePlanet(planet, sink));
  EXPECT_EQ(image.Data().size(), original.size());
}

TEST(GalaxyRecords, RenameSameLengthTouchesOnlyTheCharacters) {
  const auto original = test::SaveWithGalaxy(AllCounts32());
  Loaded l(AllCounts32());
  l.galaxy.systems[3].name = "Rigl"_gt;
  ASSERT_TRUE(l.galaxy.WriteSystems(l.sink));
  const auto& now = l.image.Data();
  ASSERT_EQ(now.size(), original.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] != original[i]) changed.push_back(i);
  // A system's name characters start 7 bytes into its record, two bytes per character, so "Vega"
  // spans 8 bytes. The low byte of each character is the second of its pair, hence the odd
  // offsets.
  const std::size_t chars = l.galaxy.systems[3].offset + 7;
  ASSERT_FALSE(changed.empty());
  for (auto i : changed) {
    EXPECT_GE(i, chars);
    EXPECT_LT(i, chars + 8);
    EXPECT_EQ((i - chars) % 2, 1u);  // only the low bytes of the characters
  }
}

TEST(GalaxyRecords, RenameOneLongerGrowsSectionAndMovesOffsetsBehind) {
  Loaded l(AllCounts32());
  const auto before = l.galaxy.systems;
  const auto length = l.galaxy.GalaxyLength();
  // One more character is two more bytes. Sol's own offset stays, while every later system and
  // both of Sol's planets, stored behind its name, move by 2.
  l.galaxy.systems[0].name = "Sols"_gt;
  ASSERT_TRUE(l.galaxy.WriteSystems(l.sink));
  EXPECT_EQ(l.galaxy.GalaxyLength(), length + 2);
  EXPECT_EQ(l.StoredLength(), length + 2);
  EXPECT_TRUE(l.LengthConsistent());
  EXPECT_EQ(l.galaxy.systems[0].offset, before[0].offset);
  for (std::size_t s = 1; s < before.size(); ++s) EXPECT_EQ(l.galaxy.systems[s].offset, before[s].offset + 2);
  for (std::size_t j = 0; j < 2; ++j) EXPECT_EQ(l.galaxy.systems[0].planets[j].offset, before[0].planets[j].offset + 2);
  EXPECT_EQ(l.Planet(0, 1).name, "Luna"_gt);
  GalaxyState reread(l.image);
  ASSERT_TRUE(reread.Read(l.sink, l.progress));
  EXPECT_EQ(reread.systems[0].name, "Sols"_gt);
  EXPECT_EQ(reread.systems[3].name, "Vega"_gt);
}

// A starlane record is 31 bytes and a wormhole 32, so adding, removing or retyping a lane changes
// both the image and the stored section length by these amounts.
TEST(GalaxyRecords, LaneListGrowsByTheRecordSizes) {
  struct Case {
    const char* what;
    std::function<void(SystemRecord&)> edit;
    std::int64_t growth;
  };
  const std::vector<Case> cases = {
      {"new starlane",
       [](SystemRecord& s) {
         s.lanes.push_back({'L', 3, 0, 1, 1, 0, 0, 2.0});
       },
       31},
      {"new wormhole",
       [](SystemRecord& s) {
         s.lanes.push_back({'H', 3, 0, 1, 1, 0, 0, 2.0});
       },
       32},
      {"starlane becomes wormhole", [](SystemRecord& s) { s.lanes[0].type = 'H'; }, 1},
      {"wormhole becomes starlane", [](SystemRecord& s) { s.lanes[1].type = 'L'; }, -1},
      {"lane removed", [](SystemRecord& s) { s.lanes.erase(s.lanes.begin()); }, -31},
  };
  for (const auto& c : cases) {
    Loaded l(AllCounts32());
    const auto length = l.galaxy.GalaxyLength();
    const auto size = l.image.Length();
    c.edit(l.galaxy.systems[0]);
    ASSERT_TRUE(l.galaxy.WriteSystems(l.sink)) << c.what;
    // Image length and stored section length must grow by the same amount, and the reread must
    // give back the same lane types and still find the last system.
    EXPECT_EQ(std::int64_t(l.image.Length()) - size, c.growth) << c.what;
    EXPECT_EQ(std::int64_t(l.StoredLength()) - length, c.growth) << c.what;
    EXPECT_TRUE(l.LengthConsistent()) << c.what;
    GalaxyState reread(l.image);
    ASSERT_TRUE(reread.Read(l.sink, l.progress)) << c.what;
    ASSERT_EQ(reread.systems[0].lanes.size(), l.galaxy.systems[0].lanes.size()) << c.what;
    for (std::size_t i = 0; i < reread.systems[0].lanes.size(); ++i)
      EXPECT_EQ(reread.systems[0].lanes[i].type, l.galaxy.systems[0].lanes[i].type) << c.what;
    EXPECT_EQ(reread.systems[3].name, "Vega"_gt) << c.what;
  }
}

TEST(GalaxyRecords, RebuiltLaneListCarriesMarkersAndZeroLastByte) {
  auto g = AllCounts32();
  g.systems[0].lanes[0].marker = {0xAA, 0xBB};  // survives only an in-place write
  {
    Loaded l(g);
    l.galaxy.systems[0].lanes[0].length = 7.0;
    ASSERT_TRUE(l.galaxy.WriteSystems(l.sink));
    // The offsets are: 7 header bytes, "Sol" at two bytes per character, 2 more bytes, 32 explored
    // bytes, then the lane count byte. The final +1 steps past the count to the first lane's type
    // byte.
    const auto at = l.galaxy.systems[0].offset + 7 + 2 * 3 + 2 + 32 + 1;  // first lane record
    EXPECT_EQ(l.image.Data()[at + 1], 0xAA);
    // The first lane is a 31-byte starlane, so at + 62 is the last byte of the 32-byte wormhole.
    // An in-place write keeps its stored 0x7E.
    EXPECT_EQ(l.image.Data()[at + 31 + 31], 0x7E);  // the wormhole's stored last byte
  }
  Loaded l(g);
  // Adding a lane forces the whole list to be rebuilt, rather than patched in place.
  l.galaxy.systems[0].lanes.push_back({'H', 3, 0, 1, 1, 0, 0, 2.0});
  ASSERT_TRUE(l.galaxy.WriteSystems(l.sink));
  // Without the +1, this points at the lane count byte.
  const auto at = l.galaxy.systems[0].offset + 7 + 2 * 3 + 2 + 32;
  const auto* d = l.image.Data().data() + at;
  EXPECT_EQ(d[0], 5);  // the new count
  EXPECT_EQ(d[1], 'L');
  // A rebuilt record puts 0xC1 in both bytes after the type, so the 0xAA 0xBB marker is gone.
  EXPECT_EQ(d[2], 0xC1);
  EXPECT_EQ(d[3], 0xC1);
  EXPECT_EQ(d[32], 'H');
  EXPECT_EQ(d[33], 0xC1);
  EXPECT_EQ(d[32 + 31], 0x00);  // the wormhole's last byte, rebuilt
  EXPECT_EQ(d[64], 'O');
  // The 'O' lane takes 31 bytes from 64, and the unknown lane is rebuilt as its single type byte
  // at 64 + 31, so the new wormhole starts at 64 + 32.
  EXPECT_EQ(d[64 + 31], 'X');  // the unknown lane: its type byte alone
  EXPECT_EQ(d[64 + 32], 'H');  // the new wormhole
  EXPECT_EQ(d[64 + 32 + 31], 0x00);
}

TEST(GalaxyRecords, ExploredCountBelow32IsRewrittenAs32) {
  Loaded l(test::SampleGalaxy());  // Nebula stores 20 explored bytes
  const auto length = l.galaxy.GalaxyLength();
  l.galaxy.systems[1].explored[25] = 2;
  ASSERT_TRUE(l.galaxy.WriteSystems(l.sink));
  // 20 stored explored bytes become 32, which is 12 more bytes.
  EXPECT_EQ(l.StoredLength(), length + 12);
  EXPECT_TRUE(l.LengthConsistent());
  GalaxyState reread(l.image);
  ASSERT_TRUE(reread.Read(l.sink, l.progress));
  EXPECT_EQ(reread.systems[1].explored[25], 2);
  EXPECT_EQ(reread.systems[1].explored[19], 255);
  // Written once, the count stays 32: a second write changes no size.
  const auto size = l.image.Length();
  ASSERT_TRUE(reread.WriteSystems(l.sink));
  EXPECT_EQ(l.image.Length(), size);
}

// A six-byte type-0 knowledge entry naming system s and planet p. It is the filler the explore and
// unexplore tests expect in slots with no knowledge.
std::vector<std::uint8_t> TypeZero(std::uint8_t s, std::uint8_t p) { return {0x00, 0xC1, 0x00, s, p, 0x00}; }

TEST(PlanetRecords, ExploreForPlayer3OnEmptyKnowledgeYields32Entries) {
  Loaded l(test::SampleGalaxy());
  const auto luna = l.Planet(0, 1);  // planet number 1, 3 regions, no knowledge entries
  const auto length = l.galaxy.GalaxyLength();
  // The expected layout is a count byte of 32, then one slot per player number 0 to 31. Slots 0 to
  // 2 hold type-0 entries. Slot 3 holds a type-3 entry ending in the region count 3, followed by
  // one type-7 entry per region index. Slots 4 to 31 hold 28 more type-0 entries.
  ASSERT_TRUE(l.galaxy.ExplorePlanet(luna, 7, 3, l.sink));
  std::vector<std::uint8_t> expected{32};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {0x00, 0xC1, 0x00, 7, 1, 0x00});
  expected.insert(expected.end(), {0x03, 0xC1, 0x00, 7, 1, 0x00, 3});
  for (std::uint8_t r = 0; r < 3; ++r) expected.insert(expected.end(), {0x07, 0xC1, 7, 1, 0x00, r});
  for (int i = 0; i < 28; ++i) expected.insert(expected.end(), {0x00, 0xC1, 0x00, 7, 1, 0x00});
  const auto* k = l.image.Data().data() + luna.knowledgeOffset;
  EXPECT_EQ(std::vector<std::uint8_t>(k, k + expected.size()), expected);
  EXPECT_EQ(k[expected.size()], 0);  // the extension flag follows
  // The old knowledge was only its count byte, so the section grows by everything past that byte.
  EXPECT_EQ(l.galaxy.GalaxyLength(), length + expected.size() - 1);
  EXPECT_TRUE(l.LengthConsistent());
  EXPECT_EQ(l.Planet(0, 1).name, "Luna"_gt);
  EXPECT_EQ(l.Planet(3, 0).name, "Far"_gt);
}

TEST(PlanetRecords, ExploreKeepsAKnownEntryAndUnexploreKeepsTheOthers) {
  Loaded l(test::SampleGalaxy());
  const auto terra = l.Planet(0, 0);  // entries: type 0, type 3, type 4, type 1
  const auto* k = l.image.Data().data() + terra.knowledgeOffset;
  // Terra's four entries take 6, 19, 14 and 1 bytes after the count byte, 40 in all.
  const std::vector<std::uint8_t> stored(k + 1, k + 1 + 6 + 19 + 14 + 1);

  // Player 1 already has an entry, so exploring keeps all four stored entries. It raises the count
  // to 32 and appends type-0 entries from slot 4 on.
  ASSERT_TRUE(l.galaxy.ExplorePlanet(terra, 0, 1, l.sink));
  k = l.image.Data().data() + terra.knowledgeOffset;
  EXPECT_EQ(k[0], 32);
  EXPECT_EQ(std::vector<std::uint8_t>(k + 1, k + 1 + stored.size()), stored);  // entry 1 kept byte for byte
  EXPECT_EQ(std::vector<std::uint8_t>(k + 1 + stored.size(), k + 1 + stored.size() + 6), TypeZero(0, 0));

  const auto again = l.Planet(0, 0);
  // Unexploring player 1 replaces only its 19-byte entry with a 6-byte type-0 entry. The entries
  // before and after it, and the padding to 32, stay.
  ASSERT_TRUE(l.galaxy.UnexplorePlanet(again, 0, 1, l.sink));
  k = l.image.Data().data() + terra.knowledgeOffset;
  std::vector<std::uint8_t> expected{32};
  expected.insert(expected.end(), stored.begin(), stored.begin() + 6);  // entry 0 kept
  const auto zero = TypeZero(0, 0);
  expected.insert(expected.end(), zero.begin(), zero.end());               // entry 1 cleared
  expected.insert(expected.end(), stored.begin() + 6 + 19, stored.end());  // entries 2, 3 kept
  for (int i = 4; i < 32; ++i) expected.insert(expected.end(), zero.begin(), zero.end());
  EXPECT_EQ(std::vector<std::uint8_t>(k, k + expected.size()), expected);
  EXPECT_TRUE(l.LengthConsistent());
  // Player numbers run from 0 to 31, so 32 has no slot and the call fails.
  EXPECT_FALSE(l.galaxy.ExplorePlanet(terra, 0, 32, l.sink));  // no entry for player number 32
}

TEST(PlanetRecords, WritePlanetNameAndFields) {
  Loaded l(AllCounts32());
  const auto original = l.image.Data();
  auto p = l.Planet(0, 1);
  // Same length: only the one changed character byte differs.
  p.name = "Lune"_gt;
  ASSERT_TRUE(l.galaxy.WritePlanet(p, l.sink));
  std::size_t diffs = 0;
  for (std::size_t i = 0; i < original.size(); ++i) diffs += original[i] != l.image.Data()[i];
  EXPECT_EQ(diffs, 1u);  // 'a' -> 'e'

  p = l.Planet(0, 1);
  // One character longer is two bytes, so the section, Luna's knowledge offset and the later
  // system Vega all move by 2.
  p.name = "Lunar"_gt;
  p.gravity = 4;
  p.temperature = 12.75;
  p.naturalAtmosphere = 9;
  const auto length = l.galaxy.GalaxyLength();
  const auto vega = l.galaxy.systems[3].offset;
  ASSERT_TRUE(l.galaxy.WritePlanet(p, l.sink));
  EXPECT_EQ(l.galaxy.GalaxyLength(), length + 2);
  EXPECT_TRUE(l.LengthConsistent());
  EXPECT_EQ(l.galaxy.systems[3].offset, vega + 2);
  const auto back = l.Planet(0, 1);
  EXPECT_EQ(back.name, "Lunar"_gt);
  EXPECT_EQ(back.gravity, 4);
  EXPECT_EQ(back.temperature, 12.75);
  EXPECT_EQ(back.naturalAtmosphere, 9);
  EXPECT_EQ(back.knowledgeOffset, p.knowledgeOffset + 2);
  EXPECT_EQ(l.Planet(3, 0).name, "Far"_gt);
}

// The region's fractional values are held in single precision: one the user did not change
// keeps its stored bytes, a changed one is written from single precision.
// Many planets written at once (the document's renames) leave the bytes and every offset as the
// same writes one by one do: names that grow, shrink and keep their length, fields and regions,
// in planets before and behind one another and in different systems.
TEST(PlanetRecords, WritePlanetsAtOnceEqualsOneByOne) {
  // The loops below assume three planets per system, and the edit writes the second region.
  const auto plan = test::GeneratedGalaxy(4, 3, 2);
  const auto edit = [](PlanetRecord p, int s, int j) {
    // Name lengths run from 1 to 12 depending on position, so names grow, shrink or keep their
    // length across systems.
    p.name = GameText::FromBytes(std::string(std::size_t(1 + (s * 3 + j) % 12), char('a' + j)));
    p.gravity = std::uint8_t(s + j);
    p.temperature = 10.5 * j;
    p.regions[1].owner = std::uint8_t(s);
    p.regions[1].population = 2.5f * float(j);
    return p;
  };
  const std::vector<std::pair<int, int>> which = {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 1}};
  Loaded single(plan), batch(plan);
  // Each single write rereads its planet first, so it sees offsets already moved by earlier
  // writes. The batch reads every planet before any write and applies them in one call.
  for (const auto& [s, j] : which) ASSERT_TRUE(single.galaxy.WritePlanet(edit(single.Planet(s, j), s, j), single.sink));
  std::vector<PlanetRecord> planets;
  for (const auto& [s, j] : which) planets.push_back(edit(batch.Planet(s, j), s, j));
  ASSERT_TRUE(batch.galaxy.WritePlanets(planets, batch.sink));

  EXPECT_TRUE(batch.image.Data() == single.image.Data());
  EXPECT_TRUE(batch.LengthConsistent());
  EXPECT_EQ(batch.galaxy.GalaxyLength(), single.galaxy.GalaxyLength());
  for (std::size_t s = 0; s < plan.systems.size(); ++s) {
    EXPECT_EQ(batch.galaxy.systems[s].offset, single.galaxy.systems[s].offset) << s;
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(batch.galaxy.systems[s].planets[j].offset, single.galaxy.systems[s].planets[j].offset);
      EXPECT_EQ(batch.galaxy.systems[s].planets[j].knowledge.offset,
                single.galaxy.systems[s].planets[j].knowledge.offset);
    }
  }
  EXPECT_EQ(batch.Planet(2, 2).name, edit(batch.Planet(2, 2), 2, 2).name);
}

// A planet that cannot be walked stops the whole write before any byte changes.
TEST(PlanetRecords, WritePlanetsWithADamagedPlanetWritesNothing) {
  Loaded l(test::GeneratedGalaxy(2, 2, 1));
  const auto original = l.image.Data();
  auto good = l.Planet(0, 0);
  good.name = "Longer name than before"_gt;
  auto bad = l.Planet(1, 1);
  // An offset 3 bytes before the end of the image leaves no room for a planet record. The whole
  // batch must fail with one message and no byte changed, even though the good planet alone would
  // have grown the image.
  bad.offset = l.image.Length() - 3;
  EXPECT_FALSE(l.galaxy.WritePlanets(std::vector<PlanetRecord>{good, bad}, l.sink));
  EXPECT_EQ(l.sink.messages, std::vector<std::string>{"Corrupt save file"});
  EXPECT_TRUE(l.image.Data() == original);
}

TEST(PlanetRecords, RegionWriteKeepsUntouchedValuesAndSinglePrecision) {
  Loaded l(AllCounts32());
  auto terra = l.Planet(0, 0);
  // Population's 8 bytes start 2 bytes into the region. The 21 saved bytes also cover the opaque
  // byte and the 8-byte second value, which starts 11 bytes after population.
  const auto population = l.image.Data().begin() + terra.regions[0].offset + 2;
  const Bytes stored(population, population + 21);
  EXPECT_NEAR(DecodeFixed48(std::span<const std::uint8_t, 8>(&*population, 8)), 1234567.89, 1e-4);
  terra.regions[0].terrain = 6;
  terra.regions[0].ecosystem = -1;
  ASSERT_TRUE(l.galaxy.WriteRegion(terra.regions[0], l.sink));
  const auto* p = l.image.Data().data() + terra.regions[0].offset;
  // Only terrain and ecosystem changed, so both fractional values keep their stored bytes.
  EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 8, p + 2));         // population
  EXPECT_TRUE(std::equal(stored.begin() + 11, stored.begin() + 19, p + 13));  // second value
  terra.regions[0].population = 1234568.5f;
  ASSERT_TRUE(l.galaxy.WriteRegion(terra.regions[0], l.sink));
  // A changed population is encoded from its single-precision value, so it decodes to exactly
  // double(1234568.5f).
  EXPECT_EQ(DecodeFixed48(std::span<const std::uint8_t, 8>(p + 2, 8)), double(1234568.5f));
  EXPECT_EQ(p[12], 0x0C);  // opaque byte between race code and second value
  const auto back = l.Planet(0, 0).regions[0];
  EXPECT_EQ(back.terrain, 6);
  EXPECT_EQ(back.ecosystem, -1);
  EXPECT_EQ(back.owner, 1);
}

TEST(PlanetRecords, ReplacePlanetPopulationsWritesOnlyChangedPlanets) {
  Loaded l(AllCounts32());
  const auto luna = l.galaxy.systems[0].planets[1].offset;
  const auto vega = l.galaxy.systems[3].offset;
  const auto original = l.image.Data();
  // Counts SetText and StepIt calls so the test can check what the replacement reports.
  struct Recording : NullProgress {
    std::vector<std::string> texts;
    int steps = 0;
    void SetText(std::string_view t) override { texts.emplace_back(t); }
    void StepIt() override { ++steps; }
  } progress;
  // Regions with race code 5 get species 9, as the Terra checks below confirm.
  ASSERT_TRUE(l.galaxy.ReplacePlanetPopulations(9, 5, l.sink, progress));
  EXPECT_EQ(progress.texts, std::vector<std::string>{"Replacing Planet Populations..."});
  EXPECT_EQ(progress.steps, 2);  // the systems with a planet list
  // The image keeps its size, so only bytes within records change.
  EXPECT_EQ(l.image.Length(), original.size());
  // Only Terra (race code 5 in both regions) changed; Luna and Vega keep every byte.
  EXPECT_TRUE(std::equal(original.begin() + luna, original.end(), l.image.Data().begin() + luna));
  // Luna lies before Vega, so comparing from Luna to the end also covers Vega and everything
  // behind it.
  EXPECT_LT(luna, vega);
  const auto terra = l.Planet(0, 0);
  EXPECT_EQ(terra.regions[0].species, 9);
  EXPECT_EQ(terra.regions[1].species, 9);
  EXPECT_EQ(l.galaxy.systems.size(), 4u);
}

}  // namespace
}  // namespace q3
