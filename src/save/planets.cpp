/*
 * Walks planet records in the savegame image with a Cursor, stepping over each variable-length
 * part (specials, modifier groups, slot records, knowledge entries, extension, closing block) by
 * its stored counts. WalkPlanet decodes the editable fields and records their positions in a
 * PlanetLayout, while SkimPlanet consumes exactly the same bytes without decoding them. Writes are
 * expressed as Edits: same-length patches for the region fields and the climate block, a
 * size-changing edit for a renamed planet, and a whole-list replacement for the knowledge list.
 * Every writer walks the record before building edits, so damaged bytes stop it before the image
 * is touched.
 */
#include "save/planets.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace q3 {

namespace {

// Discards the walk's messages where a list is only measured, so they are not shown twice.
class SilentSink : public MessageSink {
 public:
  void Report(std::string_view) override {}
};

// Skips a 9-byte header, a count byte m, m items of 17 bytes and a 7-byte tail; e.g. m = 2
// consumes 9 + 1 + 34 + 7 = 51 bytes.
void SkipModifierGroup(Cursor& c) {
  c.Skip(1 + 8);
  const std::uint8_t m = c.U8();
  c.SkipItems(m, 17);
  c.Skip(7);
}

void SkipModifierGroups(Cursor& c) {
  const std::uint8_t groups = c.U8();
  for (int i = 0; i < groups; ++i) SkipModifierGroup(c);
}

// Compares exactly 8 bytes, so the ninth character of the literal (its terminating NUL) is never
// compared.
bool KeyIs(const std::array<std::uint8_t, 8>& key, const char (&name)[9]) {
  return std::memcmp(key.data(), name, 8) == 0;
}

// The 8-byte key is stored reversed, so it is flipped before it is compared with readable names.
// The names " SpEvent" and " SpRuins" begin with a space to fill all 8 bytes. A key that matches
// no name has no tail.
void SkipSpecial(Cursor& c) {
  auto key = c.Bytes<8>();
  ReverseBytes(key.data(), key.size());
  c.Skip(KeyIs(key, "SpGenerc") ? 1 : 2);
  c.Skip(30);
  for (int list = 0; list < 2; ++list) {
    const std::uint8_t n = c.U8();
    c.SkipItems(n, 17);
  }
  if (KeyIs(key, "SpTerfrm"))
    c.Skip(4 + 4);
  else if (KeyIs(key, "SpDeplet") || KeyIs(key, "SpPrtDep"))
    c.Skip(4);
  else if (KeyIs(key, "SpSplCol"))
    c.Skip(8 + 4);
  else if (KeyIs(key, "SpFLUGen"))
    c.Skip(4 + 4 + 4);
  else if (KeyIs(key, " SpEvent"))
    c.Skip(8 + 4 + 4);
  else if (KeyIs(key, " SpRuins"))
    c.Skip(4 + 4);
  else if (KeyIs(key, "SpGuardn")) {
    // The guardian tail is one byte followed by a 32-bit count of single bytes.
    c.Skip(1);
    const std::uint32_t n = c.U32();
    c.SkipItems(n, 1);
  } else if (KeyIs(key, "SpAntarX"))
    c.Skip(1);
}

void SkipSpecials(Cursor& c) {
  const std::uint8_t n = c.U8();
  for (int i = 0; i < n; ++i) SkipSpecial(c);
}

void SkipSlotRecord(Cursor& c, MessageSink& sink) {
  c.Skip(1);  // the slot index
  const std::uint32_t kind = c.U32();
  c.Skip(2 + 1 + 1);
  SkipModifierGroups(c);
  const std::uint8_t items = c.U8();
  for (int i = 0; i < items; ++i) {
    const std::uint8_t t = c.U8();
    // An 'O' item carries 7 more bytes. An 'R' item only reports, and any other tag is just the
    // one tag byte.
    if (t == 'O')
      c.Skip(1 + 4 + 2);
    else if (t == 'R')
      sink.Report(kRoboticFlu);
  }
  c.Skip(8 + 1);
  switch (kind) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
      c.Skip(8);
      break;
    case 3:
      // For example, a slot of kind 3 ends with 48 bytes, while kinds 1, 2, 4, 5 and 6 end with 8.
      c.Skip(48);
      break;
    case 7:
      c.Skip(16);
      break;
    case 8:
      c.Skip(40);
      break;
    default:
      break;
  }
}

