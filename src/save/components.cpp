/*
 * Reads and writes the entries of a ship design record: nine component kinds and four hull part
 * kinds, each a class whose Read takes its fields from a Cursor and whose Write emits them to a
 * ByteWriter in the same order. Read expects the 8-byte kind key and marker bytes to be consumed
 * already. The key's stored bytes pick the kind through ComponentKindOf or HullPartKindOf, and
 * MakeComponent or MakeHullPart builds the empty object to read into. Each subclass's Read and
 * Write call the base first, so base fields always come before the kind's tail. Fixed-point fields
 * read through StoredValues or ReadKept keep their original bytes, so unchanged values round-trip
 * byte for byte.
 */
#include "save/components.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace q3 {

namespace {

// Written by Markers after kind keys and at the start of weapon profiles and missile chassis. The
// readers here skip those positions without checking their value.
constexpr std::uint8_t kMarker = 0xC1;

void Markers(ByteWriter& w, std::size_t n) { w.Fill(n, kMarker); }

// Decodes N consecutive 8-byte fixed-point values in array order. Unlike StoredValues it keeps no
// bytes, so WriteValues always encodes the values afresh.
template <std::size_t N>
void ReadValues(Cursor& c, std::array<double, N>& values) {
  for (auto& v : values) v = c.Fixed48();
}

template <std::size_t N>
void WriteValues(ByteWriter& w, const std::array<double, N>& values) {
  for (double v : values) w.Fixed48(v);
}

// Keeps the raw 8 bytes in stored before decoding them, so that WriteKept can give back the same
// bytes.
double ReadKept(Cursor& c, StoredFixed48& stored) {
  stored = c.Bytes<8>();
  return DecodeFixed48(stored);
}

// KeepOrEncodeFixed48 gets both the stored bytes and the current value, so it can choose between
// the kept pattern and a fresh encoding.
void WriteKept(ByteWriter& w, const StoredFixed48& stored, double value) { w.Raw(KeepOrEncodeFixed48(stored, value)); }

// Kinds are told apart by their 8 stored bytes, not by the decoded text. The keys are encoded
// once, at compile time; a kind is then one 8-byte comparison per candidate.
using StoredKey = std::array<std::uint8_t, 8>;

// Builds each key's stored form by reversing its characters: stored byte j is key character 7 - j,
// so "ShipItem" becomes the bytes of "metIpihS". For a key shorter than 8, the missing positions
// come first in stored order and are left zero.
template <std::size_t N>
constexpr std::array<StoredKey, N> StoredKeys(const std::array<std::string_view, N>& keys) {
  std::array<StoredKey, N> stored{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < 8; ++j) stored[i][j] = 7 - j < keys[i].size() ? std::uint8_t(keys[i][7 - j]) : 0;
  return stored;
}

// Linear search over the N stored keys. It returns the first matching position, or -1 when no key
// matches, so a duplicated key would always resolve to the earlier kind.
template <std::size_t N>
int KindIndex(std::span<const std::uint8_t, 8> stored, const std::array<StoredKey, N>& keys) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::memcmp(keys[i].data(), stored.data(), 8) == 0) return int(i);
  return -1;
}

// Both tables are built at compile time. Position i in each table is enum value i, and
// ComponentKindOf and HullPartKindOf rely on this when they cast the index.
constexpr auto kStoredComponentKinds = StoredKeys(kComponentKindKeys);
constexpr auto kStoredHullPartKinds = StoredKeys(kHullPartKindKeys);

}  // namespace

// Appends the next 8 bytes as this field's stored pattern, so the k-th call after Clear records
// field k, the index that Write takes.
double StoredValues::Read(Cursor& c) {
  bytes_.push_back(c.Bytes<8>());
  return DecodeFixed48(bytes_.back());
}

// An index with no stored bytes, such as any field of an object built without Read, always gets v
// encoded afresh.
void StoredValues::Write(ByteWriter& w, std::size_t i, double v) const {
  if (i < bytes_.size()) {
    const double old = DecodeFixed48(bytes_[i]);
    // A few units in the last place: the noise of dividing a factor out and multiplying it back.
    const double ulp = std::nextafter(std::fabs(old), INFINITY) - std::fabs(old);
    // The exact test also covers values whose ulp bound is not usable. For old = 1.0 the ulp is
    // 2^-52, so any v within about 8.9e-16 of 1.0 keeps the stored bytes.
    if (old == v || std::fabs(old - v) <= 4 * ulp) {
      w.Raw(bytes_[i]);
      return;
    }
  }
  w.Fixed48(v);
}

