/*
 * Holds the demo installation's game data as text and writes it out as two zip archives. The
 * spreadsheet tables use '|' for tab, and the string files are written as UTF-16. DemoMemberBytes
 * turns one member's text into its stored bytes, Members pairs those bytes with the member names,
 * and WriteDemoGameData writes the spreadsheet archive and then the strings archive.
 * DemoSpreadsheetMembers exposes the same spreadsheet members to demo.cpp, which parses the weapon
 * tables from them, so the save's weapon figures match what the archive holds.
 */
#include "support/demo_game_data.h"

#include <filesystem>

namespace q3::test {

namespace {

// ---------------------------------------------------------------------------------------
// Spreadsheets.qvd ("|" = tab)
// ---------------------------------------------------------------------------------------

// 32 colours on the game's 0..31 scale, close to the built-in defaults.
constexpr std::string_view kPlayerColors = R"(Player colours of the demo game
TableStart|PlayerColors
ColumnHeadingsStart|Red|Green|Blue
RowHeadingsStart
Crimson|23|0|0
Red|31|0|0
Forest|0|23|0
Green|0|31|0
Navy|0|0|23
Blue|0|0|31
Olive|23|23|0
Yellow|31|31|0
Plum|23|0|23
Magenta|31|0|31
Teal|0|23|23
Cyan|0|31|31
Lime|23|31|0
Amber|31|23|0
Rose|31|0|23
Violet|23|0|31
Sky|0|23|31
Mint|0|31|23
Lavender|23|23|31
Pale Green|23|31|23
Ice|23|31|31
Salmon|31|23|23
Coral|31|22|22
Cream|31|31|23
Maroon|16|0|0
Pine|0|16|0
Purple|16|0|16
Bronze|16|16|0
Deep Teal|0|16|16
Indigo|16|0|31
Chartreuse|16|31|0
Azure|0|16|31
TableEnd
)";

// Planet habitability: species, ideal atmosphere, ideal temperature.
constexpr std::string_view kHabitability = R"(TableStart|PlanetHabitability
ColumnHeadingsStart|IdealAtm|IdealTmp
RowHeadingsStart
0|50|60
1|30|85
2|80|40
3|45|50
4|10|95
5|70|30
6|55|70
7|40|45
8|20|20
TableEnd
)";

