/*
 * Edits the star systems, starlanes and exploration state held in a GalaxyState, and produces the
 * text and rows its dialogs show. Each lane sits in one system's lane list and names both ends by
 * system index; 'L' is a starlane, 'H' a wormhole, and 'O' lanes are left out of lists and
 * searches. Per-player bits in knownMask and travelledMask follow whether one end or both ends of
 * a lane are explored, so every change to exploration also updates the masks of the lanes it
 * touches. Planet-side exploration goes through Edits applied to the galaxy image, while
 * coordinates pass through Fixed48 so that the values held in memory, and the lane lengths derived
 * from them, match what the file will read back.
 */
#include "galaxy/galaxy_edit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/file_ops.h"
#include "platform/native.h"
#include "save/codec.h"
#include "save/cursor.h"

namespace q3 {

namespace {

// The sign test comes first so a negative index is rejected before it is converted to size_t.
bool ValidSystem(const GalaxyState& g, int s) { return s >= 0 && std::size_t(s) < g.systems.size(); }

// An index outside the list counts as not explored, so a lane to an invalid end is at most known,
// never travelled.
std::uint8_t ExploredOf(const GalaxyState& g, int s, int player) {
  return ValidSystem(g, s) ? g.systems[std::size_t(s)].Explored(player) : kNotExplored;
}

// Between the coordinates as the file gives them back, whatever the list holds.
double Distance(const SystemRecord& a, const SystemRecord& b) {
  // Both coordinates are read back through Fixed48 first, so a lane's length matches the positions
  // the file will actually hold.
  auto d = [](double p, double q) { return Fixed48ReadBack(p) - Fixed48ReadBack(q); };
  const double dx = d(a.x, b.x), dy = d(a.y, b.y), dz = d(a.z, b.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Lanes have a direction in the record but join both ways, so either order matches.
bool Joins(const StarlaneRecord& l, int a, int b) { return (l.from == a && l.to == b) || (l.from == b && l.to == a); }

std::string LaneTypeText(std::uint8_t type) {
  if (type == 'L') return std::string(kStarlaneText);
  if (type == 'H') return std::string(kWormholeText);
  return {};
}

// bit must be 0..31 for a 32-bit mask; the callers pass player numbers below kGalaxyPlayers.
void SetBit(std::uint32_t& mask, int bit, bool on) {
  if (on)
    mask |= 1u << bit;
  else
    mask &= ~(1u << bit);
}

// Masks and length of a lane between two systems, as for a new lane.
void RecomputeLane(const GalaxyState& g, StarlaneRecord& l) {
  // Bit 0 is set in both masks no matter what, and the loop starts at player 1. For example, with
  // player 2 having explored "from" but not "to", bit 2 ends up set in knownMask and clear in
  // travelledMask.
  l.knownMask = 1;
  l.travelledMask = 1;
  for (int i = 1; i < kGalaxyPlayers; ++i) {
    const bool a = ExploredOf(g, l.from, i) < kNotExplored;
    const bool b = ExploredOf(g, l.to, i) < kNotExplored;
    SetBit(l.knownMask, i, a || b);
    SetBit(l.travelledMask, i, a && b);
  }
  // The length is only recomputed when both ends exist; otherwise the old value stays.
  if (ValidSystem(g, l.from) && ValidSystem(g, l.to))
    l.length = Distance(g.systems[std::size_t(l.from)], g.systems[std::size_t(l.to)]);
}

}  // namespace

// The view is copied because strtod needs a terminated string. Text with no leading number, or one
// that gives infinity or NaN, yields 0, and trailing text is ignored, so "12abc" gives 12.
double NumberFromText(std::string_view text) {
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !std::isfinite(v)) return 0.0;
  return v;
}

// Four decimals, the form the edit boxes show.
std::string BoxText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  return buf;
}

// A box whose text still equals the shown form of the stored value returns the stored value
// itself, so an untouched box keeps full precision: a stored 1.23456 shows "1.2346" and stays
// 1.23456.
double NumberFromBox(std::string_view text, double stored) {
  return text == BoxText(stored) ? stored : NumberFromText(text);
}

bool CoordinateHeld(std::string_view text) { return Fixed48Holds(NumberFromText(text)); }

double CoordinateFromBox(std::string_view text, double stored) {
  const double v = NumberFromBox(text, stored);
  // An unchanged box, or a value Fixed48 cannot hold, keeps the stored coordinate; any other value
  // is rounded to what the file will read back.
  return v == stored || !Fixed48Holds(v) ? stored : Fixed48ReadBack(v);
}

void CommitSystemBoxes(SystemRecord& system, const GameText& name, std::string_view x, std::string_view y,
                       std::string_view z) {
  // The name is always replaced, even when the coordinate boxes are left as they were.
  system.name = name;
  system.x = CoordinateFromBox(x, system.x);
  system.y = CoordinateFromBox(y, system.y);
  system.z = CoordinateFromBox(z, system.z);
}

// Only systems of kind 'S' can be toggled. Every planet's edit is read first, so a CorruptSave
// stops the toggle before anything changes; after that the explored byte flips, the edits are
// applied, and the player's bits of each lane touching the system are recomputed.
bool ToggleExplored(GalaxyState& galaxy, int system, std::uint8_t player, MessageSink& sink) {
  if (!ValidSystem(galaxy, system) || player >= kGalaxyPlayers) return false;
  auto& s = galaxy.systems[std::size_t(system)];
  if (s.kind != 'S') return false;
  // The toggle direction comes from the current state: not explored becomes explored, and anything
  // else becomes not explored.
  const bool explore = s.explored[player] == kNotExplored;
  std::vector<Edit> edits;
  try {
    const auto view = galaxy.Image().View();
    for (const auto& p : s.planets)
      edits.push_back(ReadPlanetForExplore(view, p.offset, std::uint8_t(system), player, explore, sink).edit);
  } catch (const CorruptSave&) {
    sink.Report(kCorruptSaveFile);
    return false;
  }
  s.explored[player] = explore ? kExploredValue : kNotExplored;
  galaxy.ApplyEdits(std::move(edits));
  // A lane can be stored in either end's list, so every system's lanes are scanned.
  for (auto& owner : galaxy.systems) {
    for (auto& l : owner.lanes) {
      if (l.from != system && l.to != system) continue;
      const bool a = ExploredOf(galaxy, l.from, player) < kNotExplored;
      const bool b = ExploredOf(galaxy, l.to, player) < kNotExplored;
      SetBit(l.knownMask, player, a || b);
      SetBit(l.travelledMask, player, a && b);
    }
  }
  return true;
}

ExploreAllResult ExploreAllSystems(GalaxyState& galaxy, std::uint8_t player, MessageSink& sink, Progress& progress) {
  ExploreAllResult result;
  if (player >= kGalaxyPlayers) {
    result.ok = false;
    return result;
  }
  // Keep the list as it was, so a planet that cannot be walked leaves nothing half done.
  const auto before = galaxy.systems;
  std::vector<Edit> edits;
  progress.Show(kProgressCaption);
  progress.SetRange(0, int(galaxy.systems.size()));
  progress.SetText(kExploringSystems);
  try {
    const auto view = galaxy.Image().View();
    for (std::size_t i = 0; i < galaxy.systems.size(); ++i) {
      auto& s = galaxy.systems[i];
      // systemsDone also counts systems skipped for not being of kind 'S'.
      ++result.systemsDone;
      if (s.kind != 'S') {
        progress.StepIt();
        continue;
      }
      s.explored[player] = kExploredValue;
      for (auto& l : s.lanes) {
        // Only starlanes and wormholes get the player's bits; other lane types are left alone.
        if (l.type != 'L' && l.type != 'H') continue;
        l.knownMask |= 1u << player;
        l.travelledMask |= 1u << player;
      }
      // The galaxy walk that built the list found every knowledge list: no planet is walked again.
      for (const auto& p : s.planets)
        edits.push_back(KnowledgeEditAt(view, p.knowledge, std::uint8_t(i), player, true, sink));
      progress.StepIt();
      // On cancel the loop stops after the current system; the systems already marked stay
      // explored and their planet edits are still applied below.
      if (progress.Cancelled()) {
        result.cancelled = true;
        break;
      }
    }
  } catch (const CorruptSave&) {
    progress.Hide();
    // The saved copy is restored and none of the gathered edits is applied, so a corrupt planet
    // undoes the whole pass.
    galaxy.systems = before;
    sink.Report(kCorruptSaveFile);
    result.ok = false;
    return result;
  }
  progress.Hide();
  result.written = galaxy.ApplyEdits(std::move(edits));
  return result;
}

// Marks every starlane and wormhole in systems of kind 'S' as known to the player, but sets the
// travelled bit only when both ends are already explored; planets are not touched.
void ExploreAllStarlanes(GalaxyState& galaxy, std::uint8_t player) {
  if (player >= kGalaxyPlayers) return;
  for (auto& s : galaxy.systems) {
    if (s.kind != 'S') continue;
    for (auto& l : s.lanes) {
      if (l.type != 'L' && l.type != 'H') continue;
      l.knownMask |= 1u << player;
      if (ExploredOf(galaxy, l.from, player) < kNotExplored && ExploredOf(galaxy, l.to, player) < kNotExplored)
        l.travelledMask |= 1u << player;
    }
  }
}

void FlattenGalaxy(GalaxyState& galaxy) {
  // Lengths depend on z, so every lane is recomputed after z is set to 0.
  for (auto& s : galaxy.systems) s.z = 0;
  RecomputeLaneLengths(galaxy);
}

// Every lane with two valid ends is given its current length, and the return value counts the
// lanes whose stored value actually changes.
int RecomputeLaneLengths(GalaxyState& galaxy) {
  int changed = 0;
  for (auto& s : galaxy.systems) {
    for (auto& l : s.lanes) {
      if (!ValidSystem(galaxy, l.from) || !ValidSystem(galaxy, l.to)) continue;
      const double length = Distance(galaxy.systems[std::size_t(l.from)], galaxy.systems[std::size_t(l.to)]);
      // Changed as the file will hold it: a difference below its 1/65536 is no change.
      if (Fixed48ReadBack(length) != Fixed48ReadBack(l.length)) ++changed;
      l.length = length;
    }
  }
  return changed;
}

std::string LanesChangedText(int changed) {
  if (changed == 0) return "No lane length changed";
  return std::to_string(changed) + (changed == 1 ? " lane length changed" : " lane lengths changed");
}

// Removes every 'H' lane from every system's list.
void RemoveWormholes(GalaxyState& galaxy) {
  for (auto& s : galaxy.systems) std::erase_if(s.lanes, [](const StarlaneRecord& l) { return l.type == 'H'; });
}

// Lists every non-'O' lane touching the system, from whichever list holds it, as the other end
// plus the type text; a lane whose two ends are both this system would appear twice.
std::vector<LaneRow> LaneRows(const GalaxyState& galaxy, int system) {
  std::vector<LaneRow> rows;
  for (const auto& s : galaxy.systems) {
    for (const auto& l : s.lanes) {
      if (l.type == 'O') continue;
      if (l.from == system) rows.push_back({l.to, LaneTypeText(l.type)});
      if (l.to == system) rows.push_back({l.from, LaneTypeText(l.type)});
    }
  }
  return rows;
}

std::optional<LaneRef> FindLane(const GalaxyState& galaxy, int current, int other) {
  // 'O' lanes are never listed, so a row can only stand for a lane of another type.
  for (int owner : {current, other}) {
    if (!ValidSystem(galaxy, owner)) continue;
    const auto& lanes = galaxy.systems[std::size_t(owner)].lanes;
    for (std::size_t i = 0; i < lanes.size(); ++i)
      if (lanes[i].type != 'O' && Joins(lanes[i], current, other)) return LaneRef{owner, i};
  }
  return std::nullopt;
}

// Only the first matching lane found is removed.
bool DeleteLane(GalaxyState& galaxy, int current, int other) {
  const auto ref = FindLane(galaxy, current, other);
  if (!ref) return false;
  auto& lanes = galaxy.systems[std::size_t(ref->system)].lanes;
  lanes.erase(lanes.begin() + std::ptrdiff_t(ref->index));
  return true;
}

// Swaps 'L' and 'H' and returns the new type's text; a missing lane or any other type changes
// nothing and returns nothing.
std::optional<std::string> ToggleLaneType(GalaxyState& galaxy, int current, int other) {
  const auto ref = FindLane(galaxy, current, other);
  if (!ref) return std::nullopt;
  auto& l = galaxy.systems[std::size_t(ref->system)].lanes[ref->index];
  if (l.type == 'H')
    l.type = 'L';
  else if (l.type == 'L')
    l.type = 'H';
  else
    return std::nullopt;
  return LaneTypeText(l.type);
}

std::string RomanNumeral(int n) {
  static const char* const kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};
  // Covers 1 to 8 only; any other n gives an empty string.
  return n >= 1 && n <= 8 ? kNumerals[n - 1] : "";
}

