/*
 * Supplies the ship-editor part of the demo data: a fixed list of technologies and a sample design
 * fitted with them. ShipEditorDemoTechs builds every entry through Tech, which derives both tag
 * strings from the category's first four characters. AddShipEditorDemoDesigns edits the caller's
 * players in place. It first prepends an empty "tShipEmt" component to each design that lacks one,
 * then appends "Pathfinder" to the second player. Most of Pathfinder's technology keys are entries
 * of that list, so the two functions are used together.
 */
#include "support/demo_ships.h"

#include <string>

namespace q3::test {

namespace {

TechSpec Tech(const char* key, const char* category, const char* storedName, std::vector<AttributeSpec> attributes,
              std::uint32_t number, const char* firstTag = nullptr) {
  TechSpec t;
  t.key = key;
  t.category = category;
  t.storedName = storedName;
  // An explicit firstTag replaces the derived one: SPCLKFLD passes "ShReqSys" instead of getting
  // "ShipTAG1", while "ShHulOpt" alone would give "ShHuTAG1". A category shorter than four
  // characters is used whole by substr.
  t.firstTag = firstTag ? firstTag : std::string(category).substr(0, 4) + "TAG1";
  t.secondTag = std::string(category).substr(0, 4) + "TAG2";
  t.keyList = {};
  t.grants = {};
  t.attributes = std::move(attributes);
  t.number = number;
  return t;
}

// The empty key with count 0 forms the leading empty component; every component gets marker 0xC1
// and no modifiers.
ComponentSpec Fitted(const char* kind, const char* key, std::uint32_t count, std::uint32_t seed) {
  ComponentSpec c;
  c.kind = kind;
  c.marker = 0xC1;
  c.techKey = key;
  c.count = count;
  c.seed = seed;
  c.modifiers = {};
  return c;
}

}  // namespace

std::vector<TechSpec> ShipEditorDemoTechs() {
  // Braced-list elements are evaluated left to right, so the ten entries get numbers 300 to 309 in
  // the order listed.
  std::uint32_t n = 300;
  return {
      Tech("HOPTHEVY", "ShHulOpt", "Heavy Frame",
           {{"ShpCpcty", 1.25, '*'}, {"SystCost", 1.5, '*'}, {"ShipWarp", 1, '+'}}, n++),
      Tech("THKMEDIM", "ArmorThk", "Medium Plating", {{"ArmorVal", 1.5, '*'}, {"SystCost", 1.5, '*'}}, n++),
      Tech("SHDCLS03", "ShldTech", "Class III Shield",
           {{"UniSpace", 0.05, '+'},
            {"SystCost", 30, '+'},
            {"  StpPow", 6, '+'},
            {"  ShdStr", 40, '+'},
            {"Recharge", 3, '+'},
            {"ShldArc", 360, '+'}},
           n++),
      Tech("GENMEDIM", "ShdGenSz", "Medium Generator",
           {{"UniSpace", 1.5, '*'}, {"SystCost", 1.5, '*'}, {"  ShdStr", 1.5, '*'}, {"Recharge", 1.25, '*'}}, n++),
      Tech("GENLARGE", "ShdGenSz", "Large Generator",
           {{"UniSpace", 2, '*'}, {"SystCost", 2, '*'}, {"  ShdStr", 2, '*'}, {"Recharge", 1.5, '*'}}, n++),
      Tech("ENGIONDR", "ShEngine", "Ion Drive", {{"MaxSpeed", 8, '+'}, {"UniSpace", 0.12, '+'}, {"SystCost", 40, '+'}},
           n++),
      Tech("WARPDRV2", "ShipWarp", "Hyperwarp Drive",
           {{" MaxWarp", 6, '+'}, {"UniSpace", 0.08, '+'}, {"SystCost", 50, '+'}}, n++),
      Tech("SPREPAIR", "ShpMItem", "Repair Drones", {{"UniSpace", 2, '+'}, {"SystCost", 15, '+'}}, n++),
      Tech("SPCLKFLD", "ShipItem", "Cloaking Field", {{"UniSpace", 0.1, '+'}, {"SystCost", 80, '+'}}, n++, "ShReqSys"),
      Tech("SPCLKREQ", "ShReqSys", "Cloak Frame", {{"UniSpace", 0.1, '+'}, {"SystCost", 20, '+'}}, n++),
  };
}

void AddShipEditorDemoDesigns(std::vector<PlayerRecordSpec>& players) {
  // Only the front component is checked, so calling this twice adds no second "tShipEmt". Every
  // inserted one gets seed 20.
  for (auto& p : players)
    for (auto& d : p.designs)
      if (d.components.empty() || d.components.front().kind != "tShipEmt")
        d.components.insert(d.components.begin(), Fitted("tShipEmt", "", 0, 20));
  // Pathfinder goes to players[1], so with fewer than two players only the prepending above takes
  // place.
  if (players.size() < 2) return;

  DesignSpec pathfinder;
  pathfinder.marker = 0xC1;
  pathfinder.name = "Pathfinder";
  pathfinder.hullKey = "HULLDEST";
  pathfinder.hullOptionKey = "HOPTHEVY";
  pathfinder.hullOptionClass = "ShHuTAG1";
  pathfinder.armorThicknessKey = "THKMEDIM";
  pathfinder.armorClassKey = "ARMTITAN";
  pathfinder.role = 6;
  // Copies whatever warpFlag holds at this point, so the two bytes agree.
  pathfinder.secondWarpByte = pathfinder.warpFlag;
  // Parts of the categories the Ship Editor's lists select them by.
  pathfinder.hullParts = {{"ShipHull", 0xC1, "HULLDEST", 21, "ShipHull"},
                          {"ShHulOpt", 0xC1, "HOPTHEVY", 22, "ShHulOpt"},
                          {"ArmorCls", 0xC1, "ARMTITAN", 23, "ArmorCls"},
                          {"ArmorThk", 0xC1, "THKMEDIM", 24, "ArmorThk"}};
  // The largest generator: not the first entry of the Shields dialog's list, so opening the
  // dialog shows whether it finds the stored one.
  auto shield = Fitted("ShldTech", "SHDCLS03", 1, 28);
  // Only this shield component carries a generator size; the other components leave it unset.
  shield.generatorSizeKey = "GENLARGE";
  // The list already starts with the empty component (seed 25), followed by seeds 26 to 30 in
  // order. The repair drones are fitted three times.
  pathfinder.components = {Fitted("tShipEmt", "", 0, 25),         Fitted("ShEngine", "ENGIONDR", 1, 26),
                           Fitted("ShipWarp", "WARPDRV2", 1, 27), shield,
                           Fitted("ShpMItem", "SPREPAIR", 3, 29), Fitted("ShipItem", "SPCLKFLD", 1, 30)};
  // The design is appended after the loop above, so that loop never touches it.
  players[1].designs.push_back(pathfinder);
}

}  // namespace q3::test
