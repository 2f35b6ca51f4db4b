#pragma once
// The parts of a ship design record: nine component kinds and four hull part kinds, each a
// class that reads and writes its own entry (the record model). The editors' rules on them
// (apply, list fills, totals) are in ships/.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/cursor.h"
#include "save/technologies.h"

namespace q3 {

class ShipDesign;

// Component kinds in their fixed order; the order is the kind number.
enum class ComponentKind : int {
  Empty = 0,       // "tShipEmt"
  Item = 1,        // "ShipItem"
  WarpEngine = 2,  // "ShipWarp"
  Items = 3,       // "ShpMItem"
  Engine = 4,      // "ShEngine"
  Weapon = 5,      // "ShWepSys"
  Shield = 6,      // "ShldTech"
  Fighter = 7,     // "FtrChass"
  Missile = 8,     // "TAMISRAK"
};
inline constexpr std::array<std::string_view, 9> kComponentKindKeys = {
    "tShipEmt", "ShipItem", "ShipWarp", "ShpMItem", "ShEngine", "ShWepSys", "ShldTech", "FtrChass", "TAMISRAK"};

enum class HullPartKind : int { ArmorClass = 0, Hull = 1, ArmorThickness = 2, HullOption = 3 };
inline constexpr std::array<std::string_view, 4> kHullPartKindKeys = {"ArmorCls", "ShipHull", "ArmorThk", "ShHulOpt"};

std::vector<std::string> ReadKeyList(Cursor& c);  // u32 count, then the keys
void WriteKeyList(ByteWriter& w, const std::vector<std::string>& keys);

// The bytes a fixed-point field the record keeps unchanged was read from: written back as they
// were while its value still equals them, since the encoder does not give back every stored
// pattern.
using StoredFixed48 = std::array<std::uint8_t, 8>;

// The bytes the fixed-point fields of an entry were read from, in reading order. A value that
// no edit changed is written back with its own bytes: the encoder does not give back every
// stored pattern, and a divide-then-multiply round trip may leave rounding noise far below
// what the format holds.
class StoredValues {
 public:
  double Read(Cursor& c);
  void Clear() { bytes_.clear(); }
  // Field i (in reading order) with value v.
  void Write(ByteWriter& w, std::size_t i, double v) const;

 private:
  std::vector<StoredFixed48> bytes_;
};

class Component {
 public:
  virtual ~Component() = default;
  virtual ComponentKind Kind() const = 0;
  std::string_view KindKey() const { return kComponentKindKeys[std::size_t(Kind())]; }
  // 0xC1 marker bytes after the kind key: "ShipItem" has 2, every other kind 3.
  std::size_t MarkerCount() const { return Kind() == ComponentKind::Item ? 2 : 3; }

  // The entry after its kind key and marker bytes: the common block, then the kind's tail.
  virtual void Read(Cursor& c);
  // The whole entry: kind key, marker bytes, common block, tail.
  virtual void Write(ByteWriter& w) const;

  ShipDesign* design = nullptr;  // the design it belongs to

  // Common block.
  std::string category, firstTag;
  double unitCost = 0;
  std::string techKey, secondTag;
  std::uint32_t techNumber = 0;
  double unitSpace = 0;
  std::uint32_t count = 0;            // units fitted
  std::vector<TechAttribute> extras;  // attributes the kind does not interpret itself

 protected:
  // The common block's two values come first, then the kind's tail values.
  static constexpr std::size_t kTailValues = 2;
  StoredValues stored_, extrasStored_;
};

// The kind whose key, as stored (reversed), is given; none for a key of no kind.
std::optional<ComponentKind> ComponentKindOf(std::span<const std::uint8_t, 8> storedKind);
// Creates a component of the kind whose key, as stored (reversed), is given; null for none.
std::unique_ptr<Component> MakeComponent(std::span<const std::uint8_t, 8> storedKind);
std::unique_ptr<Component> MakeComponent(ComponentKind kind);

class EmptyComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Empty; }
};

class ItemComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Item; }
};

class WarpEngineComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::WarpEngine; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double warpSpeed = 0;
};

class ItemsComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Items; }
};

class EngineComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Engine; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double speed = 0;
  double kept = 0;  // written back unchanged
  StoredFixed48 keptStored{};
  double spaceShare = 0;
};

class WeaponComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Weapon; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  std::uint32_t weaponNumber = 0;
  // MaxAccry, AccDisSt, AccDisEn, NearDamg, FarDamag, DmgDisSt, DmgDisEn, DmgDelta, ArmrPier, " ShldPen"
  std::array<double, 10> values{};
  std::uint8_t multiFire = 0;
  double fireDelay = 0;
  std::string mountKey;
  double kept = 0;  // written back unchanged
  StoredFixed48 keptStored{};
  std::vector<std::string> modifiers;
};

class ShieldComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Shield; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double stopPower = 0;  // "  StpPow"
  double strength = 0;   // "  ShdStr"
  double recharge = 0;   // "Recharge"
  std::string generatorSizeKey;
  double spaceShare = 0;
};

// The weapon (fighters) or warhead (missiles) inside a fighter or missile entry.
struct WeaponProfile {
  std::string category, firstTag;
  double cost = 0;
  std::string techKey, secondTag;
  std::uint32_t techNumber = 0;
  std::uint32_t rowPosition = 0;
  // Unispace, MaxAccry, AccDisSt, AccDisEn, NearDamg, FarDamag, DmgDisSt, DmgDisEn, DmgDelta,
  // ArmrPier, " ShldPen", a kept value, multi-fire count, FireDlay
  std::array<double, 14> values{};
  StoredFixed48 keptValueStored{};  // of values[11]
  std::vector<std::string> modifiers1;
  // ArmorVal, Deflects, "  StpPow", "  ShdStr", Recharge, a kept value
  std::array<double, 6> defence{};
  StoredFixed48 keptDefenceStored{};  // of defence[5]
  std::vector<std::string> modifiers2;

  void Read(Cursor& c);
  void Write(ByteWriter& w) const;
};

class FighterComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Fighter; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double nearDamage = 0, farDamage = 0, recharge = 0;
  std::uint32_t kept = 0;
  WeaponProfile weapon;
};

struct MissileChassis {
  std::string category, firstTag;
  double cost = 0;
  std::string chassisKey, secondTag;
  std::uint32_t techNumber = 0;
  std::array<double, 4> values{};  // the fourth is the recharge
  std::uint32_t kept = 0;

  void Read(Cursor& c);
  void Write(ByteWriter& w) const;
};

class MissileComponent : public Component {
 public:
  ComponentKind Kind() const override { return ComponentKind::Missile; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  std::uint32_t rackSize = 0;
  MissileChassis chassis;
  WeaponProfile warhead;
};

class HullPart {
 public:
  virtual ~HullPart() = default;
  virtual HullPartKind Kind() const = 0;
  std::string_view KindKey() const { return kHullPartKindKeys[std::size_t(Kind())]; }

  // The entry after its kind key and its two marker bytes.
  virtual void Read(Cursor& c);
  // The whole entry: kind key, 0xC1 0xC1, common fields, kind fields.
  virtual void Write(ByteWriter& w) const;

  ShipDesign* design = nullptr;

  std::string category, firstTag;
  double unitCost = 0;  // "SystCost"
  std::string techKey, secondTag;
  std::uint32_t kept = 0;

 protected:
  StoredValues stored_;  // the unit cost, then the kind's values
};

std::optional<HullPartKind> HullPartKindOf(std::span<const std::uint8_t, 8> storedKind);
std::unique_ptr<HullPart> MakeHullPart(std::span<const std::uint8_t, 8> storedKind);
std::unique_ptr<HullPart> MakeHullPart(HullPartKind kind);

class ArmorClassPart : public HullPart {
 public:
  HullPartKind Kind() const override { return HullPartKind::ArmorClass; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double armorValue = 0, deflection = 0;
};

class ArmorThicknessPart : public HullPart {
 public:
  HullPartKind Kind() const override { return HullPartKind::ArmorThickness; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double armorValue = 0, deflection = 0, third = 0;
};

class HullPartHull : public HullPart {
 public:
  HullPartKind Kind() const override { return HullPartKind::Hull; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double capacity = 0;
  std::uint32_t graphic = 0;  // "UseGraph"
};

class HullOptionPart : public HullPart {
 public:
  HullPartKind Kind() const override { return HullPartKind::HullOption; }
  void Read(Cursor& c) override;
  void Write(ByteWriter& w) const override;
  double capacityFactor = 0;
  std::uint8_t warpFlag = 0;
};

}  // namespace q3