std::vector<std::string> ReadKeyList(Cursor& c) {
  const std::uint32_t n = c.U32();
  // The count is checked against the bytes left at 8 bytes per key before reserving, so a garbled
  // count throws CorruptSave instead of allocating. With 100 bytes left, at most 12 keys pass.
  if (n > c.Remaining() / 8) throw CorruptSave();
  std::vector<std::string> keys;
  keys.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) keys.push_back(c.Key());
  return keys;
}

void WriteKeyList(ByteWriter& w, const std::vector<std::string>& keys) {
  w.U32(std::uint32_t(keys.size()));
  for (const auto& k : keys) w.Key(k);
}

// ---- components ----

void Component::Read(Cursor& c) {
  // Both stores are emptied first so that indices restart at 0: unitCost is stored index 0,
  // unitSpace index 1, and a subclass's tail values start at kTailValues. Without this, reading
  // into the same object again would shift every index.
  stored_.Clear();
  extrasStored_.Clear();
  category = c.Key();
  firstTag = c.Key();
  unitCost = stored_.Read(c);
  techKey = c.Key();
  secondTag = c.Key();
  techNumber = c.U32();
  unitSpace = stored_.Read(c);
  count = c.U32();
  // One-byte attribute count, 0 to 255. Each attribute is an 8-byte name, an 8-byte value and a
  // one-byte operator.
  const int a = c.U8();
  extras.clear();
  for (int i = 0; i < a; ++i) {
    TechAttribute attr;
    attr.name = c.Key();
    // Attribute values go into their own store, so attribute i maps to extrasStored_ index i,
    // apart from the tail values in stored_.
    attr.value = extrasStored_.Read(c);
    attr.op = char(c.U8());
    extras.push_back(std::move(attr));
  }
}

void Component::Write(ByteWriter& w) const {
  // Write emits the kind key and marker bytes, which Read expects to have been consumed already.
  w.Key(KindKey());
  Markers(w, MarkerCount());
  w.Key(category);
  w.Key(firstTag);
  stored_.Write(w, 0, unitCost);
  w.Key(techKey);
  w.Key(secondTag);
  w.U32(techNumber);
  stored_.Write(w, 1, unitSpace);
  w.U32(count);
  // The count is one byte: never write more attributes than it can say.
  const std::size_t a = std::min<std::size_t>(extras.size(), 255);
  w.U8(std::uint8_t(a));
  for (std::size_t i = 0; i < a; ++i) {
    w.Key(extras[i].name);
    // Matching is by position: attribute i is checked against the bytes read for attribute i.
    // After an insertion or removal, a shifted value keeps stored bytes only where it matches the
    // value stored at its new position.
    extrasStored_.Write(w, i, extras[i].value);
    w.U8(std::uint8_t(extras[i].op));
  }
}

// warpSpeed is the first tail value, stored index kTailValues (2).
void WarpEngineComponent::Read(Cursor& c) {
  Component::Read(c);
  warpSpeed = stored_.Read(c);
}

void WarpEngineComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  stored_.Write(w, kTailValues, warpSpeed);
}

// speed is stored index 2 and spaceShare index 3. The value between them goes through keptStored,
// so it takes no stored_ index.
void EngineComponent::Read(Cursor& c) {
  Component::Read(c);
  speed = stored_.Read(c);
  kept = ReadKept(c, keptStored);
  spaceShare = stored_.Read(c);
}

void EngineComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  stored_.Write(w, kTailValues, speed);
  WriteKept(w, keptStored, kept);
  stored_.Write(w, kTailValues + 1, spaceShare);
}

// None of these fixed-point values goes through stored_: Write encodes the ten values and
// fireDelay afresh, and only kept keeps its bytes. The entry ends with a key list.
void WeaponComponent::Read(Cursor& c) {
  Component::Read(c);
  weaponNumber = c.U32();
  ReadValues(c, values);
  multiFire = c.U8();
  fireDelay = c.Fixed48();
  mountKey = c.Key();
  kept = ReadKept(c, keptStored);
  modifiers = ReadKeyList(c);
}

void WeaponComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.U32(weaponNumber);
  WriteValues(w, values);
  w.U8(multiFire);
  w.Fixed48(fireDelay);
  w.Key(mountKey);
  WriteKept(w, keptStored, kept);
  WriteKeyList(w, modifiers);
}

