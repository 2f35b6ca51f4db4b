#pragma once
// One ship design record of a player: read into memory, written back, and committed in place
// of the old record. Designs are never cached: every user reads the record afresh.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gamedata/game_text.h"
#include "save/components.h"
#include "save/cursor.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3 {

// Longer names are outside the record layout the game uses.
inline constexpr std::size_t kMaxDesignName = 127;

class ShipDesign {
 public:
  ShipDesign() = default;
  // Components and hull parts point back at their design, so moving re-points them.
  ShipDesign(ShipDesign&& other) noexcept;
  ShipDesign& operator=(ShipDesign&& other) noexcept;
  ShipDesign(const ShipDesign&) = delete;
  ShipDesign& operator=(const ShipDesign&) = delete;

  void AddComponent(std::unique_ptr<Component> c);
  void AddHullPart(std::unique_ptr<HullPart> p);

  GameText name;
  std::string hullKey, hullOptionKey, hullOptionClass, armorThicknessKey, armorClassKey;
  std::uint32_t role = 0;  // 0..9
  std::uint8_t keptAfterRole = 0;
  std::vector<std::unique_ptr<Component>> components;
  std::vector<std::unique_ptr<HullPart>> hullParts;
  std::uint8_t keptByte1 = 0, keptByte2 = 0;
  std::uint16_t keptWord = 0;
  std::uint32_t hullGraphic = 0;
  // hull cost, armor cost, capacity, system speed, warp speed, armor value, deflection,
  // space used, total cost
  std::array<double, 9> totals{};
  StoredValues totalsStored;  // the bytes the totals were read from
  std::uint8_t warpFlag = 0;
  std::uint8_t obsolete = 0;  // 0: current

 private:
  void Rebind();
};

inline constexpr std::array<const char*, 9> kDesignTotalNames = {"hull_cost",    "armor_cost", "capacity",
                                                                 "system_speed", "warp_speed", "armor_value",
                                                                 "deflection",   "space_used", "total_cost"};

// Throwing forms for walks that already run under a Cursor (CorruptSave at the end of the
// bytes or at an unknown component or hull part kind).
ShipDesign ReadDesign(Cursor& c);
// The same walk without building anything: only the record's length (the player walk).
void SkipDesign(Cursor& c);

struct DesignRead {
  ShipDesign design;
  std::uint32_t length = 0;
};
// One record from its first byte; none when it runs past the end or holds an unknown kind.
std::optional<DesignRead> ReadDesign(std::span<const std::uint8_t> bytes);
std::optional<std::uint32_t> MeasureDesign(std::span<const std::uint8_t> bytes);
// The record bytes; the name is cut at 127 characters.
Bytes WriteDesign(const ShipDesign& design);

// The design at a location of a player's design list, read from the image.
std::optional<DesignRead> ReadDesignAt(const SaveImage& image, const DesignLocation& location);

// Writes design in place of the record at location: Replace moves every later offset, the
// player section length (u32 at playerSection + 8) and the location's length follow the size
// change. False (nothing changed) when the location does not lie inside the image.
bool CommitDesign(SaveImage& image, std::uint32_t playerSection, DesignLocation& location, const ShipDesign& design);
// The same with the record's bytes already written.
bool CommitDesignBytes(SaveImage& image, std::uint32_t playerSection, DesignLocation& location,
                       std::span<const std::uint8_t> bytes);

}  // namespace q3
