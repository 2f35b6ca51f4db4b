/*
 * Compares two save documents and lists how they differ, first field by field over what the editor
 * decodes, then as counts of differing bytes in what it does not decode. DiffDocuments rewrites
 * both documents in place through RewriteForSave, parses them again and passes the fresh copies to
 * Differ. Differ's Run walks settings, players, races, designs, technologies and the galaxy, and
 * records each difference along with the name of the byte stretch it explains. Undecoded runs
 * last: it writes side b's decoded values into a reparsed copy of side a, rewrites both, cuts each
 * image into the named stretches of LayoutOf, and reports bytes that still differ in stretches not
 * yet explained, or explained and then so written. The result is stably sorted by the order of
 * areas in kDiffAreas, and a byte-level note is added when nothing else differs but the raw files
 * do.
 */
#include "app/diff.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "save/codec.h"
#include "save/galaxy.h"
#include "save/header.h"
#include "save/planets.h"
#include "save/ship_design.h"
#include "save/technologies.h"

namespace q3 {

// Builds "area: item: field: before -> after", dropping the item part when it is empty and the
// arrow part when both sides are empty; {"Settings", "", "turn length", "60", "90"} gives
// "Settings: turn length: 60 -> 90".
std::string Difference::Text() const {
  std::string line = area + ": ";
  if (!item.empty()) line += item + ": ";
  line += field;
  if (!before.empty() || !after.empty()) line += ": " + before + " -> " + after;
  return line;
}

namespace {

// Four decimals unless more are asked for; kExact: the shortest text that reads back as v.
constexpr int kExact = -1;
// The 400-byte buffer holds the longest fixed-point text of a double at up to 17 decimals, about
// 330 characters for values near the double maximum.
std::string Number(double v, int decimals = 4) {
  char buffer[400];
  if (decimals == kExact) {
    // to_chars without a format writes the shortest text that reads back as exactly v, so two
    // different finite doubles never give the same text here.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string s = buffer;
  // Trailing zeros say nothing; "12.5000" reads better as "12.5".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    // A whole number loses its point as well: 3.0 gives "3.0000", then "3.", then "3". Texts
    // without a point, such as those for zero decimals, are left alone so "100" keeps its zeros.
    if (s.back() == '.') s.pop_back();
  }
  return s;
}
// Integer values print in full, with no decimals to trim.
std::string Number(std::int64_t v) { return std::to_string(v); }

// The texts of two values as show(decimals) gives them, with as few decimals as tell them
// apart (4 at least): a lane length recomputed in its last bits must not read "16.5387 ->
// 16.5387". Equal texts at every precision: the values are equal.
template <typename Show>
std::optional<std::pair<std::string, std::string>> Apart(Show show) {
  // Widens one decimal at a time until the texts differ, so 16.53871 against 16.53874 reads
  // "16.5387" at 4 decimals and comes back at 5 as "16.53871" and "16.53874".
  for (int decimals = 4; decimals <= 17; ++decimals) {
    auto texts = show(decimals);
    if (texts.first != texts.second) return texts;
  }
  // Past 17 fixed decimals, values that differ only far below the point, such as tiny magnitudes,
  // can still read the same, so the shortest round-trip text decides last.
  auto texts = show(kExact);
  if (texts.first != texts.second) return texts;
  // None comes back only when the texts match at every precision, for example two NaNs of the same
  // sign, which compare unequal yet print alike.
  return std::nullopt;
}
// The player numbers whose bits a lane mask holds.
std::string MaskPlayers(std::uint32_t mask) {
  // Bit p stands for player p, lowest first: mask 5 (bits 0 and 2) gives "0, 2", and a mask of 0
  // gives "nobody".
  std::string s;
  for (int p = 0; p < 32; ++p)
    if (mask & (1u << p)) s += (s.empty() ? "" : ", ") + std::to_string(p);
  return s.empty() ? "nobody" : s;
}
// Comma-separated; an empty list gives an empty string, which the callers compare like any other
// text.
std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& item : items) s += (s.empty() ? "" : ", ") + item;
  return s;
}
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Quoted(const GameText& s) { return Quoted(s.Bytes()); }

// Differing bytes of two stretches: position by position when they have one length, else the
// stretch between what both share at the front and at the back.
std::size_t BytesDiffering(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // The result is zero only when the stretches are equal, because with unequal lengths it is at
  // least the difference of the lengths.
  if (a.size() == b.size()) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  const std::size_t shorter = std::min(a.size(), b.size());
  // Beyond the common prefix, the suffix is capped at what the shorter stretch has left, so no
  // byte counts in both. For "abcXdef" against "abcdef", prefix 3 and suffix 3 leave 7 - 3 - 3 =
  // 1.
  std::size_t prefix = 0;
  while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
  return std::max(a.size(), b.size()) - prefix - suffix;
}

// The stretches of one image the comparison knows, by name; what is left over is "the rest".
struct Layout {
  // Keyed by name so that the same stretch can be paired across the two images, whatever its
  // offsets there.
  std::map<std::string, std::pair<std::size_t, std::size_t>> units;               // name -> [begin, end)
  // Ranges left out of the named unit's bytes; LayoutOf files each design here under its player
  // record, so the record's bytes are compared without the designs.
  std::map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> holes;  // cut from a unit
  // Offset of the player section's tag, set only when its 12-byte head lies inside the image.
  std::optional<std::size_t> playerSection;
};

// A section is a 12-byte head whose u32 at offset 8 counts the bytes after the head: a tag at 0
// with length 100 spans [0, 112). The end is clamped to the image size, and a head that does not
// fit gives the empty range [tag, tag).
std::pair<std::size_t, std::size_t> SectionAt(const Bytes& image, std::size_t tag) {
  if (tag + 12 > image.size()) return {tag, tag};
  const std::size_t end = std::min<std::size_t>(image.size(), tag + 12 + GetU32(image.data() + tag + 8));
  return {tag, end};
}

