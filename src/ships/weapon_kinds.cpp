/*
 * Drives the component dialogs for ship weapons, fighters and missiles. Each form fills its
 * technology lists and modifier boxes from the catalogue and the component's stored keys, takes
 * edits through Set, and turns its state into a choices struct. Ok passes those choices to
 * ApplyWeapon, ApplyFighter or ApplyMissile. These look up the weapon table row, remove the
 * component's old contribution from the design, rebuild its statistics from the row, mount,
 * modifiers, chassis and options, and add the contribution back. Preview runs the same Apply on a
 * copy against a scratch design, and LoadWeaponTable hands a form its rows.
 */
#include "ships/weapon_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "gamedata/spreadsheet_table.h"
#include "ships/component_edit.h"

namespace q3 {

namespace {

const TechRecord* At(const TechTable& techs, int index) {
  const auto& all = techs.Records();
  // Any negative index, including the -1 of an empty choice, gives null, so callers treat no
  // selection and a bad index alike.
  return index >= 0 && std::size_t(index) < all.size() ? &all[std::size_t(index)] : nullptr;
}

// The TechTable index of a list's selection; -1 without one.
int SelectedIndex(const TechList& list) {
  return list.selected >= 0 && std::size_t(list.selected) < list.records.size()
             ? list.records[std::size_t(list.selected)]
             : -1;
}

bool Same(std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); }

// Attribute names are matched ignoring case by every rule of these dialogs.
double AttrOr(const TechRecord* tech, std::string_view name, double fallback) {
  const TechAttribute* a = tech ? FindAttribute(*tech, name, /*ignoreCase=*/true) : nullptr;
  return a ? a->value : fallback;
}

// The integer part of a value, held inside int so that a garbled value cannot overflow.
long long Truncate(double v) {
  // NaN and infinities become 0; otherwise 3.9 gives 3, -3.9 gives -3, and 1e12 is held at
  // 2147483647.
  if (!std::isfinite(v)) return 0;
  constexpr double lo = double(std::numeric_limits<int>::min()), hi = double(std::numeric_limits<int>::max());
  return static_cast<long long>(std::clamp(std::trunc(v), lo, hi));
}

bool ListHolds(const std::vector<std::string>& keys, std::string_view key) {
  return std::any_of(keys.begin(), keys.end(), [key](const std::string& k) { return Same(k, key); });
}

// The records of a category that name the same weapon in their info attribute ("InfoWeap",
// "InfoFWpn", "InfoMisl", truncated); a weapon without one has info 0.
std::vector<int> ModifiersOf(const TechTable& techs, const TechRecord& weapon, std::string_view category,
                             std::string_view info) {
  // Example: a weapon whose info value is 12.7 matches every record of the category whose info
  // value truncates to 12, such as 12.2.
  const long long wanted = Truncate(AttrOr(&weapon, info, 0));
  std::vector<int> found;
  const auto& all = techs.Records();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const TechRecord& t = all[i];
    // Records of other categories, and records without the info attribute, never match, even when
    // the weapon's own value is the fallback 0.
    const TechAttribute* a = Same(t.category, category) ? FindAttribute(t, info, true) : nullptr;
    if (a && Truncate(a->value) == wanted) found.push_back(int(i));
  }
  return found;
}

std::optional<std::string> UnknownControl(std::string_view name, std::string_view names) {
  // Always returns a message: an unknown name is an error that lists the names this kind accepts.
  return "unknown control \"" + std::string(name) + "\" (this kind takes " + std::string(names) + ")";
}

// A control-list number for a count edit.
std::optional<std::string> SetCount(std::uint32_t& target, std::string_view name, std::string_view value) {
  const auto n = ParseNumber(value);
  // On a parse failure, target keeps its value.
  if (!n) return std::string(name) + ": \"" + std::string(value) + "\" is not a number";
  target = std::uint32_t(*n);
  return std::nullopt;
}

// ---- ship weapons ----