// Stock races (Racemod), pick groups (RacePicks) and one option table per group, in group
// order. Costs: X = not available to that stock race, R = the race has it by default. BioFood
// and MinFood are percentages; every value is one the savegame's fixed-point numbers hold
// exactly, so a race record holds its stock race's values as they are.
constexpr std::string_view kRaceModifiers = R"(Race modifiers of the demo game
TableStart|Racemod
ColumnHeadingsStart|Species|Race|UISpecies|Modifiers|BioFood|MinFood|FoodVal|PopFood|Environ|Techs
RowHeadingsStart
Terran Accord|0|0|0|"FoodProd += 0.25, IndProd = 1"|100|50|2|1|3|1.0
Free Colonies|0|1|0|"ResProd += 0.5"|100|50|2|1|3|1.25
Saur Dominion|1|0|1|"ShipAtk += 1, Morale = 2"|75|50|2|1|5|0.75
Ssith Brood|1|1|1|"PopGrow += 0.5"|75|50|2|1|5|1.0
Mycon Bloom|2|0|2|"FoodProd += 1"|150|25|3|2|2|0.5
Avari Concord|3|0|3|"ShipDef += 1"|100|50|2|1|4|1.25
Skyborn|3|1|3|"SpyBonus += 2"|100|50|2|1|4|1.0
Lithic Union|4|0|4|"IndProd += 1.5"|0|100|1|0|6|0.75
Cryx Hive|5|0|5|"PopGrow += 1, Morale = 0"|125|25|2|2|1|0.75
Vorr Clans|6|0|6|"ShipAtk += 2"|100|75|2|1|3|0.75
Vorr Exiles|6|1|6|"ShipAtk += 1, ResProd += 0.25"|100|75|2|1|3|1.0
Nomad Fleet|7|0|7|"ShipDef += 2"|75|75|1|1|2|1.0
TableEnd
TableStart|RacePicks
ColumnHeadingsStart|Name|kUnicode|Type
RowHeadingsStart
1|Farming|PGFARM00|Radio
2|Industry|PGINDU00|Radio
3|Science|PGSCIE00|Radio
4|Specials|PGSPEC00|CheckBox
TableEnd
TableStart|Farming
ColumnHeadingsStart|Species|Race|Poor|Average|Good|Great
RowHeadingsStart
kUnicode|||POFARM01|POFARM02|POFARM03|POFARM04
kUnicodD|||POFARM01|POFARM02|POFARM03|POFARM04
Modifiers|||FoodProd += -0.5|None|FoodProd += 0.5|FoodProd += 1
Custom|||-3|0|3|6
Terran Accord|0|0|-3|R|3|6
Free Colonies|0|1|-3|R|3|6
Saur Dominion|1|0|-3|R|3|6
Ssith Brood|1|1|-3|R|3|6
Mycon Bloom|2|0|X|-2|R|4
Avari Concord|3|0|-3|R|3|6
Skyborn|3|1|-3|R|3|6
Lithic Union|4|0|R|X|X|X
Cryx Hive|5|0|-3|R|3|6
Vorr Clans|6|0|-3|R|3|6
Vorr Exiles|6|1|-3|R|3|6
Nomad Fleet|7|0|-3|R|3|X
TableEnd
TableStart|Industry
ColumnHeadingsStart|Species|Race|Poor|Average|Good|Great
RowHeadingsStart
kUnicode|||POINDU01|POINDU02|POINDU03|POINDU04
Modifiers|||IndProd += -0.5|None|IndProd += 0.5|IndProd += 1
Terran Accord|0|0|-3|R|3|6
Free Colonies|0|1|-3|R|3|6
Saur Dominion|1|0|-3|R|3|6
Ssith Brood|1|1|-3|R|3|6
Mycon Bloom|2|0|-3|R|3|6
Avari Concord|3|0|-3|R|3|6
Skyborn|3|1|-3|R|3|6
Lithic Union|4|0|-3|-1|R|4
Cryx Hive|5|0|-3|R|3|6
Vorr Clans|6|0|-3|R|3|6
Vorr Exiles|6|1|-3|R|3|6
Nomad Fleet|7|0|-3|R|3|6
TableEnd
TableStart|Science
ColumnHeadingsStart|Species|Race|Poor|Average|Good
RowHeadingsStart
kUnicode|||POSCIE01|POSCIE02|POSCIE03
Modifiers|||ResProd += -0.5|None|ResProd += 0.5
Terran Accord|0|0|-3|R|3
Free Colonies|0|1|-2|-1|R
Saur Dominion|1|0|-3|R|3
Ssith Brood|1|1|-3|R|3
Mycon Bloom|2|0|-3|R|3
Avari Concord|3|0|-3|R|3
Skyborn|3|1|-3|R|3
Lithic Union|4|0|-3|R|3
Cryx Hive|5|0|-3|R|3
Vorr Clans|6|0|-3|R|3
Vorr Exiles|6|1|-3|R|3
Nomad Fleet|7|0|-3|R|3
TableEnd
TableStart|Specials
ColumnHeadingsStart|Species|Race|Aquatic|Subterranean|Telepathic|Lucky|Tolerant|Cybernetic
RowHeadingsStart
kUnicode|||POSPEC01|POSPEC02|POSPEC03|POSPEC04|POSPEC05|POSPEC06
Modifiers|||FoodProd += 0.5|PopGrow += 0.25|SpyBonus = 5|Morale += 1|None|IndProd += 0.5, FoodProd += -0.5
Terran Accord|0|0|5|4|X|3|6|4||
Free Colonies|0|1|5|4|X|3|6|4
Saur Dominion|1|0|R|4|X|3|6|4
Ssith Brood|1|1|R|4|X|3|6|4
Mycon Bloom|2|0|5|R|X|3|R|X
Avari Concord|3|0|5|4|R|3|6|4
Skyborn|3|1|5|4|R|3|6|4
Lithic Union|4|0|X|R|X|3|R|4
Cryx Hive|5|0|5|R|4|3|6|X
Vorr Clans|6|0|5|4|X|R|6|4
Vorr Exiles|6|1|5|4|X|R|6|4
Nomad Fleet|7|0|5|X|X|3|6|R
TableEnd
)";

