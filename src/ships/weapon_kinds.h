#pragma once
// The editing rules of the three weapon-type components: ship weapons ("ShWepSys"), fighters
// ("FtrChass") and missiles ("TAMISRAK"). Each takes its base statistics from a weapon table
// row and transforms them by the chosen technologies' attributes. The forms are the dialogs'
// state without widgets: they fill the lists, keep the selections and check boxes, and hand
// their choices to the Apply functions, which change the component and the design totals.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/technologies.h"
#include "ships/components.h"
#include "ships/weapon_tables.h"

namespace q3 {

// Indices of the design totals the components contribute to.
inline constexpr std::size_t kSpaceUsedTotal = 7;
inline constexpr std::size_t kTotalCostTotal = 8;

inline constexpr std::uint32_t kMaxWeaponCount = 10000;  // the dialogs' spin range ends here
inline constexpr std::size_t kModifierBoxes = 8;

// A count typed into a number edit: its leading integer; 0 for no digits or a negative number.
std::uint32_t CountFromText(std::string_view text);

// A technology drop-down list: TechTable indices in display order and the selected position.
struct TechList {
  std::vector<int> records;
  int selected = -1;  // position in records; -1: nothing selected

  int SelectedRecord() const { return selected < 0 ? -1 : records[std::size_t(selected)]; }
  // Selects the entry whose record key equals key ignoring case; false when none does.
  bool SelectKey(const TechTable& techs, std::string_view key);
  void SelectFirstIfNone() {
    if (selected < 0 && !records.empty()) selected = 0;
  }
};

// The records of a category (ignoring case) ordered by the value of their first attribute,
// ascending; a record goes before the first entry whose value is not smaller than its own, so
// among equal values later records come first. Nothing selected.
TechList FillByFirstAttribute(const TechTable& techs, std::string_view category);

// ---- ship weapons ----

struct WeaponChoices {
  int weapon = -1;  // TechTable index of the "Weapon" selection
  int mount = -1;   // of "Weapon Mount"; -1: no mount operations, empty mount key
  std::uint32_t count = 1;
  std::vector<int> modifiers;  // the checked boxes' records, in box order
};

// OK of "Weapons". The row is the first whose weapon number equals the weapon's "InfoWeap";
// it is copied, then the mount's and the modifiers' attributes are applied. False, with the
// component and the totals untouched, when there is no weapon or no such row.
bool ApplyWeapon(WeaponComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                 const WeaponChoices& choices);

struct ModifierBox {
  int record = -1;  // the modifier it stands for; -1: hidden
  bool checked = false;
};

class WeaponsForm {
 public:
  // Opening "Weapons" on a component: lists filled and selected from its keys, the check boxes
  // of its weapon shown and checked from its modifier keys.
  WeaponsForm(const WeaponComponent& c, const TechTable& techs);

  // "Weapon" selection change: the boxes show the new weapon's modifiers, all unchecked.
  void SelectWeapon(int position);
  WeaponChoices Choices() const;

  TechList weapons, mounts;
  std::uint32_t number = 1;
  std::array<ModifierBox, kModifierBoxes> boxes{};

 private:
  void RefreshBoxes();
  const TechTable& techs_;
};

// ---- fighters and missiles ----

struct CarriedChoices {
  int weapon = -1;             // fighter weapon or warhead
  int chassis = -1;            // fighter or missile chassis
  std::uint32_t count = 1;     // "Number" or "Missile Racks"
  std::uint32_t rackSize = 1;  // missiles only
  int modifier = -1;           // box 1's record when it is checked
  int armorOption = -1;        // box 2's record when it is checked ...
  int armor = -1;              // ... and the "Armor" selection
  int shieldOption = -1;       // box 3's record when it is checked ...
  int shield = -1;             // ... and the "Shields" selection
};

// OK of "Fighters" and "Missiles". The row is the first whose name equals the weapon record's
// stored name ignoring case. False, with the component and the totals untouched, when the
// weapon or the chassis is missing or no row matches.
bool ApplyFighter(FighterComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices);
bool ApplyMissile(MissileComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices);

// "Fighters" and "Missiles" without widgets.
class CarriedForm {
 public:
  CarriedForm(const FighterComponent& c, const TechTable& techs);
  CarriedForm(const MissileComponent& c, const TechTable& techs);

  bool IsMissile() const { return missile_; }
  void SelectWeapon(int position);  // box 1 follows the weapon, unchecked
  // Boxes 2 and 3 enable "Armor" and "Shields"; checking selects a list's first entry when it
  // has none.
  void SetArmorOption(bool checked);
  void SetShieldOption(bool checked);
  CarriedChoices Choices() const;

  TechList weapons, chassis, armor, shields;
  std::uint32_t number = 1;
  std::uint32_t rackSize = 1;  // missiles
  ModifierBox modifier, armorOption, shieldOption;

 private:
  void Init(const WeaponProfile& profile, std::string_view chassisKey, std::uint32_t count);
  void RefreshModifier();
  const TechTable& techs_;
  bool missile_;
};

// ---- what a dialog shows ----

// The statistics a component holds, per unit and for its whole count.
struct WeaponStats {
  double nearDamage = 0, farDamage = 0;
  double damageStart = 0, damageEnd = 0;
  double maxAccuracy = 0, accuracyStart = 0, accuracyEnd = 0;
  double fireDelay = 0, multiFire = 0;
  double unitCost = 0, unitSpace = 0;
  std::uint32_t count = 0;
  double TotalCost() const { return count * unitCost; }
  double TotalSpace() const { return count * unitSpace; }
};
WeaponStats StatsOf(const WeaponComponent& c);
WeaponStats StatsOf(const FighterComponent& c);
WeaponStats StatsOf(const MissileComponent& c);

// What OK would store, without touching the component or its design; none when OK would
// change nothing (no weapon, no chassis or no table row).
std::optional<WeaponStats> PreviewWeapon(const WeaponComponent& c, const TechTable& techs,
                                         const std::vector<WeaponRow>& rows, const WeaponChoices& choices);
std::optional<WeaponStats> PreviewFighter(const FighterComponent& c, const TechTable& techs,
                                          const std::vector<WeaponRow>& rows, const CarriedChoices& choices);
std::optional<WeaponStats> PreviewMissile(const MissileComponent& c, const TechTable& techs,
                                          const std::vector<WeaponRow>& rows, const CarriedChoices& choices);

}  // namespace q3