// Walks one region; fills the record when asked.
void WalkRegion(Cursor& c, MessageSink& sink, RegionRecord* out) {
  // The region's first byte; RegionRecord.offset keeps it, and later writes patch from offset + 1.
  const auto start = std::uint32_t(c.Pos());
  if (!out) {
    // Thirty bytes match the decoding branch exactly: 1 + 1 + 8 + 1 + 1 + 1 + 8 + 1 + 4 + 4. Both
    // branches must leave the cursor in the same place.
    c.Skip(30);
  } else {
    c.Skip(1);
    RegionRecord& r = *out;
    r.offset = start;
    r.owner = c.U8();
    r.population = float(c.Fixed48());
    r.species = c.U8();
    r.raceCode = c.U8();
    c.Skip(1);
    r.secondValue = float(c.Fixed48());
    r.terrain = c.U8();
    r.baseEcosystem = c.I32();
    r.ecosystem = c.I32();
  }
  c.Skip(24);
  SkipSpecials(c);
  SkipModifierGroups(c);
  // Up to three slot records follow in index order, each present only when its index byte comes
  // next. PeekU8 does not advance; SkipSlotRecord consumes the index. With next bytes 0 … 2 …,
  // slot 0 is read, the peek for 1 fails, and slot 2 is read.
  for (std::uint8_t i = 0; i < 3; ++i)
    if (c.PeekU8() == i) SkipSlotRecord(c, sink);
  c.Skip(1);
}

// A type 0 entry is 6 bytes in all. Types 3 and 4 add a count of sub-entries, of which type 7
// carries 5 bytes and type 6 only reports. Type 5 only reports, and other types are the single
// byte. BuildKnowledge writes entries in these same layouts.
void SkipKnowledgeEntry(Cursor& c, MessageSink& sink) {
  const std::uint8_t t = c.U8();
  if (t == 0) {
    c.Skip(5);
  } else if (t == 3 || t == 4) {
    c.Skip(5);
    const std::uint8_t r = c.U8();
    for (int i = 0; i < r; ++i) {
      const std::uint8_t u = c.U8();
      if (u == 7)
        c.Skip(5);
      else if (u == 6)
        sink.Report(kKnowledgeSix);
    }
  } else if (t == 5) {
    sink.Report(kKnowledgeFive);
  }
}

// A fixed-layout block: four 8-bit-counted lists of 42-byte items, one of 9-byte items, modifier
// groups, and five 32-bit-counted lists of 12-byte items.
void SkipExtension(Cursor& c) {
  c.Skip(1);
  auto counted = [&c](std::size_t size) {
    const std::uint8_t n = c.U8();
    c.SkipItems(n, size);
  };
  counted(42);
  c.Skip(14);
  counted(42);
  c.Skip(10);
  counted(42);
  c.Skip(10);
  counted(42);
  c.Skip(5);
  counted(9);
  c.Skip(20 + 14 + 14 + 5);
  SkipModifierGroups(c);
  c.Skip(66 + 32 + 128 + 32 + 60);
  for (int list = 0; list < 5; ++list) {
    const std::uint32_t n = c.U32();
    c.SkipItems(n, 12);
  }
}

void SkipClosing(Cursor& c) {
  c.Skip(23);
  const std::uint8_t c8 = c.U8();
  c.SkipItems(c8, 8);
  c.Skip(5);
  while (c.U8() != 0xFF) c.Skip(8);
  const std::uint32_t n = c.U32();
  c.SkipItems(n, 1);
  c.Skip(1);
  const std::uint8_t tails = c.U8();
  for (int i = 0; i < tails; ++i) {
    c.Skip(1);
    for (int text = 0; text < 2; ++text) {
      const std::uint32_t len = c.U32();
      c.SkipItems(len, 1);
    }
    c.Skip(3 + 8 + 2 + 8 + 8 + 6);
    const std::uint8_t c11 = c.U8();
    c.SkipItems(c11, 6);
  }
}

// A 32-bit length, then that many bytes taken one character per byte (the name uses Text instead).
std::string ByteText(Cursor& c) {
  const std::uint32_t n = c.U32();
  auto s = c.Span(n);
  return std::string(s.begin(), s.end());
}

