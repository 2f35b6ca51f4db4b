#pragma once
// The editing rules of the five simple component kinds (shields, system and warp engines,
// ship specials, cloaks): each kind's Apply on plain values, and the model of its dialog.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "save/ship_design.h"
#include "ships/component_kinds.h"
#include "ships/tech_list.h"

namespace q3 {

// Indices into ShipDesign::totals.
enum DesignTotal : std::size_t {
  kHullCost = 0,
  kArmorCost,
  kCapacity,
  kSystemSpeed,
  kWarpSpeed,
  kArmorValue,
  kDeflection,
  kSpaceUsed,
  kTotalCost,
};

// Shared by every kind's Apply: the component's share of the design totals (count × unit
// space, count × unit cost) taken out and put back, and the TechRecord fields a component
// copies (category, first tag, key, second tag, technology number).
void RemoveContribution(const Component& c, ShipDesign& d);
void AddContribution(const Component& c, ShipDesign& d);
void CopyTechFields(Component& c, const TechRecord& record);

// Each Apply: the component and the design totals from the chosen records and typed numbers.
void ApplyShields(ShieldComponent& c, ShipDesign& d, const TechRecord& technology, const TechRecord& generator);
void ApplySystemEngine(EngineComponent& c, ShipDesign& d, const TechRecord& engine, int speed);
void ApplyWarpEngine(WarpEngineComponent& c, ShipDesign& d, const TechRecord& engine, int speed);
void ApplyShipItems(ItemsComponent& c, ShipDesign& d, const TechRecord& item, std::uint32_t number);
void ApplyShipItem(ItemComponent& c, ShipDesign& d, const TechRecord& item);

// A number edit's text as the dialogs read it: the leading digits after an optional sign
// (0 when there are none).
int LeadingInteger(std::string_view text);
// A control-list number: only digits, within int; none otherwise.
std::optional<int> ParseNumber(std::string_view text);

// Selecting a list entry by key for a control list: the error text when no entry has it.
std::optional<std::string> SelectByKey(TechList& list, const TechTable& techs, std::string_view key,
                                       std::string_view control);

// The forms of the five kinds for the kind table; null when the component is of another kind.
std::unique_ptr<ComponentForm> MakeShieldsForm(Component& c, ShipDesign& d, const TechTable& techs);
std::unique_ptr<ComponentForm> MakeSystemEngineForm(Component& c, ShipDesign& d, const TechTable& techs);
std::unique_ptr<ComponentForm> MakeWarpEngineForm(Component& c, ShipDesign& d, const TechTable& techs);
std::unique_ptr<ComponentForm> MakeShipItemsForm(Component& c, ShipDesign& d, const TechTable& techs);
std::unique_ptr<ComponentForm> MakeShipItemForm(Component& c, ShipDesign& d, const TechTable& techs);

// "Shields": "Shield Technology" (technology=KEY), "Shield Generator Size" (generator=KEY).
class ShieldsForm : public ComponentForm {
 public:
  ShieldsForm(ShieldComponent& c, ShipDesign& d, const TechTable& techs);
  std::optional<std::string> Set(std::string_view name, std::string_view value) override;
  bool IsNumber(std::string_view) const override { return false; }
  bool Ok() override;

  TechList technology, generator;

 private:
  ShieldComponent& c_;
  ShipDesign& d_;
  const TechTable& techs_;
};

// "Warp Engine" and "System Engine": "Engine" (engine=KEY) and "Speed" (speed=N) with spin
// buttons from 1 to the chosen engine's top speed.
class EngineForm : public ComponentForm {
 public:
  EngineForm(WarpEngineComponent& c, ShipDesign& d, const TechTable& techs);
  EngineForm(EngineComponent& c, ShipDesign& d, const TechTable& techs);
  std::optional<std::string> Set(std::string_view name, std::string_view value) override;
  bool IsNumber(std::string_view name) const override { return name == "speed"; }
  bool Ok() override;

  // The "Engine" selection change: the spin range ends at the engine's top speed, which the
  // "Speed" edit then proposes.
  void SelectEngine(int position);

  TechList engine;
  int speed = 0;    // the "Speed" edit
  int maximum = 0;  // the spin range is 1..maximum

 private:
  void Init(double componentSpeed);
  int MaximumOf(const TechRecord& record) const;

  Component& c_;
  ShipDesign& d_;
  const TechTable& techs_;
  bool warp_;
};

// "Ship Items" (item=KEY, number=N; spin 1..10000) and "Ship Item" (item=KEY).
class ItemsForm : public ComponentForm {
 public:
  static constexpr int kMaxNumber = 10000;
  ItemsForm(ItemsComponent& c, ShipDesign& d, const TechTable& techs);
  ItemsForm(ItemComponent& c, ShipDesign& d, const TechTable& techs);
  std::optional<std::string> Set(std::string_view name, std::string_view value) override;
  bool IsNumber(std::string_view name) const override { return name == "number"; }
  bool Ok() override;

  bool HasNumber() const { return many_; }

  TechList item;
  int number = 1;  // the "Number" edit ("Ship Items" only)

 private:
  Component& c_;
  ShipDesign& d_;
  const TechTable& techs_;
  bool many_;
};

}  // namespace q3
