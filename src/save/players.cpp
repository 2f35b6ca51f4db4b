#include "save/players.h"

#include <algorithm>

#include "gamedata/game_archive.h"
#include "save/ship_design.h"

namespace q3 {

namespace {

bool Has(std::string_view line, std::string_view what, std::size_t from = 0) {
  return line.size() >= from && line.find(what, from) != std::string_view::npos;
}

std::string After(std::string_view line, std::size_t n) {
  return n < line.size() ? std::string(line.substr(n)) : std::string();
}

// "until negative": a u32 per entry; a negative one ends the list (and is consumed).
template <typename F>
void UntilNegative(Cursor& c, F entry) {
  while (c.I32() >= 0) entry();
}

// "until FF": a byte per entry; 0xFF ends the list (and is consumed).
template <typename F>
void UntilFF(Cursor& c, F entry) {
  while (c.U8() != 0xFF) entry();
}

void SkipTagged(Cursor& c, int n) {
  for (int i = 0; i < n; ++i) SkipTaggedItem(c);
}

// Three times: skip 2, then entries of 9 bytes (the byte and 8 more) until FF.
void SkipThreeNineByteLists(Cursor& c) {
  for (int i = 0; i < 3; ++i) {
    c.Skip(2);
    UntilFF(c, [&] { c.Skip(8); });
  }
}

// A u8 count and count * size bytes.
void SkipSmallList(Cursor& c, std::size_t size) { c.SkipItems(c.U8(), size); }
// A u32 count and count * size bytes.
void SkipList(Cursor& c, std::size_t size) { c.SkipItems(c.U32(), size); }

// Messages for one garbled unit count stop here: the walk is unreliable after the first
// anyway, and a count of billions must not bury the user in message boxes.
constexpr std::uint32_t kMaxOopsPerEntry = 16;

}  // namespace

SpeciesTable BuildSpeciesTable(std::span<const std::string> lines) {
  SpeciesTable table;
  std::uint8_t counter = 0;
  std::string lastBlockName;
  enum class ListMode { None, Species, RaceNames } mode = ListMode::None;
  for (const std::string& line : lines) {
    if (mode != ListMode::None) {
      if (line.empty()) {
        mode = ListMode::None;
      } else if (mode == ListMode::Species) {
        lastBlockName = After(line, 2);
        table.push_back({GameText::FromBytes(lastBlockName), {}});
      } else if (counter < table.size()) {
        table[counter].raceNames.push_back(GameText::FromBytes(After(line, 2)));
      }
      continue;
    }
    if (!Has(line, "\\!")) {
      if (!Has(line, "\\*")) continue;
      if (Has(line, "SPECS", 2)) {
        table.push_back({GameText::FromBytes(lastBlockName), {GameText::FromBytes(After(line, 11))}});
      } else if (Has(line, "RACE", 2)) {
        ++counter;
        if (counter < table.size()) table[counter].name = GameText::FromBytes(After(line, 11));
      }
    } else if (Has(line, "RACE_", 2)) {
      mode = ListMode::Species;
    } else if (Has(line, "SPECS0", 2)) {
      counter = std::uint8_t(line.back() - '0');
      mode = ListMode::RaceNames;
    }
  }
  return table;
}

SpeciesTable LoadRaceNames(const std::string& uiElemArchive) {
  if (uiElemArchive.empty()) return {};
  GameArchive archive(uiElemArchive);
  if (archive.Failed()) return {};
  archive.OpenMember(std::string(kUiElemMember));
  std::vector<std::string> lines;
  std::string line;
  while (archive.ReadWideLine(line) >= 1) lines.push_back(line);
  return BuildSpeciesTable(lines);
}

GameText RaceDisplayName(const SpeciesTable& species, std::uint8_t s, std::uint8_t r) {
  if (s >= species.size() || r >= species[s].raceNames.size()) return {};
  return species[s].raceNames[r];
}

void SkipTaggedItem(Cursor& c) {
  const std::uint8_t kind = c.U8();
  if (kind == 'E') {
    c.Skip(10);
    c.Skip(8);  // key field
    c.SkipText();
    c.Skip(8 + 3 * 8);
    for (int i = 0; i < 4; ++i) c.Skip(c.U32());  // three blocks, then one more
    c.Skip(2);
    SkipSmallList(c, 25);
  } else if (kind == 'F' || kind == 'L') {
    c.Skip(10);
  }
}

std::size_t SkipTaggedItem(std::span<const std::uint8_t> bytes, std::size_t pos) {
  Cursor c(bytes, pos);
  SkipTaggedItem(c);
  return c.Pos();
}

void ReadPlayerRecord(Cursor& c, PlayerSlot& slot, MessageSink& sink) {
  // 1-2: the fields the player editor writes.
  const std::size_t s = c.Pos();
  c.Skip(3);
  slot.colour = c.U16();
  slot.flag = c.U8();
  c.Skip(6);
  // 3
  for (std::uint32_t a = c.U32(); a > 0; --a) {
    c.Skip(41);
    if (c.U32() != 0) c.Skip(c.U32());
    c.Skip(31);
  }
  // 4
  if (c.U8() != 0) {
    c.Skip(14);
    for (int g = 0; g < 32; ++g) SkipList(c, 4);
    c.Skip(4);
    UntilNegative(c, [&] { c.Skip(20); });
    SkipList(c, 5);
    SkipList(c, 5);
    c.Skip(32 * 4);
    SkipList(c, 8);
  }
  // 5
  c.Skip(16);
  for (int i = 0; i < 5; ++i) c.SkipText();
  c.Skip(56);
  // 6: the name field and the two bytes behind it.
  slot.nameFieldOffset = std::uint32_t(c.Pos() - s);
  c.SkipText();
  slot.speciesByte = c.U8();
  slot.raceOwnerId = c.U8();
  c.Skip(46);
  // 7
  c.Skip(80 + 16 + 32 + 32 + 42);
  // 8
  c.Skip(20);
  SkipSmallList(c, 45);
  // 9
  c.Skip(4);
  SkipList(c, 25);
  // 10
  SkipTaggedItem(c);
  for (std::uint32_t n = c.U32(); n > 0; --n) SkipTaggedItem(c);
  SkipTagged(c, 1 + 6 + 3);
  c.Skip(1);
  SkipTagged(c, 2);
  c.Skip(9);
  SkipTagged(c, 7);
  c.Skip(128 + 4);
  // 11
  UntilNegative(c, [&] {
    c.Skip(31 + 12);
    c.SkipText();
    c.Skip(48);
  });
  // 12
  c.Skip(2);
  for (std::uint32_t n = c.U32(); n > 0; --n)
    if (c.U8() != 0) c.Skip(25);
  // 13
  c.Skip(5 + 128 + 1);
  // 14: the byte that ends the list is the first of the entry's two leading bytes.
  UntilFF(c, [&] {
    c.Skip(1);
    c.SkipText();
    SkipThreeNineByteLists(c);
    SkipTaggedItem(c);
    c.Skip(37);
  });
  // 15
  SkipList(c, 8);
  SkipList(c, 8);
  c.Skip(8);
  // 16
  UntilNegative(c, [&] { c.Skip(8); });
  // 17
  SkipList(c, 1);
  c.Skip(4);
  // 18
  UntilNegative(c, [&] {
    c.Skip(1);
    c.SkipText();
    c.Skip(27);
  });
  // 19: the design list. Gathered in a list kept warm from record to record, then copied
  // once at its final size: a list grown in place faults in fresh pages at every doubling.
  c.Skip(16);
  thread_local std::vector<DesignLocation> found;
  found.clear();
  UntilNegative(c, [&] {
    const std::size_t at = c.Pos();
    SkipDesign(c);
    found.push_back({std::uint32_t(at), std::uint32_t(c.Pos() - at)});
  });
  slot.designs.assign(found.begin(), found.end());
  // 20
  c.Skip(21);
  SkipSmallList(c, 2);
  c.Skip(1);
  SkipList(c, 4);
  c.Skip(81);
  for (int i = 0; i < 6; ++i) SkipSmallList(c, 2);
  // 21
  c.Skip(24 + 176 + 64 + 160 + 73);
  SkipSmallList(c, 21);
  // 22
  c.Skip(13 + 72 + 28 + 24 + 89);
  SkipSmallList(c, 8);
  // 23
  for (int i = 0; i < 32; ++i) SkipSmallList(c, 2);
  // 24: its end byte is the record's last.
  UntilFF(c, [&] {
    // 24.1
    c.Skip(2);
    if (c.U8() != 0) c.Skip(5);
    c.Skip(41);
    SkipTagged(c, 2);
    c.Skip(4);
    // 24.2
    UntilNegative(c, [&] {
      c.Skip(3);
      switch (c.U8()) {
        case 'S':
          c.Skip(3);
          break;
        case 'W':
          c.Skip(122);
          break;
        case 'D':
          c.Skip(118);
          break;
        case 'U':
          sink.Report(kOopsKind);
          break;
        default:
          break;
      }
      SkipSmallList(c, 1);
      c.Skip(22);
      c.SkipText();
      SkipThreeNineByteLists(c);
      SkipTaggedItem(c);
      c.Skip(19);
    });
    // 24.3
    c.Skip(4);
    UntilNegative(c, [&] {
      c.Skip(2);
      UntilFF(c, [&] {
        c.Skip(1);
        c.SkipText();
        c.Skip(27);
      });
      c.Skip(4);
      c.SkipText();
      c.Skip(15);
    });
    // 24.4
    c.Skip(1);
    UntilFF(c, [&] {
      c.Skip(3);
      if (c.U8() != 0) c.Skip(5);
      c.Skip(4);
      SkipTaggedItem(c);
      c.Skip(39);
      UntilFF(c, [&] { c.Skip(4); });
      c.Skip(14);
      UntilNegative(c, [&] { c.Skip(8); });
      SkipList(c, 1);
      c.Skip(69);
      for (int r = c.U8(); r > 0; --r) {
        c.Skip(2);
        if (c.U8() != 0) {
          c.Skip(1);
          const std::uint32_t w = c.U32();
          for (std::uint32_t i = 0; i < std::min(w, kMaxOopsPerEntry); ++i) sink.Report(kOopsUnit);
        }
        c.Skip(4);
        SkipTaggedItem(c);
        c.Skip(36);
      }
    });
  });
  // 25
  slot.recordStart = std::uint32_t(s);
  slot.recordLength = std::uint32_t(c.Pos() - s);
  slot.hasRecord = true;
}

std::size_t ReadPlayers(std::span<const std::uint8_t> image, std::uint32_t tag, std::vector<PlayerSlot>& slots,
                        MessageSink& sink, Progress& progress) {
  Cursor c(image, std::size_t(tag) + 12);
  progress.Show("Progress");
  progress.SetRange(0, int(slots.size()));
  progress.SetText(kReadingPlayerRecords);
  PlayerSlot scratch;
  for (std::size_t k = 0; c.PeekU8() != 0xFF; ++k) {
    if (k >= std::size_t(kMaxSlots)) throw CorruptSave();
    ReadPlayerRecord(c, k < slots.size() ? slots[k] : scratch, sink);
    progress.StepIt();
  }
  c.Skip(1);
  progress.Hide();
  return c.Pos();
}

bool WritePlayerToRecord(SaveImage& image, std::uint32_t playerSection, const PlayerSlot& slot) {
  if (!slot.hasRecord) return false;
  // Take what we need first: the slot lives in a table that Replace shifts.
  const std::size_t r = slot.recordStart;
  const std::size_t p = r + slot.nameFieldOffset;
  const GameText name = slot.name.Prefix(kMaxPlayerName);
  const std::uint8_t species = slot.speciesByte;
  const std::size_t size = image.Length();
  if (r + 6 > size || p + 4 > size || std::size_t(playerSection) + 12 > size) return false;
  const std::uint32_t old = GetU32(image.Ptr(p));
  if (std::uint64_t(old) * 2 + 1 > size - p - 4) return false;

  image.PatchU16(r + 3, slot.colour);
  image.PatchU8(r + 5, slot.flag);
  image.PatchU32(p, std::uint32_t(name.size()));
  ByteWriter text;
  text.Text(name);
  const auto chars = std::span<const std::uint8_t>(text.bytes).subspan(4);
  if (name.size() != old) {
    image.Replace(std::uint32_t(p + 4), chars, old * 2);
    image.AddToU32(playerSection + 8, 2 * (std::int64_t(name.size()) - std::int64_t(old)));
  } else {
    image.Patch(p + 4, chars);
  }
  image.PatchU8(p + 4 + 2 * name.size(), species);
  return true;
}

}  // namespace q3