// Positions of the planet's fixed fields, found by the walk.
struct PlanetLayout {
  // The start of each region, parallel to PlanetRecord.regions; used when writing to re-anchor
  // regions at their current positions.
  std::vector<std::uint32_t> regionOffsets;
  std::uint32_t climate = 0;  // natural temperature byte
  std::uint32_t nameField = 0;
  // The character count from the name's 32-bit prefix; the write side takes the stored text to be
  // 2 bytes per character.
  std::uint32_t storedNameLength = 0;
  std::vector<std::uint32_t> knowledge;  // start of each knowledge entry, then the list's end
  // The position just after the closing block.
  std::uint32_t end = 0;
};

PlanetRecord WalkPlanet(Cursor& c, MessageSink& sink, PlanetLayout& layout) {
  PlanetRecord p;
  p.offset = std::uint32_t(c.Pos());
  const std::uint8_t regions = c.U8();
  for (int i = 0; i < regions; ++i) {
    RegionRecord r;
    WalkRegion(c, sink, &r);
    layout.regionOffsets.push_back(r.offset);
    p.regions.push_back(r);
  }
  c.Skip(1);
  p.textA = ByteText(c);
  p.textB = ByteText(c);
  c.Skip(1);
  p.planetNumber = c.U8();
  c.Skip(1 + 8);
  // The 20-byte climate block (1 + 1 + 8 + 8 + 1 + 1 + 1) starts here, and PlanetWriteEdits
  // rewrites it as one patch.
  layout.climate = std::uint32_t(c.Pos());
  p.naturalTemperature = c.U8();
  p.naturalAtmosphere = c.U8();
  p.temperature = c.Fixed48();
  p.atmosphere = c.Fixed48();
  p.mineralRichness = c.U8();
  p.gravity = c.U8();
  p.biodiversity = c.U8();
  c.Skip(2 + 1);
  layout.nameField = std::uint32_t(c.Pos());
  {
    // A copy of the cursor reads the length prefix, so c does not advance and Text still reads the
    // whole field.
    Cursor peek = c;
    layout.storedNameLength = peek.U32();
  }
  p.name = c.Text();
  // Kept so that a write can tell whether the name was edited.
  p.storedName = p.name;
  SkipSpecials(c);
  c.Skip(16 + 2);
  p.knowledgeOffset = std::uint32_t(c.Pos());
  const std::uint8_t k = c.U8();
  layout.knowledge.reserve(std::size_t(k) + 1);
  for (int i = 0; i < k; ++i) {
    layout.knowledge.push_back(std::uint32_t(c.Pos()));
    SkipKnowledgeEntry(c, sink);
  }
  // The closing bound, so entry i spans knowledge[i] to knowledge[i + 1]; k entries give k + 1
  // bounds.
  layout.knowledge.push_back(std::uint32_t(c.Pos()));
  // A nonzero flag byte means an extension block follows.
  if (c.U8() > 0) SkipExtension(c);
  SkipClosing(c);
  layout.end = std::uint32_t(c.Pos());
  return p;
}

// The same walk without decoding: what the galaxy walk and the explore operations need.
struct PlanetSkim {
  std::uint8_t regions = 0;
  std::uint8_t planetNumber = 0;
  std::uint32_t knowledgeOffset = 0;
};
// Must consume exactly what WalkPlanet consumes. Knowledge bounds are collected only when a vector
// is given.
PlanetSkim SkimPlanet(Cursor& c, MessageSink& sink, std::vector<std::uint32_t>* knowledge) {
  PlanetSkim p;
  p.regions = c.U8();
  for (int i = 0; i < p.regions; ++i) WalkRegion(c, sink, nullptr);
  c.Skip(1);
  for (int text = 0; text < 2; ++text) {
    const std::uint32_t n = c.U32();
    c.SkipItems(n, 1);
  }
  c.Skip(1);
  p.planetNumber = c.U8();
  // 33 bytes: the 9 skipped bytes, then the climate block and the 3 bytes before the name, as
  // WalkPlanet reads them.
  c.Skip(1 + 8 + 1 + 1 + 8 + 8 + 1 + 1 + 1 + 2 + 1);
  c.SkipText();
  SkipSpecials(c);
  c.Skip(16 + 2);
  p.knowledgeOffset = std::uint32_t(c.Pos());
  const std::uint8_t k = c.U8();
  if (knowledge) knowledge->reserve(std::size_t(k) + 1);
  for (int i = 0; i < k; ++i) {
    if (knowledge) knowledge->push_back(std::uint32_t(c.Pos()));
    SkipKnowledgeEntry(c, sink);
  }
  if (knowledge) knowledge->push_back(std::uint32_t(c.Pos()));
  if (c.U8() > 0) SkipExtension(c);
  SkipClosing(c);
  return p;
}

