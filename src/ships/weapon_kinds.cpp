#include "ships/weapon_kinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "save/ship_design.h"

namespace q3 {

namespace {

const TechRecord* At(const TechTable& techs, int index) {
  return index >= 0 && std::size_t(index) < techs.records.size() ? &techs.records[std::size_t(index)] : nullptr;
}

bool SameName(std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); }

// Attribute names are matched ignoring case by every rule of these dialogs.
const TechAttribute* Attr(const TechRecord& tech, std::string_view name) { return FindAttribute(tech, name, true); }

double AttrOr(const TechRecord* tech, std::string_view name, double fallback) {
  const TechAttribute* a = tech ? Attr(*tech, name) : nullptr;
  return a ? a->value : fallback;
}

// The integer part of a value, held inside int so that a garbled value cannot overflow it.
long long Truncate(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lo = double(std::numeric_limits<int>::min()), hi = double(std::numeric_limits<int>::max());
  return static_cast<long long>(std::clamp(std::trunc(v), lo, hi));
}

// "InfoWeap", "InfoFWpn", "InfoMisl": which weapon a modifier belongs to. 0 when absent.
long long InfoOf(const TechRecord* tech, std::string_view name) { return Truncate(AttrOr(tech, name, 0)); }

bool ListHolds(const std::vector<std::string>& keys, std::string_view key) {
  return std::any_of(keys.begin(), keys.end(), [key](const std::string& k) { return SameName(k, key); });
}

void RemoveContribution(const Component& c, ShipDesign& d) {
  d.totals[kSpaceUsedTotal] -= c.count * c.unitSpace;
  d.totals[kTotalCostTotal] -= c.count * c.unitCost;
}

void AddContribution(const Component& c, ShipDesign& d) {
  d.totals[kSpaceUsedTotal] += c.count * c.unitSpace;
  d.totals[kTotalCostTotal] += c.count * c.unitCost;
}

void CopyTechFields(Component& c, const TechRecord& t) {
  c.category = t.category;
  c.firstTag = t.firstTag;
  c.techKey = t.key;
  c.secondTag = t.secondTag;
  c.techNumber = t.number;
}

// ---- ship weapons ----

// The statistic a mount or modifier attribute changes; null for names it does not touch.
double* WeaponStatistic(WeaponComponent& c, std::string_view name) {
  struct Target {
    std::string_view name;
    int value;  // index into values; -1: fire delay, -2: unit cost, -3: unit space
  };
  static constexpr Target kTargets[] = {
      {"FireDlay", -1}, {"NearDamg", 3}, {"FarDamag", 4}, {"DmgDisSt", 5}, {"DmgDisEn", 6},
      {"DmgDelta", 7},  {"MaxAccry", 0}, {"AccDisSt", 1}, {"AccDisEn", 2}, {"SystCost", -2},
      {"UniSpace", -3}, {" ShldPen", 9}, {"ArmrPier", 8},
  };
  for (const auto& t : kTargets) {
    if (!SameName(t.name, name)) continue;
    switch (t.value) {
      case -1:
        return &c.fireDelay;
      case -2:
        return &c.unitCost;
      case -3:
        return &c.unitSpace;
      default:
        return &c.values[std::size_t(t.value)];
    }
  }
  return nullptr;
}

void ApplyWeaponAttributes(WeaponComponent& c, const TechRecord& t) {
  for (const auto& a : t.attributes) {
    if (SameName(a.name, "MultFire")) {
      // Stored as one byte: the low byte of the truncated product.
      c.multiFire = std::uint8_t(Truncate(double(c.multiFire) * a.value));
    } else if (double* s = WeaponStatistic(c, a.name)) {
      *s = ApplyOperator(*s, a.value, a.op);
    }
  }
}

// ---- fighters and missiles ----

struct CarriedKind {
  std::string_view weapons, chassis, modifiers, info, options;
};
constexpr CarriedKind kFighterKind{"FtrWeapn", "FtrChass", "FtrWpMod", "InfoFWpn", "FtrChOpt"};
constexpr CarriedKind kMissileKind{"Warheads", "MslChass", "WarhdMod", "InfoMisl", "MslChOpt"};

// Profile value positions (values) and defence positions.
enum : std::size_t {
  kPSpace = 0,
  kPMaxAcc,
  kPAccStart,
  kPAccEnd,
  kPNear,
  kPFar,
  kPDmgStart,
  kPDmgEnd,
  kPDelta,
  kPPier,
  kPShldPen,
  kPKept,
  kPMultiFire,
  kPFireDelay
};
enum : std::size_t { kDArmor = 0, kDDeflect, kDStop, kDStrength, kDRecharge };

std::optional<std::size_t> RowNamed(const std::vector<WeaponRow>& rows, std::string_view name) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (SameName(rows[i].name, name)) return i;
  return std::nullopt;
}

