/*
 * Writes the savegame's player section byte by byte from plain spec structs. BuildPlayerSection
 * lays out each record from BuildPlayerRecord, then an end byte, the gap bytes and a counted list
 * of BuildTech records, and wraps the result with Section. BuildPlayerRecord walks a fixed
 * sequence of numbered blocks, writing two-entry lists when rich and empty ones otherwise. It
 * embeds each design from BuildDesign, which writes components and hull parts through the
 * kind-dependent helpers. The name field and design offsets start relative to the record and are
 * moved to the section's tag here; BuildSave then moves them to image positions.
 */
#include "support/player_builder.h"

#include <stdexcept>

#include "support/save_builder.h"

namespace q3::test {

namespace {

void Blank(ByteWriter& w, std::size_t n, std::uint8_t v = 0x3C) { w.Fill(n, v); }

// Writes a u32 count and then each key, so an empty list is just a four-byte zero count.
void KeyList(ByteWriter& w, const std::vector<std::string>& keys) {
  w.U32(std::uint32_t(keys.size()));
  for (const auto& k : keys) w.Key(k);
}

// Writes n fixed-point values stepping by 0.5 from base, so neighbouring fields differ; for
// example Values(w, 3, 2) writes 2, 2.5 and 3.
void Values(ByteWriter& w, int n, double base) {
  for (int i = 0; i < n; ++i) w.Fixed48(base + i * 0.5);
}

// Writes the spec's eight keptBytes verbatim when present, else v as fixed-point, so a test can
// place arbitrary bytes in every kept field of a component.
void Kept(ByteWriter& w, const ComponentSpec& c, double v) {
  if (c.keptBytes) w.Raw(*c.keptBytes);
  else w.Fixed48(v);
}

// A weapon profile, shared by fighter chassis and missiles: a doubled marker, fixed keys around
// the profile key, seed-derived u32s and values, the two kept fields and two key lists, so
// profiles of different components differ.
void Profile(ByteWriter& w, const ComponentSpec& c, const std::string& key) {
  w.U8(c.marker);
  w.U8(c.marker);
  w.Key("PROFCAT");
  w.Key("PROFTAG1");
  w.Fixed48(7.25);
  w.Key(key);
  w.Key("PROFTAG2");
  w.U32(77 + c.seed);
  w.U32(c.seed);  // table row position
  Values(w, 11, 10 + c.seed);
  Kept(w, c, 15.5 + c.seed);
  Values(w, 2, 16 + c.seed);
  KeyList(w, c.modifiers);
  Values(w, 5, 30);
  Kept(w, c, 32.5);
  KeyList(w, {"DEFMOD"});
}

// Writes the common component head (kind key, marker run, keys, count, extras with a one-byte
// count) and then a tail chosen by kind; "tShipEmt", "ShpMItem" and any unmatched kind get no tail
// at all.
void Component(ByteWriter& w, const ComponentSpec& c) {
  w.Key(c.kind);
  // "ShipItem" takes two marker bytes; every other kind takes three.
  w.Fill(c.kind == "ShipItem" ? 2 : 3, c.marker);
  w.Key("COMPCAT");
  w.Key("COMPTAG1");
  w.Fixed48(5.5 + c.seed);
  w.Key(c.techKey);
  w.Key("COMPTAG2");
  w.U32(1000 + c.seed);
  w.Fixed48(2.75);
  w.U32(c.count);
  w.U8(std::uint8_t(c.extras.size()));
  for (const auto& a : c.extras) {
    w.Key(a.name);
    w.Fixed48(a.value);
    w.U8(std::uint8_t(a.op));
  }
  // The seed also shifts the tail values, so seed 3 gives a warp value of 7.
  const double s = c.seed;
  if (c.kind == "ShipWarp") {
    w.Fixed48(4 + s);
  } else if (c.kind == "ShEngine") {
    w.Fixed48(s);
    Kept(w, c, s + 0.5);
    w.Fixed48(s + 1);
  } else if (c.kind == "ShWepSys") {
    w.U32(30 + c.seed);
    Values(w, 10, s);
    w.U8(std::uint8_t(2 + c.seed));
    w.Fixed48(1.5);
    w.Key(c.mountKey);
    Kept(w, c, -3);
    KeyList(w, c.modifiers);
  } else if (c.kind == "ShldTech") {
    Values(w, 3, s);
    w.Key(c.generatorSizeKey);
    w.Fixed48(0.25);
  } else if (c.kind == "FtrChass") {
    Values(w, 3, s);
    w.U32(0xABCD);
    Profile(w, c, c.profileKey.empty() ? "FTRWEAPN" : c.profileKey);
  } else if (c.kind == "TAMISRAK") {
    w.U32(4 + c.seed);
    w.U8(c.marker);
    w.U8(c.marker);
    w.Key("CHASCAT");
    w.Key("CHASTAG1");
    w.Fixed48(9);
    w.Key(c.chassisKey);
    w.Key("CHASTAG2");
    w.U32(555);
    Values(w, 4, s);
    w.U32(0x1234);
    Profile(w, c, c.profileKey.empty() ? "WARHEAD" : c.profileKey);
  }
}

// A hull part: kind key, doubled marker, category and tech keys around a fixed u32, then a
// kind-dependent tail; kinds other than the four listed end right after that u32.
void HullPart(ByteWriter& w, const HullPartSpec& h) {
  w.Key(h.kind);
  w.U8(h.marker);
  w.U8(h.marker);
  w.Key(h.category);
  w.Key("HULLTAG1");
  w.Fixed48(11 + h.seed);
  w.Key(h.techKey);
  w.Key("HULLTAG2");
  w.U32(0xC0FFEE);
  const double s = h.seed;
  if (h.kind == "ArmorCls") {
    Values(w, 2, s);
  } else if (h.kind == "ArmorThk") {
    Values(w, 3, s);
  } else if (h.kind == "ShipHull") {
    w.Fixed48(50 + s);
    w.U32(9);
  } else if (h.kind == "ShHulOpt") {
    w.Fixed48(1.25);
    w.U8(1);
  }
}

}  // namespace

// Design record: marker, then the name as a u32 character count and two bytes per character (the
// wide flag byte before the character byte). Five keys and the role follow, then one-byte counts
// before the component and hull-part lists. It closes with the kept bytes, graphic, nine totals
// and three flag bytes. For "Scout" the name takes 4 + 10 bytes.
Bytes BuildDesign(const DesignSpec& d) {
  ByteWriter w;
  w.U8(d.marker);
  w.U32(std::uint32_t(d.name.size()));
  for (char ch : d.name) {
    w.U8(d.wideName ? 0x01 : 0x00);
    w.U8(std::uint8_t(ch));
  }
  w.Key(d.hullKey);
  w.Key(d.hullOptionKey);
  w.Key(d.hullOptionClass);
  w.Key(d.armorThicknessKey);
  w.Key(d.armorClassKey);
  w.U32(d.role);
  w.U8(d.keptAfterRole);
  w.U8(std::uint8_t(d.components.size()));
  for (const auto& c : d.components) Component(w, c);
  w.U8(std::uint8_t(d.hullParts.size()));
  for (const auto& h : d.hullParts) HullPart(w, h);
  w.U8(d.kept1);
  w.U8(d.kept2);
  w.U16(d.keptWord);
  w.U32(d.hullGraphic);
  for (double t : d.totals) w.Fixed48(t);
  w.U8(d.warpFlag);
  w.U8(d.secondWarpByte);
  w.U8(d.obsolete);
  return std::move(w.bytes);
}

// Seeds run 1 to 9 over the components in list order and continue 10 to 13 over the hull parts, so
// no two parts share tail values. The odd-seeded components (tShipEmt, ShipWarp, ShEngine,
// ShldTech, TAMISRAK) also carry two extras.
DesignSpec EveryKindDesign(const std::string& name) {
  DesignSpec d;
  d.name = name;
  const char* kinds[] = {"tShipEmt", "ShipItem", "ShipWarp", "ShpMItem", "ShEngine",
                         "ShWepSys", "ShldTech", "FtrChass", "TAMISRAK"};
  std::uint32_t seed = 1;
  for (const char* k : kinds) {
    ComponentSpec c;
    c.kind = k;
    c.seed = seed++;
    // The tech key is "T" plus the kind's first seven characters; for example "ShEngine" gives
    // "TShEngin".
    c.techKey = std::string("T") + std::string(k).substr(0, 7);
    if (c.seed % 2) c.extras = {{"EXTRA1", 1.5, '+'}, {"EXTRA2", -2, '/'}};
    d.components.push_back(c);
  }
  // Each hull part reuses its kind as its category.
  for (const char* k : {"ArmorCls", "ShipHull", "ArmorThk", "ShHulOpt"}) d.hullParts.push_back({k, 0x00, k, seed++});
  return d;
}

// The "E" item with every part filled: tag byte, key and text, then four length-prefixed runs of
// 0xEE, one of them zero-length, and a count byte of 2 followed by 2 × 25 filler bytes.
Bytes TaggedItemE() {
  ByteWriter w;
  w.U8('E');
  Blank(w, 10);
  w.Key("TAGKEY");
  w.Text("tagged");
  Blank(w, 8 + 24);
  for (std::uint32_t s : {3u, 0u, 5u, 2u}) {
    w.U32(s);
    Blank(w, s, 0xEE);
  }
  Blank(w, 2);
  w.U8(2);
  Blank(w, 2 * 25);
  return std::move(w.bytes);
}

// The "F" item is only its tag and ten filler bytes.
Bytes TaggedItemF() {
  ByteWriter w;
  w.U8('F');
  Blank(w, 10);
  return std::move(w.bytes);
}

Bytes TaggedItemL() {
  ByteWriter w;
  w.U8('L');
  Blank(w, 10, 0xFF);  // 0xFF inside an item must not end any list
  return std::move(w.bytes);
}

// Throws std::invalid_argument because 0xFF is the byte BuildPlayerSection writes after the last
// record, so a record must not begin with it.
Bytes BuildPlayerRecord(const PlayerRecordSpec& p, BuiltPlayer* built) {
  if (p.first[0] == 0xFF) throw std::invalid_argument("a record cannot start with 0xFF");
  const bool rich = p.rich;
  ByteWriter w;
  // Tagged items cycle through the kinds so every kind occurs in every position class.
  int next = 0;
  // When rich, each call writes the next kinds of the cycle E, F, L, plain 'x', with the counter
  // running on across the whole record; otherwise every item is a plain 'x'.
  auto tagged = [&](int n) {
    for (int i = 0; i < n; ++i) {
      switch (rich ? next++ % 4 : 3) {
        case 0:
          w.Raw(TaggedItemE());
          break;
        case 1:
          w.Raw(TaggedItemF());
          break;
        case 2:
          w.Raw(TaggedItemL());
          break;
        default:
          w.U8('x');
          break;
      }
    }
  };
  // Three lists, each of two filler bytes and a 0xFF end byte; when rich, each holds one nine-byte
  // entry (0x01 and eight 0xFF bytes) before that end byte.
  auto nineByteLists = [&] {
    for (int i = 0; i < 3; ++i) {
      Blank(w, 2);
      if (rich) {
        w.U8(0x01);
        Blank(w, 8, 0xFF);
      }
      w.U8(0xFF);
    }
  };
  // n is the entry count for most lists below: two when rich, zero otherwise, so a plain record
  // writes only counts and fixed filler.
  const int n = rich ? 2 : 0;

  // 1-2
  w.Raw(p.first);
  w.U16(p.colour);
  w.U8(p.flag);
  Blank(w, 6);
  // 3: one entry without and one with its extra block
  w.U32(std::uint32_t(n));
  for (int i = 0; i < n; ++i) {
    Blank(w, 41);
    w.U32(std::uint32_t(i));
    if (i) {
      w.U32(3);
      Blank(w, 3);
    }
    Blank(w, 31);
  }
  // 4
  w.U8(rich ? 1 : 0);
  if (rich) {
    Blank(w, 14);
    // 32 counted groups whose counts cycle 0, 1, 2 with four bytes per unit; for example group 5
    // has count 2 and eight bytes.
    for (int g = 0; g < 32; ++g) {
      w.U32(std::uint32_t(g % 3));
      Blank(w, (g % 3) * 4);
    }
    Blank(w, 4);
    // Two indexed 20-byte entries of 0xFF, closed by 0xFFFFFFFF.
    for (int i = 0; i < 2; ++i) {
      w.U32(std::uint32_t(i));
      Blank(w, 20, 0xFF);
    }
    w.U32(0xFFFFFFFF);
    w.U32(2);
    Blank(w, 10);
    w.U32(1);
    Blank(w, 5);
    Blank(w, 128);
    w.U32(2);
    Blank(w, 16);
  }
  // 5
  Blank(w, 16);
  // Five texts, the second one empty; a plain record writes all five as empty texts.
  for (const char* t : {"one", "", "three", "four", "five"}) w.Text(rich ? t : "");
  Blank(w, 56);
  // 6
  const std::size_t nameField = w.Size();
  w.Text(p.name);
  w.U8(p.speciesByte);
  w.U8(p.raceOwnerId);
  Blank(w, 46);
  // 7
  Blank(w, 202);
  // 8
  Blank(w, 20);
  w.U8(std::uint8_t(n));
  Blank(w, 45 * n);
  // 9
  Blank(w, 4);
  w.U32(std::uint32_t(n));
  Blank(w, 25 * n);
  // 10
  tagged(1);
  // Count n*2 followed by that many items; when rich the cycle continues from the previous item,
  // so each position gets a different kind.
  w.U32(std::uint32_t(n * 2));
  tagged(n * 2);
  tagged(1 + 6 + 3);
  Blank(w, 1);
  tagged(2);
  Blank(w, 9);
  tagged(7);
  Blank(w, 132);
  // 11
  for (int i = 0; i < n; ++i) {
    w.U32(std::uint32_t(i));
    Blank(w, 43);
    w.Text("entry");
    Blank(w, 48);
  }
  // Closes block 11's list.
  w.U32(0x80000000);
  // 12: an entry with z = 0 and one with its 25 bytes
  Blank(w, 2);
  w.U32(std::uint32_t(n));
  for (int i = 0; i < n; ++i) {
    w.U8(std::uint8_t(i));
    if (i) Blank(w, 25);
  }
  // 13
  Blank(w, 134);
  // 14: entries whose first byte is one of the two leading bytes
  for (int i = 0; i < n; ++i) {
    w.U8(0x00);
    Blank(w, 1, 0xFF);
    w.Text("fleet");
    nineByteLists();
    tagged(1);
    Blank(w, 37);
  }
  // Closes block 14's list.
  w.U8(0xFF);
  // 15
  w.U32(std::uint32_t(n));
  Blank(w, 8 * n);
  w.U32(1);
  Blank(w, 8);
  Blank(w, 8);
  // 16
  for (int i = 0; i < n; ++i) {
    w.U32(7);
    Blank(w, 8, 0xFF);
  }
  // Closes block 16's list, whose entries each hold eight 0xFF bytes.
  w.U32(0xFFFFFFFE);
  // 17
  w.U32(3);
  Blank(w, 3);
  Blank(w, 4);
  // 18
  for (int i = 0; i < n; ++i) {
    w.U32(0);
    Blank(w, 1);
    w.Text("note");
    Blank(w, 27);
  }
  w.U32(0xFFFFFFFF);
  // 19: the design list
  Blank(w, 16);
  // Each design's offset is taken after its u32 index, so it points at the design's marker byte;
  // it stays relative to the record until BuildPlayerSection shifts it.
  std::vector<DesignLocation> designs;
  for (std::size_t i = 0; i < p.designs.size(); ++i) {
    w.U32(std::uint32_t(i));
    const auto bytes = BuildDesign(p.designs[i]);
    designs.push_back({std::uint32_t(w.Size()), std::uint32_t(bytes.size())});
    w.Raw(bytes);
  }
  w.U32(0xFFFFFFFF);
  // 20
  Blank(w, 21);
  w.U8(std::uint8_t(n));
  Blank(w, 2 * n);
  Blank(w, 1);
  w.U32(std::uint32_t(n));
  Blank(w, 4 * n);
  Blank(w, 81);
  // Six entries alternate flag 0 with no bytes and flag 1 with two bytes.
  for (int i = 0; i < 6; ++i) {
    w.U8(std::uint8_t(i % 2));
    Blank(w, 2 * (i % 2));
  }
  // 21
  Blank(w, 24 + 176 + 64 + 160 + 73);
  w.U8(std::uint8_t(n));
  Blank(w, 21 * n);
  // 22
  Blank(w, 13 + 72 + 28 + 24 + 89);
  w.U8(std::uint8_t(n));
  Blank(w, 8 * n);
  // 23
  for (int i = 0; i < 32; ++i) {
    w.U8(std::uint8_t(i % 3));
    Blank(w, 2 * (i % 3));
  }
  // 24
  const int entries = rich || p.oopsKind || p.oopsUnits ? 1 : 0;
  for (int e = 0; e < entries; ++e) {
    // 24.1
    w.U8(0x00);
    Blank(w, 2, 0xFF);
    w.U8(1);
    Blank(w, 5);
    Blank(w, 41);
    tagged(2);
    Blank(w, 4);
    // 24.2: one entry of each kind
    std::vector<char> kinds;
    // A rich record writes S, W, D and Q, and oopsKind appends U, so a plain record with oopsKind
    // has only the U entry.
    if (rich) kinds = {'S', 'W', 'D', 'Q'};
    if (p.oopsKind) kinds.push_back('U');
    for (char k : kinds) {
      w.U32(1);
      Blank(w, 3);
      w.U8(std::uint8_t(k));
      // Per-kind 0xFF filler: 3 bytes for S, 122 for W, 118 for D, none for Q or U.
      Blank(w, k == 'S' ? 3 : k == 'W' ? 122 : k == 'D' ? 118 : 0, 0xFF);
      w.U8(2);
      Blank(w, 2);
      Blank(w, 22);
      w.Text("ship");
      nineByteLists();
      tagged(1);
      Blank(w, 19);
    }
    w.U32(0xFFFFFFFF);
    // 24.3
    Blank(w, 4);
    if (rich) {
      w.U32(0);
      Blank(w, 2);
      w.U8(0x01);
      Blank(w, 1);
      w.Text("crew");
      Blank(w, 27);
      w.U8(0xFF);
      Blank(w, 4);
      w.Text("task");
      Blank(w, 15);
    }
    w.U32(0xFFFFFFFF);
    // 24.4
    Blank(w, 1);
    // The units list holds one unit when rich or when oopsUnits is non-zero.
    const int units = rich || p.oopsUnits ? 1 : 0;
    for (int u = 0; u < units; ++u) {
      w.U8(0x00);
      Blank(w, 3, 0xFF);
      w.U8(0);
      Blank(w, 4);
      tagged(1);
      Blank(w, 39);
      w.U8(0x02);
      Blank(w, 4, 0xFF);
      w.U8(0xFF);
      Blank(w, 14);
      w.U32(3);
      Blank(w, 8);
      w.U32(0xFFFFFFFF);
      w.U32(2);
      Blank(w, 2);
      Blank(w, 69);
      const bool oops = p.oopsUnits > 0;
      w.U8(std::uint8_t(rich ? 2 : 1));
      for (int r = 0; r < (rich ? 2 : 1); ++r) {
        Blank(w, 2);
        // Only the first row carries the unit count, and only when oopsUnits is non-zero;
        // oopsUnits = 4 writes flag 1, a filler byte and a u32 of 4.
        const bool withUnits = oops && r == 0;
        w.U8(withUnits ? 1 : 0);
        if (withUnits) {
          Blank(w, 1);
          w.U32(p.oopsUnits);
        }
        Blank(w, 4);
        tagged(1);
        Blank(w, 36);
      }
    }
    w.U8(0xFF);
  }
  w.U8(0xFF);  // the record's final byte
  if (built) {
    // The length includes the record's final 0xFF.
    built->recordLength = std::uint32_t(w.Size());
    built->nameFieldOffset = std::uint32_t(nameField);
    built->designs = designs;  // relative to the record for now
  }
  return std::move(w.bytes);
}

// Technology record: a 0x07 lead byte, stored name, five keys and a key list, then 32 grant
// groups, each a u32 count of 0x09-prefixed key and value pairs. The u32-length raw text, the
// unread 17-byte entries, the attributes and the number follow.
Bytes BuildTech(const TechSpec& t) {
  ByteWriter w;
  w.U8(0x07);
  w.Text(t.storedName);
  w.Key(t.firstTag);
  w.Key(t.category);
  w.Key(t.key);
  w.Key(t.secondTag);
  w.Key(t.fifthKey);
  KeyList(w, t.keyList);
  // Each pass scans all grants for one index from 0 to 31, so spec order within a group is kept
  // and a grant whose index lies outside that range is never written.
  for (int g = 0; g < 32; ++g) {
    std::vector<std::pair<std::string, std::uint8_t>> in;
    for (const auto& [group, grant] : t.grants)
      if (group == g) in.push_back(grant);
    w.U32(std::uint32_t(in.size()));
    for (const auto& [key, value] : in) {
      w.U8(0x09);
      w.Key(key);
      w.U8(value);
    }
  }
  // The text goes out as a u32 byte count and its raw bytes, with no terminator.
  w.U32(std::uint32_t(t.text.size()));
  w.Raw(std::string_view(t.text));
  w.U32(t.unreadEntries);
  Blank(w, 17 * t.unreadEntries);
  w.U32(std::uint32_t(t.attributes.size()));
  for (const auto& a : t.attributes) {
    w.Key(a.name);
    w.Fixed48(a.value);
    w.U8(std::uint8_t(a.op));
  }
  Blank(w, 4);
  w.U32(t.number);
  return std::move(w.bytes);
}

// Lays out the records, the 0xFF end byte, the 13 gap bytes, then the technology count, the
// technology records and the trailing bytes, all as the body of Section.
Bytes BuildPlayerSection(const PlayerSectionSpec& plan, PlayerSectionLayout* layout) {
  ByteWriter body;
  std::vector<BuiltPlayer> players;
  for (const auto& p : plan.records) {
    BuiltPlayer b;
    const auto bytes = BuildPlayerRecord(p, &b);
    // Adds 12 for the section's 8-byte tag and u32 length, so the first record starts at 12 and,
    // if it is 500 bytes long, the second starts at 512; design offsets gain the same start.
    b.recordStart = std::uint32_t(12 + body.Size());
    for (auto& d : b.designs) d.offset += b.recordStart;
    players.push_back(b);
    body.Raw(bytes);
  }
  body.U8(0xFF);
  body.Raw(plan.gap);
  // Offset of the technology count's u32 from the section's tag, taken before the count is
  // written.
  const std::uint32_t techCount = std::uint32_t(12 + body.Size());
  body.U32(std::uint32_t(plan.techs.size()));
  for (const auto& t : plan.techs) body.Raw(BuildTech(t));
  body.Raw(plan.trailing);
  if (layout) {
    // Zero because every offset here is relative to the section's tag; BuildSave sets the image
    // position.
    layout->sectionOffset = 0;
    layout->players = players;
    layout->techCountOffset = techCount;
  }
  return Section("VSREYALP", body.bytes);
}

}  // namespace q3::test
