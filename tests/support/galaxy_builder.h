#pragma once
// Builds the galaxy section from field values: systems, lanes, explored bytes, planets with
// regions, slot records, specials, modifier groups, knowledge entries, extension and closing
// blocks. Opaque bytes get recognisable fillers so that tests see they survive.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "save/cursor.h"
#include "save/image.h"
#include "support/save_builder.h"

namespace q3::test {

struct LaneSpec {
  std::uint8_t type = 'L';
  std::int16_t from = 0, to = 0;
  std::uint32_t known = 0, travelled = 0, value3 = 0x33, value4 = 0x44;
  double length = 1.0;
  std::array<std::uint8_t, 2> marker{0xC1, 0xC1};
  std::uint8_t last = 0x00;  // a wormhole's last byte
};

struct SpecialSpec {
  std::string key = "SpGenerc";
  std::uint8_t modifiers1 = 1, modifiers2 = 0;
  std::uint32_t guardianBytes = 3;  // "SpGuardn" only
};

struct ModifierGroupSpec {
  std::uint8_t entries = 1;
};

struct SlotSpec {
  std::uint8_t index = 0;
  std::uint32_t kind = 1;
  std::vector<ModifierGroupSpec> groups;
  std::vector<std::uint8_t> items;  // item type bytes; 'O' items get their 7 further bytes
};

struct RegionSpec {
  std::uint8_t owner = 255;
  double population = 0;
  std::uint8_t species = 255;
  std::uint8_t raceCode = 0;
  double second = 0.5;
  std::uint8_t terrain = 1;
  std::int32_t baseEcosystem = 0, ecosystem = 0;
  std::vector<SpecialSpec> specials;
  std::vector<ModifierGroupSpec> groups;
  std::vector<SlotSpec> slots;
};

struct KnowledgeSpec {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> subEntries;  // types 3 and 4: sub-entry types (7: 6 bytes, others 1)
};

struct PlanetSpec {
  std::vector<RegionSpec> regions{RegionSpec{}};
  std::string textA = "AB", textB;
  std::uint8_t planetNumber = 0;
  std::uint8_t naturalTemperature = 40, naturalAtmosphere = 60;
  double temperature = 40.5, atmosphere = 60.25;
  std::uint8_t mineralRichness = 2, gravity = 1, biodiversity = 3;
  std::string name;  // the game leaves a planet unnamed until the player names it
  std::vector<SpecialSpec> specials;
  std::vector<KnowledgeSpec> knowledge;
  bool extension = false;
  std::uint8_t closingEntries = 1;  // 9-byte entries before the 0xFF
  std::uint8_t tails = 1;
};

struct SystemSpec {
  std::uint8_t kind = 'S';
  std::string name = "Sol";
  double x = 0, y = 0, z = 0;
  std::vector<LaneSpec> lanes;
  std::vector<std::uint8_t> explored = std::vector<std::uint8_t>(32, 255);  // its size is the count
  std::uint8_t countF = 1;
  std::uint32_t blockA = 2, blockB = 0;
  std::vector<PlanetSpec> planets;  // ignored for kinds 'N' and 'B'
};

struct GalaxySpec {
  std::vector<SystemSpec> systems;
  Bytes trailing = Bytes(16, 0xEE);  // the rest of the section, never read
};

Bytes BuildPlanet(const PlanetSpec& p);
Bytes BuildSystem(const SystemSpec& s);
Bytes BuildGalaxy(const GalaxySpec& g);  // the whole section: tag, length, body

// A small galaxy with every kind of record the reader knows.
GalaxySpec SampleGalaxy();
// The demo savegame's galaxy: a few named systems, lanes and planets.
GalaxySpec DemoGalaxy();
// The default savegame with a galaxy section behind the rules block.
Bytes SaveWithGalaxy(const GalaxySpec& g);

// A large generated galaxy: systems x planets, each planet with a few regions.
GalaxySpec GeneratedGalaxy(int systems, int planets, int regions);

}  // namespace q3::test