void FillProfile(WeaponProfile& p, const TechRecord& w, const WeaponRow& r) {
  p.category = w.category;
  p.firstTag = w.firstTag;
  p.techKey = w.key;
  p.secondTag = w.secondTag;
  p.techNumber = w.number;
  p.cost = r.cost;
  p.values[kPSpace] = r.space;
  p.values[kPMaxAcc] = r.maxAccuracy;
  p.values[kPAccStart] = r.accuracyStart;
  p.values[kPAccEnd] = r.accuracyEnd;
  p.values[kPNear] = r.nearDamage;
  p.values[kPFar] = r.farDamage;
  p.values[kPDmgStart] = r.damageStart;
  p.values[kPDmgEnd] = r.damageEnd;
  p.values[kPDelta] = r.damageDelta;
  p.values[kPPier] = r.armorPiercing;
  p.values[kPShldPen] = r.shieldPenetration;
  p.values[kPMultiFire] = r.multiFire;
  p.values[kPFireDelay] = r.fireDelay;
  p.modifiers1.clear();
  p.modifiers2.clear();
}

// Box 1: the modifier's attributes multiply the profile.
void ApplyProfileModifier(WeaponProfile& p, const TechRecord* modifier, bool withMultiFire) {
  if (!modifier) return;
  for (const auto& a : modifier->attributes) {
    if (SameName(a.name, "SystCost"))
      p.cost *= a.value;
    else if (SameName(a.name, "UniSpace"))
      p.values[kPSpace] *= a.value;
    else if (SameName(a.name, "ArmrPier"))
      p.values[kPPier] *= a.value;
    else if (withMultiFire && SameName(a.name, "MultFire"))
      p.values[kPMultiFire] *= a.value;
  }
  p.modifiers1 = {modifier->key};
}

// Boxes 2 and 3. An option that is not in effect leaves no armor or shield values behind:
// otherwise a craft would keep, free of charge, the protection of an option taken off it.
void ApplyOptions(WeaponProfile& p, double& unitCost, const TechTable& techs, const CarriedChoices& ch) {
  for (std::size_t i = kDArmor; i <= kDRecharge; ++i) p.defence[i] = 0;
  struct Option {
    const TechRecord* option;
    const TechRecord* choice;
    std::vector<std::pair<std::string_view, std::size_t>> values;
  };
  const Option options[] = {
      {At(techs, ch.shieldOption),
       At(techs, ch.shield),
       {{"  ShdStr", kDStrength}, {"  StpPow", kDStop}, {"Recharge", kDRecharge}}},
      {At(techs, ch.armorOption), At(techs, ch.armor), {{"ArmorVal", kDArmor}, {"Deflects", kDDeflect}}},
  };
  for (const auto& o : options) {
    if (!o.option || !o.choice) continue;
    for (const auto& [name, slot] : o.values) {
      p.defence[slot] = AttrOr(o.choice, name, 0);
      p.defence[slot] *= AttrOr(o.option, name, 1);
    }
    unitCost += AttrOr(o.option, "SystCost", 0);
    p.modifiers2.push_back(o.option->key);
  }
}