// Four tail values at stored indices 2 to 5. The generator key sits between the third and fourth
// value and holds no fixed-point value.
void ShieldComponent::Read(Cursor& c) {
  Component::Read(c);
  stopPower = stored_.Read(c);
  strength = stored_.Read(c);
  recharge = stored_.Read(c);
  generatorSizeKey = c.Key();
  spaceShare = stored_.Read(c);
}

void ShieldComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  stored_.Write(w, kTailValues, stopPower);
  stored_.Write(w, kTailValues + 1, strength);
  stored_.Write(w, kTailValues + 2, recharge);
  w.Key(generatorSizeKey);
  stored_.Write(w, kTailValues + 3, spaceShare);
}

// The profile's two values that the record keeps unchanged.
constexpr std::size_t kKeptValue = 11;
// Read and Write both test these two indices, so the values at these positions round-trip with
// their stored bytes while every other value is encoded afresh.
constexpr std::size_t kKeptDefence = 5;

// The entry begins with two marker bytes, which are skipped unchecked here and written as kMarker
// by Write. Each of the two value runs is followed by its own key list.
void WeaponProfile::Read(Cursor& c) {
  c.Skip(2);
  category = c.Key();
  firstTag = c.Key();
  cost = c.Fixed48();
  techKey = c.Key();
  secondTag = c.Key();
  techNumber = c.U32();
  rowPosition = c.U32();
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = i == kKeptValue ? ReadKept(c, keptValueStored) : c.Fixed48();
  modifiers1 = ReadKeyList(c);
  for (std::size_t i = 0; i < defence.size(); ++i)
    defence[i] = i == kKeptDefence ? ReadKept(c, keptDefenceStored) : c.Fixed48();
  modifiers2 = ReadKeyList(c);
}

void WeaponProfile::Write(ByteWriter& w) const {
  Markers(w, 2);
  w.Key(category);
  w.Key(firstTag);
  w.Fixed48(cost);
  w.Key(techKey);
  w.Key(secondTag);
  w.U32(techNumber);
  w.U32(rowPosition);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i == kKeptValue)
      WriteKept(w, keptValueStored, values[i]);
    else
      w.Fixed48(values[i]);
  }
  WriteKeyList(w, modifiers1);
  for (std::size_t i = 0; i < defence.size(); ++i) {
    if (i == kKeptDefence)
      WriteKept(w, keptDefenceStored, defence[i]);
    else
      w.Fixed48(defence[i]);
  }
  WriteKeyList(w, modifiers2);
}

// Three values encoded afresh on Write and a 32-bit kept field, then a whole WeaponProfile, which
// starts with its own two marker bytes.
void FighterComponent::Read(Cursor& c) {
  Component::Read(c);
  nearDamage = c.Fixed48();
  farDamage = c.Fixed48();
  recharge = c.Fixed48();
  kept = c.U32();
  weapon.Read(c);
}

void FighterComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.Fixed48(nearDamage);
  w.Fixed48(farDamage);
  w.Fixed48(recharge);
  w.U32(kept);
  weapon.Write(w);
}

// Same opening as WeaponProfile: two skipped marker bytes, then the shared key and cost fields,
// with a chassis key where the profile has a tech key.
void MissileChassis::Read(Cursor& c) {
  c.Skip(2);
  category = c.Key();
  firstTag = c.Key();
  cost = c.Fixed48();
  chassisKey = c.Key();
  secondTag = c.Key();
  techNumber = c.U32();
  ReadValues(c, values);
  kept = c.U32();
}

void MissileChassis::Write(ByteWriter& w) const {
  Markers(w, 2);
  w.Key(category);
  w.Key(firstTag);
  w.Fixed48(cost);
  w.Key(chassisKey);
  w.Key(secondTag);
  w.U32(techNumber);
  WriteValues(w, values);
  w.U32(kept);
}

// Common block, rack size, then the chassis and the warhead in that order; Write must keep the
// same sequence.
void MissileComponent::Read(Cursor& c) {
  Component::Read(c);
  rackSize = c.U32();
  chassis.Read(c);
  warhead.Read(c);
}

void MissileComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.U32(rackSize);
  chassis.Write(w);
  warhead.Write(w);
}

// Reaches null only for a value outside the named enumerators, such as one made by casting an
// out-of-range int.
std::unique_ptr<Component> MakeComponent(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Empty:
      return std::make_unique<EmptyComponent>();
    case ComponentKind::Item:
      return std::make_unique<ItemComponent>();
    case ComponentKind::WarpEngine:
      return std::make_unique<WarpEngineComponent>();
    case ComponentKind::Items:
      return std::make_unique<ItemsComponent>();
    case ComponentKind::Engine:
      return std::make_unique<EngineComponent>();
    case ComponentKind::Weapon:
      return std::make_unique<WeaponComponent>();
    case ComponentKind::Shield:
      return std::make_unique<ShieldComponent>();
    case ComponentKind::Fighter:
      return std::make_unique<FighterComponent>();
    case ComponentKind::Missile:
      return std::make_unique<MissileComponent>();
  }
  return nullptr;
}

