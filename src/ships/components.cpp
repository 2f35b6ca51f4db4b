/*
 * Reads and writes the save-record layout of ship components and hull parts, one field after
 * another in a fixed order. Each derived Read calls its base Read and then takes its own trailing
 * fields, and each Write mirrors that order exactly, so a Read and its Write must always change
 * together or every later field shifts. A base Write starts with the kind key and a run of marker
 * bytes, while a base Read starts at the category, so the cursor must already be past those bytes;
 * the kind itself is chosen by MakeComponent or MakeHullPart from the 8 stored key bytes. Values
 * read with ReadKept keep their original 8 bytes beside the decoded number, for WriteKept to use.
 */
#include "ships/components.h"

#include <algorithm>

namespace q3 {

namespace {

// The filler byte Write puts between a kind key and the fields; no Read checks its value, they
// only skip or expect past it.
constexpr std::uint8_t kMarker = 0xC1;

void Markers(ByteWriter& w, std::size_t n) { w.Fill(n, kMarker); }

template <std::size_t N>
void ReadValues(Cursor& c, std::array<double, N>& values) {
  for (auto& v : values) v = c.Fixed48();
}

template <std::size_t N>
void WriteValues(ByteWriter& w, const std::array<double, N>& values) {
  for (double v : values) w.Fixed48(v);
}

// Both halves are needed: stored holds the raw 8 bytes and the return value is what they decode
// to; WriteKept later gets both back.
double ReadKept(Cursor& c, StoredFixed48& stored) {
  stored = c.Bytes<8>();
  return DecodeFixed48(stored);
}

// The 8 stored bytes and the current value both go to KeepOrEncodeFixed48, and its result is
// written raw in the value's place.
void WriteKept(ByteWriter& w, const StoredFixed48& stored, double value) { w.Raw(KeepOrEncodeFixed48(stored, value)); }

// Kinds are told apart by their 8 stored bytes, not by the decoded text.
template <std::size_t N>
int KindIndex(std::span<const std::uint8_t, 8> stored, const std::array<std::string_view, N>& keys) {
  // Each key is encoded and compared with the stored bytes; the position of the first match is the
  // result, and callers cast it straight to a kind enum, so a keys array must list its keys in the
  // enum's order. No match gives -1.
  for (std::size_t i = 0; i < N; ++i) {
    const auto encoded = EncodeKey(keys[i]);
    if (std::equal(encoded.begin(), encoded.end(), stored.begin())) return int(i);
  }
  return -1;
}

}  // namespace

std::vector<std::string> ReadKeyList(Cursor& c) {
  const std::uint32_t n = c.U32();
  // A count larger than Remaining()/8 is rejected before reserve, so a garbled count cannot ask
  // for a huge allocation; with 20 bytes left at most 2 keys pass and a count of 3 throws.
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
  // The cursor is expected past the kind key and markers that Write puts first.
  category = c.Key();
  firstTag = c.Key();
  unitCost = c.Fixed48();
  techKey = c.Key();
  secondTag = c.Key();
  techNumber = c.U32();
  unitSpace = c.Fixed48();
  count = c.U32();
  // The attribute count is a single byte, so 0 to 255 attributes follow.
  const int a = c.U8();
  // Cleared first so that reading into a used object replaces its attributes instead of adding to
  // them.
  extras.clear();
  for (int i = 0; i < a; ++i) {
    TechAttribute attr;
    attr.name = c.Key();
    attr.value = c.Fixed48();
    // The operator is stored as one raw byte and kept as a char.
    attr.op = char(c.U8());
    extras.push_back(std::move(attr));
  }
}

void Component::Write(ByteWriter& w) const {
  w.Key(KindKey());
  // The number of markers depends on the kind, through MarkerCount.
  Markers(w, MarkerCount());
  w.Key(category);
  w.Key(firstTag);
  w.Fixed48(unitCost);
  w.Key(techKey);
  w.Key(secondTag);
  w.U32(techNumber);
  w.Fixed48(unitSpace);
  w.U32(count);
  // The count is one byte: never write more attributes than it can say.
  const std::size_t a = std::min<std::size_t>(extras.size(), 255);
  w.U8(std::uint8_t(a));
  for (std::size_t i = 0; i < a; ++i) {
    w.Key(extras[i].name);
    w.Fixed48(extras[i].value);
    w.U8(std::uint8_t(extras[i].op));
  }
}

void WarpEngineComponent::Read(Cursor& c) {
  Component::Read(c);
  // The only field after the shared ones for this kind.
  warpSpeed = c.Fixed48();
}

void WarpEngineComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.Fixed48(warpSpeed);
}

void EngineComponent::Read(Cursor& c) {
  Component::Read(c);
  speed = c.Fixed48();
  // The middle value keeps its stored bytes; speed and spaceShare are plain fixed-point.
  kept = ReadKept(c, keptStored);
  spaceShare = c.Fixed48();
}

void EngineComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.Fixed48(speed);
  WriteKept(w, keptStored, kept);
  w.Fixed48(spaceShare);
}