// The byte ranges of the technology fields the editor decodes: the list's whole stretch less
// the bytes its reader skips. None when the list does not read again.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> DecodedTechRanges(const Document& doc) {
  // Reads the list into scratch tables only for the kept ranges it reports; a CorruptSave from the
  // reader means no ranges rather than an error.
  const auto start = TechnologyListOffset(doc);
  if (!start) return std::nullopt;
  TechTable table;
  KeptRanges kept;
  NullProgress progress;
  std::size_t end = 0;
  try {
    end = ReadTechnologyList(doc.image.View(), *start, table, progress, &kept);
  } catch (const CorruptSave&) {
    return std::nullopt;
  }
  std::vector<std::pair<std::size_t, std::size_t>> decoded;
  std::size_t at = *start;
  // Each gap between kept ranges is decoded: from start 100 to end 200 with kept [120,130) and
  // [150,160), this yields [100,120), [130,150) and [160,200).
  for (const auto& [begin, stop] : kept) {
    if (begin > at) decoded.push_back({at, begin});
    // Taking the larger end keeps overlapping kept ranges from reopening bytes already skipped.
    at = std::max(at, stop);
  }
  if (end > at) decoded.push_back({at, end});
  return decoded;
}

// Label for a slot, naming its player in the game's 8-bit text; Add converts it to UTF-8.
std::string SlotItem(const PlayerSlot& slot, std::size_t i) {
  return "slot " + std::to_string(i) + " (" + slot.name.Bytes() + ")";
}

// Unit names are the same strings that Differ passes to Add, which is how explained_ and projected
// line up with the stretches compared here.
Layout LayoutOf(const Document& doc) {
  Layout layout;
  const Bytes& image = doc.image.Data();
  const auto header = SectionAt(image, 0);
  layout.units["the header"] = header;
  // The race section is taken to start where the header's stretch ends, not found by tag.
  layout.units["the race section"] = SectionAt(image, header.second);
  if (auto rules = doc.image.FindSection(kRulesTag)) layout.units["the rules block"] = SectionAt(image, *rules);
  if (auto galaxy = doc.image.FindSection(kGalaxyTag)) layout.units["the galaxy section"] = SectionAt(image, *galaxy);
  // RestBytes reads bytes 8 to 12 of this head, so it is kept only when the whole head fits.
  if (doc.players.sectionOffset && *doc.players.sectionOffset + 12 <= image.size())
    layout.playerSection = *doc.players.sectionOffset;
  for (std::size_t i = 0; i < doc.players.slots.size(); ++i) {
    const auto& slot = doc.players.slots[i];
    if (!slot.hasRecord) continue;
    const std::string record = "the player record of slot " + std::to_string(i);
    // Record and design ends are clamped to the image so a length past the end cannot reach
    // outside the image's bytes.
    layout.units[record] = {slot.recordStart,
                            std::min<std::size_t>(image.size(), slot.recordStart + slot.recordLength)};
    for (std::size_t j = 0; j < slot.designs.size(); ++j) {
      const auto& d = slot.designs[j];
      const std::pair<std::size_t, std::size_t> range{d.offset,
                                                      std::min<std::size_t>(image.size(), d.offset + d.length)};
      layout.units["design " + std::to_string(j) + " of slot " + std::to_string(i)] = range;
      // A design is both its own unit and a hole in its record, so its bytes are judged once,
      // under the design's name.
      layout.holes[record].push_back(range);
    }
  }
  return layout;
}

// Concatenates the range's bytes without its holes: range [0,10) with holes [6,8) and [2,4) gives
// bytes 0-1, 4-5 and 8-9, six in all.
Bytes UnitBytes(const Bytes& image, std::pair<std::size_t, std::size_t> range,
                const std::vector<std::pair<std::size_t, std::size_t>>& holes) {
  Bytes out;
  std::size_t at = range.first;
  // Holes are sorted by start so that the cursor only moves forward.
  auto sorted = holes;
  std::sort(sorted.begin(), sorted.end());
  for (const auto& hole : sorted) {
    // A hole starting before the cursor, such as one overlapping an earlier hole, or one running
    // past the range's end, is ignored rather than cut.
    if (hole.first < at || hole.second > range.second) continue;
    out.insert(out.end(), image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(hole.first));
    at = hole.second;
  }
  if (at < range.second)
    out.insert(out.end(), image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(range.second));
  return out;
}

// Everything outside the known stretches and the extra ranges, in file order.
Bytes RestBytes(const Bytes& image, const Layout& layout, std::vector<std::pair<std::size_t, std::size_t>> covered) {
  // Design stretches are skipped because LayoutOf files them as holes of their player record,
  // whose range is added here.
  for (const auto& [name, range] : layout.units)
    if (name.rfind("design ", 0) != 0) covered.push_back(range);
  // The player section's length follows every record that changes size.
  if (layout.playerSection) covered.push_back({*layout.playerSection + 8, *layout.playerSection + 12});
  // Covered ranges arrive unsorted and may overlap; UnitBytes sorts them and drops any that start
  // inside one already cut.
  return UnitBytes(image, {0, image.size()}, covered);
}

// Holds references to both documents, so every read and ReadDesignAt works on the caller's
// documents; explained_ collects the unit names that at least one field difference accounts for.
class Differ {
 public:
  Differ(Document& a, Document& b, MessageSink& sink) : a_(a), b_(b), sink_(sink) {}

  // The order matters: Undecoded reads explained_, which only the earlier passes fill.
  std::vector<Difference> Run() {
    Settings();
    Players();
    Races();
    Designs();
    Technologies();
    Galaxy();
    Undecoded();
    // out_ is moved out, leaving this Differ's list empty.
    return std::move(out_);
  }

