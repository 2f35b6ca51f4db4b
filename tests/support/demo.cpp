/*
 * Builds the demo savegame. DemoSave fills a SaveSpec with header players, races, player records
 * with ship designs, the technology catalogue and a spiral galaxy, then turns it into bytes with
 * BuildSave. WithTableStatistics parses those bytes back and opens each design in the Ship Editor.
 * It stores into every weapon-type line the figures from the demo's own weapon tables, read from
 * the same spreadsheet members that WriteDemo zips into the game data, so the save and the
 * installation agree.
 */
#include "support/demo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "app/document.h"
#include "ships/ship_editor.h"
#include "ships/weapon_kinds.h"

#include "support/demo_galaxy.h"
#include "support/demo_game_data.h"
#include "support/demo_ships.h"
#include "support/demo_weapons.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"

namespace q3::test {

namespace {

// The demo's technology catalogue. Keys with a name in the demo's technology string table
// show that name; the stored names are what the component tables look up.
std::vector<TechSpec> DemoTechs() {
  // Each entry is key, catalogue category, stored name and attributes. Attribute names are eight
  // characters long, and shorter ones are padded on the left, as in "  StpPow".
  std::vector<DemoTech> techs = {
      {"HULLFRIG", "ShipHull", "Frigate Hull", {{"SystCost", 20, '+'}, {"ShpCpcty", 60, '+'}, {"UseGraph", 1, '+'}}},
      {"HULLDEST", "ShipHull", "Destroyer Hull", {{"SystCost", 40, '+'}, {"ShpCpcty", 120, '+'}, {"UseGraph", 2, '+'}}},
      {"HULLCRUI", "ShipHull", "Cruiser Hull", {{"SystCost", 80, '+'}, {"ShpCpcty", 250, '+'}, {"UseGraph", 3, '+'}}},
      {"HULLBATT",
       "ShipHull",
       "Battleship Hull",
       {{"SystCost", 160, '+'}, {"ShpCpcty", 500, '+'}, {"UseGraph", 4, '+'}}},
      {"HOPTSTD1", "ShHulOpt", "Standard Frame", {{"ShpCpcty", 1, '*'}, {"ShipWarp", 1, '+'}}},
      {"HOPTLITE", "ShHulOpt", "Light Frame", {{"ShpCpcty", 0.8, '*'}, {"ShipWarp", 0, '+'}}},
      {"ARMTITAN", "ArmorCls", "Titanium Armor", {{"ArmorVal", 10, '+'}, {"Deflects", 1, '+'}, {"SystCost", 5, '+'}}},
      {"ARMNEUTR",
       "ArmorCls",
       "Neutronium Armor",
       {{"ArmorVal", 40, '+'}, {"Deflects", 3, '+'}, {"SystCost", 20, '+'}}},
      {"THKLIGHT", "ArmorThk", "Light Plating", {{"ArmorVal", 1, '*'}, {"UniSpace", 5, '+'}}},
      {"THKHEAVY", "ArmorThk", "Heavy Plating", {{"ArmorVal", 2, '*'}, {"UniSpace", 12, '+'}}},
      {"SHDCLS01", "ShldTech", "Class I Shield", {{"  StpPow", 2, '+'}, {"  ShdStr", 10, '+'}, {"Recharge", 1, '+'}}},
      {"SHDCLS02", "ShldTech", "Class II Shield", {{"  StpPow", 4, '+'}, {"  ShdStr", 25, '+'}, {"Recharge", 2, '+'}}},
      {"GENSMALL", "ShdGenSz", "Small Generator", {{"UniSpace", 5, '+'}}},
      {"ENGNUCLR", "ShEngine", "Nuclear Drive", {{"MaxSpeed", 3, '+'}, {"UniSpace", 10, '+'}, {"SystCost", 10, '+'}}},
      {"ENGFUSIO", "ShEngine", "Fusion Drive", {{"MaxSpeed", 5, '+'}, {"UniSpace", 12, '+'}, {"SystCost", 25, '+'}}},
      {"WARPDRV1", "ShipWarp", "Warp Drive", {{"ShipWarp", 1, '+'}, {"UniSpace", 15, '+'}}},
      {"SPSCANNR", "ShipItem", "Deep Scanner", {{"SystCost", 30, '+'}, {"UniSpace", 6, '+'}}},
      {"SPCLOAK1", "ShpMItem", "Cloaking Device", {{"SystCost", 120, '+'}, {"UniSpace", 20, '+'}}},
  };
  // The weapon technologies go after these 18 entries, so they are numbered from 118 onward.
  const auto& weapons = DemoWeaponTechs();
  techs.insert(techs.end(), weapons.begin(), weapons.end());
  std::vector<TechSpec> out;
  // Numbers run on in list order: HULLFRIG gets 100, HULLDEST 101, and so on up to SPCLOAK1 at
  // 117.
  std::uint32_t number = 100;
  for (const auto& t : techs) {
    TechSpec plan;
    plan.key = t.key;
    plan.category = t.category;
    plan.storedName = t.storedName;
    // Both tags come from the category's first four characters: ShipHull gives ShipTAG1 and
    // ShipTAG2, and ShHulOpt gives ShHuTAG1, the hull option class that Hull sets on every design.
    plan.firstTag = std::string(t.category).substr(0, 4) + "TAG1";
    plan.secondTag = std::string(t.category).substr(0, 4) + "TAG2";
    plan.keyList = {};
    plan.grants = {};
    plan.attributes = t.attributes;
    plan.number = number++;
    out.push_back(plan);
  }
  return out;
}

// Builds a component with no modifiers. Callers add mount, generator, chassis or profile keys
// afterwards, as the weapon, shield, missile and fighter parts below do.
ComponentSpec Part(const char* kind, const char* key, std::uint32_t count, std::uint32_t seed) {
  ComponentSpec c;
  c.kind = kind;
  c.marker = 0xC1;
  c.techKey = key;
  c.count = count;
  c.seed = seed;
  c.modifiers = {};
  return c;
}

// Every design gets the standard frame HOPTSTD1 and light plating THKLIGHT; only the name, hull,
// armor class and role vary.
DesignSpec Hull(const char* name, const char* hull, const char* armor, std::uint32_t role) {
  DesignSpec d;
  d.marker = 0xC1;
  d.name = name;
  d.hullKey = hull;
  d.hullOptionKey = "HOPTSTD1";
  d.hullOptionClass = "ShHuTAG1";
  d.armorThicknessKey = "THKLIGHT";
  d.armorClassKey = armor;
  d.role = role;
  // Copies warpFlag as DesignSpec leaves it, so the two warp bytes agree.
  d.secondWarpByte = d.warpFlag;
  // Each part names the catalogue category the Ship Editor's lists select it by.
  d.hullParts = {{"ShipHull", 0xC1, hull, 1, "ShipHull"},
                 {"ShHulOpt", 0xC1, "HOPTSTD1", 2, "ShHulOpt"},
                 {"ArmorCls", 0xC1, armor, 3, "ArmorCls"},
                 {"ArmorThk", 0xC1, "THKLIGHT", 4, "ArmorThk"}};
  return d;
}

// Returns five records in the order the save lists them. A design is copied into each record that
// holds it, so Old Scout belongs to both New Zeraths and Admiral Vance, and Shadow to both Queen
// Ssith and The Sporefather.
std::vector<PlayerRecordSpec> DemoPlayers() {
  auto laserFrigate = Hull("Lancer", "HULLFRIG", "ARMTITAN", 1);
  auto weapon = Part("ShWepSys", "WPLASER1", 2, 1);
  weapon.mountKey = "MNTSTAND";
  weapon.modifiers = {"WMAUTOFR"};
  auto smallShield = Part("ShldTech", "SHDCLS01", 1, 3);
  smallShield.generatorSizeKey = "GENSMALL";
  laserFrigate.components = {Part("ShEngine", "ENGNUCLR", 1, 2), smallShield, weapon};

  auto missileDestroyer = Hull("Longbow", "HULLDEST", "ARMTITAN", 2);
  // Both the tech key and the profile key are the warhead MSLNUKE1, with MSLCHAS1 as the chassis.
  auto missile = Part("TAMISRAK", "MSLNUKE1", 4, 4);
  missile.chassisKey = "MSLCHAS1";
  missile.profileKey = "MSLNUKE1";
  missileDestroyer.components = {Part("ShEngine", "ENGFUSIO", 1, 5), Part("ShipWarp", "WARPDRV1", 1, 6), missile};

  auto carrier = Hull("Hive Carrier", "HULLCRUI", "ARMNEUTR", 5);
  auto fighter = Part("FtrChass", "FTRINTER", 6, 7);
  // FTRLASER is named Fighter Laser in the demo's technology strings, and Fighter Laser is also a
  // row of the fighter table.
  fighter.profileKey = "FTRLASER";
  carrier.components = {Part("ShEngine", "ENGFUSIO", 1, 8), Part("ShipItem", "SPSCANNR", 1, 9), fighter,
                        Part("tShipEmt", "", 0, 10)};

  auto cloaked = Hull("Shadow", "HULLFRIG", "ARMTITAN", 7);
  cloaked.components = {Part("ShpMItem", "SPCLOAK1", 1, 11), Part("ShEngine", "ENGNUCLR", 1, 12)};
  auto oldScout = Hull("Old Scout", "HULLFRIG", "ARMTITAN", 0);
  oldScout.obsolete = 1;
  auto fortress = Hull("Guardian Fortress", "HULLBATT", "ARMNEUTR", 9);
  auto spinal = Part("ShWepSys", "WPPLASLN", 4, 13);
  spinal.mountKey = "MNTSPINL";
  spinal.modifiers = {"WMPLSOVR"};
  auto fortressShield = Part("ShldTech", "SHDCLS02", 2, 14);
  fortressShield.generatorSizeKey = "GENMEDIM";  // a ship-editor technology, added with the Pathfinder
  fortress.components = {spinal, fortressShield};

  // New Zeraths keeps race owner 0. The next three records use owners 1, 2 and 3, the owner bytes
  // DemoRaces gives the Terran, Saur and Mycon races.
  PlayerRecordSpec zeraths;
  zeraths.name = "New Zeraths";
  zeraths.raceOwnerId = 0;
  zeraths.rich = false;
  zeraths.designs = {oldScout};
  PlayerRecordSpec vance;
  vance.name = "Admiral Vance";
  vance.colour = 2;
  vance.flag = 4;
  vance.speciesByte = 0;
  vance.raceOwnerId = 1;
  vance.designs = {laserFrigate, missileDestroyer, oldScout};
  PlayerRecordSpec ssith;
  ssith.name = "Queen Ssith";
  ssith.colour = 9;
  ssith.flag = 17;
  ssith.speciesByte = 1;
  ssith.raceOwnerId = 2;
  ssith.designs = {carrier, cloaked};
  PlayerRecordSpec spore;
  spore.name = "The Sporefather";
  spore.colour = 20;
  spore.flag = 33;
  spore.speciesByte = 2;
  spore.raceOwnerId = 3;
  spore.designs = {cloaked};
  PlayerRecordSpec guardian;
  guardian.name = "Guardian";
  guardian.colour = 31;
  guardian.raceOwnerId = 0x20;
  guardian.designs = {fortress};
  return {zeraths, vance, ssith, spore, guardian};
}

// The three header players' races, each with one pick per group as the demo's pick tables
// name them; the Sporefather's race adds a second special. Each record holds what its stock
// race and picks give (the key's high byte is the species), so the Race Editor's OK without a
// change changes nothing. No pick adds an amount between -1 and 0, which the savegame's
// fixed-point numbers cannot hold.
struct StockValues {
  // BioFood and MinFood hold the Racemod percentages as fractions, for example 75 becomes 0.75.
  double foodValue, bioFood, minFood;
  std::uint32_t environment;
  double techs;
};
RaceSpec DemoRace(std::uint8_t index, std::uint8_t species, std::uint8_t owner, const char* keyName,
                  const StockValues& stock, const std::vector<std::pair<std::string, std::string>>& picks,
                  const std::vector<ModifierSpec>& modifiers) {
  RaceSpec r;
  // Packs species and index into the key: species 1, index 2 gives 1 * 256 + 2 = 258, whose high
  // byte is the species.
  r.key = std::int16_t(species * 256 + index);
  r.marker = 0xC1;
  // The first byte is the species and the second is the owner player; the other nine bytes are
  // zero.
  r.bytes = {species, owner, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  r.keyName = keyName;
  r.value1 = stock.foodValue;
  r.value2 = stock.bioFood;
  r.value3 = stock.minFood;
  r.value4 = stock.environment;
  r.value5 = stock.techs;
  // Each pick adds its group key to keyList1 and its option key at the same position in keyList2.
  // A checkbox group such as PGSPEC00 may appear twice.
  for (const auto& [group, option] : picks) {
    r.keyList1.push_back(group);
    r.keyList2.push_back(option);
  }
  // The game stores modifier names right-aligned in 8 characters.
  for (auto m : modifiers) {
    // Pads names on the left to eight characters: "IndProd" becomes " IndProd", while "FoodProd"
    // is already eight characters and stays as it is.
    m.name.insert(0, 8 - m.name.size(), ' ');
    r.modifiers.push_back(m);
  }
  return r;
}

std::vector<RaceSpec> DemoRaces() {
  // For Terran Accord, FoodVal is 2, BioFood 100% becomes 1.0, MinFood 50% becomes 0.5, Environ is
  // 3 and Techs is 1.0. Its modifiers are the stock FoodProd += 0.25 and IndProd = 1, plus IndProd
  // += 0.5 from POINDU03 and Morale += 1 from POSPEC04. For Mycon Bloom, FoodProd += 0.5 comes
  // from POFARM03 and PopGrow += 0.25 from POSPEC02, while POSPEC05 adds nothing.
  const std::pair<std::string, std::string> farm{"PGFARM00", "POFARM02"}, industry{"PGINDU00", "POINDU02"};
  // Terran Accord, Saur Dominion and Mycon Bloom of the demo's race table.
  return {
      DemoRace(1, 0, 1, "RACE0000", {2, 1.0, 0.5, 3, 1.0},
               {farm, {"PGINDU00", "POINDU03"}, {"PGSCIE00", "POSCIE02"}, {"PGSPEC00", "POSPEC04"}},
               {{"FoodProd", 0.25, '+', 0}, {"IndProd", 1, '=', 0}, {"IndProd", 0.5, '+', 0}, {"Morale", 1, '+', 0}}),
      DemoRace(2, 1, 2, "RACE1000", {2, 0.75, 0.5, 5, 0.75},
               {farm, industry, {"PGSCIE00", "POSCIE02"}, {"PGSPEC00", "POSPEC01"}},
               {{"ShipAtk", 1, '+', 0}, {"Morale", 2, '=', 0}, {"FoodProd", 0.5, '+', 0}}),
      DemoRace(3, 2, 3, "RACE2000", {3, 1.5, 0.25, 2, 0.5},
               {{"PGFARM00", "POFARM03"},
                industry,
                {"PGSCIE00", "POSCIE02"},
                {"PGSPEC00", "POSPEC02"},
                {"PGSPEC00", "POSPEC05"}},
               {{"FoodProd", 1, '+', 0}, {"FoodProd", 0.5, '+', 0}, {"PopGrow", 0.25, '+', 0}}),
  };
}

// The rows of the demo's weapon table for a weapon-type kind, parsed as the editor parses the
// archive member.
std::vector<WeaponRow> DemoWeaponRows(ComponentKind kind) {
  // Member names are compared without regard to letter case, because the demo's member names use
  // mixed case.
  const std::string_view member = WeaponTableMember(kind);
  // std::equal over two full ranges returns false when their lengths differ, so only whole names
  // match.
  const auto same = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
  };
  for (const auto& m : DemoSpreadsheetMembers()) {
    if (!same(m.name, member)) continue;
    SpreadsheetParser parser;
    const std::string text = DemoMemberBytes(m);
    std::size_t start = 0;
    // Splits on LF and drops the CR before it, undoing the CR LF that DemoMemberBytes writes. A
    // text that ends in a newline yields no empty last line, because start then equals the size.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // A final line with no newline runs to the end of the text.
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      parser.AddLine(line);
      start = end + 1;
    }
    return WeaponRowsOf(parser.Finish());
  }
  // Reached only when no demo spreadsheet member has the kind's name.
  throw std::logic_error("demo: no weapon table member " + std::string(member));
}

// Every weapon, fighter and missile of the demo's designs holds what OK in its dialog stores
// with the demo's tables, so the Ship Editor's details and the weapon dialogs show the same
// figures.
Bytes WithTableStatistics(Bytes bytes) {
  // Works on the finished save bytes, so designs added after DemoPlayers are reached too. Any
  // failure throws rather than leaving a design with its old figures.
  RecordingSink sink;
  NullProgress progress;
  // Messages collected by the sink are never examined; only a missing document stops the demo.
  auto parsed = ParseDocument(std::move(bytes), sink, progress);
  if (!parsed.document) throw std::logic_error("demo: " + parsed.error);
  Document& doc = *parsed.document;
  for (std::size_t slot = 0; slot < doc.players.slots.size(); ++slot) {
    for (std::size_t index = 0; index < doc.players.slots[slot].designs.size(); ++index) {
      auto editor = ShipEditor::Open(doc.image, doc.players.slots[slot].designs[index], doc.techs);
      if (!editor) throw std::logic_error("demo: a design does not read");
      bool changed = false;
      for (std::size_t line = 0; line < editor->LineCount(); ++line) {
        auto form = editor->EditForm(int(line));
        auto* weapon = dynamic_cast<WeaponTableForm*>(form.get());
        if (!weapon) continue;
        // Gives each weapon line the rows parsed from the same member text the installation's
        // archive holds.
        weapon->SetRows(DemoWeaponRows(weapon->TableKind()));
        if (!weapon->Ok()) throw std::logic_error("demo: a weapon has no row in its table");
        changed = true;
      }
      // Writes back only designs that have a weapon-table line; all others keep the bytes
      // BuildSave wrote.
      if (changed && !CommitDesign(doc, slot, index, editor->Design()))
        throw std::logic_error("demo: a design could not be written back");
    }
  }
  return doc.image.Data();
}

}  // namespace

