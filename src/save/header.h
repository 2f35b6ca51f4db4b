#pragma once
// The header section (game settings and player names), the race section behind it, and the
// rules block with the victory switches.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "save/cursor.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3 {

inline constexpr std::string_view kHeaderTag = "VS3RDAEH";
inline constexpr std::string_view kRulesTag = "VSRGMMAG";

inline constexpr std::string_view kDifficultyNames[] = {"Easy", "Medium", "Hard", "Impossible"};

struct GameSettings {
  std::uint32_t combatTimer = 0;  // seconds
  std::uint32_t turnLength = 0;
  std::uint8_t turnLengthUnlimited = 0;
  std::uint8_t difficulty = 0;
  std::int32_t combatLimit = 0;  // -1: unlimited
  std::uint16_t rulesValue1 = 0;
  std::uint16_t rulesValue2 = 0;
  std::uint8_t antaranXVictory = 0;
  std::uint8_t senateVictory = 0;
  bool operator==(const GameSettings&) const = default;
};

struct RaceModifier {
  std::string name;
  double amount = 0;
  std::uint8_t flag = 0;
  double secondAmount = 0;
  bool operator==(const RaceModifier&) const = default;
};

struct RaceRecord {
  std::int16_t key = 0;
  // [0] species index, [1] owning player id, [2] race name index; [3..10] race picks or kept.
  std::array<std::uint8_t, 11> bytes{};
  double value1 = 0, value2 = 0, value3 = 0;
  std::uint32_t value4 = 0;
  double value5 = 0;
  std::vector<RaceModifier> modifiers;
  std::string keyName;
  std::uint32_t value6 = 0;
  std::vector<std::string> keyList1;
  std::vector<std::string> keyList2;

  std::uint8_t SpeciesIndex() const { return bytes[0]; }
  std::uint8_t OwnerId() const { return bytes[1]; }
  std::uint8_t RaceNameIndex() const { return bytes[2]; }
  bool operator==(const RaceRecord&) const = default;
};

// Reads the header from offset 12; fills the settings and slots 1..c (the slots vector is
// resized to c + 1 so slot 0 exists). Returns the position after the last player entry.
// Throws CorruptSave on a truncated header or more than 31 players.
std::size_t ReadHeader(std::span<const std::uint8_t> image, GameSettings& settings, std::vector<PlayerSlot>& slots);
// Rewrites the settings fields and the player entries of slots 1..N-1 and the header length.
// Returns the offset of the end of the header section (where the race section starts).
std::size_t WriteHeader(SaveImage& image, const GameSettings& settings, const std::vector<PlayerSlot>& slots);

// Reads the race list of the race section whose tag lies at sectionOffset; returns the
// position after the terminator.
std::size_t ReadRaces(std::span<const std::uint8_t> image, std::size_t sectionOffset, std::vector<RaceRecord>& races);
std::vector<std::uint8_t> EncodeRaces(const std::vector<RaceRecord>& races);
void WriteRaces(SaveImage& image, std::size_t sectionOffset, const std::vector<RaceRecord>& races);

void ReadRules(std::span<const std::uint8_t> image, std::size_t body, GameSettings& settings);
void WriteRules(SaveImage& image, std::size_t body, const GameSettings& settings);

// The fixed slots around the header's players.
PlayerSlot NewZerathsSlot();
PlayerSlot GuardianSlot();

}  // namespace q3