// The owner is taken from the last region, and run counts how many trailing regions share it. An
// owner of 255 gives no text, checked before the dispute test, so owners [1,255] give an empty
// text rather than "disputed". Mixed owners such as [1,3,3] are disputed, and owners [3,3,3] give
// the name of the first of up to 32 slots whose id is 3.
GameText OwnerText(const PlanetRecord& planet, const std::vector<PlayerSlot>& slots) {
  if (planet.regions.empty()) return {};
  const std::uint8_t o = planet.regions.back().owner;
  std::size_t run = 0;
  for (auto it = planet.regions.rbegin(); it != planet.regions.rend() && it->owner == o; ++it) ++run;
  if (o == 255) return {};
  if (run != planet.regions.size()) return GameText::FromBytes(kDisputed);
  for (std::size_t i = 0; i < slots.size() && i < 32; ++i)
    if (slots[i].id == o) return slots[i].name;
  return {};  // a player number that no slot carries
}

PlanetRow PlanetRowOf(const SystemRecord& system, std::size_t j, const GameText& name, const PlanetRecord* planet,
                      const std::vector<PlayerSlot>& slots) {
  PlanetRow row;
  // The display name is the planet's own, as the planet editor shows and writes it; a planet
  // the game left unnamed shows the system's name and its numeral.
  if (j < system.planets.size() && !system.planets[j].displayName.empty()) {
    row.planet = system.planets[j].displayName;
  } else if (planet && !planet->name.empty()) {
    row.planet = planet->name;
  } else {
    // A planet with no name of its own is named from the system with j+1 as a numeral, so j 2 in
    // "Sol" gives "Sol III"; from j 8 on, the numeral is empty.
    row.planet = GameText::FromBytes(name.Bytes() + " " + RomanNumeral(int(j) + 1));
  }
  if (planet) row.owner = OwnerText(*planet, slots);
  return row;
}