template <class Kind, class Choices>
std::optional<WeaponStats> Preview(const Kind& c, const TechTable& techs, const std::vector<WeaponRow>& rows,
                                   const Choices& choices,
                                   bool (*apply)(Kind&, ShipDesign&, const TechTable&, const std::vector<WeaponRow>&,
                                                 const Choices&)) {
  // A copy applied on a scratch design: neither the component nor its design changes.
  Kind copy = c;
  ShipDesign scratch;
  copy.design = &scratch;
  if (!apply(copy, scratch, techs, rows, choices)) return std::nullopt;
  return StatsOf(copy);
}

WeaponStats ProfileStats(const WeaponProfile& p, const Component& c) {
  WeaponStats s;
  s.nearDamage = p.values[kPNear];
  s.farDamage = p.values[kPFar];
  s.damageStart = p.values[kPDmgStart];
  s.damageEnd = p.values[kPDmgEnd];
  s.maxAccuracy = p.values[kPMaxAcc];
  s.accuracyStart = p.values[kPAccStart];
  s.accuracyEnd = p.values[kPAccEnd];
  s.fireDelay = p.values[kPFireDelay];
  s.multiFire = p.values[kPMultiFire];
  s.unitCost = c.unitCost;
  s.unitSpace = c.unitSpace;
  s.count = c.count;
  return s;
}

}  // namespace

std::uint32_t CountFromText(std::string_view text) {
  const long v = CellLong(text);
  return std::uint32_t(std::clamp<long>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

bool TechList::SelectKey(const TechTable& techs, std::string_view key) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (SameName(techs.records[std::size_t(records[i])].key, key)) {
      selected = int(i);
      return true;
    }
  }
  return false;
}

TechList FillByFirstAttribute(const TechTable& techs, std::string_view category) {
  TechList list;
  std::vector<double> keys;
  for (std::size_t i = 0; i < techs.records.size(); ++i) {
    const TechRecord& t = techs.records[i];
    if (!SameName(t.category, category)) continue;
    const double key = t.attributes.empty() ? 0 : t.attributes.front().value;
    const auto at = std::find_if(keys.begin(), keys.end(), [key](double k) { return !(k < key); });
    const auto pos = at - keys.begin();
    keys.insert(at, key);
    list.records.insert(list.records.begin() + pos, int(i));
  }
  return list;
}

// ---- ship weapons ----

bool ApplyWeapon(WeaponComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                 const WeaponChoices& choices) {
  const TechRecord* w = At(techs, choices.weapon);
  if (!w) return false;
  const long long info = InfoOf(w, "InfoWeap");
  const auto r =
      std::find_if(rows.begin(), rows.end(), [info](const WeaponRow& row) { return row.weaponNumber == info; });
  // No row: the component keeps what it had rather than statistics of nothing.
  if (r == rows.end()) return false;

  // The contribution leaves with the count it was added with.
  RemoveContribution(c, d);
  c.count = choices.count;
  CopyTechFields(c, *w);
  c.extras.clear();

  c.fireDelay = r->fireDelay;
  c.multiFire = std::uint8_t(r->multiFire);
  c.values = {r->maxAccuracy, r->accuracyStart, r->accuracyEnd, r->nearDamage,    r->farDamage,
              r->damageStart, r->damageEnd,     r->damageDelta, r->armorPiercing, r->shieldPenetration};
  c.unitCost = r->cost;
  c.unitSpace = r->space;
  c.weaponNumber = std::uint32_t(r->weaponNumber);

  const TechRecord* m = At(techs, choices.mount);
  c.mountKey = m ? m->key : std::string();
  if (m) ApplyWeaponAttributes(c, *m);

  c.modifiers.clear();
  for (int index : choices.modifiers) {
    const TechRecord* mod = At(techs, index);
    if (!mod) continue;
    ApplyWeaponAttributes(c, *mod);
    c.modifiers.push_back(mod->key);
  }
  AddContribution(c, d);
  return true;
}

