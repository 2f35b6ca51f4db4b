#pragma once
// The Ship Editor's rules: the design being edited, its four technology lists, the hull part
// applies, the Components lines and Details rows, and what Ok hands to the commit. The Qt
// dialog and q3save both drive this class, one method per event.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/image.h"
#include "save/player_slot.h"
#include "save/ship_design.h"
#include "ships/component_edit.h"
#include "ships/component_kinds.h"
#include "ships/tech_list.h"

namespace q3 {

inline constexpr std::array<std::string_view, 10> kRoles = {
    "Long Range Attack", "Short Range Attack", "Planet Destroyer", "Indirect Fire", "Carrier",
    "Point Defense",     "Reconnaissance",     "Transport",        "Colony",        "Outpost"};

// The four hull lists, with the hull part kind each applies.
enum class HullList { ShipType, HullType, ArmorType, ArmorThickness };

// The hull part applies: k is the chosen record; each divides the part's old factor out of the
// design totals and multiplies the new one in.
void ApplyHull(HullPartHull& part, ShipDesign& d, const TechRecord& k);
void ApplyHullOption(HullOptionPart& part, ShipDesign& d, const TechRecord& k);
void ApplyArmorClass(ArmorClassPart& part, ShipDesign& d, const TechRecord& k);
void ApplyArmorThickness(ArmorThicknessPart& part, ShipDesign& d, const TechRecord& k);

class ShipEditor {
 public:
  // Initialise on a design already read: fills the lists, selects the design's parts and
  // re-applies the hull from the current technology data.
  ShipEditor(ShipDesign design, const TechTable& techs);
  // Reads the design at location first; none when it cannot be read.
  static std::optional<ShipEditor> Open(const SaveImage& image, const DesignLocation& location, const TechTable& techs);

  ShipDesign& Design() { return design_; }
  const ShipDesign& Design() const { return design_; }
  const TechTable& Techs() const { return *techs_; }

  const TechList& List(HullList list) const { return lists_[std::size_t(list)]; }
  // A selection change in a hull list: stores the keys and applies the part (nothing when the
  // position is outside the list or the design lacks such a part).
  void Select(HullList list, int position);
  // Selects by technology key (ignoring case), as q3save names it; the error text when the
  // list has no such key.
  std::optional<std::string> SelectKey(HullList list, std::string_view key);
  void SetRole(int role);

  // The Components list: one line per component from the second on.
  std::vector<GameText> Lines() const;
  std::size_t LineCount() const;
  // The component behind line; null outside the list.
  Component* LineComponent(int line);
  // The Details rows of line; all empty outside the list.
  DetailRows Details(int line) const;
  std::string CostText() const;      // "%.1f" of the total cost
  std::string CapacityText() const;  // "%.1f / %.1f": space used and capacity

  // Delete: the component's share leaves the totals (a warp engine also takes the warp flag
  // and warp speed, a system engine the system speed). Returns the line to select next (the
  // one that moved up into its place), -1 for none or when line is outside the list.
  int DeleteComponent(int line);
  // The record counts components in one byte: Add offers nothing once 255 are fitted.
  bool CanAddComponent() const { return design_.components.size() < 255; }
  // Appends a component whose dialog said OK; returns its line (-1 when the design is full).
  int AppendComponent(std::unique_ptr<Component> component);
  // A form on line's component for its dialog; null when its kind has none.
  std::unique_ptr<ComponentForm> EditForm(int line);

  // "Ok": the name (cut to what a record holds) and the obsolete flag; the design is then
  // ready for CommitDesign.
  const ShipDesign& Commit(const GameText& name, bool obsolete);

 private:
  HullPart* FindPart(HullPartKind kind);

  ShipDesign design_;
  const TechTable* techs_;
  std::array<TechList, 4> lists_;
};

}  // namespace q3