std::vector<PlanetRow> PlanetRows(const GalaxyState& galaxy, int system, const GameText& name,
                                  const std::vector<PlayerSlot>& slots, MessageSink& sink) {
  std::vector<PlanetRow> rows;
  if (!ValidSystem(galaxy, system)) return rows;
  const auto& s = galaxy.systems[std::size_t(system)];
  for (std::size_t j = 0; j < s.planets.size(); ++j) {
    // A planet that cannot be read still gets a row, with its fallback name and no owner.
    const auto planet = galaxy.ReadPlanet(s.planets[j].offset, sink);
    rows.push_back(PlanetRowOf(s, j, name, planet ? &*planet : nullptr, slots));
  }
  return rows;
}

// One line per system: the name's bytes, then x, y and z each after a tab with six decimals,
// ending in CRLF.
std::string CoordinatesText(const GalaxyState& galaxy) {
  std::string out;
  char buf[64];
  for (const auto& s : galaxy.systems) {
    out += s.name.Bytes();
    for (double v : {s.x, s.y, s.z}) {
      std::snprintf(buf, sizeof buf, "\t%.6f", v);
      out += buf;
    }
    out += "\r\n";
  }
  return out;
}

bool ExportCoordinates(const GalaxyState& galaxy, const std::string& path, const std::string& savegame,
                       MessageSink& sink) {
  // Refuses to overwrite the open savegame with the export.
  if (SameFile(path, savegame)) {
    sink.Report(kExportIsTheSavegame);
    return false;
  }
  // Binary mode writes the CRLF line ends exactly as built.
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const auto text = CoordinatesText(galaxy);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  // The stream state is tested after close, so a failed write or flush also returns false.
  return bool(out);
}