WeaponsForm::WeaponsForm(const WeaponComponent& c, const TechTable& techs) : techs_(techs) {
  number = c.count > 0 ? c.count : 1;
  weapons = FillByFirstAttribute(techs, "ShWepSys");
  mounts = FillByFirstAttribute(techs, "WpnMntOp");
  const bool found = weapons.SelectKey(techs, c.techKey);
  mounts.SelectKey(techs, c.mountKey);
  // The stored modifiers are checked only on the stored weapon; the first weapon, chosen in
  // its place, opens with its boxes unchecked.
  weapons.SelectFirstIfNone();
  RefreshBoxes();
  if (found)
    for (auto& box : boxes)
      if (box.record >= 0) box.checked = ListHolds(c.modifiers, techs.records[std::size_t(box.record)].key);
  mounts.SelectFirstIfNone();
}

void WeaponsForm::SelectWeapon(int position) {
  weapons.selected = position >= 0 && std::size_t(position) < weapons.records.size() ? position : -1;
  RefreshBoxes();
}

void WeaponsForm::RefreshBoxes() {
  boxes = {};
  const TechRecord* w = At(techs_, weapons.SelectedRecord());
  if (!w) return;
  const long long info = InfoOf(w, "InfoWeap");
  std::size_t next = 0;
  for (std::size_t i = 0; i < techs_.records.size() && next < boxes.size(); ++i) {
    const TechRecord& t = techs_.records[i];
    if (!SameName(t.category, "ShWepMod")) continue;
    const TechAttribute* a = Attr(t, "InfoWeap");
    if (a && Truncate(a->value) == info) boxes[next++].record = int(i);
  }
}

WeaponChoices WeaponsForm::Choices() const {
  WeaponChoices ch;
  ch.weapon = weapons.SelectedRecord();
  ch.mount = mounts.SelectedRecord();
  ch.count = number;
  for (const auto& box : boxes)
    if (box.record >= 0 && box.checked) ch.modifiers.push_back(box.record);
  return ch;
}

// ---- fighters and missiles ----

bool ApplyFighter(FighterComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices) {
  const TechRecord* w = At(techs, choices.weapon);
  const TechRecord* chassis = At(techs, choices.chassis);
  if (!w || !chassis) return false;
  const auto row = RowNamed(rows, w->storedName);
  if (!row) return false;

  RemoveContribution(c, d);
  c.count = choices.count;
  CopyTechFields(c, *chassis);
  c.extras.clear();

  WeaponProfile& p = c.weapon;
  FillProfile(p, *w, rows[*row]);
  p.rowPosition = std::uint32_t(*row);
  ApplyProfileModifier(p, At(techs, choices.modifier), true);

  // A chassis without a cost or space attribute is a neutral factor, so that applying again
  // does not multiply the profile in a second time.
  c.nearDamage = c.farDamage = c.recharge = 1.0;
  c.unitCost = c.unitSpace = 1.0;
  for (const auto& a : chassis->attributes) {
    if (SameName(a.name, "SystCost"))
      c.unitCost = a.value;
    else if (SameName(a.name, "UniSpace"))
      c.unitSpace = a.value;
    else if (SameName(a.name, "NearDamg"))
      c.nearDamage = a.value;
    else if (SameName(a.name, "FarDamag"))
      c.farDamage = a.value;
  }
  p.values[kPNear] *= c.nearDamage;
  p.values[kPFar] *= c.farDamage;
  c.unitCost *= p.cost;
  c.unitSpace *= p.values[kPSpace];

  ApplyOptions(p, c.unitCost, techs, choices);
  AddContribution(c, d);
  return true;
}

