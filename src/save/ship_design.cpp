/*
 * Reads one ship design record into a ShipDesign, writes one back, measures one without building
 * it, and splices new record bytes into the save image. ReadDesign and SkipDesign step through the
 * same layout: a marker byte, the name text, five keys, the role and a kept byte, counted
 * components and hull parts, then a fixed tail. SkipDesign uses fixed sizes per kind instead of
 * building objects. CommitDesignBytes replaces the old record and carries the size change into the
 * player section length and the location.
 */
#include "save/ship_design.h"

#include <algorithm>

namespace q3 {

// Delegates to move assignment, so the back pointers are re-pointed in one place.
ShipDesign::ShipDesign(ShipDesign&& other) noexcept { *this = std::move(other); }

ShipDesign& ShipDesign::operator=(ShipDesign&& o) noexcept {
  // Without this guard a self-move would move the vectors into themselves and could leave them
  // empty.
  if (this == &o) return *this;
  name = std::move(o.name);
  hullKey = std::move(o.hullKey);
  hullOptionKey = std::move(o.hullOptionKey);
  hullOptionClass = std::move(o.hullOptionClass);
  armorThicknessKey = std::move(o.armorThicknessKey);
  armorClassKey = std::move(o.armorClassKey);
  role = o.role;
  keptAfterRole = o.keptAfterRole;
  components = std::move(o.components);
  hullParts = std::move(o.hullParts);
  keptByte1 = o.keptByte1;
  keptByte2 = o.keptByte2;
  keptWord = o.keptWord;
  hullGraphic = o.hullGraphic;
  totals = o.totals;
  totalsStored = std::move(o.totalsStored);
  warpFlag = o.warpFlag;
  obsolete = o.obsolete;
  // Runs after the vectors move: each component and hull part still points at the moved-from
  // design until now.
  Rebind();
  return *this;
}

void ShipDesign::Rebind() {
  for (auto& c : components) c->design = this;
  for (auto& p : hullParts) p->design = this;
}

void ShipDesign::AddComponent(std::unique_ptr<Component> c) {
  c->design = this;
  components.push_back(std::move(c));
}

void ShipDesign::AddHullPart(std::unique_ptr<HullPart> p) {
  p->design = this;
  hullParts.push_back(std::move(p));
}

ShipDesign ReadDesign(Cursor& c) {
  ShipDesign d;
  c.Skip(1);  // the record marker; its value does not matter
  d.name = c.Text();
  d.hullKey = c.Key();
  d.hullOptionKey = c.Key();
  d.hullOptionClass = c.Key();
  d.armorThicknessKey = c.Key();
  d.armorClassKey = c.Key();
  d.role = c.U32();
  d.keptAfterRole = c.U8();
  // The count is one byte, so at most 255 components; WriteDesign caps at the same number.
  const int nc = c.U8();
  for (int i = 0; i < nc; ++i) {
    const auto kind = c.Bytes<8>();
    auto component = MakeComponent(kind);
    // An unknown kind cannot be walked past: the rest of the record is unreadable.
    if (!component) throw CorruptSave();
    // At this point SkipDesign steps over 2 bytes for an Item and 3 for any other kind.
    c.Skip(component->MarkerCount());
    component->Read(c);
    d.AddComponent(std::move(component));
  }
  const int nh = c.U8();
  for (int i = 0; i < nh; ++i) {
    const auto kind = c.Bytes<8>();
    auto part = MakeHullPart(kind);
    if (!part) throw CorruptSave();
    // Two marker bytes, the same 2 that open kHullPartCommon in SkipDesign.
    c.Skip(2);
    part->Read(c);
    d.AddHullPart(std::move(part));
  }
  d.keptByte1 = c.U8();
  d.keptByte2 = c.U8();
  d.keptWord = c.U16();
  d.hullGraphic = c.U32();
  // Each total goes through totalsStored, which holds the bytes it was read from for Write.
  for (auto& t : d.totals) t = d.totalsStored.Read(c);
  d.warpFlag = c.U8();
  c.Skip(1);  // the second warp byte is written from the warp flag
  d.obsolete = c.U8();
  return d;
}

namespace {

// Sizes of the fixed stretches the measurer steps over (see the readers in save/components).
constexpr std::size_t kComponentCommon = 5 * 8 + 4 + 8 + 4;  // before the attribute count
// One attribute entry: two 8-byte fields and a byte, 17 bytes.
constexpr std::size_t kAttribute = 8 + 8 + 1;
constexpr std::size_t kHullPartCommon = 2 + 4 * 8 + 8 + 4;  // markers to the kept u32
constexpr std::size_t kProfileFixed = 2 + 5 * 8 + 4 + 4 + 14 * 8;
constexpr std::size_t kProfileDefence = 6 * 8;
constexpr std::size_t kMissileChassis = 2 + 5 * 8 + 4 + 4 * 8 + 4;
// The fields read after the hull parts: two bytes, a u16, a u32, nine 8-byte totals and three
// bytes, 83 in all.
constexpr std::size_t kDesignTail = 1 + 1 + 2 + 4 + 9 * 8 + 1 + 1 + 1;

// A u32 count, then 8 bytes per key; a count of 3 steps over 4 + 24 = 28 bytes.
void SkipKeys(Cursor& c) { c.SkipItems(c.U32(), 8); }

void SkipWeaponProfile(Cursor& c) {
  c.Skip(kProfileFixed);
  SkipKeys(c);
  c.Skip(kProfileDefence);
  SkipKeys(c);
}

// The kind's fixed fields after its attributes; Fighter and Missile end in a weapon profile with
// two key lists.
void SkipComponentTail(Cursor& c, ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Empty:
    case ComponentKind::Item:
    case ComponentKind::Items:
      break;
    case ComponentKind::WarpEngine:
      c.Skip(8);
      break;
    case ComponentKind::Engine:
      c.Skip(3 * 8);
      break;
    case ComponentKind::Weapon:
      c.Skip(4 + 10 * 8 + 1 + 8 + 8 + 8);
      SkipKeys(c);
      break;
    case ComponentKind::Shield:
      c.Skip(3 * 8 + 8 + 8);
      break;
    case ComponentKind::Fighter:
      c.Skip(3 * 8 + 4);
      SkipWeaponProfile(c);
      break;
    case ComponentKind::Missile:
      c.Skip(4 + kMissileChassis);
      SkipWeaponProfile(c);
      break;
  }
}

// The bytes after kHullPartCommon (46); a Hull part is 46 + 12 = 58 bytes.
std::size_t HullPartFields(HullPartKind kind) {
  switch (kind) {
    case HullPartKind::ArmorClass:
      return 2 * 8;
    case HullPartKind::ArmorThickness:
      return 3 * 8;
    case HullPartKind::Hull:
      return 8 + 4;
    case HullPartKind::HullOption:
      return 8 + 1;
  }
  // Only a kind outside the four cases reaches this.
  return 0;
}

}  // namespace