// oldLength equals the new length, so the edit never changes the image size.
Edit Patch(std::uint32_t position, Bytes bytes) {
  const auto n = std::uint32_t(bytes.size());
  return Edit{position, n, std::move(bytes)};
}

// The region's two fractional values are held in single precision: stored bytes that still
// read as the same float are kept, so that a value nobody changed keeps its exact bytes.
std::array<std::uint8_t, 8> KeepOrEncodeFloat(std::span<const std::uint8_t> stored, float v) {
  // When the stored value, narrowed to float, equals v, the stored double is passed on rather than
  // v. This keeps bytes that a float round trip would lose; otherwise v is widened and encoded.
  const std::span<const std::uint8_t, 8> old(stored.data(), 8);
  if (float(DecodeFixed48(old)) == v) return KeepOrEncodeFixed48(stored, DecodeFixed48(old));
  return EncodeFixed48(double(v));
}

// stored starts at the region's first byte: owner at 1, population at 2..9, species 10, raceCode
// 11, byte 12, secondValue 13..20, terrain 21, ecosystems 22..29. The result is 29 bytes.
Bytes RegionFieldBytes(const RegionRecord& r, std::span<const std::uint8_t> stored) {
  // Bytes 1..29 of the region, with the opaque byte 12 kept as stored.
  ByteWriter w;
  w.U8(r.owner);
  w.Raw(KeepOrEncodeFloat(stored.subspan(2), r.population));
  w.U8(r.species);
  w.U8(r.raceCode);
  w.U8(stored[12]);
  w.Raw(KeepOrEncodeFloat(stored.subspan(13), r.secondValue));
  w.U8(r.terrain);
  w.U32(std::uint32_t(r.baseEcosystem));
  w.U32(std::uint32_t(r.ecosystem));
  return std::move(w.bytes);
}

// Returns the size change; e.g. 14 new bytes in place of 10 old ones gives +4.
std::int64_t ApplyEdit(SaveImage& image, const Edit& e) {
  image.Replace(e.position, e.bytes, e.oldLength);
  return std::int64_t(e.bytes.size()) - std::int64_t(e.oldLength);
}

}  // namespace

RegionRead ReadRegion(std::span<const std::uint8_t> image, std::uint32_t offset, MessageSink& sink) {
  Cursor c(image, offset);
  RegionRead out;
  WalkRegion(c, sink, &out.region);
  out.end = std::uint32_t(c.Pos());
  return out;
}

PlanetRead ReadPlanet(std::span<const std::uint8_t> image, std::uint32_t offset, MessageSink& sink) {
  Cursor c(image, offset);
  PlanetLayout layout;
  PlanetRead out;
  out.planet = WalkPlanet(c, sink, layout);
  out.end = layout.end;
  return out;
}

std::vector<Edit> RegionEdits(std::span<const std::uint8_t> image, const RegionRecord& region, MessageSink& sink) {
  Cursor c(image, region.offset);
  // The walk only validates the region and its messages before the patch is built.
  WalkRegion(c, sink, nullptr);
  return {Patch(region.offset + 1, RegionFieldBytes(region, image.subspan(region.offset)))};
}

std::uint32_t WriteRegion(SaveImage& image, const RegionRecord& region, MessageSink& sink) {
  Cursor c(image.View(), region.offset);
  // The end is taken before the patch; since the patch keeps the size, it stays valid.
  WalkRegion(c, sink, nullptr);
  const auto end = std::uint32_t(c.Pos());
  image.Patch(region.offset + 1, RegionFieldBytes(region, image.View().subspan(region.offset)));
  return end;
}

