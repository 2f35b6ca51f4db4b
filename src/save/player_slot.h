#pragma once
// One player of the open savegame: slot 0 is the fixed "New Zeraths", slots 1..N-1 come from
// the header, slot N is the fixed "Guardian". The header fills the names, key and id; the
// player record walk fills the rest.
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/game_text.h"

namespace q3 {

inline constexpr int kMaxSlots = 33;
inline constexpr int kMaxHeaderPlayers = 31;

// Where one ship design lies in the image, and how long it is.
struct DesignLocation {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool operator==(const DesignLocation&) const = default;
};

struct PlayerSlot {
  GameText raceName;  // text A
  GameText name;      // text B, the name shown in every player list
  std::string key;
  std::uint8_t id = 0;  // the player number of the galaxy

  // From the player record.
  std::uint16_t colour = 0;
  std::uint8_t flag = 0;
  std::uint32_t nameFieldOffset = 0;  // relative to recordStart
  std::uint8_t speciesByte = 0;
  std::uint8_t raceOwnerId = 0;
  std::uint32_t recordStart = 0;
  std::uint32_t recordLength = 0;  // as read; not kept up to date
  bool hasRecord = false;
  std::vector<DesignLocation> designs;
  bool operator==(const PlayerSlot&) const = default;
};

}  // namespace q3
