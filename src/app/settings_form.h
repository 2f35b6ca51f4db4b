#pragma once
// The main window's seven settings controls as plain values, and the rules that fill them
// from the game settings and read them back. The Qt window and q3save both go through these.
#include <string>
#include <string_view>

#include "save/header.h"

namespace q3 {

struct SettingsForm {
  std::string turnLength;
  bool turnLengthUnlimited = false;
  std::string combatLimit;
  bool combatLimitUnlimited = false;
  std::string combatTimer;  // minutes
  int difficulty = -1;      // the selected entry; -1 when none is selected
  bool senateVictory = false;
  bool antaranXVictory = false;
};

inline constexpr int kTurnLengthMin = 1, kTurnLengthMax = 20;
inline constexpr int kCombatLimitMin = 0, kCombatLimitMax = 10;
inline constexpr int kCombatTimerMin = 1, kCombatTimerMax = 10;
// The largest number each box takes, stored as typed even outside the spin range: what its
// field holds (the timer's minutes are stored as seconds in 32 bits).
inline constexpr int kTurnLengthTop = 2147483647, kCombatLimitTop = 2147483647;
inline constexpr int kCombatTimerTop = int(4294967295u / 60);
// What the Combat Limit edit shows while the limit is unlimited.
inline constexpr int kUnlimitedCombatLimitShown = 5;

SettingsForm FillForm(const GameSettings& settings);
// Copies the form into the settings; a difficulty with no selection keeps the stored value.
void ReadForm(const SettingsForm& form, GameSettings& settings);

// The number a text starts with, the C library way (leading blanks, a sign, digits); 0 when
// there is none.
long LeadingNumber(std::string_view text);

// Save As: the chosen name gets ".gam" appended unless ".gam" already appears in it
// (compared in lower case; the folders of a path do not count); the name keeps its own case.
std::string SaveAsTarget(std::string_view chosen);

}  // namespace q3
