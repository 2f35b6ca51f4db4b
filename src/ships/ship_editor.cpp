/*
 * Applies hull-part choices from four technology lists to a design's running totals, and manages
 * the design's component lines. The totals are products of part factors: each apply divides the
 * old part's factors out, takes new ones from the chosen record, multiplies them back in, and
 * moves the total cost by first subtracting and then re-adding the hull or armor cost. ShipEditor
 * keeps the design, a pointer to the technology table, which must outlive the editor, and one
 * TechList per HullList value; Select keeps the list selection, the design's keys and the part's
 * values in step. Component 0 is never listed, so line n is component n+1.
 */
#include "ships/ship_editor.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "gamedata/spreadsheet_table.h"

namespace q3 {

namespace {

// A stored whole number from an attribute: truncated, and kept within the field so that a
// garbled value cannot wrap around.
template <typename T>
T Truncated(double v) {
  // Non-finite, zero and negative values give 0, values at or above the type's maximum give the
  // maximum, and the rest are cut toward zero: 3.9 gives 3 and 300 as a uint8 gives 255.
  if (!std::isfinite(v) || v <= 0) return 0;
  constexpr double top = double(std::numeric_limits<T>::max());
  return v >= top ? std::numeric_limits<T>::max() : T(v);
}

// Only identity fields are copied; cost and values come from the record's attributes through Take.
void CopyPartFields(HullPart& part, const TechRecord& k) {
  part.category = k.category;
  part.firstTag = k.firstTag;
  part.techKey = k.key;
  part.secondTag = k.secondTag;
}

// The attribute named exactly so sets value; one the record lacks leaves it as it was.
void Take(const TechRecord& k, std::string_view name, double& value) {
  // The match is exact and case-sensitive; when a name appears twice, the last one wins.
  for (const auto& a : k.attributes)
    if (a.name == name) value = a.value;
}

// The armor class and thickness share their first three steps.
void DivideArmorOut(HullPart& part, double armorValue, double deflection, ShipDesign& d) {
  // Armor cost leaves the total cost first; a factor that is zero or negative is skipped rather
  // than divided by, leaving that total as it was.
  auto& t = d.totals;
  t[kTotalCost] -= t[kArmorCost];
  if (armorValue > 0) t[kArmorValue] /= armorValue;
  if (deflection > 0) t[kDeflection] /= deflection;
  if (part.unitCost > 0) t[kArmorCost] /= part.unitCost;
}

// Both arrays are indexed by HullList value, so ShipType pairs with "ShHulOpt" and HullOption;
// their order must follow the enum.
constexpr std::array<std::string_view, 4> kListCategories = {"ShHulOpt", "ShipHull", "ArmorCls", "ArmorThk"};
constexpr std::array<HullPartKind, 4> kListParts = {HullPartKind::HullOption, HullPartKind::Hull,
                                                    HullPartKind::ArmorClass, HullPartKind::ArmorThickness};

}  // namespace

// Example: a hull cost total of 200 at unitCost 100 divides to 2; a new SystCost of 150 makes it
// 300, and the total cost goes down 200 and back up 300.
void ApplyHull(HullPartHull& part, ShipDesign& d, const TechRecord& k) {
  auto& t = d.totals;
  CopyPartFields(part, k);
  t[kTotalCost] -= t[kHullCost];
  if (part.unitCost > 0) t[kHullCost] /= part.unitCost;
  if (part.capacity > 0) t[kCapacity] /= part.capacity;
  Take(k, "SystCost", part.unitCost);
  Take(k, "ShpCpcty", part.capacity);
  // Take writes a double, so the graphic goes through one and is truncated back to a u32.
  double graphic = part.graphic;
  Take(k, "UseGraph", graphic);
  part.graphic = Truncated<std::uint32_t>(graphic);
  t[kHullCost] *= part.unitCost;
  t[kCapacity] *= part.capacity;
  d.hullGraphic = part.graphic;
  t[kTotalCost] += t[kHullCost];
}

void ApplyHullOption(HullOptionPart& part, ShipDesign& d, const TechRecord& k) {
  auto& t = d.totals;
  CopyPartFields(part, k);
  t[kTotalCost] -= t[kHullCost];
  if (part.unitCost > 0) t[kHullCost] /= part.unitCost;
  if (part.capacityFactor > 0) t[kCapacity] /= part.capacityFactor;
  // The default is 1, not the part's old flag: a record without ShipWarp sets the warp flag to 1.
  double warp = 1;
  Take(k, "SystCost", part.unitCost);
  Take(k, "ShpCpcty", part.capacityFactor);
  Take(k, "ShipWarp", warp);
  part.warpFlag = Truncated<std::uint8_t>(warp);
  t[kHullCost] *= part.unitCost;
  t[kCapacity] *= part.capacityFactor;
  d.warpFlag = part.warpFlag;
  t[kTotalCost] += t[kHullCost];
}

void ApplyArmorClass(ArmorClassPart& part, ShipDesign& d, const TechRecord& k) {
  auto& t = d.totals;
  CopyPartFields(part, k);
  DivideArmorOut(part, part.armorValue, part.deflection, d);
  Take(k, "SystCost", part.unitCost);
  Take(k, "ArmorVal", part.armorValue);
  Take(k, "Deflects", part.deflection);
  // A total still 0 takes the class value itself: the thickness multiplies it in later.
  for (auto [total, value] : {std::pair{kArmorValue, part.armorValue}, std::pair{kDeflection, part.deflection},
                              std::pair{kArmorCost, part.unitCost}})
    t[total] = t[total] != 0 ? t[total] * value : value;
  t[kTotalCost] += t[kArmorCost];
}

void ApplyArmorThickness(ArmorThicknessPart& part, ShipDesign& d, const TechRecord& k) {
  auto& t = d.totals;
  CopyPartFields(part, k);
  DivideArmorOut(part, part.armorValue, part.deflection, d);
  Take(k, "SystCost", part.unitCost);
  Take(k, "ArmorVal", part.armorValue);
  Take(k, "Deflects", part.deflection);
  part.third = 0;
  // These multiply unconditionally, so a total still 0 stays 0; Select applies the armor class
  // first in that case.
  t[kArmorValue] *= part.armorValue;
  t[kDeflection] *= part.deflection;
  t[kArmorCost] *= part.unitCost;
  t[kTotalCost] += t[kArmorCost];
}

// The ShipType list is sorted by its first attribute descending and the other three ascending; in
// each list, the first entry whose key matches a design part of the list's category, ignoring
// case, becomes the selection.
ShipEditor::ShipEditor(ShipDesign design, const TechTable& techs) : design_(std::move(design)), techs_(&techs) {
  for (std::size_t l = 0; l < lists_.size(); ++l) {
    const auto order =
        HullList(l) == HullList::ShipType ? TechOrder::FirstAttributeDescending : TechOrder::FirstAttributeAscending;
    TechList& list = lists_[l];
    list = FillTechList(techs, kListCategories[l], order);
    // The entry of the design's part of this category, if it has one.
    for (std::size_t i = 0; i < list.records.size() && list.selected < 0; ++i) {
      const TechRecord& r = techs.Records()[std::size_t(list.records[i])];
      for (const auto& part : design_.hullParts)
        if (EqualsIgnoringCase(part->category, list.category) && EqualsIgnoringCase(part->techKey, r.key)) {
          list.selected = int(i);
          break;
        }
    }
  }
  // Opening always recomputes the hull from the current technology data.
  Select(HullList::HullType, List(HullList::HullType).selected);
}

std::optional<ShipEditor> ShipEditor::Open(const SaveImage& image, const DesignLocation& location,
                                           const TechTable& techs) {
  auto read = ReadDesignAt(image, location);
  if (!read) return std::nullopt;
  return ShipEditor(std::move(read->design), techs);
}

HullPart* ShipEditor::FindPart(HullPartKind kind) {
  for (auto& part : design_.hullParts)
    if (part->Kind() == kind) return part.get();
  return nullptr;
}

void ShipEditor::Select(HullList which, int position) {
  TechList& list = lists_[std::size_t(which)];
  // An out-of-range position, including -1 from a list with nothing selected, changes nothing at
  // all.
  if (position < 0 || std::size_t(position) >= list.records.size()) return;
  list.selected = position;
  const TechRecord& k = *list.Selected(*techs_);
  switch (which) {
    case HullList::HullType:
      design_.hullKey = k.key;
      break;
    case HullList::ShipType:
      design_.hullOptionKey = k.key;
      design_.hullOptionClass = k.firstTag;
      break;
    case HullList::ArmorType:
      design_.armorClassKey = k.key;
      break;
    case HullList::ArmorThickness:
      design_.armorThicknessKey = k.key;
      // Without an armor value the thickness would multiply 0: the class goes in first.
      if (design_.totals[kArmorValue] == 0) Select(HullList::ArmorType, List(HullList::ArmorType).selected);
      break;
  }
  // The design's keys are already stored at this point even when the design has no part of this
  // kind.
  HullPart* part = FindPart(kListParts[std::size_t(which)]);
  if (!part) return;
  // The part's back-pointer is set on every Select, so it names this editor's own design_.
  part->design = &design_;
  switch (which) {
    case HullList::HullType:
      // The cast holds because FindPart found the part by the kind kListParts gives for this list.
      ApplyHull(static_cast<HullPartHull&>(*part), design_, k);
      break;
    case HullList::ShipType:
      ApplyHullOption(static_cast<HullOptionPart&>(*part), design_, k);
      break;
    case HullList::ArmorType:
      ApplyArmorClass(static_cast<ArmorClassPart&>(*part), design_, k);
      break;
    case HullList::ArmorThickness:
      ApplyArmorThickness(static_cast<ArmorThicknessPart&>(*part), design_, k);
      break;
  }
}

std::optional<std::string> ShipEditor::SelectKey(HullList which, std::string_view key) {
  // Works on a copy, so an unknown key leaves the real list untouched; a found one goes through
  // Select so its part is applied.
  TechList chosen = lists_[std::size_t(which)];
  if (auto error = SelectByKey(chosen, *techs_, key, kListCategories[std::size_t(which)])) return error;
  Select(which, chosen.selected);
  return std::nullopt;
}

void ShipEditor::SetRole(int role) {
  // Roles outside the ten names are ignored and the old role stays.
  if (role >= 0 && std::size_t(role) < kRoles.size()) design_.role = std::uint32_t(role);
}

// An empty design has no lines; otherwise there is one line for each component after the first.
std::size_t ShipEditor::LineCount() const { return design_.components.empty() ? 0 : design_.components.size() - 1; }

std::vector<GameText> ShipEditor::Lines() const {
  std::vector<GameText> lines;
  for (std::size_t p = 1; p < design_.components.size(); ++p)
    lines.push_back(ComponentLine(*design_.components[p], *techs_));
  return lines;
}

Component* ShipEditor::LineComponent(int line) {
  if (line < 0 || std::size_t(line) >= LineCount()) return nullptr;
  return design_.components[std::size_t(line) + 1].get();
}

DetailRows ShipEditor::Details(int line) const {
  if (line < 0 || std::size_t(line) >= LineCount()) return {};
  return ComponentDetails(*design_.components[std::size_t(line) + 1], *techs_);
}

std::string ShipEditor::CostText() const {
  char buffer[64];
  // One decimal place: 1234.56 shows as "1234.6".
  std::snprintf(buffer, sizeof buffer, "%.1f", design_.totals[kTotalCost]);
  return buffer;
}

std::string ShipEditor::CapacityText() const {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.1f / %.1f", design_.totals[kSpaceUsed], design_.totals[kCapacity]);
  return buffer;
}

int ShipEditor::DeleteComponent(int line) {
  Component* c = LineComponent(line);
  if (!c) return -1;
  // The component's share leaves the totals while the component still exists, before the erase
  // below.
  RemoveContribution(*c, design_);
  if (c->Kind() == ComponentKind::WarpEngine) {
    design_.warpFlag = 0;
    design_.totals[kWarpSpeed] = 0;
  } else if (c->Kind() == ComponentKind::Engine) {
    design_.totals[kSystemSpeed] = 0;
  }
  design_.components.erase(design_.components.begin() + line + 1);
  return std::size_t(line) < LineCount() ? line : -1;
}

int ShipEditor::AppendComponent(std::unique_ptr<Component> component) {
  // At 255 components nothing more is added.
  if (!CanAddComponent() || !component) return -1;
  // Component 0 is never listed: a design without components gets an empty one first, so that
  // the added one is listed (and can be deleted) like every other.
  if (design_.components.empty()) design_.AddComponent(NewComponent(ComponentKind::Empty));
  design_.AddComponent(std::move(component));
  // The new component is always the last line.
  return int(LineCount()) - 1;
}

std::unique_ptr<ComponentForm> ShipEditor::EditForm(int line) {
  Component* c = LineComponent(line);
  if (!c) return nullptr;
  // The back-pointer is set before the form is made, so the form's component refers to this
  // design.
  c->design = &design_;
  return MakeForm(*c, design_, *techs_);
}

const ShipDesign& ShipEditor::Commit(const GameText& name, bool obsolete) {
  // The name is cut to kMaxDesignName; the obsolete flag is stored as 1 or 0.
  design_.name = name.Prefix(kMaxDesignName);
  design_.obsolete = obsolete ? 1 : 0;
  return design_;
}

}  // namespace q3