void WeaponComponent::Read(Cursor& c) {
  Component::Read(c);
  weaponNumber = c.U32();
  ReadValues(c, values);
  multiFire = c.U8();
  fireDelay = c.Fixed48();
  mountKey = c.Key();
  kept = ReadKept(c, keptStored);
  // The modifier list comes last, a u32 count followed by that many keys.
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

void ShieldComponent::Read(Cursor& c) {
  Component::Read(c);
  stopPower = c.Fixed48();
  strength = c.Fixed48();
  recharge = c.Fixed48();
  generatorSizeKey = c.Key();
  spaceShare = c.Fixed48();
}

void ShieldComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.Fixed48(stopPower);
  w.Fixed48(strength);
  w.Fixed48(recharge);
  w.Key(generatorSizeKey);
  w.Fixed48(spaceShare);
}

// The profile's two values that the record keeps unchanged.
constexpr std::size_t kKeptValue = 11;
constexpr std::size_t kKeptDefence = 5;

// A profile has no kind key of its own: Read skips the two markers itself, matching the two that
// Write puts first.
void WeaponProfile::Read(Cursor& c) {
  c.Skip(2);
  category = c.Key();
  firstTag = c.Key();
  cost = c.Fixed48();
  techKey = c.Key();
  secondTag = c.Key();
  techNumber = c.U32();
  rowPosition = c.U32();
  // Only values[11] and defence[5] go through ReadKept; every other slot is plain fixed-point, and
  // Write must pick the same indices.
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

void FighterComponent::Read(Cursor& c) {
  Component::Read(c);
  nearDamage = c.Fixed48();
  farDamage = c.Fixed48();
  recharge = c.Fixed48();
  // Here the field named kept is a plain u32, not a value with stored bytes.
  kept = c.U32();
  // The embedded weapon profile comes last, after the fighter's own four fields.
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

// Laid out like a weapon profile: two skipped markers, then the fields, with no kind key.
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

void MissileComponent::Read(Cursor& c) {
  Component::Read(c);
  rackSize = c.U32();
  // Chassis and warhead follow one another in this order, each with its own two marker bytes.
  chassis.Read(c);
  warhead.Read(c);
}

void MissileComponent::Write(ByteWriter& w) const {
  Component::Write(w);
  w.U32(rackSize);
  chassis.Write(w);
  warhead.Write(w);
}

// Returns a fresh default object of the kind; a value outside the listed cases, such as an int
// cast past the enum, gives nullptr.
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

// Stored bytes that match no kind key give nullptr, which the caller must check before use.
std::unique_ptr<Component> MakeComponent(std::span<const std::uint8_t, 8> storedKind) {
  const int i = KindIndex(storedKind, kComponentKindKeys);
  return i < 0 ? nullptr : MakeComponent(ComponentKind(i));
}

// ---- hull parts ----

void HullPart::Read(Cursor& c) {
  category = c.Key();
  firstTag = c.Key();
  unitCost = c.Fixed48();
  techKey = c.Key();
  secondTag = c.Key();
  kept = c.U32();
}

void HullPart::Write(ByteWriter& w) const {
  // Every hull part writes exactly two markers, unlike components, whose count comes from
  // MarkerCount.
  w.Key(KindKey());
  Markers(w, 2);
  w.Key(category);
  w.Key(firstTag);
  w.Fixed48(unitCost);
  w.Key(techKey);
  w.Key(secondTag);
  w.U32(kept);
}

void ArmorClassPart::Read(Cursor& c) {
  HullPart::Read(c);
  armorValue = c.Fixed48();
  deflection = c.Fixed48();
}

void ArmorClassPart::Write(ByteWriter& w) const {
  HullPart::Write(w);
  w.Fixed48(armorValue);
  w.Fixed48(deflection);
}

void ArmorThicknessPart::Read(Cursor& c) {
  HullPart::Read(c);
  armorValue = c.Fixed48();
  deflection = c.Fixed48();
  third = c.Fixed48();
}

void ArmorThicknessPart::Write(ByteWriter& w) const {
  HullPart::Write(w);
  w.Fixed48(armorValue);
  w.Fixed48(deflection);
  w.Fixed48(third);
}

void HullPartHull::Read(Cursor& c) {
  HullPart::Read(c);
  capacity = c.Fixed48();
  // The graphic is a whole u32, not fixed-point.
  graphic = c.U32();
}

void HullPartHull::Write(ByteWriter& w) const {
  HullPart::Write(w);
  w.Fixed48(capacity);
  w.U32(graphic);
}

void HullOptionPart::Read(Cursor& c) {
  HullPart::Read(c);
  capacityFactor = c.Fixed48();
  // The warp flag is a single byte.
  warpFlag = c.U8();
}

void HullOptionPart::Write(ByteWriter& w) const {
  HullPart::Write(w);
  w.Fixed48(capacityFactor);
  w.U8(warpFlag);
}

// Four hull part kinds; any other value gives nullptr.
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

std::unique_ptr<HullPart> MakeHullPart(std::span<const std::uint8_t, 8> storedKind) {
  const int i = KindIndex(storedKind, kHullPartKindKeys);
  return i < 0 ? nullptr : MakeHullPart(HullPartKind(i));
}

}  // namespace q3
