#pragma once
// Builds savegames from field values, so each test shows the case it checks. The layout is
// header, race section, filler, rules block, then whatever further sections a test adds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "save/cursor.h"
#include "save/image.h"
#include "support/player_builder.h"

namespace q3::test {

struct PlayerEntrySpec {
  std::uint8_t marker = 0x00;
  std::uint8_t id = 1;
  std::string key = "PLAYER";
  std::string raceName = "Race";
  std::string name = "Player";
};

struct HeaderSpec {
  std::uint8_t marker = 0x00;
  std::array<std::uint8_t, 8> unknown{1, 2, 3, 4, 5, 6, 7, 8};
  std::string text1 = "Header";
  std::uint32_t combatTimer = 120;
  std::uint32_t unknown4 = 0xDEADBEEF;
  std::uint32_t turnLength = 5;
  std::uint8_t turnLengthUnlimited = 0;
  std::uint8_t difficulty = 1;
  std::int32_t combatLimit = 3;
  std::string text2 = "Galaxy";
  std::string text3 = "Options";
  std::vector<PlayerEntrySpec> players{PlayerEntrySpec{}};
};

struct ModifierSpec {
  std::string name = "MODIFIER";
  double amount = 1.5;
  std::uint8_t flag = 0;
  double secondAmount = -2.0;
};

struct RaceSpec {
  std::int16_t key = 0;
  std::uint8_t marker = 0x00;
  std::array<std::uint8_t, 11> bytes{0, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10};
  double value1 = 1.0, value2 = 0.5, value3 = -3.25;
  std::uint32_t value4 = 7;
  double value5 = 100.0;
  std::vector<ModifierSpec> modifiers;
  std::string keyName = "RACEKEY";
  std::uint32_t value6 = 9;
  std::vector<std::string> keyList1;
  std::vector<std::string> keyList2;
};

struct RulesSpec {
  std::uint8_t first = 0x11;
  std::uint16_t value1 = 0x1234;
  std::uint16_t value2 = 0x5678;
  std::uint8_t antaranXVictory = 1;
  std::uint8_t senateVictory = 0;
};

struct SaveSpec {
  HeaderSpec header;
  std::array<std::uint8_t, 8> raceTag{'V', 'S', 'S', 'E', 'C', 'A', 'R', 0};
  std::vector<RaceSpec> races{RaceSpec{}};
  std::uint16_t raceTerminator = 0xFFFF;
  Bytes fillerBeforeRules = Bytes(16, 0xAB);
  RulesSpec rules;
  // The player section (records, technologies) right after the rules block; none when empty
  // of everything and withPlayers is false.
  bool withPlayers = true;
  PlayerSectionSpec players;
  // Sections and bytes after the rules block, in order (player section, galaxy, filler ...).
  std::vector<Bytes> after;
};

// One section: tag, u32 length of the body, body.
Bytes Section(std::string_view tag, const Bytes& body);
Bytes BuildHeader(const HeaderSpec& h);
Bytes BuildRaceSection(const SaveSpec& s);
Bytes BuildRules(const RulesSpec& r);
// With a layout: where the player section, its records and designs and the technology
// count lie in the built image.
Bytes BuildSave(const SaveSpec& s, PlayerSectionLayout* layout = nullptr);

// A savegame that the whole Open accepts: two header players, a record for each of the four
// slots (with designs of every kind) and a few technologies. Later record families extend it.
SaveSpec DefaultSave();
// The player records and technologies of DefaultSave (slots 0..3).
PlayerSectionSpec DefaultPlayerSection();

// Writes bytes to a file (tests and generators).
void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace q3::test