bool ApplyMissile(MissileComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices) {
  const TechRecord* w = At(techs, choices.weapon);
  const TechRecord* chassis = At(techs, choices.chassis);
  if (!w || !chassis) return false;
  const auto row = RowNamed(rows, w->storedName);
  if (!row) return false;

  RemoveContribution(c, d);
  c.count = choices.count;
  c.rackSize = choices.rackSize;
  // Listed under the warhead's name, sorted with the chassis' first tag.
  c.category = std::string(kComponentKindKeys[std::size_t(ComponentKind::Missile)]);
  c.firstTag = chassis->firstTag;
  c.techKey = w->key;
  c.secondTag = w->secondTag;
  c.extras.clear();

  WeaponProfile& p = c.warhead;
  FillProfile(p, *w, rows[*row]);
  ApplyProfileModifier(p, At(techs, choices.modifier), false);

  MissileChassis& m = c.chassis;
  m.category = chassis->category;
  m.firstTag = chassis->firstTag;
  m.chassisKey = chassis->key;
  m.secondTag = chassis->secondTag;
  m.techNumber = chassis->number;
  for (const auto& a : chassis->attributes) {
    if (SameName(a.name, "SystCost"))
      m.cost = a.value;
    else if (SameName(a.name, "UniSpace"))
      m.values[0] = a.value;
    else if (SameName(a.name, "NearDamg"))
      m.values[1] = a.value;
    else if (SameName(a.name, "FarDamag"))
      m.values[2] = a.value;
    else if (SameName(a.name, "FireDlay"))
      m.values[3] = a.value;
  }
  c.unitCost = p.cost * m.cost;
  c.unitSpace = p.values[kPSpace] * m.values[0];

  ApplyOptions(p, c.unitCost, techs, choices);
  p.values[kPNear] *= m.values[1];
  p.values[kPFar] *= m.values[2];
  c.unitCost *= c.rackSize;
  c.unitSpace *= c.rackSize;
  AddContribution(c, d);
  return true;
}

CarriedForm::CarriedForm(const FighterComponent& c, const TechTable& techs) : techs_(techs), missile_(false) {
  Init(c.weapon, c.techKey, c.count);
}

CarriedForm::CarriedForm(const MissileComponent& c, const TechTable& techs) : techs_(techs), missile_(true) {
  rackSize = c.rackSize > 0 ? c.rackSize : 1;
  Init(c.warhead, c.chassis.chassisKey, c.count);
}

void CarriedForm::Init(const WeaponProfile& profile, std::string_view chassisKey, std::uint32_t count) {
  const CarriedKind& kind = missile_ ? kMissileKind : kFighterKind;
  number = count > 0 ? count : 1;
  weapons = FillByFirstAttribute(techs_, kind.weapons);
  chassis = FillByFirstAttribute(techs_, kind.chassis);
  armor = FillByFirstAttribute(techs_, "ArmorCls");
  shields = FillByFirstAttribute(techs_, "ShldTech");
  weapons.SelectKey(techs_, profile.techKey);
  chassis.SelectKey(techs_, chassisKey);
  weapons.SelectFirstIfNone();
  chassis.SelectFirstIfNone();

  RefreshModifier();
  if (modifier.record >= 0)
    modifier.checked = ListHolds(profile.modifiers1, techs_.records[std::size_t(modifier.record)].key);

  // The first two options of the kind stand in boxes 2 and 3.
  ModifierBox* optionBoxes[] = {&armorOption, &shieldOption};
  std::size_t next = 0;
  for (std::size_t i = 0; i < techs_.records.size() && next < 2; ++i)
    if (SameName(techs_.records[i].category, kind.options)) optionBoxes[next++]->record = int(i);
  for (ModifierBox* box : optionBoxes)
    if (box->record >= 0) box->checked = ListHolds(profile.modifiers2, techs_.records[std::size_t(box->record)].key);

  // Which armor and shield gave the stored values: entry value times the option's; the last
  // match counts. Compared as stored, since the values went through the fixed-point format.
  const auto match = [this](TechList& list, const ModifierBox& option, std::string_view name, double stored) {
    const double factor = AttrOr(At(techs_, option.record), name, 1);
    const auto storedBytes = EncodeFixed48(stored);
    for (std::size_t i = 0; i < list.records.size(); ++i)
      if (EncodeFixed48(AttrOr(At(techs_, list.records[i]), name, 0) * factor) == storedBytes) list.selected = int(i);
  };
  match(armor, armorOption, "ArmorVal", profile.defence[kDArmor]);
  match(shields, shieldOption, "  ShdStr", profile.defence[kDStrength]);
  if (armorOption.checked) armor.SelectFirstIfNone();
  if (shieldOption.checked) shields.SelectFirstIfNone();
}

