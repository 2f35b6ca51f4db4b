#pragma once
// Builds player records, ship design records and technology records from field values. The
// bytes are written here field by field, apart from the editor's own writers, so a test that
// reads them checks the reader against an independent layout.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "save/cursor.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3::test {

// ---- ship designs ----

struct AttributeSpec {
  std::string name = "ATTRNAME";
  double value = 2.5;
  char op = '*';
};

// One component entry. The tail is filled from the kind with values derived from `seed`, so
// two components of one kind differ.
struct ComponentSpec {
  std::string kind = "ShipItem";  // one of the nine kind keys (or anything, to test refusal)
  std::uint8_t marker = 0x00;     // the builder writes this instead of 0xC1
  std::string techKey = "TECHKEY";
  std::uint32_t count = 1;
  std::vector<AttributeSpec> extras;
  std::vector<std::string> modifiers{"MODKEY1"};  // weapon and profile key lists
  std::uint32_t seed = 1;
  std::string mountKey = "MOUNTKEY";         // weapons
  std::string chassisKey = "CHASSIS";        // missiles
  std::string profileKey;                    // fighter weapon or warhead; empty: "FTRWEAPN" / "WARHEAD"
  std::string generatorSizeKey = "GENSIZE";  // shields
  // When set, these bytes stand in every fixed-point field the record keeps unchanged (engine,
  // weapon, and the two in each weapon profile).
  std::optional<std::array<std::uint8_t, 8>> keptBytes;
};

struct HullPartSpec {
  std::string kind = "ShipHull";
  std::uint8_t marker = 0x00;
  std::string techKey = "HULLTECH";
  std::uint32_t seed = 1;
  std::string category = "HULLCAT";
};

struct DesignSpec {
  std::uint8_t marker = 0x00;
  std::string name = "Scout";
  bool wideName = false;  // characters with a non-zero high byte
  std::string hullKey = "HULLKEY", hullOptionKey = "HULLOPT", hullOptionClass = "OPTCLASS";
  std::string armorThicknessKey = "ARMTHICK", armorClassKey = "ARMCLASS";
  std::uint32_t role = 3;
  std::uint8_t keptAfterRole = 0x5A;
  std::vector<ComponentSpec> components;
  std::vector<HullPartSpec> hullParts;
  std::uint8_t kept1 = 0x11, kept2 = 0x22;
  std::uint16_t keptWord = 0x3344;
  std::uint32_t hullGraphic = 7;
  std::array<double, 9> totals{100, 20.5, 300, 4, 6, 55, 2, 150.25, 1234.5};
  std::uint8_t warpFlag = 1;
  std::uint8_t secondWarpByte = 0x99;  // the editor writes it equal to the warp flag
  std::uint8_t obsolete = 0;
};

Bytes BuildDesign(const DesignSpec& d);
// A design with one component of each of the nine kinds and one hull part of each of the four.
DesignSpec EveryKindDesign(const std::string& name = "Everything");

// ---- player records ----

struct PlayerRecordSpec {
  std::array<std::uint8_t, 3> first{0x01, 0x02, 0x03};
  std::uint16_t colour = 4;
  std::uint8_t flag = 5;
  std::string name = "Player";
  std::uint8_t speciesByte = 0;
  std::uint8_t raceOwnerId = 1;
  std::vector<DesignSpec> designs;
  // Every optional branch of the walk taken with non-empty content (else every list empty).
  bool rich = true;
  bool oopsKind = false;          // a kind "U" entry in the final list
  std::uint32_t oopsUnits = 0;    // units of an "oops" entry in the final list (0: none)
};

struct TechSpec {
  std::string storedName = "Stored";
  std::string firstTag = "FIRSTTAG", category = "ShipHull", key = "HULLKEY", secondTag = "SECNDTAG";
  std::string fifthKey = "FIFTHKEY";
  std::vector<std::string> keyList{"LISTKEY1"};
  // Grants by group index (0..31).
  std::vector<std::pair<int, std::pair<std::string, std::uint8_t>>> grants{{0, {"GRANT1", 1}}, {31, {"GRANT32", 2}}};
  std::string text = "eight-bit text";
  std::uint32_t unreadEntries = 1;  // 17-byte entries
  std::vector<AttributeSpec> attributes{{"SystCost", 12.5, '+'}, {"UniSpace", 3, '*'}};
  std::uint32_t number = 42;
};

// Where the built records lie, as absolute image offsets once the section is placed.
struct BuiltPlayer {
  std::uint32_t recordStart = 0;
  std::uint32_t recordLength = 0;
  std::uint32_t nameFieldOffset = 0;  // relative to recordStart
  std::vector<DesignLocation> designs;
};
struct PlayerSectionLayout {
  std::uint32_t sectionOffset = 0;
  std::vector<BuiltPlayer> players;
  std::uint32_t techCountOffset = 0;
};

struct PlayerSectionSpec {
  std::vector<PlayerRecordSpec> records;
  std::array<std::uint8_t, 13> gap{0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC};
  std::vector<TechSpec> techs;
  std::vector<std::uint8_t> trailing;  // bytes after the last technology inside the section
};

// The section "VSREYALP" with its records, end byte, 13 bytes and technology list. With a
// layout, the offsets are filled relative to the section's tag (add its image offset).
Bytes BuildPlayerSection(const PlayerSectionSpec& plan, PlayerSectionLayout* layout = nullptr);
Bytes BuildPlayerRecord(const PlayerRecordSpec& p, BuiltPlayer* built = nullptr);
Bytes BuildTech(const TechSpec& t);

// The one tagged item of each kind the walk knows ("E" with content, "F", "L", a plain byte).
Bytes TaggedItemE();
Bytes TaggedItemF();
Bytes TaggedItemL();

}  // namespace q3::test