// The statistic a mount or modifier attribute changes; null for names it does not touch.
double* WeaponStatistic(WeaponComponent& c, std::string_view name) {
  struct Target {
    std::string_view name;
    int value;  // index into values; -1: fire delay, -2: unit cost, -3: unit space
  };
  // Names compare whole, ignoring case only, so spaces within a listed name must match too.
  // Negative codes stand for fields outside values.
  static constexpr Target kTargets[] = {
      {"FireDlay", -1}, {"NearDamg", 3}, {"FarDamag", 4}, {"DmgDisSt", 5}, {"DmgDisEn", 6},
      {"DmgDelta", 7},  {"MaxAccry", 0}, {"AccDisSt", 1}, {"AccDisEn", 2}, {"SystCost", -2},
      {"UniSpace", -3}, {" ShldPen", 9}, {"ArmrPier", 8},
  };
  for (const auto& t : kTargets) {
    if (!Same(t.name, name)) continue;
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
  // Attributes apply in record order, each on the result of the ones before it; names that
  // WeaponStatistic does not know are skipped.
  for (const auto& a : t.attributes) {
    if (Same(a.name, "MultFire")) {
      // Stored as one byte: the low byte of the truncated product.
      c.multiFire = std::uint8_t(Truncate(double(c.multiFire) * a.value));
    } else if (double* s = WeaponStatistic(c, a.name)) {
      *s = ApplyOperator(*s, a.value, a.op);
    }
  }
}

// ---- fighters and missiles ----

struct CarriedKind {
  // The catalogue categories and the info attribute name that a carried kind uses: its weapon
  // list, its chassis list, the box-1 modifiers, the attribute linking modifiers to a weapon, and
  // the options of boxes 2 and 3.
  std::string_view weapons, chassis, modifiers, info, options;
};
constexpr CarriedKind kFighterKind{"FtrWeapn", "FtrChass", "FtrWpMod", "InfoFWpn", "FtrChOpt"};
constexpr CarriedKind kMissileKind{"Warheads", "MslChass", "WarhdMod", "InfoMisl", "MslChOpt"};

// Positions in a weapon profile's values and defence values.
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
  // The first row with this name, ignoring case, wins; no row gives nullopt.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (Same(rows[i].name, name)) return i;
  return std::nullopt;
}