// Compares raw stored bytes, not decoded text, against the reversed keys from StoredKeys; a -1
// from KindIndex becomes nullopt.
std::optional<ComponentKind> ComponentKindOf(std::span<const std::uint8_t, 8> storedKind) {
  const int i = KindIndex(storedKind, kStoredComponentKinds);
  if (i < 0) return std::nullopt;
  return ComponentKind(i);
}

// Null both for an unknown key and for a kind the switch cannot build.
std::unique_ptr<Component> MakeComponent(std::span<const std::uint8_t, 8> storedKind) {
  const auto kind = ComponentKindOf(storedKind);
  return kind ? MakeComponent(*kind) : nullptr;
}

// ---- hull parts ----

void HullPart::Read(Cursor& c) {
  // unitCost is stored index 0, and each subclass's values start at index 1.
  stored_.Clear();
  category = c.Key();
  firstTag = c.Key();
  unitCost = stored_.Read(c);
  techKey = c.Key();
  secondTag = c.Key();
  kept = c.U32();
}

// Hull parts always get two marker bytes, while components get two or three depending on kind.
void HullPart::Write(ByteWriter& w) const {
  w.Key(KindKey());
  Markers(w, 2);
  w.Key(category);
  w.Key(firstTag);
  stored_.Write(w, 0, unitCost);
  w.Key(techKey);
  w.Key(secondTag);
  w.U32(kept);
}

void ArmorClassPart::Read(Cursor& c) {
  HullPart::Read(c);
  armorValue = stored_.Read(c);
  deflection = stored_.Read(c);
}

void ArmorClassPart::Write(ByteWriter& w) const {
  HullPart::Write(w);
  stored_.Write(w, 1, armorValue);
  stored_.Write(w, 2, deflection);
}

// Same as ArmorClassPart, with a third value at stored index 3.
void ArmorThicknessPart::Read(Cursor& c) {
  HullPart::Read(c);
  armorValue = stored_.Read(c);
  deflection = stored_.Read(c);
  third = stored_.Read(c);
}

void ArmorThicknessPart::Write(ByteWriter& w) const {
  HullPart::Write(w);
  stored_.Write(w, 1, armorValue);
  stored_.Write(w, 2, deflection);
  stored_.Write(w, 3, third);
}

// capacity is stored index 1, then comes a 32-bit value that is not a fixed-point field.
void HullPartHull::Read(Cursor& c) {
  HullPart::Read(c);
  capacity = stored_.Read(c);
  graphic = c.U32();
}

void HullPartHull::Write(ByteWriter& w) const {
  HullPart::Write(w);
  stored_.Write(w, 1, capacity);
  w.U32(graphic);
}

// capacityFactor is stored index 1, then comes a single flag byte.
void HullOptionPart::Read(Cursor& c) {
  HullPart::Read(c);
  capacityFactor = stored_.Read(c);
  warpFlag = c.U8();
}

void HullOptionPart::Write(ByteWriter& w) const {
  HullPart::Write(w);
  stored_.Write(w, 1, capacityFactor);
  w.U8(warpFlag);
}

// Returns null only for a value outside the named enumerators.
std::unique_ptr<HullPart> MakeHullPart(HullPartKind kind) {
  switch (kind) {
    case HullPartKind::ArmorClass:
      return std::make_unique<ArmorClassPart>();
    case HullPartKind::Hull:
      return std::make_unique<HullPartHull>();
    case HullPartKind::ArmorThickness:
      return std::make_unique<ArmorThicknessPart>();
    case HullPartKind::HullOption:
      return std::make_unique<HullOptionPart>();
  }
  return nullptr;
}

std::optional<HullPartKind> HullPartKindOf(std::span<const std::uint8_t, 8> storedKind) {
  const int i = KindIndex(storedKind, kStoredHullPartKinds);
  if (i < 0) return std::nullopt;
  return HullPartKind(i);
}

std::unique_ptr<HullPart> MakeHullPart(std::span<const std::uint8_t, 8> storedKind) {
  const auto kind = HullPartKindOf(storedKind);
  return kind ? MakeHullPart(*kind) : nullptr;
}

}  // namespace q3