// The player walk only needs each record's length: step over the fields by their counts and
// kinds, building and decoding nothing.
void SkipDesign(Cursor& c) {
  // The marker byte, the name text, then five 8-byte keys, the u32 role and the kept byte (45
  // bytes).
  c.Skip(1);
  c.SkipText();
  c.Skip(5 * 8 + 4 + 1);
  for (int nc = c.U8(); nc > 0; --nc) {
    const auto kind = ComponentKindOf(c.Span(8).first<8>());
    // An unknown kind has no known size, so the walk cannot go on.
    if (!kind) throw CorruptSave();
    c.Skip(*kind == ComponentKind::Item ? 2 : 3);
    c.Skip(kComponentCommon);
    c.SkipItems(c.U8(), kAttribute);
    SkipComponentTail(c, *kind);
  }
  for (int nh = c.U8(); nh > 0; --nh) {
    const auto kind = HullPartKindOf(c.Span(8).first<8>());
    if (!kind) throw CorruptSave();
    c.Skip(kHullPartCommon + HullPartFields(*kind));
  }
  c.Skip(kDesignTail);
}

// A record that runs past the bytes throws CorruptSave, which becomes none here; length is the
// bytes consumed.
std::optional<DesignRead> ReadDesign(std::span<const std::uint8_t> bytes) {
  try {
    Cursor c(bytes, 0);
    DesignRead r{ReadDesign(c), 0};
    r.length = std::uint32_t(c.Pos());
    return r;
  } catch (const CorruptSave&) {
    return std::nullopt;
  }
}