 private:
  // Records a difference and which stretch of the file it explains. The texts are put together
  // from the game's 8-bit names and keys; they are kept as UTF-8.
  void Add(const char* area, const std::string& item, const std::string& field, const std::string& before,
           const std::string& after, const std::string& unit) {
    // The text pieces are built from game bytes and converted at this single point, so the callers
    // can join raw 8-bit strings freely.
    const auto utf8 = [](const std::string& bytes) { return GameTextToUtf8(GameText::FromBytes(bytes)); };
    out_.push_back({area, utf8(item), utf8(field), utf8(before), utf8(after)});
    // The unit is marked even when the difference is only an added or removed entry, so the unit's
    // bytes will not be counted again unless Undecoded projects them.
    explained_.insert(unit);
  }
  template <typename T>
  void Field(const char* area, const std::string& item, const char* field, const T& x, const T& y,
             const std::string& unit) {
    // Used for strings, integers, enums and bools; any value comparing unequal is recorded, with
    // Show giving its text.
    if (x != y) Add(area, item, field, Show(x), Show(y), unit);
  }
  void Field(const char* area, const std::string& item, const char* field, double x, double y,
             const std::string& unit) {
    // Only values that compare unequal reach Apart, which then picks the fewest decimals (at least
    // 4) that show the change.
    if (x == y) return;
    if (auto texts = Apart([&](int decimals) { return std::pair{Number(x, decimals), Number(y, decimals)}; }))
      Add(area, item, field, texts->first, texts->second, unit);
  }
  // A field whose text holds numbers: show(decimals) gives both sides' texts.
  template <typename Show>
  void FieldApart(const char* area, const std::string& item, const char* field, Show show, const std::string& unit) {
    // For texts that carry several numbers at once, such as modifier lists; nothing is recorded
    // when both sides read the same at every precision.
    if (auto texts = Apart(show)) Add(area, item, field, texts->first, texts->second, unit);
  }
  // Strings pass through as they are, so already quoted or joined texts keep their form.
  static std::string Show(const std::string& s) { return s; }
  template <typename T>
  static std::string Show(const T& v) {
    // Every non-string value goes through int64, so a bool shows as "0" or "1" and a byte as its
    // number, never as a character.
    return Number(std::int64_t(v));
  }

  // Header fields explain "the header" and the last four explain "the rules block", matching the
  // stretches whose bytes they live in.
  void Settings() {
    const auto &x = a_.settings, &y = b_.settings;
    const std::string h = "the header", r = "the rules block";
    Field("Settings", "", "combat timer (seconds)", x.combatTimer, y.combatTimer, h);
    Field("Settings", "", "turn length", x.turnLength, y.turnLength, h);
    Field("Settings", "", "turn length unlimited", x.turnLengthUnlimited, y.turnLengthUnlimited, h);
    if (x.difficulty != y.difficulty) {
      // Values 0 to 3 have names; any other byte is shown as its number rather than indexing past
      // the table.
      auto name = [](std::uint8_t d) { return d < 4 ? std::string(kDifficultyNames[d]) : Number(std::int64_t(d)); };
      Add("Settings", "", "difficulty", name(x.difficulty), name(y.difficulty), h);
    }
    if (x.combatLimit != y.combatLimit) {
      // -1 is shown as "unlimited"; every other value is shown as a number.
      auto limit = [](std::int32_t l) { return l == -1 ? std::string("unlimited") : Number(std::int64_t(l)); };
      Add("Settings", "", "combat limit", limit(x.combatLimit), limit(y.combatLimit), h);
    }
    Field("Settings", "", "senate victory", x.senateVictory, y.senateVictory, r);
    Field("Settings", "", "antaran x victory", x.antaranXVictory, y.antaranXVictory, r);
    Field("Settings", "", "rules value 1", x.rulesValue1, y.rulesValue1, r);
    Field("Settings", "", "rules value 2", x.rulesValue2, y.rulesValue2, r);
  }

