/*
 * Turns the choices made in the five simple component dialogs into component values and design
 * totals. Each form holds TechLists filled from the catalogue plus references to the component,
 * its design and the catalogue; Set changes one control, and Ok passes the selected records and
 * typed numbers to the kind's Apply. Every Apply takes the component's old share out of the totals
 * with its old count, then resets the count and copied technology fields, rebuilds unit space and
 * cost from the record's attributes, and adds the new share back. Technology attributes an Apply
 * does not recognise are kept in the component's extras.
 */
#include "ships/component_edit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "gamedata/spreadsheet_table.h"

namespace q3 {

namespace {

// Names are compared ignoring case, and padded literals such as "  StpPow" and " MaxWarp" are
// passed with their blanks as they stand.
bool Is(const TechAttribute& a, std::string_view name) { return EqualsIgnoringCase(a.name, name); }

// What an Apply starts from: the record's fields copied, the extras emptied.
void TakeRecord(Component& c, const TechRecord& record) {
  CopyTechFields(c, record);
  c.extras.clear();
}

std::string UnknownControl(std::string_view name, std::string_view names) {
  return "unknown control \"" + std::string(name) + "\" (this kind takes " + std::string(names) + ")";
}

std::optional<std::string> NotANumber(std::string_view name, std::string_view value) {
  return std::string(name) + ": \"" + std::string(value) + "\" is not a number";
}

}  // namespace

// Must run while count, unitSpace and unitCost still hold the old values. With count 2, unitSpace
// 3 and unitCost 10 it takes 6 from space used and 20 from total cost, which is exactly what
// AddContribution put in.
void RemoveContribution(const Component& c, ShipDesign& d) {
  d.totals[kSpaceUsed] -= c.count * c.unitSpace;
  d.totals[kTotalCost] -= c.count * c.unitCost;
}

void AddContribution(const Component& c, ShipDesign& d) {
  d.totals[kSpaceUsed] += c.count * c.unitSpace;
  d.totals[kTotalCost] += c.count * c.unitCost;
}

void CopyTechFields(Component& c, const TechRecord& record) {
  c.category = record.category;
  c.firstTag = record.firstTag;
  c.techKey = record.key;
  c.secondTag = record.secondTag;
  c.techNumber = record.number;
}

// The technology record gives the base values and the generator-size record multiplies them. Stop
// power comes from the technology only, and generator attributes not matched here are dropped
// rather than kept as extras.
void ApplyShields(ShieldComponent& c, ShipDesign& d, const TechRecord& t, const TechRecord& g) {
  RemoveContribution(c, d);  // with the count it had
  c.count = 1;
  CopyTechFields(c, t);
  c.extras.clear();
  for (const auto& a : t.attributes) {
    if (Is(a, "UniSpace"))
      c.spaceShare = a.value;
    else if (Is(a, "SystCost"))
      c.unitCost = a.value;
    else if (Is(a, "  StpPow"))
      c.stopPower = a.value;
    else if (Is(a, "  ShdStr"))
      c.strength = a.value;
    else if (Is(a, "Recharge"))
      c.recharge = a.value;
    else
      c.extras.push_back(a);
  }
  c.generatorSizeKey = g.key;
  for (const auto& a : g.attributes) {
    if (Is(a, "UniSpace"))
      c.spaceShare *= a.value;
    else if (Is(a, "SystCost"))
      c.unitCost *= a.value;
    else if (Is(a, "  ShdStr"))
      c.strength *= a.value;
    else if (Is(a, "Recharge"))
      c.recharge *= a.value;
  }
  // Space is a share of the design's capacity. Technology UniSpace 0.05 times generator UniSpace 2
  // gives a share of 0.1, and at capacity 400 a unit space of 40.
  c.unitSpace = c.spaceShare * d.totals[kCapacity];
  AddContribution(c, d);
}

void ApplySystemEngine(EngineComponent& c, ShipDesign& d, const TechRecord& engine, int speed) {
  c.speed = speed;
  d.totals[kSystemSpeed] = speed;
  RemoveContribution(c, d);  // with the count it had
  c.count = 1;
  TakeRecord(c, engine);
  // Without a usable "MaxSpeed" the engine runs at its full share.
  double ratio = 1;
  for (const auto& a : engine.attributes) {
    if (Is(a, "UniSpace"))
      c.spaceShare = a.value;
    else if (Is(a, "SystCost"))
      c.unitCost = a.value;
    else if (Is(a, "MaxSpeed"))
      ratio = a.value != 0 ? speed / a.value : 1;
    else
      c.extras.push_back(a);
  }
  // Space scales with the typed speed against the engine's top speed. UniSpace 0.1, MaxSpeed 200
  // and speed 100 give ratio 0.5 and share 0.05, so at capacity 400 the unit space is 20; cost is
  // not scaled.
  c.spaceShare *= ratio;
  c.unitSpace = c.spaceShare * d.totals[kCapacity];
  AddContribution(c, d);
}

// Unlike the system engine, space is capacity times UniSpace whatever the speed (400 × 0.05 gives
// 20). UniSpace is also kept among the extras, and " MaxWarp" is neither used nor kept.
void ApplyWarpEngine(WarpEngineComponent& c, ShipDesign& d, const TechRecord& engine, int speed) {
  c.warpSpeed = speed;
  d.totals[kWarpSpeed] = speed;
  RemoveContribution(c, d);  // with the count it had
  c.count = 1;
  TakeRecord(c, engine);
  for (const auto& a : engine.attributes) {
    if (Is(a, "UniSpace")) {
      c.unitSpace = d.totals[kCapacity] * a.value;
      c.extras.push_back(a);
    } else if (Is(a, " MaxWarp")) {
    } else if (Is(a, "SystCost")) {
      c.unitCost = a.value;
    } else {
      c.extras.push_back(a);
    }
  }
  AddContribution(c, d);
}

// Space and cost are absolute per unit, not a share of capacity. Number 3 with UniSpace 2 and
// SystCost 50 adds 6 to space used and 150 to total cost.
void ApplyShipItems(ItemsComponent& c, ShipDesign& d, const TechRecord& item, std::uint32_t number) {
  RemoveContribution(c, d);  // with the count it had
  c.count = number;
  TakeRecord(c, item);
  for (const auto& a : item.attributes) {
    if (Is(a, "UniSpace"))
      c.unitSpace = a.value;
    else if (Is(a, "SystCost"))
      c.unitCost = a.value;
    else
      c.extras.push_back(a);
  }
  AddContribution(c, d);
}

void ApplyShipItem(ItemComponent& c, ShipDesign& d, const TechRecord& item) {
  RemoveContribution(c, d);  // with the count it had
  c.count = 1;
  CopyTechFields(c, item);
  c.extras.clear();
  // Only category "ShReqSys" takes its space as a share of capacity and also keeps UniSpace in the
  // extras. Other categories use UniSpace as an absolute unit space.
  const bool share = EqualsIgnoringCase(item.category, "ShReqSys");
  for (const auto& a : item.attributes) {
    if (Is(a, "UniSpace")) {
      if (share) {
        c.unitSpace = d.totals[kCapacity] * a.value;
        c.extras.push_back(a);
      } else {
        c.unitSpace = a.value;
      }
    } else if (Is(a, "SystCost")) {
      c.unitCost = a.value;
    } else {
      c.extras.push_back(a);
    }
  }
  AddContribution(c, d);
}

int LeadingInteger(std::string_view text) { return CellInt(text); }

std::optional<int> ParseNumber(std::string_view text) {
  int v = 0;
  // from_chars accepts a leading '-', so signs are refused here to keep the text to digits only.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing characters or a value beyond int refuse the text: "12a" and "99999999999" give none,
  // while "007" gives 7.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<std::string> SelectByKey(TechList& list, const TechTable& techs, std::string_view key,
                                       std::string_view control) {
  const int i = list.Find(techs, key);
  if (i < 0)
    return std::string(control) + ": no technology of category \"" + list.category + "\" has the key \"" +
           std::string(key) + "\"";
  // The selection changes only when the key is found, so a refused key leaves the current choice
  // in place.
  list.selected = i;
  return std::nullopt;
}

// ---- Shields ----

ShieldsForm::ShieldsForm(ShieldComponent& c, ShipDesign& d, const TechTable& techs)
    : technology(FillTechList(techs, "ShldTech", TechOrder::FirstAttributeAscending, c.techKey)),
      generator(FillTechList(techs, "ShdGenSz", TechOrder::FirstAttributeAscending, c.generatorSizeKey)),
      c_(c),
      d_(d),
      techs_(techs) {}

std::optional<std::string> ShieldsForm::Set(std::string_view name, std::string_view value) {
  if (name == "technology") return SelectByKey(technology, techs_, value, name);
  if (name == "generator") return SelectByKey(generator, techs_, value, name);
  return UnknownControl(name, "technology=KEY, generator=KEY");
}

bool ShieldsForm::Ok() {
  const TechRecord* t = technology.Selected(techs_);
  const TechRecord* g = generator.Selected(techs_);
  // With either list empty or unselected, nothing is applied and the component and totals stay as
  // they were.
  if (!t || !g) return false;
  ApplyShields(c_, d_, *t, *g);
  return true;
}

// ---- Engines ----

EngineForm::EngineForm(WarpEngineComponent& c, ShipDesign& d, const TechTable& techs)
    : c_(c), d_(d), techs_(techs), warp_(true) {
  Init(c.warpSpeed);
}

EngineForm::EngineForm(EngineComponent& c, ShipDesign& d, const TechTable& techs)
    : c_(c), d_(d), techs_(techs), warp_(false) {
  Init(c.speed);
}

int EngineForm::MaximumOf(const TechRecord& record) const {
  const TechAttribute* a = FindAttribute(record, warp_ ? " MaxWarp" : "MaxSpeed", /*ignoreCase=*/true);
  if (!a || !std::isfinite(a->value)) return 0;
  // Truncated, and kept within what the speed edit can hold.
  return int(std::clamp(std::trunc(a->value), double(std::numeric_limits<int>::min()),
                        double(std::numeric_limits<int>::max())));
}

void EngineForm::Init(double componentSpeed) {
  engine = FillTechList(techs_, warp_ ? "ShipWarp" : "ShEngine", TechOrder::FirstAttributeAscending);
  engine.selected = engine.Find(techs_, c_.techKey);
  // If no record is selected for the component's key, the first engine is chosen instead and
  // proposes its top speed. An empty list leaves no selection, so Ok refuses.
  if (const TechRecord* r = engine.Selected(techs_)) {
    maximum = MaximumOf(*r);
    // The stored speed is kept only within ±2e9, so the cast to int is defined; anything else, NaN
    // included, becomes 0.
    speed = std::isfinite(componentSpeed) && std::fabs(componentSpeed) < 2e9 ? int(componentSpeed) : 0;
  } else if (!engine.Empty()) {
    SelectEngine(0);
  }
}

void EngineForm::SelectEngine(int position) {
  // Positions outside the list are ignored. Choosing an engine always overwrites the typed speed
  // with the new maximum.
  if (position < 0 || std::size_t(position) >= engine.records.size()) return;
  engine.selected = position;
  maximum = MaximumOf(*engine.Selected(techs_));
  speed = maximum;
}

std::optional<std::string> EngineForm::Set(std::string_view name, std::string_view value) {
  if (name == "engine") {
    // Selecting on a copy leaves the list untouched when the key is refused. SelectEngine then
    // resets the speed, which is why ApplyControls sets numbers after lists.
    TechList chosen = engine;
    if (auto error = SelectByKey(chosen, techs_, value, name)) return error;
    SelectEngine(chosen.selected);
    return std::nullopt;
  }
  if (name == "speed") {
    const auto n = ParseNumber(value);
    if (!n) return NotANumber(name, value);
    // The typed speed is not checked against 1..maximum here; Ok passes it on as typed.
    speed = *n;
    return std::nullopt;
  }
  return UnknownControl(name, "engine=KEY, speed=N");
}

bool EngineForm::Ok() {
  const TechRecord* r = engine.Selected(techs_);
  if (!r) return false;
  if (warp_)
    ApplyWarpEngine(static_cast<WarpEngineComponent&>(c_), d_, *r, speed);
  else
    ApplySystemEngine(static_cast<EngineComponent&>(c_), d_, *r, speed);
  return true;
}

// ---- Ship Items, Ship Item ----

ItemsForm::ItemsForm(ItemsComponent& c, ShipDesign& d, const TechTable& techs)
    : item(FillTechList(techs, "ShpMItem", TechOrder::StoredName, c.techKey)),
      number(c.count < 1 ? 1 : int(std::min<std::uint32_t>(c.count, std::numeric_limits<int>::max()))),
      c_(c),
      d_(d),
      techs_(techs),
      many_(true) {}

// Here number stays at 1 and Set refuses "number", since many_ is false.
ItemsForm::ItemsForm(ItemComponent& c, ShipDesign& d, const TechTable& techs)
    : item(FillTechList(techs, "ShipItem", TechOrder::StoredName, c.techKey)),
      c_(c),
      d_(d),
      techs_(techs),
      many_(false) {}

std::optional<std::string> ItemsForm::Set(std::string_view name, std::string_view value) {
  if (name == "item") return SelectByKey(item, techs_, value, name);
  if (many_ && name == "number") {
    const auto n = ParseNumber(value);
    if (!n) return NotANumber(name, value);
    number = *n;
    return std::nullopt;
  }
  return UnknownControl(name, many_ ? "item=KEY, number=N" : "item=KEY");
}

bool ItemsForm::Ok() {
  const TechRecord* r = item.Selected(techs_);
  if (!r) return false;
  // A typed negative number would wrap the unsigned count into billions of units.
  if (many_)
    ApplyShipItems(static_cast<ItemsComponent&>(c_), d_, *r, std::uint32_t(std::max(number, 0)));
  else
    ApplyShipItem(static_cast<ItemComponent&>(c_), d_, *r);
  return true;
}

// ---- the kind table's factories ----

std::unique_ptr<ComponentForm> MakeShieldsForm(Component& c, ShipDesign& d, const TechTable& techs) {
  // The dynamic_cast makes each factory return null for a component of another kind instead of
  // building a form on the wrong type.
  auto* s = dynamic_cast<ShieldComponent*>(&c);
  return s ? std::make_unique<ShieldsForm>(*s, d, techs) : nullptr;
}

std::unique_ptr<ComponentForm> MakeSystemEngineForm(Component& c, ShipDesign& d, const TechTable& techs) {
  auto* e = dynamic_cast<EngineComponent*>(&c);
  return e ? std::make_unique<EngineForm>(*e, d, techs) : nullptr;
}

// Warp and system engines share EngineForm, and the constructor overload picked by the cast type
// sets its warp_ flag.
std::unique_ptr<ComponentForm> MakeWarpEngineForm(Component& c, ShipDesign& d, const TechTable& techs) {
  auto* e = dynamic_cast<WarpEngineComponent*>(&c);
  return e ? std::make_unique<EngineForm>(*e, d, techs) : nullptr;
}

std::unique_ptr<ComponentForm> MakeShipItemsForm(Component& c, ShipDesign& d, const TechTable& techs) {
  auto* i = dynamic_cast<ItemsComponent*>(&c);
  return i ? std::make_unique<ItemsForm>(*i, d, techs) : nullptr;
}

std::unique_ptr<ComponentForm> MakeShipItemForm(Component& c, ShipDesign& d, const TechTable& techs) {
  auto* i = dynamic_cast<ItemComponent*>(&c);
  return i ? std::make_unique<ItemsForm>(*i, d, techs) : nullptr;
}

}  // namespace q3