std::optional<std::uint32_t> MeasureDesign(std::span<const std::uint8_t> bytes) {
  try {
    Cursor c(bytes, 0);
    SkipDesign(c);
    return std::uint32_t(c.Pos());
  } catch (const CorruptSave&) {
    return std::nullopt;
  }
}

Bytes WriteDesign(const ShipDesign& d) {
  // A growable buffer: a design with many components never runs past a fixed scratch size.
  ByteWriter w;
  // ReadDesign skips this marker without looking at it.
  w.U8(0xC1);
  w.Text(d.name.Prefix(kMaxDesignName));
  w.Key(d.hullKey);
  w.Key(d.hullOptionKey);
  w.Key(d.hullOptionClass);
  w.Key(d.armorThicknessKey);
  w.Key(d.armorClassKey);
  w.U32(d.role);
  w.U8(d.keptAfterRole);
  // Both counts are one byte each.
  const std::size_t nc = std::min<std::size_t>(d.components.size(), 255);
  w.U8(std::uint8_t(nc));
  for (std::size_t i = 0; i < nc; ++i) d.components[i]->Write(w);
  const std::size_t nh = std::min<std::size_t>(d.hullParts.size(), 255);
  w.U8(std::uint8_t(nh));
  for (std::size_t i = 0; i < nh; ++i) d.hullParts[i]->Write(w);
  w.U8(d.keptByte1);
  w.U8(d.keptByte2);
  w.U16(d.keptWord);
  w.U32(d.hullGraphic);
  for (std::size_t i = 0; i < d.totals.size(); ++i) d.totalsStored.Write(w, i, d.totals[i]);
  w.U8(d.warpFlag);
  // The flag is written twice; ReadDesign skips the second copy.
  w.U8(d.warpFlag);
  w.U8(d.obsolete);
  return std::move(w.bytes);
}

std::optional<DesignRead> ReadDesignAt(const SaveImage& image, const DesignLocation& location) {
  const auto view = image.View();
  // An offset equal to the size gives an empty span, whose read fails and yields none.
  if (location.offset > view.size()) return std::nullopt;
  return ReadDesign(view.subspan(location.offset));
}

bool CommitDesign(SaveImage& image, std::uint32_t playerSection, DesignLocation& location, const ShipDesign& design) {
  return CommitDesignBytes(image, playerSection, location, WriteDesign(design));
}

bool CommitDesignBytes(SaveImage& image, std::uint32_t playerSection, DesignLocation& location,
                       std::span<const std::uint8_t> bytes) {
  const std::uint32_t size = image.Length();
  // Compares against size - offset so offset + length cannot wrap around.
  if (location.offset > size || location.length > size - location.offset) return false;
  // The section length u32 at playerSection + 8 must lie inside the image.
  if (std::size_t(playerSection) + 12 > size) return false;
  const std::uint32_t old = location.length;
  // The location itself does not move: Replace shifts only offsets strictly behind it.
  image.Replace(location.offset, bytes, old);
  // A 300-byte record replaced by 280 bytes adds -20 to the section length.
  image.AddToU32(playerSection + 8, std::int64_t(bytes.size()) - std::int64_t(old));
  // Later commits at this location then replace exactly the new record.
  location.length = std::uint32_t(bytes.size());
  return true;
}

}  // namespace q3