PlanetEdits PlanetWriteEdits(std::span<const std::uint8_t> image, const PlanetRecord& planet, MessageSink& sink) {
  Cursor c(image, planet.offset);
  PlanetLayout layout;
  // The walk also validates the whole record before any edit is built.
  SilentSink silent;  // the regions are walked once more below, with the caller's sink
  WalkPlanet(c, silent, layout);
  PlanetEdits out;
  out.end = layout.end;
  // Only as many regions as both the image and the record have are written; any others stay as
  // stored.
  const std::size_t regions = std::min(layout.regionOffsets.size(), planet.regions.size());
  for (std::size_t i = 0; i < regions; ++i) {
    RegionRecord r = planet.regions[i];
    // The position found by this walk replaces the one the record carries.
    r.offset = layout.regionOffsets[i];
    for (auto& e : RegionEdits(image, r, sink)) out.edits.push_back(std::move(e));
  }
  ByteWriter w;
  w.U8(planet.naturalTemperature);
  w.U8(planet.naturalAtmosphere);
  // Temperature lies at climate + 2 and atmosphere at climate + 10; both follow the two natural
  // bytes.
  w.Raw(KeepOrEncodeFixed48(image.subspan(layout.climate + 2, 8), planet.temperature));
  w.Raw(KeepOrEncodeFixed48(image.subspan(layout.climate + 10, 8), planet.atmosphere));
  w.U8(planet.mineralRichness);
  w.U8(planet.gravity);
  w.U8(planet.biodiversity);
  out.edits.push_back(Patch(layout.climate, std::move(w.bytes)));
  // An unchanged name keeps its stored 16-bit characters (the narrowed copy would lose the
  // high bytes of characters beyond 8 bits).
  if (planet.name != planet.storedName) {
    const std::uint32_t n = layout.storedNameLength;
    const auto n2 = std::uint32_t(planet.name.size());
    ByteWriter text;
    text.Text(planet.name);
    // With an equal character count only the characters are patched; the prefix stays as stored.
    if (n2 == n) {
      out.edits.push_back(Patch(layout.nameField + 4, Bytes(text.bytes.begin() + 4, text.bytes.end())));
    } else {
      // The new count is patched in place, and the old 2 * n character bytes are replaced; e.g. 5
      // characters renamed to 7 replaces 10 bytes with 14, and delta is +4.
      out.edits.push_back(Patch(layout.nameField, Bytes(text.bytes.begin(), text.bytes.begin() + 4)));
      out.edits.push_back(Edit{layout.nameField + 4, 2 * n, Bytes(text.bytes.begin() + 4, text.bytes.end())});
      out.delta = 2 * (std::int64_t(n2) - std::int64_t(n));
    }
  }
  return out;
}

PlanetWrite WritePlanet(SaveImage& image, const PlanetRecord& planet, MessageSink& sink) {
  auto edits = PlanetWriteEdits(image.View(), planet, sink);
  // Same-length patches go first, while every position still refers to the unedited image. The
  // only size-changing edit is the name's, which lies after all the patches.
  for (auto& e : edits.edits) {
    if (e.oldLength == e.bytes.size()) image.Patch(e.position, e.bytes);
  }
  for (auto& e : edits.edits) {
    if (e.oldLength != e.bytes.size()) ApplyEdit(image, e);
  }
  // The record's end in the edited image is its old end moved by the name's size change.
  return {std::uint32_t(std::int64_t(edits.end) + edits.delta), edits.delta};
}