// Ship weapons: one row per weapon, found by the weapon technology's "InfoWeap" = Weapon#.
constexpr std::string_view kWeaponsTable = R"(TableStart|ShipWeapons
ColumnHeadingsStart|FireDlay|Multfire|NearDamg|FarDamag|DmgDisSt|DmgDisEn|DmgDelta|MaxAccry|AccDisSt|AccDisEn|SystCost|Unispace|ShldPen|ArmrPier|Weapon#
RowHeadingsStart
Laser Cannon|2.0|1|12|6|100|600|-0.01|0.85|100|700|25|10|0|0|1
Mass Driver|3.0|1|18|12|50|500|-0.0125|0.75|50|600|20|12|0|0.25|2
Fusion Beam|2.5|1|30|10|100|450|-0.05|0.9|100|500|60|18|0.25|0|3
Plasma Lance|4.0|2|45|20|80|400|-0.0625|0.8|80|450|90|25|0.5|0.5|4
Point Defence|0.5|4|4|2|10|200|-0.01|0.95|10|250|10|4|0|0|5
TableEnd
)";

// Missile warheads, found by the warhead technology's stored name.
constexpr std::string_view kMissileInfo = R"(TableStart|Missiles
ColumnHeadingsStart|FireDlay|Multfire|NearDamg|FarDamag|DmgDisSt|DmgDisEn|DmgDelta|MaxAccry|AccDisSt|AccDisEn|SystCost|Unispace|ShldPen|ArmrPier
RowHeadingsStart
Nuclear Warhead|8.0|1|60|60|0|1500|0|0.7|0|1500|40|20|0|0
Antimatter Warhead|8.0|1|120|120|0|1800|0|0.75|0|1800|90|25|0.25|0
TableEnd
)";

// Fighter weapons, found by the fighter weapon technology's stored name.
constexpr std::string_view kFighterWeapons = R"(TableStart|Fighters
ColumnHeadingsStart|FireDlay|Multfire|NearDamg|FarDamag|DmgDisSt|DmgDisEn|DmgDelta|MaxAccry|AccDisSt|AccDisEn|SystCost|Unispace|ShldPen|ArmrPier
RowHeadingsStart
Fighter Laser|1.5|1|5|3|20|200|-0.01|0.8|20|250|8|3|0|0
Fighter Torpedo|6.0|1|40|40|0|300|0|0.6|0|300|20|6|0.25|0.25
TableEnd
)";

// ---------------------------------------------------------------------------------------
// wStrings.qvd (written as UTF-16LE with byte-order mark and CR LF)
// ---------------------------------------------------------------------------------------

