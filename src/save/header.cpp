/*
 * Reads and rewrites the header, race and rules sections of a save image. LocateHeader walks the
 * header's variable-length texts to find the settings block and the player count. ReadHeader and
 * WriteHeader both work from those positions: settings are patched in place, while player entries
 * are measured and replaced as one run. WalkRaces parses race records up to a negative key and can
 * note where each fixed-point field lies, so EncodeRaces and WriteRaces can keep stored bytes for
 * unchanged values. The rules block is read and patched at fixed offsets from its body.
 */
#include "save/header.h"

namespace q3 {

namespace {

struct HeaderLayout {
  std::size_t t = 0;          // the combat timer
  std::size_t countByte = 0;  // the player entry count
};

// Expects the cursor at offset 12 and leaves it on the count byte. The 18 skipped bytes are the
// settings: timer at t, turn length at t+8, unlimited flag at t+12, difficulty at t+13, combat
// limit at t+14 through t+17.
HeaderLayout LocateHeader(Cursor& c) {
  HeaderLayout h;
  c.Skip(1 + 8);
  c.SkipText();
  h.t = c.Pos();
  c.Skip(22 - 4);
  c.SkipText();
  c.SkipText();
  h.countByte = c.Pos();
  return h;
}

// The leading byte is skipped on read; WriteHeader writes it as 0xC1.
void ReadEntry(Cursor& c, PlayerSlot& slot) {
  c.Skip(1);
  slot.id = c.U8();
  slot.key = c.Key();
  slot.raceName = c.Text();
  slot.name = c.Text();
}

}  // namespace

PlayerSlot NewZerathsSlot() {
  PlayerSlot s;
  s.name = GameText::FromBytes("New Zeraths");
  s.raceName = GameText::FromBytes("Elder Civilization");
  s.id = 0;
  return s;
}

PlayerSlot GuardianSlot() {
  PlayerSlot s;
  s.name = GameText::FromBytes("Guardian");
  s.raceName = GameText::FromBytes("Elder Civilization");
  // Guardian's id is 0x20 (32); New Zeraths uses 0.
  s.id = 0x20;
  return s;
}

std::size_t ReadHeader(std::span<const std::uint8_t> image, GameSettings& settings, std::vector<PlayerSlot>& slots) {
  Cursor c(image, 12);
  const auto layout = LocateHeader(c);
  // A second cursor reads the settings, so c stays on the count byte.
  Cursor t(image, layout.t);
  settings.combatTimer = t.U32();
  t.Skip(4);
  settings.turnLength = t.U32();
  settings.turnLengthUnlimited = t.U8();
  settings.difficulty = t.U8();
  settings.combatLimit = t.I32();
  const int count = c.U8();
  // The slot table holds 33 players: refuse more before filling any.
  if (count > kMaxHeaderPlayers) throw CorruptSave();
  // Slot 0 is left default: a count of 3 gives size 4 with slots 1..3 filled.
  slots.resize(std::size_t(count) + 1);
  for (int j = 1; j <= count; ++j) ReadEntry(c, slots[std::size_t(j)]);
  return c.Pos();
}

std::size_t WriteHeader(SaveImage& image, const GameSettings& settings, const std::vector<PlayerSlot>& slots) {
  // Starting at 8 reads the header length first, which leaves the cursor at 12 as LocateHeader
  // expects.
  Cursor c(image.View(), 8);
  const std::uint32_t length = c.U32();
  image.PatchU8(12, 0xC1);
  const auto layout = LocateHeader(c);
  image.PatchU32(layout.t, settings.combatTimer);
  image.PatchU32(layout.t + 8, settings.turnLength);
  image.PatchU8(layout.t + 12, settings.turnLengthUnlimited);
  image.PatchU8(layout.t + 13, settings.difficulty);
  image.PatchU32(layout.t + 14, std::uint32_t(settings.combatLimit));

  // Measure the entries as they stand, so only their bytes are replaced.
  const int count = c.U8();
  const std::size_t entriesStart = c.Pos();
  PlayerSlot scratch;
  // The stored entries are parsed only to learn their total length.
  for (int j = 0; j < count; ++j) ReadEntry(c, scratch);
  const std::size_t oldLength = c.Pos() - entriesStart;

  ByteWriter w;
  // Writes slots 1 through size-2; the last slot is never written. A vector of 5 writes slots
  // 1..3.
  for (std::size_t j = 1; j + 1 < slots.size(); ++j) {
    w.U8(0xC1);
    w.U8(slots[j].id);
    w.Key(slots[j].key);
    w.Text(slots[j].raceName);
    w.Text(slots[j].name);
  }
  // The length field at offset 8 lies before entriesStart, so the Replace does not move it.
  image.Replace(std::uint32_t(entriesStart), w.bytes, std::uint32_t(oldLength));
  const std::int64_t delta = std::int64_t(w.Size()) - std::int64_t(oldLength);
  // For example, a length of 500 with entries growing from 40 to 52 bytes becomes 512.
  const auto newLength = std::uint32_t(std::int64_t(length) + delta);
  image.PatchU32(8, newLength);
  return entriesStart + w.Size();
}

namespace {

// Where each race record's fixed-point fields lie, in writing order (values 1, 2, 3 and 5, then
// each modifier's two amounts): a value nobody changed is written back with its stored bytes,
// since a large one with a fraction does not survive the trip through a double.
using FixedPositions = std::vector<std::vector<std::size_t>>;

std::size_t WalkRaces(std::span<const std::uint8_t> image, std::size_t sectionOffset, std::vector<RaceRecord>& races,
                      FixedPositions* fixedAt) {
  Cursor c(image, sectionOffset);
  // Skips the 8-byte tag and the 4-byte section length.
  c.Skip(12);
  for (;;) {
    const std::int16_t key = c.I16();
    if (key < 0) break;
    RaceRecord r;
    r.key = key;
    if (fixedAt) fixedAt->emplace_back();
    // Each position is recorded before its value is read. This keeps the list in the same order as
    // EncodeRaces' fixed() calls.
    auto fixed = [&c, fixedAt] {
      if (fixedAt) fixedAt->back().push_back(c.Pos());
      return c.Fixed48();
    };
    c.Skip(1);
    r.bytes = c.Bytes<11>();
    r.value1 = fixed();
    r.value2 = fixed();
    r.value3 = fixed();
    r.value4 = c.U32();
    r.value5 = fixed();
    const int modifiers = c.U8();
    // A modifier count the remaining bytes cannot hold throws before any modifier is read.
    c.Need(std::size_t(modifiers) * 25);
    for (int i = 0; i < modifiers; ++i) {
      RaceModifier m;
      m.name = c.Key();
      m.amount = fixed();
      m.flag = c.U8();
      m.secondAmount = fixed();
      r.modifiers.push_back(std::move(m));
    }
    r.keyName = c.Key();
    r.value6 = c.U32();
    for (auto* list : {&r.keyList1, &r.keyList2}) {
      const std::uint32_t n = c.U32();
      // A list count above a one-per-8-bytes bound throws instead of growing the list.
      if (n > c.Remaining() / 8) throw CorruptSave();
      for (std::uint32_t i = 0; i < n; ++i) list->push_back(c.Key());
    }
    races.push_back(std::move(r));
  }
  return c.Pos();
}

std::vector<std::uint8_t> EncodeRaces(const std::vector<RaceRecord>& races, std::span<const std::uint8_t> image,
                                      const FixedPositions* fixedAt) {
  ByteWriter w;
  for (std::size_t index = 0; index < races.size(); ++index) {
    const auto& r = races[index];
    std::size_t field = 0;
    auto fixed = [&](double v) {
      // Falls back to fresh encoding when there is no recorded position for this race index and
      // field. That happens for added races, extra modifiers, or the public overload.
      const bool stored = fixedAt && index < fixedAt->size() && field < (*fixedAt)[index].size();
      if (stored)
        w.Raw(KeepOrEncodeFixed48(image.subspan((*fixedAt)[index][field], 8), v));
      else
        w.Fixed48(v);
      ++field;
    };
    w.U16(std::uint16_t(r.key));
    w.U8(0xC1);
    w.Raw(r.bytes);
    fixed(r.value1);
    fixed(r.value2);
    fixed(r.value3);
    w.U32(r.value4);
    fixed(r.value5);
    // The count is one byte: a list is never written longer than it can say.
    const std::size_t modifiers = std::min<std::size_t>(r.modifiers.size(), 255);
    w.U8(std::uint8_t(modifiers));
    for (std::size_t i = 0; i < modifiers; ++i) {
      const auto& m = r.modifiers[i];
      w.Key(m.name);
      fixed(m.amount);
      w.U8(m.flag);
      fixed(m.secondAmount);
    }
    w.Key(r.keyName);
    w.U32(r.value6);
    for (const auto* list : {&r.keyList1, &r.keyList2}) {
      w.U32(std::uint32_t(list->size()));
      for (const auto& k : *list) w.Key(k);
    }
  }
  // The terminator reads back as key -1, which ends WalkRaces.
  w.U16(0xFFFF);
  return std::move(w.bytes);
}

}  // namespace

std::size_t ReadRaces(std::span<const std::uint8_t> image, std::size_t sectionOffset, std::vector<RaceRecord>& races) {
  return WalkRaces(image, sectionOffset, races, nullptr);
}

std::vector<std::uint8_t> EncodeRaces(const std::vector<RaceRecord>& races) { return EncodeRaces(races, {}, nullptr); }

void WriteRaces(SaveImage& image, std::size_t sectionOffset, const std::vector<RaceRecord>& races) {
  // Replace the race list as it stands (to its terminator) and keep whatever follows it in the
  // section; the section length moves by the size change.
  std::vector<RaceRecord> old;
  FixedPositions fixedAt;
  // Walks the stored list for its end and field positions. Race i of the new list is matched with
  // stored race i by index.
  const std::size_t end = WalkRaces(image.View(), sectionOffset, old, &fixedAt);
  const std::size_t body = sectionOffset + 12;
  const auto bytes = EncodeRaces(races, image.View(), &fixedAt);
  // The size change is taken before Replace, since both the old length and the new bytes are
  // needed.
  const std::int64_t delta = std::int64_t(bytes.size()) - std::int64_t(end - body);
  image.Replace(std::uint32_t(body), bytes, std::uint32_t(end - body));
  image.AddToU32(sectionOffset + 8, delta);
}

void ReadRules(std::span<const std::uint8_t> image, std::size_t body, GameSettings& settings) {
  Cursor c(image, body);
  // Fails on a block shorter than 40 bytes. The victory switches sit at body+38 and body+39
  // (1+2+2+33 = 38).
  c.Need(40);
  c.Skip(1);
  settings.rulesValue1 = c.U16();
  settings.rulesValue2 = c.U16();
  c.Skip(38 - 5);
  settings.antaranXVictory = c.U8();
  settings.senateVictory = c.U8();
}

void WriteRules(SaveImage& image, std::size_t body, const GameSettings& settings) {
  Cursor c(image.View(), body);
  // The cursor only checks that the whole 40-byte block exists before any patch.
  c.Need(40);
  image.PatchU16(body + 1, settings.rulesValue1);
  image.PatchU16(body + 3, settings.rulesValue2);
  image.PatchU8(body + 38, settings.antaranXVictory);
  image.PatchU8(body + 39, settings.senateVictory);
}

}  // namespace q3
