#pragma once
// The editing rules of the three weapon-type components: ship weapons ("ShWepSys"), fighters
// ("FtrChass") and missiles ("TAMISRAK"). Each takes its base statistics from a weapon table
// row and transforms them by the chosen technologies' attributes. The Apply functions work on
// plain choices; the forms are the dialogs without widgets and plug into the kind table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "save/ship_design.h"
#include "ships/component_kinds.h"
#include "ships/tech_list.h"
#include "ships/weapon_tables.h"

namespace q3 {

inline constexpr std::size_t kModifierBoxes = 8;
inline constexpr std::uint32_t kMaxWeaponCount = 10000;  // where the count spin buttons stop

// A count typed into a number edit: its leading integer; 0 for no digits or a negative number
// (a negative count would wrap into billions of units).
std::uint32_t CountFromText(std::string_view text);

// ---- Apply on plain choices (record indices into the TechTable; -1 for none) ----

struct WeaponChoices {
  int weapon = -1;
  int mount = -1;  // none: no mount operations and an empty mount key
  std::uint32_t count = 1;
  std::vector<int> modifiers;  // the checked boxes' records, in box order
};

// OK of "Weapons": the first row whose weapon number equals the weapon's "InfoWeap" is
// copied, then the mount's and the modifiers' attributes are applied. False, with the
// component and the totals untouched, when there is no weapon or no such row.
bool ApplyWeapon(WeaponComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                 const WeaponChoices& choices);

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

// OK of "Fighters" and "Missiles": the row is the first whose name equals the weapon
// record's stored name ignoring case. False, with the component and the totals untouched,
// when the weapon or the chassis is missing or no row matches.
bool ApplyFighter(FighterComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices);
bool ApplyMissile(MissileComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices);

// ---- what the dialogs show beyond their controls ----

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

// The lines a dialog shows below its controls (label, value); for no statistics one line
// saying that OK keeps the component as it is.
struct PreviewLine {
  std::string label, value;
};
std::vector<PreviewLine> PreviewLines(const std::optional<WeaponStats>& stats);

// ---- the dialogs' forms ----

struct ModifierBox {
  int record = -1;  // the technology it stands for; -1: the box is hidden
  bool checked = false;
};

// The common part of the three forms: the weapon table. A form is made without it (the kind
// table's factories know no archive paths); whoever opens the dialog loads it first with
// LoadWeaponTable. Without rows Ok applies nothing.
class WeaponTableForm : public ComponentForm {
 public:
  explicit WeaponTableForm(ComponentKind kind) : kind_(kind) {}
  ComponentKind TableKind() const { return kind_; }
  void SetRows(std::vector<WeaponRow> rows) { rows_ = std::move(rows); }
  const std::vector<WeaponRow>& Rows() const { return rows_; }
  // The statistics OK would store, leaving the component and the design alone; none when OK
  // would change nothing.
  virtual std::optional<WeaponStats> Preview() const = 0;

 protected:
  std::vector<WeaponRow> rows_;

 private:
  ComponentKind kind_;
};

// Opening a weapon-type dialog: reads the weapon table of the form's kind from its archive.
// False after reporting "Unable to load " + path + " file\n\nCheck Edit->Settings from the
// main menu" (the dialog then ends with 1023, the component unchanged). True at once for the
// forms of other kinds.
bool LoadWeaponTable(ComponentForm& form, const WeaponTablePaths& paths, MessageSink& sink);

// "Weapons": weapon=KEY, mount=KEY, number=N, modifiers=KEY+KEY... (the boxes to check; an
// empty value checks none).
class WeaponsForm : public WeaponTableForm {
 public:
  WeaponsForm(WeaponComponent& c, ShipDesign& d, const TechTable& techs);
  std::optional<std::string> Set(std::string_view name, std::string_view value) override;
  // The modifier boxes depend on the weapon, so a control list sets them after the lists, as numbers.
  bool IsNumber(std::string_view name) const override { return name == "number" || name == "modifiers"; }
  bool Ok() override;
  std::optional<WeaponStats> Preview() const override;

  // "Weapon" selection change: the boxes show the new weapon's modifiers, all unchecked.
  void SelectWeapon(int position);
  WeaponChoices Choices() const;

  TechList weapons, mounts;
  std::uint32_t number = 1;
  std::array<ModifierBox, kModifierBoxes> boxes{};

 private:
  void RefreshBoxes();
  WeaponComponent& c_;
  ShipDesign& d_;
  const TechTable& techs_;
};

// "Fighters": weapon=KEY, chassis=KEY, number=N, modifier=0|1, armor=KEY|none, shields=KEY|none.
// "Missiles": warhead=KEY, chassis=KEY, racks=N, rack-size=N, modifier, armor, shields.
class CarriedForm : public WeaponTableForm {
 public:
  CarriedForm(FighterComponent& c, ShipDesign& d, const TechTable& techs);
  CarriedForm(MissileComponent& c, ShipDesign& d, const TechTable& techs);
  std::optional<std::string> Set(std::string_view name, std::string_view value) override;
  bool IsNumber(std::string_view name) const override;
  bool Ok() override;
  std::optional<WeaponStats> Preview() const override;

  bool IsMissile() const { return missile_ != nullptr; }
  void SelectWeapon(int position);  // box 1 follows the weapon, unchecked
  // Boxes 2 and 3 enable "Armor" and "Shields"; checking selects a list's first entry when it
  // has none. A box with no option behind it stays unchecked.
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
  std::optional<std::string> SetOption(std::string_view name, std::string_view value, bool armorBox);
  FighterComponent* fighter_ = nullptr;
  MissileComponent* missile_ = nullptr;
  ShipDesign& d_;
  const TechTable& techs_;
};

// The kind table's factories; null when the component is of another kind.
std::unique_ptr<ComponentForm> MakeWeaponsForm(Component& c, ShipDesign& d, const TechTable& techs);
std::unique_ptr<ComponentForm> MakeFightersForm(Component& c, ShipDesign& d, const TechTable& techs);
std::unique_ptr<ComponentForm> MakeMissilesForm(Component& c, ShipDesign& d, const TechTable& techs);

}  // namespace q3