// One row per system other than origin, with existing set to the type text of a starlane or
// wormhole joining the two in either system's list; when more than one lane matches, the last one
// found wins.
std::vector<StarlaneTarget> StarlaneTargets(const GalaxyState& galaxy, int origin) {
  std::vector<StarlaneTarget> rows;
  for (int s = 0; s < int(galaxy.systems.size()); ++s) {
    if (s == origin) continue;
    StarlaneTarget row{s, {}};
    auto look = [&](int owner) {
      if (!ValidSystem(galaxy, owner)) return;
      for (const auto& l : galaxy.systems[std::size_t(owner)].lanes)
        if ((l.type == 'L' || l.type == 'H') && Joins(l, s, origin)) row.existing = LaneTypeText(l.type);
    };
    look(s);
    look(origin);
    rows.push_back(std::move(row));
  }
  return rows;
}

StarlaneRecord NewStarlane(const GalaxyState& galaxy, int from, int to) {
  StarlaneRecord l;
  l.type = 'L';
  // The ends are narrowed to int16_t, the width of the record's fields.
  l.from = std::int16_t(from);
  l.to = std::int16_t(to);
  l.value3 = l.value4 = 0;
  RecomputeLane(galaxy, l);
  return l;
}

// An oldEnd below 0 asks for a new lane from origin to target; otherwise the lane origin-oldEnd is
// moved to end at target. Any existing non-'O' lane between origin and target is refused as a
// duplicate before anything changes.
LaneEditResult EditStarlane(GalaxyState& galaxy, int origin, int oldEnd, int target, MessageSink& sink) {
  if (!ValidSystem(galaxy, origin) || !ValidSystem(galaxy, target) || target == origin) return LaneEditResult::Invalid;
  if (oldEnd >= 0 && !ValidSystem(galaxy, oldEnd)) return LaneEditResult::Invalid;
  if (oldEnd == target) return LaneEditResult::Unchanged;
  for (const auto& s : galaxy.systems) {
    for (const auto& l : s.lanes) {
      if (l.type != 'O' && Joins(l, origin, target)) {
        sink.Report(kDuplicateStarlane);
        return LaneEditResult::Duplicate;
      }
    }
  }
  // When target is below origin, the lane records are rewritten in place, keeping their list
  // positions and value3 and value4, and only their masks and length are recomputed; this path has
  // no list-size check.
  if (oldEnd >= 0 && target < origin) {
    for (auto& s : galaxy.systems) {
      for (auto& l : s.lanes) {
        if (l.type == 'O') continue;
        if (l.from == origin && l.to == oldEnd) {
          l.to = std::int16_t(target);
          RecomputeLane(galaxy, l);
        } else if (l.from == oldEnd && l.to == origin) {
          l.from = std::int16_t(target);
          RecomputeLane(galaxy, l);
        }
      }
    }
    return LaneEditResult::Ok;
  }
  // The new lane goes into the list of the higher-numbered end.
  auto& list = galaxy.systems[std::size_t(std::max(origin, target))].lanes;
  // The full-list check runs before the old lane is erased, so a refused move leaves the old lane
  // in place.
  if (list.size() >= kMaxLanes) {
    sink.Report(kLaneListFull);
    return LaneEditResult::ListFull;
  }
  if (oldEnd >= 0) {
    // Every non-'O' lane joining origin and oldEnd is removed, from whichever list holds it.
    for (auto& s : galaxy.systems)
      std::erase_if(s.lanes, [&](const StarlaneRecord& l) { return l.type != 'O' && Joins(l, origin, oldEnd); });
  }
  list.push_back(NewStarlane(galaxy, origin, target));
  return LaneEditResult::Ok;
}

}  // namespace q3