void FillProfile(WeaponProfile& p, const TechRecord& w, const WeaponRow& r) {
  // Identity comes from the weapon record and statistics from its table row. The modifier lists
  // are emptied for ApplyProfileModifier and ApplyOptions to refill, and the defence values are
  // left for ApplyOptions to reset.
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

// Box 1: the modifier's attributes multiply the profile, whatever their operator.
void ApplyProfileModifier(WeaponProfile& p, const TechRecord* modifier, bool withMultiFire) {
  // With no modifier, the profile keeps the row's values and modifiers1 stays empty, as
  // FillProfile left it.
  if (!modifier) return;
  for (const auto& a : modifier->attributes) {
    // Example: a SystCost of 1.5 turns a row cost of 20 into 30.
    if (Same(a.name, "SystCost"))
      p.cost *= a.value;
    else if (Same(a.name, "UniSpace"))
      p.values[kPSpace] *= a.value;
    else if (Same(a.name, "ArmrPier"))
      p.values[kPPier] *= a.value;
    else if (withMultiFire && Same(a.name, "MultFire"))
      p.values[kPMultiFire] *= a.value;
  }
  // Only the one applied modifier is recorded.
  p.modifiers1 = {modifier->key};
}

// Boxes 2 and 3. An option not in effect leaves no armor or shield values behind: otherwise
// a craft would keep, free of charge, the protection of an option taken off it.
void ApplyOptions(WeaponProfile& p, double& unitCost, const TechTable& techs, const CarriedChoices& ch) {
  for (std::size_t i = kDArmor; i <= kDRecharge; ++i) p.defence[i] = 0;
  struct Value {
    std::string_view name;
    std::size_t slot;
  };
  struct Option {
    const TechRecord* option;
    const TechRecord* choice;
    std::vector<Value> values;
  };
  const Option options[] = {
      {At(techs, ch.shieldOption),
       At(techs, ch.shield),
       {{"  ShdStr", kDStrength}, {"  StpPow", kDStop}, {"Recharge", kDRecharge}}},
      {At(techs, ch.armorOption), At(techs, ch.armor), {{"ArmorVal", kDArmor}, {"Deflects", kDDeflect}}},
  };
  for (const auto& o : options) {
    // An option counts only when it has both its box record and an entry chosen in its list.
    if (!o.option || !o.choice) continue;
    // Choice value times option factor: armor with ArmorVal 40 under an option with ArmorVal 1.5
    // gives 60. An option lacking the attribute leaves 40, and a choice lacking it gives 0.
    for (const auto& v : o.values) p.defence[v.slot] = AttrOr(o.choice, v.name, 0) * AttrOr(o.option, v.name, 1);
    // The option's cost is added to whatever unitCost the caller has built so far, so the caller's
    // later multiplications decide whether it is scaled.
    unitCost += AttrOr(o.option, "SystCost", 0);
    // When both options are in effect, modifiers2 lists the shield option before the armor option.
    p.modifiers2.push_back(o.option->key);
  }
}

WeaponStats ProfileStats(const WeaponProfile& p, const Component& c) {
  // Damage, accuracy and timing come from the profile; cost, space and count come from the
  // component, which carries the chassis, options and racks.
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

// What an Apply would store: a copy applied on a scratch design.
template <class Kind, class Choices>
std::optional<WeaponStats> PreviewOf(const Kind& c, const TechTable& techs, const std::vector<WeaponRow>& rows,
                                     const Choices& choices,
                                     bool (*apply)(Kind&, ShipDesign&, const TechTable&, const std::vector<WeaponRow>&,
                                                   const Choices&)) {
  // Apply runs on a copy with the scratch design as its target, so its removal and addition of
  // contributions reach only the scratch design; a refused Apply gives nullopt.
  Kind copy = c;
  ShipDesign scratch;
  copy.design = &scratch;
  if (!apply(copy, scratch, techs, rows, choices)) return std::nullopt;
  return StatsOf(copy);
}

}  // namespace

std::uint32_t CountFromText(std::string_view text) {
  const long v = CellLong(text);
  // A negative number gives 0 and anything past the 32-bit signed maximum gives 2147483647.
  return std::uint32_t(std::clamp<long>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

// ---- Apply ----

bool ApplyWeapon(WeaponComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                 const WeaponChoices& choices) {
  const TechRecord* w = At(techs, choices.weapon);
  // Every refusal comes before RemoveContribution, so a false return leaves both the component and
  // the design as they were.
  if (!w) return false;
  // The weapon's truncated InfoWeap picks the row with that weapon number, and the first such row
  // is used; a weapon without the attribute looks for number 0.
  const long long info = Truncate(AttrOr(w, "InfoWeap", 0));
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
  // This order sets the slots that WeaponStatistic and StatsOf read: 0 maximum accuracy, 1 and 2
  // the accuracy range, 3 near and 4 far damage, 5 and 6 the damage range, 7 delta, 8 armor
  // piercing, 9 shield penetration.
  c.values = {r->maxAccuracy, r->accuracyStart, r->accuracyEnd, r->nearDamage,    r->farDamage,
              r->damageStart, r->damageEnd,     r->damageDelta, r->armorPiercing, r->shieldPenetration};
  c.unitCost = r->cost;
  c.unitSpace = r->space;
  c.weaponNumber = std::uint32_t(r->weaponNumber);

  // The mount applies before the modifiers, so each modifier's operator acts on mount-adjusted
  // values; an empty mountKey records no mount.
  const TechRecord* m = At(techs, choices.mount);
  c.mountKey = m ? m->key : std::string();
  if (m) ApplyWeaponAttributes(c, *m);

  c.modifiers.clear();
  // Modifiers apply in the order of the choices; an index outside the catalogue is neither applied
  // nor recorded.
  for (int index : choices.modifiers) {
    const TechRecord* mod = At(techs, index);
    if (!mod) continue;
    ApplyWeaponAttributes(c, *mod);
    c.modifiers.push_back(mod->key);
  }
  AddContribution(c, d);
  return true;
}

bool ApplyFighter(FighterComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices) {
  const TechRecord* w = At(techs, choices.weapon);
  const TechRecord* chassis = At(techs, choices.chassis);
  if (!w || !chassis) return false;
  // The row is found by the weapon's stored name, not by an info number as for ship weapons.
  const auto row = RowNamed(rows, w->storedName.Bytes());
  if (!row) return false;

  RemoveContribution(c, d);
  c.count = choices.count;
  // The component takes its tech fields from the chassis, while the weapon's identity lives in the
  // profile.
  CopyTechFields(c, *chassis);
  c.extras.clear();

  WeaponProfile& p = c.weapon;
  FillProfile(p, *w, rows[*row]);
  p.rowPosition = std::uint32_t(*row);
  // For fighters, box 1 may also scale multi-fire.
  ApplyProfileModifier(p, At(techs, choices.modifier), true);

  // A chassis without a cost or space attribute is a neutral factor, so that applying again
  // does not multiply the profile in a second time.
  c.nearDamage = c.farDamage = c.recharge = 1.0;
  c.unitCost = c.unitSpace = 1.0;
  for (const auto& a : chassis->attributes) {
    if (Same(a.name, "SystCost"))
      c.unitCost = a.value;
    else if (Same(a.name, "UniSpace"))
      c.unitSpace = a.value;
    else if (Same(a.name, "NearDamg"))
      c.nearDamage = a.value;
    else if (Same(a.name, "FarDamag"))
      c.farDamage = a.value;
  }
  // Example: a row cost of 20, a modifier SystCost of 1.5 and a chassis SystCost of 2 give p.cost
  // 30 and unitCost 60. The chassis damage factors scale the profile, while its cost and space
  // factors scale only the component.
  p.values[kPNear] *= c.nearDamage;
  p.values[kPFar] *= c.farDamage;
  c.unitCost *= p.cost;
  c.unitSpace *= p.values[kPSpace];

  // Option costs are added after the chassis factor, so they are not multiplied by it.
  ApplyOptions(p, c.unitCost, techs, choices);
  AddContribution(c, d);
  return true;
}

bool ApplyMissile(MissileComponent& c, ShipDesign& d, const TechTable& techs, const std::vector<WeaponRow>& rows,
                  const CarriedChoices& choices) {
  const TechRecord* w = At(techs, choices.weapon);
  const TechRecord* chassis = At(techs, choices.chassis);
  if (!w || !chassis) return false;
  const auto row = RowNamed(rows, w->storedName.Bytes());
  if (!row) return false;

  RemoveContribution(c, d);
  c.count = choices.count;
  c.rackSize = choices.rackSize;
  // Listed under the warhead's name.
  c.category = std::string(kComponentKindKeys[std::size_t(ComponentKind::Missile)]);
  // The missile takes its first tag from the chassis but its key and second tag from the warhead.
  c.firstTag = chassis->firstTag;
  c.techKey = w->key;
  c.secondTag = w->secondTag;
  c.extras.clear();

  WeaponProfile& p = c.warhead;
  FillProfile(p, *w, rows[*row]);
  // Unlike a fighter's, a warhead modifier leaves multi-fire alone.
  ApplyProfileModifier(p, At(techs, choices.modifier), false);

  MissileChassis& m = c.chassis;
  m.category = chassis->category;
  m.firstTag = chassis->firstTag;
  m.chassisKey = chassis->key;
  m.secondTag = chassis->secondTag;
  m.techNumber = chassis->number;
  // The chassis values hold, in order, the space, near damage, far damage and fire delay factors.
  for (const auto& a : chassis->attributes) {
    if (Same(a.name, "SystCost"))
      m.cost = a.value;
    else if (Same(a.name, "UniSpace"))
      m.values[0] = a.value;
    else if (Same(a.name, "NearDamg"))
      m.values[1] = a.value;
    else if (Same(a.name, "FarDamag"))
      m.values[2] = a.value;
    else if (Same(a.name, "FireDlay"))
      m.values[3] = a.value;
  }
  // Example: a warhead cost of 30 and a chassis cost of 2 give 60 per missile before options and
  // racks.
  c.unitCost = p.cost * m.cost;
  c.unitSpace = p.values[kPSpace] * m.values[0];

  // Options are costed before the rack multiplication: 60 plus an option of 10 gives 70, and a
  // rack size of 4 makes the unit 280. ApplyOptions touches only the profile's defence values, so
  // the damage factors can follow it.
  ApplyOptions(p, c.unitCost, techs, choices);
  p.values[kPNear] *= m.values[1];
  p.values[kPFar] *= m.values[2];
  c.unitCost *= c.rackSize;
  c.unitSpace *= c.rackSize;
  AddContribution(c, d);
  return true;
}

// ---- statistics ----

WeaponStats StatsOf(const WeaponComponent& c) {
  // Reads the values slots in the layout that ApplyWeapon writes.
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

std::vector<PreviewLine> PreviewLines(const std::optional<WeaponStats>& stats) {
  // A single line with an empty label explains a refused Apply.
  if (!stats) return {{"", "No weapon table row for this choice: OK keeps the component as it is"}};
  const WeaponStats& s = *stats;
  const auto text = [](const char* format, auto... values) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer);
  };
  // Values far beyond what a table holds are cut at the buffer, never overrun it.
  return {
      {"Damage:", text("%.2f near, %.2f far", s.nearDamage, s.farDamage)},
      {"Damage range:", text("%.0f to %.0f", s.damageStart, s.damageEnd)},
      {"Accuracy:", text("%.2f, range %.0f to %.0f", s.maxAccuracy, s.accuracyStart, s.accuracyEnd)},
      {"Fire delay:", text("%.2f", s.fireDelay)},
      {"Multi-fire:", text("%g", s.multiFire)},
      {"Cost:", text("%.2f each, %.2f for %u", s.unitCost, s.TotalCost(), unsigned(s.count))},
      {"Space:", text("%.2f each, %.2f for %u", s.unitSpace, s.TotalSpace(), unsigned(s.count))},
  };
}

bool LoadWeaponTable(ComponentForm& form, const WeaponTablePaths& paths, MessageSink& sink) {
  // A form without a weapon table has nothing to load and succeeds; a failed load returns false
  // and leaves the form's rows as they were.
  auto* f = dynamic_cast<WeaponTableForm*>(&form);
  if (!f) return true;
  auto rows = LoadWeaponRows(f->TableKind(), paths.For(f->TableKind()), sink);
  if (!rows) return false;
  f->SetRows(std::move(*rows));
  return true;
}

// ---- "Weapons" ----

WeaponsForm::WeaponsForm(WeaponComponent& c, ShipDesign& d, const TechTable& techs)
    : WeaponTableForm(ComponentKind::Weapon), c_(c), d_(d), techs_(techs) {
  // A stored count of 0 opens the dialog at 1.
  number = c.count > 0 ? c.count : 1;
  // The weapon list is filled without a fallback so that Find can report a stored key the list
  // lacks; mounts fall back to their first entry.
  weapons = FillTechList(techs, "ShWepSys", TechOrder::FirstAttributeAscending);
  mounts = FillTechList(techs, "WpnMntOp", TechOrder::FirstAttributeAscending, c.mountKey);
  weapons.selected = weapons.Find(techs, c.techKey);
  // Boxes are built for the found weapon before the stored modifier keys check them.
  RefreshBoxes();
  for (auto& box : boxes)
    if (box.record >= 0) box.checked = ListHolds(c.modifiers, techs.Records()[std::size_t(box.record)].key);
  // The first weapon, chosen in place of one the list lacks, opens with its boxes unchecked.
  if (weapons.selected < 0 && !weapons.Empty()) SelectWeapon(0);
}

void WeaponsForm::SelectWeapon(int position) {
  // An out-of-range position clears the selection, and every call rebuilds the boxes, dropping
  // their checks.
  weapons.selected = position >= 0 && std::size_t(position) < weapons.records.size() ? position : -1;
  RefreshBoxes();
}

void WeaponsForm::RefreshBoxes() {
  // Every box is reset first, so having no weapon, or a weapon without modifiers, leaves all boxes
  // empty.
  boxes = {};
  const TechRecord* w = weapons.Selected(techs_);
  if (!w) return;
  // The boxes take the ShWepMod records that share the weapon's truncated InfoWeap, in catalogue
  // order.
  const auto found = ModifiersOf(techs_, *w, "ShWepMod", "InfoWeap");
  // Eight boxes: a ninth modifier of one weapon has nowhere to go.
  for (std::size_t i = 0; i < found.size() && i < boxes.size(); ++i) boxes[i].record = found[i];
}

WeaponChoices WeaponsForm::Choices() const {
  WeaponChoices ch;
  ch.weapon = SelectedIndex(weapons);
  ch.mount = SelectedIndex(mounts);
  ch.count = number;
  // Checked boxes go in box order, which is the order in which ApplyWeapon applies them.
  for (const auto& box : boxes)
    if (box.record >= 0 && box.checked) ch.modifiers.push_back(box.record);
  return ch;
}

std::optional<std::string> WeaponsForm::Set(std::string_view name, std::string_view value) {
  if (name == "weapon") {
    // Selection happens on a copy, so a bad key leaves the list as it was, and reselecting the
    // current weapon keeps the boxes' checks.
    TechList chosen = weapons;
    if (auto error = SelectByKey(chosen, techs_, value, name)) return error;
    if (chosen.selected != weapons.selected) SelectWeapon(chosen.selected);
    return std::nullopt;
  }
  if (name == "mount") return SelectByKey(mounts, techs_, value, name);
  if (name == "number") return SetCount(number, name, value);
  // The value is keys joined by '+': A+B checks the boxes of A and B and unchecks the rest, and an
  // empty value unchecks all.
  if (name == "modifiers") {
    // Checks are built on a copy that is committed only when every key names a box of the current
    // weapon.
    auto checked = boxes;
    for (auto& box : checked) box.checked = false;
    std::string_view rest = value;
    while (!rest.empty()) {
      const auto plus = rest.find('+');
      const std::string_view key = rest.substr(0, plus);
      const auto box = std::find_if(checked.begin(), checked.end(), [&](const ModifierBox& b) {
        return b.record >= 0 && Same(techs_.Records()[std::size_t(b.record)].key, key);
      });
      if (box == checked.end()) {
        const TechRecord* w = weapons.Selected(techs_);
        return "modifiers: the weapon \"" + (w ? w->key : std::string()) + "\" offers no modifier \"" +
               std::string(key) + "\"";
      }
      box->checked = true;
      // A trailing '+' ends the loop, since the rest after it is empty.
      rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
    }
    boxes = checked;
    return std::nullopt;
  }
  return UnknownControl(name, "weapon=KEY, mount=KEY, number=N, modifiers=KEY+KEY...");
}

bool WeaponsForm::Ok() { return ApplyWeapon(c_, d_, techs_, rows_, Choices()); }

std::optional<WeaponStats> WeaponsForm::Preview() const {
  return PreviewOf(c_, techs_, rows_, Choices(), &ApplyWeapon);
}

// ---- "Fighters" and "Missiles" ----

CarriedForm::CarriedForm(FighterComponent& c, ShipDesign& d, const TechTable& techs)
    : WeaponTableForm(ComponentKind::Fighter), fighter_(&c), d_(d), techs_(techs) {
  // A fighter's component key is its chassis key, because ApplyFighter copies the chassis's tech
  // fields.
  Init(c.weapon, c.techKey, c.count);
}

CarriedForm::CarriedForm(MissileComponent& c, ShipDesign& d, const TechTable& techs)
    : WeaponTableForm(ComponentKind::Missile), missile_(&c), d_(d), techs_(techs) {
  // A stored rack size of 0 opens at 1.
  rackSize = c.rackSize > 0 ? c.rackSize : 1;
  Init(c.warhead, c.chassis.chassisKey, c.count);
}

void CarriedForm::Init(const WeaponProfile& profile, std::string_view chassisKey, std::uint32_t count) {
  const CarriedKind& kind = IsMissile() ? kMissileKind : kFighterKind;
  number = count > 0 ? count : 1;
  // Weapon and chassis fall back to their first entries; armor and shields start unselected for
  // the matching below.
  weapons = FillTechList(techs_, kind.weapons, TechOrder::FirstAttributeAscending, profile.techKey);
  chassis = FillTechList(techs_, kind.chassis, TechOrder::FirstAttributeAscending, chassisKey);
  armor = FillTechList(techs_, "ArmorCls", TechOrder::FirstAttributeAscending);
  shields = FillTechList(techs_, "ShldTech", TechOrder::FirstAttributeAscending);

  // Box 1 is built for the selected weapon before the stored modifier key checks it.
  RefreshModifier();
  if (modifier.record >= 0)
    modifier.checked = ListHolds(profile.modifiers1, techs_.Records()[std::size_t(modifier.record)].key);

  // The first two options of the kind stand in boxes 2 and 3.
  ModifierBox* optionBoxes[] = {&armorOption, &shieldOption};
  std::size_t next = 0;
  const auto& all = techs_.Records();
  // The first options record in the catalogue fills the armor box and the second the shield box;
  // later ones get no box.
  for (std::size_t i = 0; i < all.size() && next < 2; ++i)
    if (Same(all[i].category, kind.options)) optionBoxes[next++]->record = int(i);
  for (ModifierBox* box : optionBoxes)
    if (box->record >= 0) box->checked = ListHolds(profile.modifiers2, all[std::size_t(box->record)].key);

  // Which armor and shield gave the stored values: entry value times the option's; the last
  // match counts. Compared as stored, since the values went through the fixed-point format.
  const auto match = [this](TechList& list, const ModifierBox& option, std::string_view name, double stored) {
    const double factor = AttrOr(At(techs_, option.record), name, 1);
    const auto storedBytes = EncodeFixed48(stored);
    // Each entry is tried in list order and each match overwrites the selection. No match leaves
    // the list unselected until the option calls below pick its first entry.
    for (std::size_t i = 0; i < list.records.size(); ++i)
      if (EncodeFixed48(AttrOr(At(techs_, list.records[i]), name, 0) * factor) == storedBytes) list.selected = int(i);
  };
  match(armor, armorOption, "ArmorVal", profile.defence[kDArmor]);
  match(shields, shieldOption, "  ShdStr", profile.defence[kDStrength]);
  // A checked option whose list matched nothing selects the first entry; a box without a record
  // ends unchecked.
  SetArmorOption(armorOption.checked);
  SetShieldOption(shieldOption.checked);
}

void CarriedForm::SelectWeapon(int position) {
  weapons.selected = position >= 0 && std::size_t(position) < weapons.records.size() ? position : -1;
  RefreshModifier();
}

void CarriedForm::RefreshModifier() {
  const CarriedKind& kind = IsMissile() ? kMissileKind : kFighterKind;
  modifier = {};
  const TechRecord* w = weapons.Selected(techs_);
  if (!w) return;
  const auto found = ModifiersOf(techs_, *w, kind.modifiers, kind.info);
  if (!found.empty()) modifier.record = found.back();  // the last match counts
}

void CarriedForm::SetArmorOption(bool checked) {
  armorOption.checked = checked && armorOption.record >= 0;
  if (armorOption.checked && armor.selected < 0 && !armor.Empty()) armor.selected = 0;
}

void CarriedForm::SetShieldOption(bool checked) {
  shieldOption.checked = checked && shieldOption.record >= 0;
  if (shieldOption.checked && shields.selected < 0 && !shields.Empty()) shields.selected = 0;
}

CarriedChoices CarriedForm::Choices() const {
  // The armor and shield selections are passed even when their options are unchecked; ApplyOptions
  // then ignores them, as the option index is -1.
  CarriedChoices ch;
  ch.weapon = SelectedIndex(weapons);
  ch.chassis = SelectedIndex(chassis);
  ch.count = number;
  ch.rackSize = rackSize;
  ch.modifier = modifier.checked ? modifier.record : -1;
  ch.armorOption = armorOption.checked ? armorOption.record : -1;
  ch.armor = SelectedIndex(armor);
  ch.shieldOption = shieldOption.checked ? shieldOption.record : -1;
  ch.shield = SelectedIndex(shields);
  return ch;
}

bool CarriedForm::IsNumber(std::string_view name) const {
  // box 1 depends on the weapon, so a control list sets it after the lists, as the numbers.
  if (name == "modifier") return true;
  return IsMissile() ? name == "racks" || name == "rack-size" : name == "number";
}

std::optional<std::string> CarriedForm::SetOption(std::string_view name, std::string_view value, bool armorBox) {
  ModifierBox& box = armorBox ? armorOption : shieldOption;
  TechList& list = armorBox ? armor : shields;
  // "none" unchecks the option but keeps the list's selection.
  if (value == "none") {
    box.checked = false;
    return std::nullopt;
  }
  if (box.record < 0)
    return std::string(name) + ": no option of category \"" +
           std::string((IsMissile() ? kMissileKind : kFighterKind).options) + "\" stands in its box";
  // A bad key leaves the box's check as it was.
  if (auto error = SelectByKey(list, techs_, value, name)) return error;
  box.checked = true;
  return std::nullopt;
}

std::optional<std::string> CarriedForm::Set(std::string_view name, std::string_view value) {
  const bool m = IsMissile();
  if (name == (m ? "warhead" : "weapon")) {
    TechList chosen = weapons;
    if (auto error = SelectByKey(chosen, techs_, value, name)) return error;
    if (chosen.selected != weapons.selected) SelectWeapon(chosen.selected);
    return std::nullopt;
  }
  if (name == "chassis") return SelectByKey(chassis, techs_, value, name);
  if (name == (m ? "racks" : "number")) return SetCount(number, name, value);
  if (m && name == "rack-size") return SetCount(rackSize, name, value);
  if (name == "modifier") {
    // Only the exact texts 0 and 1 are accepted, and 0 is allowed even when the weapon offers no
    // modifier.
    if (value != "0" && value != "1") return "modifier: \"" + std::string(value) + "\" is not 0 or 1";
    if (value == "1" && modifier.record < 0) {
      const TechRecord* w = weapons.Selected(techs_);
      return "modifier: the " + std::string(m ? "warhead" : "weapon") + " \"" + (w ? w->key : std::string()) +
             "\" offers no modifier";
    }
    modifier.checked = value == "1";
    return std::nullopt;
  }
  if (name == "armor") return SetOption(name, value, true);
  if (name == "shields") return SetOption(name, value, false);
  return UnknownControl(name, m ? "warhead=KEY, chassis=KEY, racks=N, rack-size=N, modifier=0|1, armor=KEY|none, "
                                  "shields=KEY|none"
                                : "weapon=KEY, chassis=KEY, number=N, modifier=0|1, armor=KEY|none, shields=KEY|none");
}

bool CarriedForm::Ok() {
  // Only the missile constructor sets missile_, so a non-null missile_ chooses the missile Apply.
  return missile_ ? ApplyMissile(*missile_, d_, techs_, rows_, Choices())
                  : ApplyFighter(*fighter_, d_, techs_, rows_, Choices());
}

std::optional<WeaponStats> CarriedForm::Preview() const {
  return missile_ ? PreviewOf(*missile_, techs_, rows_, Choices(), &ApplyMissile)
                  : PreviewOf(*fighter_, techs_, rows_, Choices(), &ApplyFighter);
}

// ---- the kind table's factories ----

std::unique_ptr<ComponentForm> MakeWeaponsForm(Component& c, ShipDesign& d, const TechTable& techs) {
  // Each factory returns null when the component is not of its kind.
  auto* w = dynamic_cast<WeaponComponent*>(&c);
  return w ? std::make_unique<WeaponsForm>(*w, d, techs) : nullptr;
}

std::unique_ptr<ComponentForm> MakeFightersForm(Component& c, ShipDesign& d, const TechTable& techs) {
  auto* f = dynamic_cast<FighterComponent*>(&c);
  return f ? std::make_unique<CarriedForm>(*f, d, techs) : nullptr;
}

std::unique_ptr<ComponentForm> MakeMissilesForm(Component& c, ShipDesign& d, const TechTable& techs) {
  auto* m = dynamic_cast<MissileComponent*>(&c);
  return m ? std::make_unique<CarriedForm>(*m, d, techs) : nullptr;
}

}  // namespace q3