void CarriedForm::SelectWeapon(int position) {
  weapons.selected = position >= 0 && std::size_t(position) < weapons.records.size() ? position : -1;
  RefreshModifier();
}

void CarriedForm::RefreshModifier() {
  const CarriedKind& kind = missile_ ? kMissileKind : kFighterKind;
  modifier = {};
  const TechRecord* w = At(techs_, weapons.SelectedRecord());
  if (!w) return;
  const long long info = InfoOf(w, kind.info);
  for (std::size_t i = 0; i < techs_.records.size(); ++i) {
    const TechRecord& t = techs_.records[i];
    if (!SameName(t.category, kind.modifiers)) continue;
    const TechAttribute* a = Attr(t, kind.info);
    if (a && Truncate(a->value) == info) modifier.record = int(i);  // the last match counts
  }
}

void CarriedForm::SetArmorOption(bool checked) {
  armorOption.checked = checked && armorOption.record >= 0;
  if (armorOption.checked) armor.SelectFirstIfNone();
}

void CarriedForm::SetShieldOption(bool checked) {
  shieldOption.checked = checked && shieldOption.record >= 0;
  if (shieldOption.checked) shields.SelectFirstIfNone();
}

CarriedChoices CarriedForm::Choices() const {
  CarriedChoices ch;
  ch.weapon = weapons.SelectedRecord();
  ch.chassis = chassis.SelectedRecord();
  ch.count = number;
  ch.rackSize = rackSize;
  ch.modifier = modifier.checked ? modifier.record : -1;
  ch.armorOption = armorOption.checked ? armorOption.record : -1;
  ch.armor = armor.SelectedRecord();
  ch.shieldOption = shieldOption.checked ? shieldOption.record : -1;
  ch.shield = shields.SelectedRecord();
  return ch;
}

// ---- what a dialog shows ----

WeaponStats StatsOf(const WeaponComponent& c) {
  WeaponStats s;
  s.nearDamage = c.values[3];
  s.farDamage = c.values[4];
  s.damageStart = c.values[5];
  s.damageEnd = c.values[6];
  s.maxAccuracy = c.values[0];
  s.accuracyStart = c.values[1];
  s.accuracyEnd = c.values[2];
  s.fireDelay = c.fireDelay;
  s.multiFire = c.multiFire;
  s.unitCost = c.unitCost;
  s.unitSpace = c.unitSpace;
  s.count = c.count;
  return s;
}

WeaponStats StatsOf(const FighterComponent& c) { return ProfileStats(c.weapon, c); }
WeaponStats StatsOf(const MissileComponent& c) { return ProfileStats(c.warhead, c); }

std::optional<WeaponStats> PreviewWeapon(const WeaponComponent& c, const TechTable& techs,
                                         const std::vector<WeaponRow>& rows, const WeaponChoices& choices) {
  return Preview(c, techs, rows, choices, &ApplyWeapon);
}

std::optional<WeaponStats> PreviewFighter(const FighterComponent& c, const TechTable& techs,
                                          const std::vector<WeaponRow>& rows, const CarriedChoices& choices) {
  return Preview(c, techs, rows, choices, &ApplyFighter);
}

std::optional<WeaponStats> PreviewMissile(const MissileComponent& c, const TechTable& techs,
                                          const std::vector<WeaponRow>& rows, const CarriedChoices& choices) {
  return Preview(c, techs, rows, choices, &ApplyMissile);
}

}  // namespace q3