// The header players are the three playable empires. Their race names match Racemod rows, and
// their player names match the records DemoPlayers builds.
Bytes DemoSave() {
  SaveSpec s = DefaultSave();
  s.header.text1 = "Demo Galaxy";
  s.header.combatTimer = 180;
  s.header.turnLength = 8;
  s.header.difficulty = 2;
  s.header.combatLimit = -1;
  s.header.players = {
      {0x00, 1, "HUMAN", "Terran Accord", "Admiral Vance"},
      {0x00, 2, "SAURIAN", "Saur Dominion", "Queen Ssith"},
      {0x00, 3, "MYCON", "Mycon Bloom", "The Sporefather"},
  };
  s.races = DemoRaces();
  s.rules.senateVictory = 1;
  s.rules.antaranXVictory = 0;
  s.players.records = DemoPlayers();
  s.players.techs = DemoTechs();
  for (auto& t : ShipEditorDemoTechs()) s.players.techs.push_back(std::move(t));
  // Adds further designs to the records before BuildSave, so WithTableStatistics reaches them as
  // well.
  AddShipEditorDemoDesigns(s.players.records);
  s.after.push_back(BuildGalaxy(DemoSpiralGalaxy()));
  // The statistics pass needs the complete bytes, so it runs last, on BuildSave's output.
  return WithTableStatistics(BuildSave(s));
}

void WriteDemo(const std::string& folder) {
  // Creates the folder first; Demo.GAM goes into it and the game data goes under folder/game.
  std::filesystem::create_directories(folder);
  WriteFile((std::filesystem::path(folder) / "Demo.GAM").string(), DemoSave());
  WriteDemoGameData((std::filesystem::path(folder) / "game").string());
}

}  // namespace q3::test
