/*
 * Serialises galaxy specs into the galaxy section's byte layout, writing each field in order
 * through a ByteWriter. BuildGalaxy writes a header byte, 60 filler bytes and a one-byte system
 * count. It then appends each BuildSystem result and wraps the body with Section under "VSYXALAG".
 * A system embeds BuildPlanet's bytes for each planet. A planet writes its regions, specials,
 * knowledge entries, optional extension and closing block. Counts are single bytes cast from
 * vector sizes, so a list longer than 255 wraps its count. SampleGalaxy, DemoGalaxy and
 * GeneratedGalaxy produce specs; SaveWithGalaxy places the built section in the default save.
 */
#include "support/galaxy_builder.h"

namespace q3::test {

namespace {

// Written as the last byte of every region record.
constexpr std::uint8_t kFill = 0x5A;

// Every entry repeats the same key and the value 1.25, so only the entry count distinguishes
// groups. For example, entries 2 writes 1 + 8 + 1 bytes, then two key/value/byte triples, then 7
// bytes.
void ModifierGroup(ByteWriter& w, const ModifierGroupSpec& g) {
  w.U8(0x01);
  w.Fill(8, 0x08);
  w.U8(g.entries);
  for (int i = 0; i < g.entries; ++i) {
    w.Key("MODKEY");
    w.Fixed48(1.25);
    w.U8(0x02);
  }
  w.Fill(7, 0x07);
}

void ModifierGroups(ByteWriter& w, const std::vector<ModifierGroupSpec>& groups) {
  w.U8(std::uint8_t(groups.size()));
  for (const auto& g : groups) ModifierGroup(w, g);
}

// Each of the n entries is "SPECMOD", -0.5 and 0x01; n = 0 writes only the count byte.
void Modifiers(ByteWriter& w, std::uint8_t n) {
  w.U8(n);
  for (int i = 0; i < n; ++i) {
    w.Key("SPECMOD");
    w.Fixed48(-0.5);
    w.U8(0x01);
  }
}

void Special(ByteWriter& w, const SpecialSpec& s) {
  w.Key(s.key);
  // The filler after the key is one byte for "SpGenerc" and two for every other key.
  w.Fill(s.key == "SpGenerc" ? 1 : 2, 0x4C);
  w.Fill(30, 0x30);
  Modifiers(w, s.modifiers1);
  Modifiers(w, s.modifiers2);
  // The tail length depends on the exact key, including its leading space. "SpTerfrm" and "
  // SpRuins" get 8 bytes, the two depletion keys 4, "SpSplCol" and "SpFLUGen" 12, and " SpEvent"
  // 16. Unlisted keys such as "SpAbnCol" get none.
  if (s.key == "SpTerfrm" || s.key == " SpRuins") w.Fill(8, 0x54);
  else if (s.key == "SpDeplet" || s.key == "SpPrtDep") w.Fill(4, 0x54);
  else if (s.key == "SpSplCol") w.Fill(12, 0x54);
  else if (s.key == "SpFLUGen") w.Fill(12, 0x54);
  else if (s.key == " SpEvent") w.Fill(16, 0x54);
  else if (s.key == "SpGuardn") {
    // A guardian's block is length-prefixed: with guardianBytes 5 this writes 1 + 4 + 5 = 10
    // bytes.
    w.U8(0x54);
    w.U32(s.guardianBytes);
    w.Fill(s.guardianBytes, 0x47);
  } else if (s.key == "SpAntarX") w.U8(0x54);
}

void Specials(ByteWriter& w, const std::vector<SpecialSpec>& specials) {
  w.U8(std::uint8_t(specials.size()));
  for (const auto& s : specials) Special(w, s);
}

void Slot(ByteWriter& w, const SlotSpec& s) {
  w.U8(s.index);
  w.U32(s.kind);
  w.Fill(2, 0x22);
  w.U8(0x11);
  w.U8(0x12);
  ModifierGroups(w, s.groups);
  // Only 'O' items carry further bytes, seven of them (1 + 4 + 2); any other type byte stands
  // alone.
  w.U8(std::uint8_t(s.items.size()));
  for (auto t : s.items) {
    w.U8(t);
    if (t == 'O') {
      w.U8(0x01);
      w.U32(0x01020304);
      w.Fill(2, 0x02);
    }
  }
  w.Fill(8, 0x18);
  w.U8(0x19);
  // The trailing block's size follows the kind: 8 bytes for kinds 1, 2 and 4 to 6, 48 for 3, 16
  // for 7 and 40 for 8. Any other kind, such as 9, gets none.
  switch (s.kind) {
    case 1: case 2: case 4: case 5: case 6: w.Fill(8, 0x28); break;
    case 3: w.Fill(48, 0x38); break;
    case 7: w.Fill(16, 0x48); break;
    case 8: w.Fill(40, 0x58); break;
    default: break;
  }
}

void Region(ByteWriter& w, const RegionSpec& r) {
  w.U8(0x52);
  w.U8(r.owner);
  w.Fixed48(r.population);
  w.U8(r.species);
  w.U8(r.raceCode);
  w.U8(0x0C);
  w.Fixed48(r.second);
  w.U8(r.terrain);
  // Cast to unsigned, so a negative ecosystem is written in two's complement.
  w.U32(std::uint32_t(r.baseEcosystem));
  w.U32(std::uint32_t(r.ecosystem));
  w.Fill(24, 0x24);
  Specials(w, r.specials);
  ModifierGroups(w, r.groups);
  // Slots follow with no count of their own, and the region closes with kFill.
  for (const auto& s : r.slots) Slot(w, s);
  w.U8(kFill);
}

// Type 0 is a fixed 5-byte body. Types 3 and 4 add a count and sub-entry bytes, and a sub-entry of
// type 7 adds five bytes ending in its index. For example, {7, 2} writes count 2, then 7, the
// bytes C1 09 09 00 00, then 2. Other types, such as 1, write only the type byte.
void Knowledge(ByteWriter& w, const KnowledgeSpec& k) {
  w.U8(k.type);
  if (k.type == 0) {
    w.Raw(Bytes{0xC1, 0x00, 0x09, 0x09, 0x00});
  } else if (k.type == 3 || k.type == 4) {
    w.Raw(Bytes{0xC1, 0x00, 0x09, 0x09, 0x00});
    w.U8(std::uint8_t(k.subEntries.size()));
    for (std::size_t i = 0; i < k.subEntries.size(); ++i) {
      w.U8(k.subEntries[i]);
      if (k.subEntries[i] == 7) w.Raw(Bytes{0xC1, 0x09, 0x09, 0x00, std::uint8_t(i)});
    }
  }
}

void Extension(ByteWriter& w) {
  w.U8(0xE0);
  // Writes a count byte followed by n × size filler bytes: counted(2, 42) writes 1 + 84 bytes.
  auto counted = [&w](std::uint8_t n, std::size_t size) {
    w.U8(n);
    w.Fill(n * size, 0xE1);
  };
  counted(1, 42);
  w.Fill(14, 0xE2);
  counted(0, 42);
  w.Fill(10, 0xE3);
  counted(2, 42);
  w.Fill(10, 0xE4);
  counted(0, 42);
  w.Fill(5, 0xE5);
  counted(1, 9);
  w.Fill(20 + 14 + 14 + 5, 0xE6);
  ModifierGroups(w, {ModifierGroupSpec{2}});
  w.Fill(66 + 32 + 128 + 32 + 60, 0xE7);
  // Five list headers alternate 0 and 1. Only lists 1 and 3 carry 12 bytes each.
  for (std::uint32_t list = 0; list < 5; ++list) {
    w.U32(list % 2);
    w.Fill((list % 2) * 12, 0xE8);
  }
}

void Closing(ByteWriter& w, const PlanetSpec& p) {
  w.Fill(23, 0xC0);
  w.U8(1);
  w.Fill(8, 0xC8);
  w.Fill(5, 0xC5);
  // closingEntries 9-byte entries come before the 0xFF; Luna sets it to 0 to test an empty run.
  for (int i = 0; i < p.closingEntries; ++i) {
    w.U8(0x01);
    w.Fill(8, 0xC9);
  }
  w.U8(0xFF);
  w.U32(2);
  w.Fill(2, 0xCA);
  w.U8(0xCB);
  // Each tail has the same fixed layout, so only the count varies.
  w.U8(p.tails);
  for (int i = 0; i < p.tails; ++i) {
    w.U8(0xD0);
    w.U32(1);
    w.U8('a');
    w.U32(0);
    w.Fill(3 + 8 + 2, 0xD1);
    w.Fixed48(2.5);
    w.Fixed48(-1.0);
    w.Fill(6, 0xD2);
    w.U8(1);
    w.Fill(6, 0xD3);
  }
}

}  // namespace

Bytes BuildPlanet(const PlanetSpec& p) {
  ByteWriter w;
  w.U8(std::uint8_t(p.regions.size()));
  for (const auto& r : p.regions) Region(w, r);
  w.U8(0xA0);
  // Both texts are length-prefixed with 32 bits, so an empty textB writes just four zero bytes.
  w.U32(std::uint32_t(p.textA.size()));
  w.Raw(p.textA);
  w.U32(std::uint32_t(p.textB.size()));
  w.Raw(p.textB);
  w.U8(0xA1);
  w.U8(p.planetNumber);
  w.Fill(9, 0xA2);
  w.U8(p.naturalTemperature);
  w.U8(p.naturalAtmosphere);
  w.Fixed48(p.temperature);
  w.Fixed48(p.atmosphere);
  w.U8(p.mineralRichness);
  w.U8(p.gravity);
  w.U8(p.biodiversity);
  w.Fill(3, 0xA3);
  w.Text(p.name);
  Specials(w, p.specials);
  w.Fill(16 + 2, 0xA4);
  w.U8(std::uint8_t(p.knowledge.size()));
  for (const auto& k : p.knowledge) Knowledge(w, k);
  // The flag byte precedes the block, and the block is written only when it is set.
  w.U8(p.extension ? 1 : 0);
  if (p.extension) Extension(w);
  Closing(w, p);
  return std::move(w.bytes);
}

Bytes BuildSystem(const SystemSpec& s) {
  ByteWriter w;
  w.U8(s.kind);
  w.Fill(2, 0x5B);
  w.Text(s.name);
  w.Fill(2, 0x5C);
  w.Fixed48(s.x);
  w.Fixed48(s.y);
  w.Fixed48(s.z);
  w.Fill(8, 0x5D);
  w.U8(std::uint8_t(s.lanes.size()));
  for (const auto& l : s.lanes) {
    w.U8(l.type);
    // A lane of any other type, such as 'X', is just its type byte. Only wormholes ('H') add the
    // last byte below.
    if (l.type != 'L' && l.type != 'H' && l.type != 'O') continue;
    w.Raw(l.marker);
    w.U16(std::uint16_t(l.from));
    w.U16(std::uint16_t(l.to));
    w.U32(l.known);
    w.U32(l.travelled);
    w.U32(l.value3);
    w.U32(l.value4);
    w.Fixed48(l.length);
    if (l.type == 'H') w.U8(l.last);
  }
  w.Fill(2, 0x5E);
  // The explored bytes are counted by their vector's size: Nebula writes 20, the default 32.
  w.U8(std::uint8_t(s.explored.size()));
  w.Raw(s.explored);
  w.Fill(2, 0x5F);
  w.U8(s.countF);
  w.Fill(8 * s.countF, 0x60);
  w.Fill(3, 0x61);
  w.U32(s.blockA);
  w.Fill(s.blockA, 0x62);
  w.U32(s.blockB);
  w.Fill(s.blockB, 0x63);
  w.Fill(32, 0x64);
  // Nebulae ('N') and black holes ('B') get neither a planet count nor planets.
  if (s.kind != 'N' && s.kind != 'B') {
    w.U8(std::uint8_t(s.planets.size()));
    for (const auto& p : s.planets) w.Raw(BuildPlanet(p));
  }
  return std::move(w.bytes);
}

Bytes BuildGalaxy(const GalaxySpec& g) {
  ByteWriter body;
  body.U8(0x01);
  body.Fill(60, 0x3C);
  body.U8(std::uint8_t(g.systems.size()));
  for (const auto& s : g.systems) body.Raw(BuildSystem(s));
  // The trailing bytes follow the last system inside the section body.
  body.Raw(g.trailing);
  return Section("VSYXALAG", body.bytes);
}

GalaxySpec SampleGalaxy() {
  GalaxySpec g;

  SystemSpec sol;
  sol.name = "Sol";
  sol.x = 0, sol.y = 0, sol.z = 5;
  // Only index 1 of the 32 explored bytes is changed from 255.
  sol.explored[1] = 2;
  sol.lanes = {LaneSpec{'L', 0, 1, 0x2, 0x0, 0x33, 0x44, 9.0},
               LaneSpec{'H', 2, 0, 0x2, 0x2, 0x33, 0x44, 4.5, {0xC1, 0xC1}, 0x7E},
               LaneSpec{'O', 0, 3, 0, 0, 1, 2, 3.0},
               LaneSpec{'X'}};
  PlanetSpec rich;
  rich.name = "Terra";
  rich.planetNumber = 0;
  rich.regions = {RegionSpec{}, RegionSpec{}};
  rich.regions[0].owner = 1;
  rich.regions[0].population = 1234567.89;
  rich.regions[0].species = 0;
  rich.regions[0].raceCode = 5;
  // The guardian has no first modifiers, one second modifier and a 5-byte block.
  rich.regions[0].specials = {SpecialSpec{"SpGenerc"}, SpecialSpec{"SpGuardn", 0, 1, 5}};
  rich.regions[0].groups = {ModifierGroupSpec{2}};
  rich.regions[1].owner = 1;
  rich.regions[1].species = 0;
  rich.regions[1].raceCode = 5;
  rich.regions[1].slots = {SlotSpec{0, 1, {}, {'X'}}, SlotSpec{1, 3, {ModifierGroupSpec{1}}, {'O', 'Y'}},
                           SlotSpec{2, 7, {}, {}}};
  // One special per key with a distinct tail, plus "SpAbnCol" and "SpOther1", which take the
  // no-tail path.
  for (const char* key : {"SpGenerc", "SpTerfrm", "SpDeplet", "SpPrtDep", "SpAbnCol", "SpSplCol", "SpFLUGen",
                          " SpEvent", " SpRuins", "SpGuardn", "SpAntarX", "SpOther1"})
    rich.specials.push_back(SpecialSpec{key});
  // Covers the plain type, both sub-entry types, with 7 and non-7 sub-entries, and a type that
  // writes only its byte.
  rich.knowledge = {KnowledgeSpec{0, {}}, KnowledgeSpec{3, {7, 7}}, KnowledgeSpec{4, {7, 2}}, KnowledgeSpec{1, {}}};
  rich.extension = true;
  PlanetSpec bare;
  bare.name = "Luna";
  bare.planetNumber = 1;
  bare.regions = {RegionSpec{}, RegionSpec{}, RegionSpec{}};
  bare.regions[0].owner = 2;
  bare.regions[0].slots = {SlotSpec{1, 8, {}, {}}};
  bare.regions[2].owner = 1;
  // Kind 9 has no trailing block, and the 'O' item still gets its extra bytes.
  bare.regions[2].slots = {SlotSpec{2, 9, {}, {'O'}}};
  bare.closingEntries = 0;
  bare.tails = 0;
  sol.planets = {rich, bare};
  g.systems.push_back(sol);

  SystemSpec nebula;
  nebula.kind = 'N';
  nebula.name = "Nebula";
  nebula.x = 3, nebula.y = 4, nebula.z = -7;
  nebula.explored = std::vector<std::uint8_t>(20, 255);
  nebula.blockB = 4;
  g.systems.push_back(nebula);

  SystemSpec hole;
  hole.kind = 'B';
  hole.name = "Abyss";
  hole.x = -10, hole.y = 2.5, hole.z = 1;
  hole.countF = 0;
  g.systems.push_back(hole);

  SystemSpec vega;
  vega.name = "Vega";
  vega.x = 20, vega.y = -4, vega.z = 0.75;
  vega.explored[1] = 2;
  vega.explored[3] = 1;
  vega.lanes = {LaneSpec{'L', 3, 2, 0, 0, 0, 0, 12.0}};
  PlanetSpec far;
  far.name = "Far";
  far.planetNumber = 0;
  far.knowledge.assign(32, KnowledgeSpec{0, {}});
  vega.planets = {far};
  g.systems.push_back(vega);
  return g;
}

GalaxySpec DemoGalaxy() {
  struct Star {
    const char* name;
    std::uint8_t kind;
    double x, y, z;
    std::vector<const char*> planets;
  };
  // Indices matter below: systems 0, 1 and 4 become home systems, and lanes name systems by index.
  const std::vector<Star> stars = {
      {"Aldebaran", 'S', 0, 0, 0, {"Aldebaran Prime", "Cinder"}},
      {"Kessik", 'S', 12.5, 4, -1, {"Kessik Home"}},
      {"Veil Nebula", 'N', 6, -9, 2, {}},
      {"Orun", 'S', -8, 7.25, 1.5, {"Orun I", "Orun II", "Orun III"}},
      {"Mycelia", 'S', 20, -3, 0, {"Sporehold"}},
      {"The Maw", 'B', -15, -12, 0, {}},
  };
  GalaxySpec g;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    SystemSpec s;
    s.name = stars[i].name;
    s.kind = stars[i].kind;
    s.x = stars[i].x, s.y = stars[i].y, s.z = stars[i].z;
    for (std::size_t j = 0; j < stars[i].planets.size(); ++j) {
      PlanetSpec p;
      p.name = stars[i].planets[j];
      p.planetNumber = std::uint8_t(j);
      p.regions.assign(2, RegionSpec{});
      // Each planet gets two regions and 32 plain knowledge entries; planetNumber is its position
      // within the star.
      p.knowledge.assign(32, KnowledgeSpec{0, {}});
      s.planets.push_back(p);
    }
    g.systems.push_back(s);
  }
  // Home systems of the three players (numbers 1, 2, 3), explored and settled.
  for (std::uint8_t player : {1, 2, 3}) {
    // Player 1 settles Aldebaran, 2 Kessik and 3 Mycelia. Only the first planet's regions are
    // settled, with populations 5.5, 6.5 and 7.5 and species player − 1.
    auto& home = g.systems[player == 1 ? 0 : player == 2 ? 1 : 4];
    home.explored[player] = 2;
    for (auto& region : home.planets[0].regions) {
      region.owner = player;
      region.population = 4.5 + player;
      region.species = std::uint8_t(player - 1);
      region.raceCode = player;  // the code byte of the player's race record
      region.ecosystem = 1;
    }
  }
  g.systems[1].lanes = {LaneSpec{'L', 0, 1, 0x2, 0, 0, 0, 13.2}};
  g.systems[3].lanes = {LaneSpec{'L', 0, 3, 0x2, 0, 0, 0, 10.7}, LaneSpec{'H', 3, 1, 0, 0, 0, 0, 21.0}};
  g.systems[4].lanes = {LaneSpec{'L', 1, 4, 0xC, 0, 0, 0, 10.9}};
  return g;
}

