#pragma once
// The demo's weapon catalogue: ship weapons with their mounts and modifiers, fighter weapons,
// chassis, modifiers and options, warheads and missile chassis with theirs. The weapon tables
// of the demo game data hold a row for each weapon, fighter weapon and warhead here.
#include <vector>

#include "support/player_builder.h"

namespace q3::test {

// One technology of the demo catalogue; the tags and numbers are filled in when it is built.
struct DemoTech {
  const char* key;
  const char* category;
  const char* storedName;
  std::vector<AttributeSpec> attributes;
};

const std::vector<DemoTech>& DemoWeaponTechs();

}  // namespace q3::test
