#pragma once
// The game's weapon tables: the base statistics of ship weapons, fighter weapons and missile
// warheads, one row per weapon, read by column heading.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/spreadsheet_table.h"
#include "platform/messages.h"
#include "save/components.h"

namespace q3 {

inline constexpr std::string_view kWeaponsTableMember = "Spreadsheets/WeaponsTable.txt";
inline constexpr std::string_view kFighterWeaponsMember = "Spreadsheets/fighterweapons.txt";
inline constexpr std::string_view kMissileInfoMember = "Spreadsheets/MissileInfo.txt";
inline constexpr std::string_view kWeaponTableFailureEnding = " file\n\nCheck Edit->Settings from the main menu";

struct WeaponRow {
  std::string name;  // the row heading
  double fireDelay = 0;
  int multiFire = 0;
  double nearDamage = 0, farDamage = 0;
  double damageStart = 0, damageEnd = 0, damageDelta = 0;
  double maxAccuracy = 0, accuracyStart = 0, accuracyEnd = 0;
  double cost = 0, space = 0;
  double shieldPenetration = 0, armorPiercing = 0;
  int weaponNumber = 0;  // "Weapon#", the ship weapon table's key
};

// A row from the columns its headings name (ignoring case); a column that repeats is read
// each time and the last one counts; a missing column leaves 0.
WeaponRow MakeWeaponRow(const SpreadsheetRow& row);
// Every data row of every table, tables in file order.
std::vector<WeaponRow> WeaponRowsOf(const std::vector<SpreadsheetTable>& tables);

// The archives the three tables are read from (the configured reference-file slots).
struct WeaponTablePaths {
  std::string weapons, fighters, missiles;
  // The path of the kind's table; empty for the other kinds.
  const std::string& For(ComponentKind kind) const;
};

// The member a weapon-type kind reads its rows from ("ShWepSys", "FtrChass", "TAMISRAK");
// empty for the other kinds.
std::string_view WeaponTableMember(ComponentKind kind);

// Opens archivePath and reads the kind's member. When the archive or its member cannot be
// opened, reports "Unable to load " + archivePath + " file\n\nCheck Edit->Settings from the
// main menu" and returns none.
std::optional<std::vector<WeaponRow>> LoadWeaponRows(ComponentKind kind, const std::string& archivePath,
                                                     MessageSink& sink);

}  // namespace q3