// Technology names by key.
constexpr std::string_view kWsTechnology = R"(; Technology names of the demo game
\*WPLASER1 Laser Cannon
\*WPMASDRV Mass Driver
\*WPFUSBEA Fusion Beam
\*WPPLASLN Plasma Lance
\*WPPNTDEF Point Defence
\*MNTSTAND Standard Mount
\*MNTHEAVY Heavy Mount
\*MNTSPINL Spinal Mount
\*WMAUTOFR Auto Fire
\*WMARMPRC Armor Piercing
\*WMSHDPEN Shield Piercing
\*WMRANGED Long Range
\*HULLFRIG Frigate Hull
\*HULLDEST Destroyer Hull
\*HULLCRUI Cruiser Hull
\*HULLBATT Battleship Hull
\*ARMTITAN Titanium Armor
\*ARMNEUTR Neutronium Armor
\*SHDCLS01 Class I Shield
\*SHDCLS02 Class II Shield
\*ENGNUCLR Nuclear Drive
\*ENGFUSIO Fusion Drive
\*MSLNUKE1 Nuclear Warhead
\*MSLANTI1 Antimatter Warhead
\*MSLCHAS1 Missile Chassis
\*FTRINTER Interceptor Chassis
\*FTRLASER Fighter Laser
\*FTRTORPD Fighter Torpedo
\*SPSCANNR Deep Scanner
\*SPCLOAK1 Cloaking Device
)";

// Species names (the "\!RACE_" block, one species per line in species order) and each
// species' race names (a "\!SPECS0" block whose last digit is the species).
constexpr std::string_view kWsUIElem = R"(; Interface texts of the demo game
\*UI_TITLE Quorvane 3
\*UI_OKBTN OK
\*UI_CANCL Cancel

\!RACE_LST
  Humanoid
  Saurian
  Mycon
  Avarian
  Lithoid
  Cryxian
  Vorr
  Nomad
  Ancient

\!SPECS00
  Terran Accord
  Free Colonies

\!SPECS01
  Saur Dominion
  Ssith Brood

\!SPECS02
  Mycon Bloom

\!SPECS03
  Avari Concord
  Skyborn

\!SPECS04
  Lithic Union

\!SPECS05
  Cryx Hive

\!SPECS06
  Vorr Clans
  Vorr Exiles

\!SPECS07
  Nomad Fleet

\!SPECS08
  Ancient Guard
)";

// Planet enumerations: lists by name.
constexpr std::string_view kWsEnumsPlanetary = R"(; Planet attribute names of the demo game
\!BIODV
  Sterile
  Sparse
  Moderate
  Rich
  Teeming

\!PLFRT
  None
  Barren
  Meagre
  Poor
  Modest
  Fair
  Good
  Fertile
  Abundant
  Bountiful

\!PlGrv
  Very Low
  Low
  Normal
  High
  Crushing

\!TRTYP
  Ocean
  Plains
  Forest
  Desert
  Tundra
  Mountains
  Swamp
  Volcanic
  Ice
  Crater

\!MINER
  Depleted
  Poor
  Average
  Rich
  Motherlode

\!PLHAB
  Unrated
  Ideal
  Excellent
  Good
  Fair
  Marginal
  Poor
  Harsh
  Deadly
)";

// Planet screen texts; the "\*ECO" entries name the ecosystems (ecosystem + 2 = position).
constexpr std::string_view kWsPlanetScreen = R"(; Planet screen texts of the demo game
\*PS_TITLE Planet
\*ECOSYS00 Dead
\*ECOSYS01 Blighted
\*ECOSYS02 Barren
\*ECOSYS03 Sparse
\*ECOSYS04 Temperate
\*ECOSYS05 Lush
\*ECOSYS06 Verdant
\*PS_POPUL Population
)";

// Race pick descriptions (groups, then options) up to the first entry with RACE in it; the
// stock race texts follow.
constexpr std::string_view kWsRaceDesc = R"(; Race pick descriptions of the demo game
\*PGFARM00 Farming skill of the species
\*POFARM01 Poor farmers
\*POFARM02 Average farmers
\*POFARM03 Good farmers
\*POFARM04 Great farmers
\*PGINDU00 Industrial skill
\*POINDU01 Poor industry
\*POINDU02 Average industry
\*POINDU03 Good industry
\*POINDU04 Great industry
\*PGSCIE00 Scientific skill
\*POSCIE01 Poor scientists
\*POSCIE02 Average scientists
\*POSCIE03 Good scientists
\*PGSPEC00 Special abilities
\*POSPEC01 Aquatic
\*POSPEC02 Subterranean
\*POSPEC03 Telepathic
\*POSPEC04 Lucky
\*POSPEC05 Tolerant
\*POSPEC06 Cybernetic
\*RACE0000 The Terran Accord: a careful, balanced people.
\*RACE0001 The Free Colonies: traders and tinkerers.
\*RACE1000 The Saur Dominion: fierce and proud.
\*RACE2000 The Mycon Bloom: a patient fungal mind.
)";

