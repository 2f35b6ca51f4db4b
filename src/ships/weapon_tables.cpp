/*
 * Turns spreadsheet rows into WeaponRow records by matching their column headings, ignoring case,
 * against a fixed table of member pointers. It also loads one weapon kind's rows from a game
 * archive. LoadWeaponRows gets the member name from WeaponTableMember and opens it in the archive
 * at the given path. If that fails it reports through the sink; otherwise WeaponRowsOf converts
 * every row of every table. WeaponTablePaths::For and WeaponTableMember map only the Weapon,
 * Fighter and Missile kinds and give empty results for the rest.
 */
#include "ships/weapon_tables.h"

#include <variant>

namespace q3 {

namespace {

// A heading and the WeaponRow field it fills; the variant's alternative decides whether the cell
// is read with CellReal or CellInt.
struct Column {
  std::string_view heading;
  std::variant<double WeaponRow::*, int WeaponRow::*> field;
};

// multiFire and weaponNumber are int fields, so their entries hold the int alternative; all other
// entries are doubles.
constexpr Column kColumns[] = {
    {"FireDlay", &WeaponRow::fireDelay},
    {"Multfire", &WeaponRow::multiFire},
    {"NearDamg", &WeaponRow::nearDamage},
    {"FarDamag", &WeaponRow::farDamage},
    {"DmgDisSt", &WeaponRow::damageStart},
    {"DmgDisEn", &WeaponRow::damageEnd},
    {"DmgDelta", &WeaponRow::damageDelta},
    {"MaxAccry", &WeaponRow::maxAccuracy},
    {"AccDisSt", &WeaponRow::accuracyStart},
    {"AccDisEn", &WeaponRow::accuracyEnd},
    {"SystCost", &WeaponRow::cost},
    {"Unispace", &WeaponRow::space},
    {"ShldPen", &WeaponRow::shieldPenetration},
    {"ArmrPier", &WeaponRow::armorPiercing},
    {"Weapon#", &WeaponRow::weaponNumber},
};

}  // namespace

WeaponRow MakeWeaponRow(const SpreadsheetRow& row) {
  WeaponRow r;
  r.name = Cell(row, 0);
  const Headings& headings = *row.headings;
  // Cell 0 is the row name, so matching starts at 1, and it stops at the shorter of cells and
  // headings. A heading that matches no entry is skipped; a repeated heading writes the same field
  // again, so the last one counts.
  for (std::size_t i = 1; i < row.cells.size() && i < headings.size(); ++i) {
    for (const auto& column : kColumns) {
      if (!EqualsIgnoringCase(headings[i], column.heading)) continue;
      // get_if yields null when the entry holds the int alternative, and then the else branch
      // reads an integer.
      if (const auto* real = std::get_if<double WeaponRow::*>(&column.field))
        r.*(*real) = CellReal(row.cells[i]);
      else
        r.*std::get<int WeaponRow::*>(column.field) = CellInt(row.cells[i]);
    }
  }
  return r;
}

std::vector<WeaponRow> WeaponRowsOf(const std::vector<SpreadsheetTable>& tables) {
  std::vector<WeaponRow> rows;
  for (const auto& table : tables)
    for (const auto& row : table.rows) rows.push_back(MakeWeaponRow(row));
  return rows;
}

std::string_view WeaponTableMember(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Weapon:
      return kWeaponsTableMember;
    case ComponentKind::Fighter:
      return kFighterWeaponsMember;
    case ComponentKind::Missile:
      return kMissileInfoMember;
    default:
      return {};
  }
}

const std::string& WeaponTablePaths::For(ComponentKind kind) const {
  // A function-local static gives kinds without a table an empty string whose reference stays
  // valid after the call returns.
  static const std::string none;
  switch (kind) {
    case ComponentKind::Weapon:
      return weapons;
    case ComponentKind::Fighter:
      return fighters;
    case ComponentKind::Missile:
      return missiles;
    default:
      return none;
  }
}

std::optional<std::vector<WeaponRow>> LoadWeaponRows(ComponentKind kind, const std::string& archivePath,
                                                     MessageSink& sink) {
  GameArchive archive(archivePath);
  // For a non-weapon kind the member is empty, and the check below then reports the same failure
  // text naming the archive path.
  const std::string_view member = WeaponTableMember(kind);
  // An archive without the member has no rows to offer either: the same report, since the
  // dialog cannot compute anything without them.
  if (archive.Failed() || member.empty() || archive.OpenMember(std::string(member)) != 0) {
    sink.Report("Unable to load " + archivePath + std::string(kWeaponTableFailureEnding));
    return std::nullopt;
  }
  // Every row of every table that LoadAll returns is converted, tables in order, with nothing
  // filtered.
  return WeaponRowsOf(LoadAll(archive));
}

}  // namespace q3