  void Players() {
    const auto &x = a_.players.slots, &y = b_.players.slots;
    // The count shown is the slot count less one on each side.
    if (x.size() != y.size())
      Add("Players", "", "player count", Number(std::int64_t(x.size()) - 1), Number(std::int64_t(y.size()) - 1),
          "the header");
    // Slots are paired by index; fields are compared only up to the shorter list, and the count
    // line above covers the rest.
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      const auto &p = x[i], &q = y[i];
      const std::string item = SlotItem(p, i);
      const std::string record = "the player record of slot " + std::to_string(i);
      Field("Players", item, "name", Quoted(p.name), Quoted(q.name), "the header");
      // The name lives in both the header and the player record, so a renamed player accounts for
      // changes in both stretches.
      if (p.name != q.name) explained_.insert(record);  // the record holds the name too
      Field("Players", item, "race name", Quoted(p.raceName), Quoted(q.raceName), "the header");
      Field("Players", item, "key", p.key, q.key, "the header");
      Field("Players", item, "id", p.id, q.id, "the header");
      // The colour, flag and species fields come from the record, so they are compared only when
      // both slots have one.
      if (!p.hasRecord || !q.hasRecord) continue;
      Field("Players", item, "colour", p.colour, q.colour, record);
      Field("Players", item, "flag", p.flag, q.flag, record);
      Field("Players", item, "species", p.speciesByte, q.speciesByte, record);
    }
  }

  void Races() {
    const auto &x = a_.races, &y = b_.races;
    const std::string unit = "the race section";
    const std::size_t common = std::min(x.size(), y.size());
    // Races past the shorter list are paired by index only, so inserting a race at the front
    // reports every later race as changed plus one added at the end.
    for (std::size_t i = common; i < x.size(); ++i) Add("Races", "race " + std::to_string(i), "removed", "", "", unit);
    for (std::size_t i = common; i < y.size(); ++i) Add("Races", "race " + std::to_string(i), "added", "", "", unit);
    auto modifiers = [](const RaceRecord& r, int decimals) {
      std::vector<std::string> items;
      for (const auto& m : r.modifiers) items.push_back(m.name + " " + Number(m.amount, decimals));
      return Join(items);
    };
    // Bytes from index 3 on are listed together; the first three are compared one by one below.
    auto picks = [](const RaceRecord& r) {
      std::vector<std::string> items;
      for (std::size_t k = 3; k < r.bytes.size(); ++k) items.push_back(Number(std::int64_t(r.bytes[k])));
      return Join(items);
    };
    for (std::size_t i = 0; i < common; ++i) {
      const auto &p = x[i], &q = y[i];
      // The label uses side a's key, so a changed key still labels the item by the old one.
      const std::string item = "race " + std::to_string(i) + " (key " + std::to_string(p.key) + ")";
      Field("Races", item, "key", p.key, q.key, unit);
      Field("Races", item, "species", p.bytes[0], q.bytes[0], unit);
      Field("Races", item, "owner", p.bytes[1], q.bytes[1], unit);
      Field("Races", item, "race name", p.bytes[2], q.bytes[2], unit);
      // Joined as text, so a different count of picks shows up here as well.
      Field("Races", item, "pick bytes", picks(p), picks(q), unit);
      FieldApart(
          "Races", item, "modifiers",
          [&](int d) {
            return std::pair{modifiers(p, d), modifiers(q, d)};
          },
          unit);
      Field("Races", item, "race key name", Quoted(p.keyName), Quoted(q.keyName), unit);
      Field("Races", item, "group keys", Join(p.keyList1), Join(q.keyList1), unit);
      Field("Races", item, "option keys", Join(p.keyList2), Join(q.keyList2), unit);
      Field("Races", item, "value 1", p.value1, q.value1, unit);
      Field("Races", item, "value 2", p.value2, q.value2, unit);
      Field("Races", item, "value 3", p.value3, q.value3, unit);
      Field("Races", item, "value 4", p.value4, q.value4, unit);
      Field("Races", item, "value 5", p.value5, q.value5, unit);
      Field("Races", item, "value 6", p.value6, q.value6, unit);
    }
  }

  static std::string ComponentText(const Component& c) {
    // Reads "kind tech xcount", for example "weapon K x2" for a kind key "weapon", tech key "K"
    // and count 2.
    return std::string(c.KindKey()) + " " + c.techKey + " x" + std::to_string(c.count);
  }
  static Bytes EntryBytes(const Component& c) {
    ByteWriter w;
    // A component's written bytes cover every field Write emits, including ones this text leaves
    // out.
    c.Write(w);
    return w.bytes;
  }

  void Designs() {
    const auto &x = a_.players.slots, &y = b_.players.slots;
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      const auto &p = x[i], &q = y[i];
      // The label takes side a's player name.
      const std::string owner = "slot " + std::to_string(i) + " (" + p.name.Bytes() + ")";
      const std::string record = "the player record of slot " + std::to_string(i);
      const std::size_t common = std::min(p.designs.size(), q.designs.size());
      for (std::size_t j = common; j < p.designs.size(); ++j) {
        // An added or removed design has no unit on the other side to pair with, so it explains
        // the record that holds it; its name is shown when the design still reads.
        auto d = ReadDesignAt(a_.image, p.designs[j]);
        Add("Designs", owner + " design " + std::to_string(j), "removed", d ? Quoted(d->design.name) : "", "", record);
      }
      for (std::size_t j = common; j < q.designs.size(); ++j) {
        auto d = ReadDesignAt(b_.image, q.designs[j]);
        Add("Designs", owner + " design " + std::to_string(j), "added", "", d ? Quoted(d->design.name) : "", record);
      }
      // Designs are paired by index within each slot, and only up to the shorter list.
      for (std::size_t j = 0; j < common; ++j) Design(owner, i, j, p.designs[j], q.designs[j]);
    }
  }

  void Design(const std::string& owner, std::size_t slot, std::size_t j, const DesignLocation& l,
              const DesignLocation& m) {
    // The two designs are read from the Documents' images, each at its own side's location.
    auto da = ReadDesignAt(a_.image, l);
    auto db = ReadDesignAt(b_.image, m);
    // If either side does not read, no field lines are added and the design's bytes are counted by
    // Undecoded instead.
    if (!da || !db) return;  // left to the byte comparison
    const ShipDesign &p = da->design, &q = db->design;
    const std::string unit = "design " + std::to_string(j) + " of slot " + std::to_string(slot);
    // The record around a design keeps its length: a design that changed explains it too.
    const std::string record = "the player record of slot " + std::to_string(slot);
    // Remembers the list size, so that any line added below also marks the surrounding record as
    // explained.
    const std::size_t before = out_.size();
    const std::string item = owner + " design " + std::to_string(j) + " (" + p.name.Bytes() + ")";
    Field("Designs", item, "name", Quoted(p.name), Quoted(q.name), unit);
    Field("Designs", item, "hull", p.hullKey, q.hullKey, unit);
    Field("Designs", item, "hull option", p.hullOptionKey, q.hullOptionKey, unit);
    Field("Designs", item, "armor class", p.armorClassKey, q.armorClassKey, unit);
    Field("Designs", item, "armor thickness", p.armorThicknessKey, q.armorThicknessKey, unit);
    Field("Designs", item, "role", p.role, q.role, unit);
    Field("Designs", item, "obsolete", p.obsolete, q.obsolete, unit);
    Field("Designs", item, "warp flag", p.warpFlag, q.warpFlag, unit);
    for (std::size_t t = 0; t < p.totals.size(); ++t)
      Field("Designs", item, kDesignTotalNames[t], p.totals[t], q.totals[t], unit);
    // Components are paired by position: one inserted in the middle shows every later one as
    // changed plus one added at the end.
    const std::size_t common = std::min(p.components.size(), q.components.size());
    for (std::size_t c = common; c < p.components.size(); ++c)
      Add("Designs", item, "component " + std::to_string(c) + " removed", ComponentText(*p.components[c]), "", unit);
    for (std::size_t c = common; c < q.components.size(); ++c)
      Add("Designs", item, "component " + std::to_string(c) + " added", "", ComponentText(*q.components[c]), unit);
    for (std::size_t c = 0; c < common; ++c) {
      const auto &u = *p.components[c], &v = *q.components[c];
      // Compared by written bytes, so a change only Write sees is still reported, even if both
      // ComponentText lines read the same.
      if (EntryBytes(u) != EntryBytes(v))
        Add("Designs", item, "component " + std::to_string(c), ComponentText(u), ComponentText(v), unit);
    }
    // Only a design that produced a line explains its record; an unchanged design leaves the
    // record to the byte comparison.
    if (out_.size() != before) explained_.insert(record);
  }

  void Technologies() {
    const auto &x = a_.techs.Records(), &y = b_.techs.Records();
    // The technology list has no named stretch in Layout; Undecoded cuts its decoded ranges out of
    // "the rest of the file" instead.
    const std::string unit = "the rest of the file";
    const std::size_t common = std::min(x.size(), y.size());
    for (std::size_t i = common; i < x.size(); ++i)
      Add("Technologies", "technology " + std::to_string(i) + " (" + x[i].key + ")", "removed", "", "", unit);
    for (std::size_t i = common; i < y.size(); ++i)
      Add("Technologies", "technology " + std::to_string(i) + " (" + y[i].key + ")", "added", "", "", unit);
    auto attributes = [](const TechRecord& t, int decimals) {
      std::vector<std::string> items;
      for (const auto& at : t.attributes)
        items.push_back(at.name + " " + std::string(1, at.op ? at.op : '?') + Number(at.value, decimals));
      return Join(items);
    };
    auto grants = [](const TechRecord& t) {
      std::vector<std::string> items;
      for (const auto& g : t.grants) items.push_back(g.key + " " + std::to_string(g.value));
      return Join(items);
    };
    for (std::size_t i = 0; i < common; ++i) {
      const auto &p = x[i], &q = y[i];
      const std::string item = "technology " + std::to_string(i) + " (" + p.key + ")";
      Field("Technologies", item, "key", p.key, q.key, unit);
      Field("Technologies", item, "category", p.category, q.category, unit);
      // The three keys are joined into one line, so a change to any of them shows all three on
      // both sides.
      Field("Technologies", item, "tags", Join({p.firstTag, p.secondTag, p.fifthKey}),
            Join({q.firstTag, q.secondTag, q.fifthKey}), unit);
      Field("Technologies", item, "stored name", Quoted(p.storedName), Quoted(q.storedName), unit);
      Field("Technologies", item, "number", p.number, q.number, unit);
      Field("Technologies", item, "text", Quoted(p.text), Quoted(q.text), unit);
      Field("Technologies", item, "keys", Join(p.keyList), Join(q.keyList), unit);
      Field("Technologies", item, "grants", grants(p), grants(q), unit);
      FieldApart(
          "Technologies", item, "attributes",
          [&](int d) {
            return std::pair{attributes(p, d), attributes(q, d)};
          },
          unit);
    }
  }

  // Lists the players whose Explored value is anything but kNotExplored; if there are none, the
  // text is "nobody".
  static std::string ExploredBy(const SystemRecord& s) {
    std::vector<std::string> players;
    for (int p = 0; p < kGalaxyPlayers; ++p)
      if (s.Explored(p) != kNotExplored) players.push_back(std::to_string(p));
    return players.empty() ? "nobody" : Join(players);
  }

  void Galaxy() {
    // Read errors here go to the caller's sink, unlike the quiet sinks of the rewriting passes.
    GalaxyState ga(a_.image), gb(b_.image);
    NullProgress progress;
    // A galaxy that does not read is left to the byte comparison.
    if (!a_.image.FindSection(kGalaxyTag) || !b_.image.FindSection(kGalaxyTag)) return;
    // If either galaxy fails to read, no system lines are added, and its section stays unexplained
    // so its bytes are counted.
    if (!ga.Read(sink_, progress) || !gb.Read(sink_, progress)) return;
    const std::string unit = "the galaxy section";
    const auto &x = ga.systems, &y = gb.systems;
    const std::size_t common = std::min(x.size(), y.size());
    // Systems are paired by index; the extra ones on the longer side are only named as removed or
    // added.
    for (std::size_t i = common; i < x.size(); ++i)
      Add("Systems", "system " + std::to_string(i) + " (" + x[i].name.Bytes() + ")", "removed", "", "", unit);
    for (std::size_t i = common; i < y.size(); ++i)
      Add("Systems", "system " + std::to_string(i) + " (" + y[i].name.Bytes() + ")", "added", "", "", unit);
    for (std::size_t i = 0; i < common; ++i) {
      const auto &s = x[i], &t = y[i];
      const std::string item = "system " + std::to_string(i) + " (" + s.name.Bytes() + ")";
      Field("Systems", item, "name", Quoted(s.name), Quoted(t.name), unit);
      // The kind byte is shown as a one-character string.
      Field("Systems", item, "kind", std::string(1, char(s.kind)), std::string(1, char(t.kind)), unit);
      Field("Systems", item, "x", s.x, t.x, unit);
      Field("Systems", item, "y", s.y, t.y, unit);
      Field("Systems", item, "z", s.z, t.z, unit);
      Field("Systems", item, "explored by", ExploredBy(s), ExploredBy(t), unit);
      Lanes(i, x, s, t, unit);
      Planets(ga, gb, item, s, t, unit);
    }
  }

  // systems: side a's, whose names name the lanes' ends.
  void Lanes(std::size_t system, const std::vector<SystemRecord>& systems, const SystemRecord& s, const SystemRecord& t,
             const std::string& unit) {
    // Lanes are paired by their (from, to) ends rather than by position; a second lane with the
    // same ends is dropped by emplace, and the first one kept.
    auto byEnd = [](const SystemRecord& r) {
      std::map<std::pair<int, int>, const StarlaneRecord*> lanes;
      for (const auto& lane : r.lanes) lanes.emplace(std::pair<int, int>{lane.from, lane.to}, &lane);
      return lanes;
    };
    const auto x = byEnd(s), y = byEnd(t);
    // Ends are named from side a's systems; an index outside that list is shown as a bare number.
    auto end = [&systems](int e) {
      const bool named = e >= 0 && std::size_t(e) < systems.size();
      return std::to_string(e) + (named ? " (" + systems[std::size_t(e)].name.Bytes() + ")" : "");
    };
    // For example, system 3 named A with a lane to system 5 named B gives "system 3 (A) lane 3 (A)
    // -> 5 (B)".
    const std::string list = end(int(system));
    auto item = [&](const std::pair<int, int>& ends) {
      return "system " + list + " lane " + end(ends.first) + " -> " + end(ends.second);
    };
    // 'L' and 'H' have names; any other type byte is shown as its character.
    auto type = [](const StarlaneRecord& l) {
      return l.type == 'L'   ? std::string("starlane")
             : l.type == 'H' ? std::string("wormhole")
                             : std::string(1, char(l.type));
    };
    // A lane whose ends appear on only one side is reported once as removed or added, with its
    // type.
    for (const auto& [ends, lane] : x)
      if (!y.count(ends)) Add("Lanes", item(ends), "removed", type(*lane), "", unit);
    for (const auto& [ends, lane] : y)
      if (!x.count(ends)) Add("Lanes", item(ends), "added", "", type(*lane), unit);
    for (const auto& [ends, lane] : x) {
      auto other = y.find(ends);
      if (other == y.end()) continue;
      const auto &p = *lane, &q = *other->second;
      Field("Lanes", item(ends), "type", type(p), type(q), unit);
      Field("Lanes", item(ends), "known by", MaskPlayers(p.knownMask), MaskPlayers(q.knownMask), unit);
      Field("Lanes", item(ends), "travelled by", MaskPlayers(p.travelledMask), MaskPlayers(q.travelledMask), unit);
      // The length is a double, so it takes the Apart path and shows as many decimals as it takes
      // to tell the two sides apart.
      Field("Lanes", item(ends), "length", p.length, q.length, unit);
    }
  }

  void Planets(const GalaxyState& ga, const GalaxyState& gb, const std::string& system, const SystemRecord& s,
               const SystemRecord& t, const std::string& unit) {
    // Planets are paired by index within a system.
    const std::size_t common = std::min(s.planets.size(), t.planets.size());
    for (std::size_t j = common; j < s.planets.size(); ++j)
      Add("Planets", system + " planet " + std::to_string(j), "removed", "", "", unit);
    for (std::size_t j = common; j < t.planets.size(); ++j)
      Add("Planets", system + " planet " + std::to_string(j), "added", "", "", unit);
    for (std::size_t j = 0; j < common; ++j) {
      // Each planet is read from its own side's state at its recorded offset; if either side fails
      // to read, that planet is skipped, and its bytes count under the galaxy section.
      auto p = ga.ReadPlanet(s.planets[j].offset, sink_);
      auto q = gb.ReadPlanet(t.planets[j].offset, sink_);
      if (!p || !q) continue;
      const std::string item = system + " planet " + std::to_string(j) + " (" + p->name.Bytes() + ")";
      Field("Planets", item, "name", Quoted(p->name), Quoted(q->name), unit);
      Field("Planets", item, "number", p->planetNumber, q->planetNumber, unit);
      Field("Planets", item, "gravity", p->gravity, q->gravity, unit);
      Field("Planets", item, "biodiversity", p->biodiversity, q->biodiversity, unit);
      Field("Planets", item, "mineral richness", p->mineralRichness, q->mineralRichness, unit);
      Field("Planets", item, "natural temperature", p->naturalTemperature, q->naturalTemperature, unit);
      Field("Planets", item, "natural atmosphere", p->naturalAtmosphere, q->naturalAtmosphere, unit);
      Field("Planets", item, "temperature", p->temperature, q->temperature, unit);
      Field("Planets", item, "atmosphere", p->atmosphere, q->atmosphere, unit);
      // Regions are compared only up to the shorter list, and a different count is reported on its
      // own line.
      const std::size_t regions = std::min(p->regions.size(), q->regions.size());
      if (p->regions.size() != q->regions.size())
        Add("Regions", item, "region count", Number(std::int64_t(p->regions.size())),
            Number(std::int64_t(q->regions.size())), unit);
      for (std::size_t k = 0; k < regions; ++k) {
        const auto &u = p->regions[k], &v = q->regions[k];
        const std::string region = item + " region " + std::to_string(k);
        Field("Regions", region, "owner", u.owner, v.owner, unit);
        // Population goes through double so that the Apart path chooses its decimals.
        Field("Regions", region, "population", double(u.population), double(v.population), unit);
        Field("Regions", region, "species", u.species, v.species, unit);
        Field("Regions", region, "race code", u.raceCode, v.raceCode, unit);
        Field("Regions", region, "terrain", u.terrain, v.terrain, unit);
        Field("Regions", region, "base ecosystem", u.baseEcosystem, v.baseEcosystem, unit);
        Field("Regions", region, "ecosystem", u.ecosystem, v.ecosystem, unit);
      }
    }
  }

  // The bytes the editor does not decode, stretch by stretch. Where the core writes a stretch's
  // decoded fields (header, race section, rules block, player records, designs, galaxy), side b's
  // values go into a copy of side a, and both copies pass the same writers (which set some
  // bytes the way every save does); what still differs is undecoded. In the rest of the file
  // the technology records' decoded fields are cut out on both sides. A stretch neither way covers (a player
  // table, design list or galaxy of another shape; a galaxy explored otherwise; planet numbers,
  // which no writer writes) counts as explained once one of its decoded fields differs.
  void Undecoded() {
    // Parses private copies of both images with quiet sinks, so the documents the passes above
    // read are never changed here.
    RecordingSink quiet;
    NullProgress progress;
    auto pa = ParseDocument(a_.image.Data(), quiet, progress);
    auto pb = ParseDocument(b_.image.Data(), quiet, progress);
    std::set<std::string> projected;
    std::unique_ptr<Document> xa, xb;
    // Project writes into pa and pb, so the copies differ from a_ and b_ from here on.
    if (pa.document && pb.document) {
      projected = Project(*pa.document, *pb.document);
      // The writers moved records: read both again for their layout.
      xa = ParseDocument(pa.document->image.Data(), quiet, progress).document;
      xb = ParseDocument(pb.document->image.Data(), quiet, progress).document;
    }
    // If either reparse fails, nothing counts as projected, and the comparison falls back to the
    // unprojected documents.
    if (!xa || !xb) projected.clear();
    // da and db are the documents whose layout and bytes are compared below.
    const Document& da = xa && xb ? *xa : a_;
    const Document& db = xa && xb ? *xb : b_;

    const Layout la = LayoutOf(da), lb = LayoutOf(db);
    const Bytes &x = da.image.Data(), &y = db.image.Data();
    auto report = [&](const std::string& unit, const Bytes& p, const Bytes& q) {
      // A unit that a field line already explains is skipped unless Project wrote it; after
      // projection, any byte that still differs cannot come from a decoded field.
      if (explained_.count(unit) && !projected.count(unit)) return;
      // Nothing is added when the stretches match, since BytesDiffering is zero only for equal
      // bytes.
      if (const std::size_t n = BytesDiffering(p, q))
        out_.push_back({"Undecoded", "",
                        std::to_string(n) + (n == 1 ? " byte differs" : " bytes differ") + " inside " + unit, "", ""});
    };
    // Static, so the holes lambda can return a reference to it when a unit has no holes.
    static const std::vector<std::pair<std::size_t, std::size_t>> none;
    for (const auto& [unit, range] : la.units) {
      auto other = lb.units.find(unit);
      // Units are paired by name; a design or record present on only one side has no partner here.
      if (other == lb.units.end()) continue;  // a record only one side has is reported above
      // Returns a reference either into the layout or to the static empty list, so no copy is made
      // per unit.
      auto holes = [](const Layout& l, const std::string& u) -> const auto& {
        auto it = l.holes.find(u);
        return it == l.holes.end() ? none : it->second;
      };
      report(unit, UnitBytes(x, range, holes(la, unit)), UnitBytes(y, other->second, holes(lb, unit)));
    }
    // The technology list counts as projected only when it reads on both sides; its decoded ranges
    // are then cut out, and only what its reader skips is compared.
    auto ta = DecodedTechRanges(da), tb = DecodedTechRanges(db);
    if (ta && tb) projected.insert("the rest of the file");
    // When either list does not read, no extra ranges are cut, and any technology line already
    // added leaves the rest of the file unreported.
    report("the rest of the file", RestBytes(x, la, ta && tb ? *ta : none), RestBytes(y, lb, ta && tb ? *tb : none));
  }

  // Writes b's decoded values into pa and pb's own into pb, stretch by stretch, where the
  // stretch has the same shape on both sides; the stretches so written.
  std::set<std::string> Project(Document& pa, Document& pb) {
    // The names returned are the units whose bytes now hold side b's decoded values on both sides,
    // so their remaining differences are undecoded.
    std::set<std::string> done;
    auto &xs = pa.players.slots, &ys = pb.players.slots;
    // With a different slot count nothing is written, so every explained unit stays unreported.
    if (xs.size() != ys.size()) return done;
    // Settings, races and slot header fields are copied wholesale, and both sides then go through
    // the same rewrite, so bytes that rewrite sets alike on any save cancel out.
    pa.settings = pb.settings;
    pa.races = pb.races;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      xs[i].name = ys[i].name;
      xs[i].raceName = ys[i].raceName;
      xs[i].key = ys[i].key;
      xs[i].id = ys[i].id;
    }
    // If either rewrite fails, no unit is marked as written.
    if (!RewriteForSave(pa) || !RewriteForSave(pb)) return done;
    done.insert({"the header", "the race section", "the rules block"});

    std::vector<std::size_t> records;  // the slots with a record on both sides
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (xs[i].hasRecord && ys[i].hasRecord) records.push_back(i);
    bool recordsWritten = true;
    // Records are rewritten only when one of them is explained; otherwise their bytes are compared
    // as they are and the record fields are not copied.
    if (std::any_of(records.begin(), records.end(), [&](std::size_t i) {
          return explained_.count("the player record of slot " + std::to_string(i));
        })) {
      for (std::size_t i : records) {
        xs[i].colour = ys[i].colour;
        xs[i].flag = ys[i].flag;
        xs[i].speciesByte = ys[i].speciesByte;
      }
      // Both sides are written, so the writer's own choices appear in both.
      recordsWritten = WritePlayerRecords(pa) && WritePlayerRecords(pb);
    }
    // If writing the records fails, only the header, race and rules units stay projected.
    if (!recordsWritten) return done;
    for (std::size_t i : records) {
      const std::string record = "the player record of slot " + std::to_string(i);
      // With a different design count the slot's designs are not paired, and the record and its
      // designs stay as explained.
      if (xs[i].designs.size() != ys[i].designs.size()) continue;
      bool whole = true;
      for (std::size_t j = 0; j < xs[i].designs.size(); ++j) {
        const std::string unit = "design " + std::to_string(j) + " of slot " + std::to_string(i);
        // An unexplained design needs no projection, because its bytes are compared as they are.
        if (!explained_.count(unit)) continue;  // its bytes are compared as they are
        auto da = ReadDesignAt(pa.image, xs[i].designs[j]);
        auto db = ReadDesignAt(pb.image, ys[i].designs[j]);
        // A second read of b's design is moved into da, while db stays whole to be committed to
        // pb.
        auto shown = ReadDesignAt(pb.image, ys[i].designs[j]);
        // One design that fails to read or commit keeps its record out of the projected set,
        // though its other designs may still be written.
        if (!da || !db || !shown) {
          whole = false;
          continue;
        }
        // After this, da carries b's shown fields over a's unshown ones, so what still differs
        // after committing is undecoded.
        TakeShownFields(da->design, std::move(shown->design));
        if (!CommitDesign(pa, i, j, da->design) || !CommitDesign(pb, i, j, db->design)) {
          whole = false;
          continue;
        }
        // Each design counts once both commits have succeeded.
        done.insert(unit);
      }
      // A record counts as written only when every explained design in it was written.
      if (whole) done.insert(record);
    }
    // The galaxy is written only when some galaxy field line already explains it.
    if (explained_.count("the galaxy section") && ProjectGalaxy(pa, pb)) done.insert("the galaxy section");
    return done;
  }

  // The galaxy's shown fields from pb into pa, through the galaxy writers, when both galaxies
  // have the same systems, planets and regions, and only fields those writers write differ.
  bool ProjectGalaxy(Document& pa, Document& pb) {
    // Works on the copies' images, so the systems and planets read here belong to pa and pb.
    RecordingSink quiet;
    NullProgress progress;
    GalaxyState ga(pa.image), gb(pb.image);
    // A missing section on either side means no projection.
    if (!pa.image.FindSection(kGalaxyTag) || !pb.image.FindSection(kGalaxyTag)) return false;
    if (!ga.Read(quiet, progress) || !gb.Read(quiet, progress)) return false;
    auto &xs = ga.systems, &ys = gb.systems;
    // The systems must match in count, kind, planet count and explored state; otherwise nothing is
    // written, and the section stays explained.
    if (xs.size() != ys.size()) return false;
    // Exploring also writes the planets' knowledge, which the listing does not show: a galaxy
    // explored otherwise stays explained by the change.
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (xs[i].kind != ys[i].kind || xs[i].planets.size() != ys[i].planets.size() || xs[i].explored != ys[i].explored)
        return false;
    // Name and position are copied from b into a's systems.
    for (std::size_t i = 0; i < xs.size(); ++i) {
      auto &s = xs[i], &t = ys[i];
      s.name = t.name;
      s.x = t.x;
      s.y = t.y;
      s.z = t.z;
      // b's lanes in b's order; a lane both sides have keeps a's values the listing does not show.
      std::vector<StarlaneRecord> lanes;
      // Each b lane is matched against a's by its ends; when a's lane exists, its fields other
      // than the four below carry over.
      for (const auto& lane : t.lanes) {
        auto same = std::find_if(s.lanes.begin(), s.lanes.end(),
                                 [&](const StarlaneRecord& l) { return l.from == lane.from && l.to == lane.to; });
        // A lane only b has is taken whole from b.
        StarlaneRecord l = same == s.lanes.end() ? lane : *same;
        l.type = lane.type;
        l.knownMask = lane.knownMask;
        l.travelledMask = lane.travelledMask;
        l.length = lane.length;
        lanes.push_back(l);
      }
      s.lanes = std::move(lanes);
    }
    // Both sides go through WriteSystems, so bytes that writer sets fall alike on both.
    if (!ga.WriteSystems(quiet) || !gb.WriteSystems(quiet)) return false;
    for (std::size_t i = 0; i < xs.size(); ++i)
      for (std::size_t j = 0; j < xs[i].planets.size(); ++j) {
        // Planets are read back after the systems are written.
        auto p = ga.ReadPlanet(xs[i].planets[j].offset, quiet);
        auto q = gb.ReadPlanet(ys[i].planets[j].offset, quiet);
        // No writer writes the planet number, so a different number, or a different region count,
        // ends the projection.
        if (!p || !q || p->planetNumber != q->planetNumber || p->regions.size() != q->regions.size()) return false;
        p->name = q->name;
        p->gravity = q->gravity;
        p->biodiversity = q->biodiversity;
        p->mineralRichness = q->mineralRichness;
        p->naturalTemperature = q->naturalTemperature;
        p->naturalAtmosphere = q->naturalAtmosphere;
        p->temperature = q->temperature;
        p->atmosphere = q->atmosphere;
        for (std::size_t k = 0; k < p->regions.size(); ++k) {
          auto &u = p->regions[k], &v = q->regions[k];
          u.owner = v.owner;
          u.population = v.population;
          u.species = v.species;
          u.raceCode = v.raceCode;
          u.terrain = v.terrain;
          u.baseEcosystem = v.baseEcosystem;
          u.ecosystem = v.ecosystem;
        }
        // Both sides are written; a failure stops here and the galaxy stays explained.
        if (!ga.WritePlanet(*p, quiet) || !gb.WritePlanet(*q, quiet)) return false;
      }
    return true;
  }

  // The design fields the comparison shows, from q into p.
  static void TakeShownFields(ShipDesign& p, ShipDesign q) {
    p.name = q.name;
    p.hullKey = q.hullKey;
    p.hullOptionKey = q.hullOptionKey;
    p.armorClassKey = q.armorClassKey;
    p.armorThicknessKey = q.armorThicknessKey;
    p.role = q.role;
    p.obsolete = q.obsolete;
    p.warpFlag = q.warpFlag;
    // totalsStored is taken only with changed totals, so equal totals keep p's own.
    if (p.totals != q.totals) {
      p.totals = q.totals;
      p.totalsStored = q.totalsStored;
    }
    // p's components are replaced in q's order.
    p.components.clear();
    for (auto& c : q.components) p.AddComponent(std::move(c));
  }

  // References to the caller's documents; the Differ must not outlive them.
  Document& a_;
  Document& b_;
  MessageSink& sink_;
  // The differences in the order the passes produce them; DiffDocuments sorts them afterwards.
  std::vector<Difference> out_;
  // Names of the stretches that at least one reported field change accounts for.
  std::set<std::string> explained_;
};

}  // namespace