// Member names mix letter case in both folder and extension, for example "SpreadSheets/",
// "spreadsheets/" and ".TXT", so anything that finds a member by name must ignore case. Columns
// are read by heading, so each weapon table may list them in its own order. Only the ship weapon
// table has Weapon#. The false flag keeps these members as 8-bit text with tabs and CR LF.
const std::vector<DemoMember> kSpreadsheets = {
    {"Spreadsheets/PLAYERCOLORS.txt", kPlayerColors, false},
    {"SpreadSheets/RaceModifiers.txt", kRaceModifiers, false},
    {"spreadsheets/Habitability.TXT", kHabitability, false},
    {"Spreadsheets/weaponstable.txt", kWeaponsTable, false},
    {"Spreadsheets/missileinfo.TXT", kMissileInfo, false},
    {"Spreadsheets/FighterWeapons.txt", kFighterWeapons, false},
};

// The true flag sends each of these members through Utf16Text. Their names mix letter case like
// the spreadsheet members' names do.
const std::vector<DemoMember> kStrings = {
    {"wStrings/WSTECHNOLOGY.TXT", kWsTechnology, true},
    {"WSTRINGS/wsUiElem.txt", kWsUIElem, true},
    {"wstrings/wsenumsplanetary.txt", kWsEnumsPlanetary, true},
    {"wStrings/WsPlanetScreen.txt", kWsPlanetScreen, true},
    {"wStrings/wsRACEDESC.txt", kWsRaceDesc, true},
};

// Keeps list order and uses each DemoMember name unchanged as the zip member name.
std::vector<ZipMember> Members(const std::vector<DemoMember>& demo) {
  std::vector<ZipMember> out;
  for (const auto& m : demo) out.push_back({std::string(m.name), DemoMemberBytes(m)});
  return out;
}

}  // namespace

// Both functions return the static lists, so the references stay valid for the whole run.
const std::vector<DemoMember>& DemoSpreadsheetMembers() { return kSpreadsheets; }
const std::vector<DemoMember>& DemoStringMembers() { return kStrings; }

// Wide members are converted as a whole; narrow members are copied character by character.
std::string DemoMemberBytes(const DemoMember& member) {
  // The '|'-to-tab mapping below never runs for wide members, and none of the string texts
  // contains a '|'.
  if (member.wide) return Utf16Text(member.text);
  std::string out;
  for (char c : member.text) {
    // Every '|' becomes a tab, so a narrow member can never contain a literal '|'.
    if (c == '|') {
      out.push_back('\t');
    } else {
      // Puts a CR before each LF: "Bolt|1\n" becomes "Bolt\t1\r\n". The texts hold no CR of their
      // own and each ends with a newline, so the bytes end in CR LF, which DemoWeaponRows strips
      // again line by line.
      if (c == '\n') out.push_back('\r');
      out.push_back(c);
    }
  }
  return out;
}

// Writes each archive at its fixed path under installFolder; WriteDemo passes folder/game as
// installFolder.
void WriteDemoGameData(const std::string& installFolder) {
  const std::filesystem::path root(installFolder);
  WriteZip((root / kDemoSpreadsheetsPath).string(), Members(kSpreadsheets));
  WriteZip((root / kDemoWStringsPath).string(), Members(kStrings));
}

}  // namespace q3::test
