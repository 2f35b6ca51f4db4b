/*
 * Connects each component kind to the ship editor. A fixed table gives each kind its "Add
 * Component" text and the factory of its dialog form, and lookups search that table by kind or by
 * text or key. Control lists are split into name=value pairs and set on a form, lists before
 * numbers. The Components line and the six Details rows are formatted from a component's count,
 * unit values and per-kind fields, with technology names taken from the catalogue.
 */
#include "ships/component_kinds.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "gamedata/spreadsheet_table.h"
#include "ships/component_edit.h"
#include "ships/tech_list.h"
#include "ships/weapon_kinds.h"

namespace q3 {

namespace {

// "Add Component" in its order.
constexpr std::array<ComponentKindInfo, 8> kKinds = {{
    {ComponentKind::Weapon, "Weapons", &MakeWeaponsForm},
    {ComponentKind::Fighter, "Fighters", &MakeFightersForm},
    {ComponentKind::Missile, "Missiles", &MakeMissilesForm},
    {ComponentKind::Shield, "Shields", &MakeShieldsForm},
    {ComponentKind::Engine, "System Engines", &MakeSystemEngineForm},
    {ComponentKind::WarpEngine, "Warp Engines", &MakeWarpEngineForm},
    {ComponentKind::Items, "Ship Specials", &MakeShipItemsForm},
    {ComponentKind::Item, "Cloaks", &MakeShipItemForm},
}};

// snprintf cuts longer output to fit the 128-byte buffer, so a result never exceeds 127
// characters.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

// The span views the static table, so it never dangles.
std::span<const ComponentKindInfo> AddComponentChoices() { return kKinds; }

// The empty kind has no row, so it gets null.
const ComponentKindInfo* FindKindInfo(ComponentKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// Matches a row's "Add Component" text or its kind's key, each ignoring case; the first matching
// row in table order wins.
const ComponentKindInfo* FindKindChoice(std::string_view textOrKey) {
  for (const auto& k : kKinds)
    if (EqualsIgnoringCase(k.addText, textOrKey) ||
        EqualsIgnoringCase(kComponentKindKeys[std::size_t(k.kind)], textOrKey))
      return &k;
  return nullptr;
}

std::unique_ptr<ComponentForm> MakeForm(Component& component, ShipDesign& design, const TechTable& techs) {
  const ComponentKindInfo* info = FindKindInfo(component.Kind());
  // The factory itself also returns null when the component's dynamic type does not match its
  // kind.
  if (!info || !info->makeForm) return nullptr;
  return info->makeForm(component, design, techs);
}

// Splits at each comma, then each piece at its first '='. "engine=K1,speed=50" gives two pairs,
// and "a=b=c" gives name a with value "b=c". A piece without '=' or with an empty name refuses the
// whole list. Empty input gives an empty list, and a trailing comma is accepted.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseControls(std::string_view controls) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!controls.empty()) {
    const auto comma = controls.find(',');
    const std::string_view pair = controls.substr(0, comma);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    pairs.emplace_back(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
    if (comma == std::string_view::npos) break;
    controls.remove_prefix(comma + 1);
  }
  return pairs;
}

std::optional<std::string> ApplyControls(ComponentForm& form,
                                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Because choosing an engine resets the speed, "speed=50,engine=K" still ends with speed 50. The
  // first refused pair stops the run, and the pairs before it stay set.
  for (const bool numbers : {false, true})
    for (const auto& [name, value] : pairs)
      if (form.IsNumber(name) == numbers)
        if (auto error = form.Set(name, value)) return error;
  return std::nullopt;
}

GameText ComponentLine(const Component& component, const TechTable& techs) {
  // "%.2u" pads the count to at least two digits: count 5 gives "05 " before the name, and 123
  // gives "123 ".
  return GameText::FromBytes(Format("%.2u ", unsigned(component.count)) + TechName(techs, component.techKey).Bytes());
}

DetailRows ComponentDetails(const Component& c, const TechTable& techs) {
  DetailRows rows{};
  if (c.Kind() == ComponentKind::Empty) return rows;
  // Cost and space cover all units: count 3 at a unit cost of 12.5 shows "37.50".
  rows[0] = {"Cost:", GameText::FromBytes(Format("%.2f", c.count * c.unitCost))};
  rows[1] = {"Space Used:", GameText::FromBytes(Format("%.2f", c.count * c.unitSpace))};
  switch (c.Kind()) {
    case ComponentKind::WarpEngine:
      rows[2] = {"Speed:",
                 GameText::FromBytes(Format("%.0f LY/s", static_cast<const WarpEngineComponent&>(c).warpSpeed))};
      break;
    case ComponentKind::Engine:
      rows[2] = {"Speed:", GameText::FromBytes(Format("%.0f Gm/s", static_cast<const EngineComponent&>(c).speed))};
      break;
    case ComponentKind::Weapon: {
      const auto& w = static_cast<const WeaponComponent&>(c);
      rows[2] = {"Mount:", TechName(techs, w.mountKey)};
      // Damage is multiplied by the count, while range is per unit.
      rows[3] = {"Max Damage:", GameText::FromBytes(Format("%.0f", c.count * w.values[3]))};  // NearDamg
      rows[4] = {"Max Range:", GameText::FromBytes(Format("%.0f", w.values[2]))};             // AccDisEn
      rows[5] = {"Recharge:", GameText::FromBytes(Format("%.2f", w.fireDelay))};
      break;
    }
    case ComponentKind::Shield: {
      const auto& s = static_cast<const ShieldComponent&>(c);
      rows[2] = {"Generator Size:", TechName(techs, s.generatorSizeKey)};
      rows[3] = {"Shield Strength:", GameText::FromBytes(Format("%.0f", s.strength))};
      rows[4] = {"Recharge Rate:", GameText::FromBytes(Format("%.0f", s.recharge))};
      break;
    }
    case ComponentKind::Fighter: {
      const auto& f = static_cast<const FighterComponent&>(c);
      rows[2] = {"Max Damage:",
                 GameText::FromBytes(Format("%.0f", c.count * f.weapon.values[4]))};  // the profile's NearDamg
      rows[3] = {"Weapon:", TechName(techs, f.weapon.techKey)};
      rows[4] = {"Recharge:", GameText::FromBytes(Format("%.2f", f.recharge))};
      break;
    }
    case ComponentKind::Missile: {
      const auto& m = static_cast<const MissileComponent&>(c);
      rows[2] = {"Max Damage:", GameText::FromBytes(Format("%.0f", c.count * m.warhead.values[4]))};
      rows[3] = {"Chassis Type:", TechName(techs, m.chassis.chassisKey)};
      rows[4] = {"Rack Size:", GameText::FromBytes(Format("%u", unsigned(m.rackSize)))};
      rows[5] = {"Recharge:", GameText::FromBytes(Format("%.2f", m.chassis.values[3]))};
      break;
    }
    // Ship Specials and Cloaks show only the cost and space rows.
    default:
      break;
  }
  return rows;
}

std::unique_ptr<Component> NewComponent(ComponentKind kind) { return MakeComponent(kind); }

}  // namespace q3