namespace {

// The new knowledge list from the stored entries (bounds: each entry's start, then the end).
Edit BuildKnowledge(std::span<const std::uint8_t> image, std::uint32_t at, const std::vector<std::uint32_t>& bounds,
                    std::uint8_t pn, std::size_t regionCount, std::uint8_t system, std::uint8_t player, bool explore) {
  // The number of stored entries; bounds holds one position more.
  const int k = int(bounds.size()) - 1;
  auto stored = [&](int i) {
    return image.subspan(bounds[std::size_t(i)], bounds[std::size_t(i) + 1] - bounds[std::size_t(i)]);
  };
  // The replaced stretch runs from the count byte to the end of the last entry, so the count byte
  // is rewritten too.
  const auto storedLength = std::uint32_t(bounds.back() - at);
  // Clamped to 255 so the count fits its byte.
  const auto regions = std::uint8_t(std::min<std::size_t>(regionCount, 255));
  Bytes out;
  out.reserve(storedLength + 1 + kGalaxyPlayers * 6 + 7 + 6 * std::size_t(regions));
  auto typeZero = [&out, system, pn] { out.insert(out.end(), {0x00, 0xC1, 0x00, system, pn, 0x00}); };
  auto copy = [&out, &stored](int i) {
    const auto e = stored(i);
    out.insert(out.end(), e.begin(), e.end());
  };
  // The new list always has kGalaxyPlayers entries. Stored entries past that are dropped, and
  // missing ones become type 0 entries.
  out.push_back(kGalaxyPlayers);
  for (int i = 0; i < kGalaxyPlayers; ++i) {
    const bool have = i < k;
    if (i == player) {
      // The player's entry counts as explored when its stored type is 3 or 4, and exploring then
      // keeps it byte for byte.
      const bool known = have && (image[bounds[std::size_t(i)]] == 3 || image[bounds[std::size_t(i)]] == 4);
      if (explore && known) {
        copy(i);
      } else if (explore) {
        // A type 3 entry with one type 7 sub-entry per region; e.g. 2 regions give 7 + 2 * 6 = 19
        // bytes.
        out.insert(out.end(), {0x03, 0xC1, 0x00, system, pn, 0x00, regions});
        for (std::uint8_t r = 0; r < regions; ++r) out.insert(out.end(), {0x07, 0xC1, system, pn, 0x00, r});
      } else {
        // Unexploring always writes the 6-byte type 0 entry, whatever was stored.
        typeZero();
      }
    } else if (have) {
      copy(i);
    } else {
      typeZero();
    }
  }
  return Edit{at, storedLength, std::move(out)};
}

}  // namespace

Edit KnowledgeEditAt(std::span<const std::uint8_t> image, const KnowledgeSite& site, std::uint8_t system,
                     std::uint8_t player, bool explore, MessageSink& sink) {
  // Only the list at site.offset is walked, so the site must still match the current image.
  Cursor c(image, site.offset);
  const std::uint8_t k = c.U8();
  std::vector<std::uint32_t> bounds;
  bounds.reserve(std::size_t(k) + 1);
  for (int i = 0; i < k; ++i) {
    bounds.push_back(std::uint32_t(c.Pos()));
    SkipKnowledgeEntry(c, sink);
  }
  bounds.push_back(std::uint32_t(c.Pos()));
  return BuildKnowledge(image, site.offset, bounds, site.planetNumber, site.regions, system, player, explore);
}

Edit KnowledgeEdit(std::span<const std::uint8_t> image, const PlanetRecord& planet, std::uint8_t system,
                   std::uint8_t player, bool explore) {
  // The list's messages are discarded here.
  SilentSink silent;
  const KnowledgeSite site{planet.knowledgeOffset, planet.planetNumber,
                           std::uint8_t(std::min<std::size_t>(planet.regions.size(), 255))};
  return KnowledgeEditAt(image, site, system, player, explore, silent);
}

PlanetKnowledgeEdit ReadPlanetForExplore(std::span<const std::uint8_t> image, std::uint32_t offset, std::uint8_t system,
                                         std::uint8_t player, bool explore, MessageSink& sink) {
  Cursor c(image, offset);
  std::vector<std::uint32_t> bounds;
  const auto p = SkimPlanet(c, sink, &bounds);
  // The end is the position after the whole record in the unedited image.
  return {BuildKnowledge(image, p.knowledgeOffset, bounds, p.planetNumber, p.regions, system, player, explore),
          std::uint32_t(c.Pos())};
}

std::uint32_t SkipPlanet(std::span<const std::uint8_t> image, std::uint32_t offset, MessageSink& sink,
                         KnowledgeSite* site) {
  Cursor c(image, offset);
  const auto p = SkimPlanet(c, sink, nullptr);
  // The site records where the knowledge list lies, which KnowledgeEditAt can use later without
  // walking the planet again.
  if (site) *site = KnowledgeSite{p.knowledgeOffset, p.planetNumber, p.regions};
  return std::uint32_t(c.Pos());
}

std::int64_t ExplorePlanet(SaveImage& image, const PlanetRecord& planet, std::uint8_t system, std::uint8_t player) {
  // planet.knowledgeOffset must still point at the count byte in the current image.
  return ApplyEdit(image, KnowledgeEdit(image.View(), planet, system, player, true));
}

std::int64_t UnexplorePlanet(SaveImage& image, const PlanetRecord& planet, std::uint8_t system, std::uint8_t player) {
  return ApplyEdit(image, KnowledgeEdit(image.View(), planet, system, player, false));
}

}  // namespace q3
