/*
 * Converts between GameSettings and the form's text and checkbox values, with FillForm and
 * ReadForm mirroring each other's rules. An unlimited combat limit is stored as -1 and shown as 5
 * with its box ticked. The timer's seconds become whole minutes. A difficulty of 4 or more shows
 * no selection, which ReadForm then leaves stored unchanged. LeadingNumber parses the text boxes,
 * and SaveAsTarget appends the extension when it is missing.
 */
#include "app/settings_form.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace q3 {

SettingsForm FillForm(const GameSettings& s) {
  SettingsForm f;
  f.turnLength = std::to_string(s.turnLength);
  f.turnLengthUnlimited = s.turnLengthUnlimited != 0;
  if (s.combatLimit == -1) {
    f.combatLimit = std::to_string(kUnlimitedCombatLimitShown);
    f.combatLimitUnlimited = true;
  } else {
    f.combatLimit = std::to_string(s.combatLimit);
  }
  // Integer division: 90 seconds shows as "1", and reading the form back stores 60.
  f.combatTimer = std::to_string(s.combatTimer / 60);
  // Values of 4 or more select no entry.
  f.difficulty = s.difficulty < 4 ? s.difficulty : -1;
  f.senateVictory = s.senateVictory != 0;
  f.antaranXVictory = s.antaranXVictory != 0;
  return f;
}

void ReadForm(const SettingsForm& f, GameSettings& s) {
  s.turnLength = std::uint32_t(LeadingNumber(f.turnLength));
  s.turnLengthUnlimited = f.turnLengthUnlimited ? 1 : 0;
  // A ticked box makes the text ignored.
  s.combatLimit = f.combatLimitUnlimited ? -1 : std::int32_t(LeadingNumber(f.combatLimit));
  // Computed in 64 bits before narrowing: "5" becomes 300 seconds.
  s.combatTimer = std::uint32_t(std::int64_t(LeadingNumber(f.combatTimer)) * 60);  // long may be 32 bits
  if (f.difficulty >= 0 && f.difficulty < 4) s.difficulty = std::uint8_t(f.difficulty);
  s.senateVictory = f.senateVictory ? 1 : 0;
  s.antaranXVictory = f.antaranXVictory ? 1 : 0;
}

long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Clamped at every digit so long digit strings cannot overflow; "-99999999999" gives
    // -2147483647.
    value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
  }
  // "  12abc" gives 12, and "abc" gives 0.
  return long(negative ? -value : value);
}

std::string SaveAsTarget(std::string_view chosen) {
  // Only the name counts: a folder such as "old.games" must not stand in for the extension.
  const auto slash = chosen.find_last_of("/\\");
  std::string lower(slash == std::string_view::npos ? chosen : chosen.substr(slash + 1));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::string target(chosen);
  // Matches anywhere in the name, so "save.gam.old" is left alone while "Save" becomes "Save.gam".
  if (lower.find(".gam") == std::string::npos) target += ".gam";
  return target;
}

}  // namespace q3