Bytes SaveWithGalaxy(const GalaxySpec& g) {
  // The 8 bytes of 0xCE behind the section are what LoadedGalaxy::LengthConsistent subtracts.
  auto plan = DefaultSave();
  plan.after.push_back(BuildGalaxy(g));
  plan.after.push_back(Bytes(8, 0xCE));
  return BuildSave(plan);
}

GalaxySpec GeneratedGalaxy(int systems, int planets, int regions) {
  GalaxySpec g;
  for (int i = 0; i < systems; ++i) {
    SystemSpec s;
    s.name = "System " + std::to_string(i);
    // Systems lie on a grid 16 wide: i = 17 gives x 10, y 10, and z 0 since 17 % 5 = 2.
    s.x = i % 16 * 10.0;
    s.y = i / 16 * 10.0;
    s.z = (i % 5) - 2.0;
    // Each system links to its predecessor. From 17 onward a wormhole also links to i − 17, so
    // system 17 links to 0. Indices are cast to 16 bits and wrap above 32767.
    if (i > 0) s.lanes.push_back(LaneSpec{'L', std::int16_t(i - 1), std::int16_t(i), 0, 0, 0, 0, 10.0});
    if (i > 16) s.lanes.push_back(LaneSpec{'H', std::int16_t(i - 17), std::int16_t(i), 0, 0, 0, 0, 14.0});
    for (int j = 0; j < planets; ++j) {
      PlanetSpec p;
      p.name = s.name + " " + std::to_string(j);
      p.planetNumber = std::uint8_t(j);
      p.regions.assign(std::size_t(regions), RegionSpec{});
      for (int r = 0; r < regions; ++r) {
        // Every third region, r = 0, 3, 6 and so on, is unowned (255); the others get owners 2, 3,
        // 5, 6 and so on.
        p.regions[std::size_t(r)].owner = std::uint8_t(r % 3 == 0 ? 255 : 1 + r % 31);
        p.regions[std::size_t(r)].species = std::uint8_t(r % 4);
        p.regions[std::size_t(r)].raceCode = std::uint8_t(r % 6);
      }
      p.knowledge.assign(32, KnowledgeSpec{0, {}});
      // Knowledge entry 1 holds one type-7 sub-entry per region, so its size grows with the region
      // count.
      p.knowledge[1] = KnowledgeSpec{3, std::vector<std::uint8_t>(std::size_t(regions), 7)};
      p.specials = {SpecialSpec{"SpGenerc"}, SpecialSpec{" SpEvent"}};
      // Only even-numbered planets carry the extension block.
      p.extension = j % 2 == 0;
      s.planets.push_back(p);
    }
    g.systems.push_back(s);
  }
  return g;
}

}  // namespace q3::test