// Both documents are changed in place by RewriteForSave before being compared; rawA and rawB keep
// the bytes as they were on entry.
std::vector<Difference> DiffDocuments(Document& a, Document& b, MessageSink& sink) {
  // Both as Save writes them, so the markers every save sets do not count; then read again,
  // so every record's place and length are those of the bytes compared.
  const Bytes rawA = a.image.Data(), rawB = b.image.Data();
  RewriteForSave(a);
  RewriteForSave(b);
  // Reading them again repeats what their first reading said: keep that quiet.
  RecordingSink quiet;
  NullProgress progress;
  // Reparsing gives layouts that match the rewritten bytes.
  auto x = ParseDocument(a.image.Data(), quiet, progress);
  auto y = ParseDocument(b.image.Data(), quiet, progress);
  std::vector<Difference> differences;
  // If either side does not parse again, the whole result is a single undecoded line.
  if (!x.document || !y.document) {
    differences.push_back({"Undecoded", "", std::string(kCorruptSaveFile), "", ""});
    return differences;
  }
  // The caller's sink receives only the galaxy reads' messages.
  differences = Differ(*x.document, *y.document, sink).Run();
  // Undecoded lines count as differences too, so this note appears only when no pass found
  // anything.
  if (differences.empty() && rawA != rawB) {
    // Equal as saved, yet not byte for byte: the bytes every save sets differ. Still say so,
    // and where, so "no differences" is never said of files that differ.
    std::string where;
    // Offsets are listed only for files of one length; otherwise only the count is given.
    if (rawA.size() == rawB.size()) {
      int shown = 0;
      for (std::size_t i = 0; i < rawA.size(); ++i) {
        if (rawA[i] == rawB[i]) continue;
        // At most eight offsets are listed, and a ninth difference adds ", ...": bytes differing
        // at 0x10 and 0x24 read "(at 0x10, 0x24)".
        if (shown++ == 8) {
          where += ", ...";
          break;
        }
        char buf[24];
        std::snprintf(buf, sizeof buf, "%s0x%zX", where.empty() ? "" : ", ", i);
        where += buf;
      }
    }
    // The count follows BytesDiffering, the same measure the Undecoded lines use.
    const std::size_t n = BytesDiffering(rawA, rawB);
    differences.push_back({"Undecoded", "",
                           std::to_string(n) + (n == 1 ? " byte differs" : " bytes differ") + " that every save sets" +
                               (where.empty() ? "" : " (at " + where + ")"),
                           "", ""});
  }
  // A stable sort keeps each area's lines in the order the passes produced them.
  std::stable_sort(differences.begin(), differences.end(), [](const Difference& p, const Difference& q) {
    // An area missing from kDiffAreas ranks as the table's size, so it sorts after every listed
    // area.
    auto rank = [](const std::string& area) {
      return std::find_if(std::begin(kDiffAreas), std::end(kDiffAreas), [&](const char* a) { return area == a; }) -
             std::begin(kDiffAreas);
    };
    return rank(p.area) < rank(q.area);
  });
  return differences;
}

}  // namespace q3
