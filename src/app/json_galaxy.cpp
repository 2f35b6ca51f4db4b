// The galaxy in the dump (systems, their lanes and exploration, planets and regions), and
// applying it through the galaxy dialog's, the starlane dialog's and the planet editor's rules.
#include "app/json_galaxy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/apply.h"
#include "app/dump.h"
#include "galaxy/galaxy_edit.h"
#include "galaxy/planet_edit.h"
#include "save/cursor.h"

namespace q3 {

using nlohmann::json;

Owner OwnerOf(const Document& doc, std::uint8_t number) {
  const auto& slots = doc.players.slots;
  if (number != 255)
    for (std::size_t i = 0; i < slots.size() && i < std::size_t(kGalaxyPlayers); ++i)
      if (slots[i].id == number) return {i, slots[i].name, number};
  return {std::nullopt, {}, number};
}

namespace {

// Each object's members, one put(key, value) each: the builders make the listings' and the
// dump's objects from them, and apply compares a document's values with them without building
// whole objects.
template <class Put>
void OwnerMembers(const Owner& owner, Put&& put) {
  put("owner", owner.slot ? json(*owner.slot) : json(nullptr));
  put("owner_name", owner.slot ? json(GameTextToUtf8(owner.name)) : json(nullptr));
  put("owner_number", owner.number ? json(*owner.number) : json(nullptr));
}

template <class Put>
void RegionMembers(const Document& doc, const RegionRecord& r, Put&& put) {
  OwnerMembers(OwnerOf(doc, r.owner), put);
  put("population", r.population);
  put("species", r.species);
  put("race_code", r.raceCode);
  put("terrain", r.terrain);
  put("base_ecosystem", r.baseEcosystem);
  put("ecosystem", r.ecosystem);
}

// All but the regions.
template <class Put>
void PlanetMembers(const Document& doc, const SystemRecord& system, std::size_t j, const PlanetRecord& p,
                   const GameText& systemName, Put&& put) {
  const PlanetRow row = PlanetRowOf(system, j, systemName, &p, doc.players.slots);
  put("number", j);
  put("row", GameTextToUtf8(row.planet));
  put("owner_column", GameTextToUtf8(row.owner));
  // The planet's owner as the galaxy dialog's Owner column has it: one player owning every
  // region, else nobody (the column then says "Disputed" or nothing).
  Owner owner;
  if (!p.regions.empty() && std::all_of(p.regions.begin(), p.regions.end(),
                                        [&](const RegionRecord& r) { return r.owner == p.regions[0].owner; }))
    owner = OwnerOf(doc, p.regions[0].owner);
  OwnerMembers(owner, put);
  put("name", GameTextToUtf8(p.name));
  put("planet_number", p.planetNumber);
  put("gravity", p.gravity);
  put("biodiversity", p.biodiversity);
  put("minerals", p.mineralRichness);
  put("natural_temperature", p.naturalTemperature);
  put("natural_atmosphere", p.naturalAtmosphere);
  put("temperature", p.temperature);
  put("atmosphere", p.atmosphere);
}

// Fills an object member by member: a member moved in is not copied, and the dump of a large
// galaxy builds hundreds of thousands of them.
struct Into {
  json& object;
  void operator()(const char* key, json value) const { object[key] = std::move(value); }
};

}  // namespace

void PutOwner(json& j, const Owner& owner) { OwnerMembers(owner, Into{j}); }

json SystemJson(const GalaxyState& galaxy, int system) {
  const auto& s = galaxy.systems[std::size_t(system)];
  json lanes = json::array();
  for (const auto& row : LaneRows(galaxy, system)) {
    json lane = json::object();
    lane["system"] = row.otherEnd;
    lane["type"] = row.type;
    lanes.push_back(std::move(lane));
  }
  json j = json::object();
  j["number"] = system;
  j["name"] = GameTextToUtf8(s.name);
  j["kind"] = std::string(1, char(s.kind));
  j["x"] = s.x;
  j["y"] = s.y;
  j["z"] = s.z;
  j["lanes"] = std::move(lanes);
  return j;
}

json ExploredByJson(const Document& doc, const SystemRecord& system) {
  json slots = json::array();
  const auto& all = doc.players.slots;
  for (std::size_t i = 0; i < all.size() && int(i) < doc.PlayerCount(); ++i)
    if (all[i].id < kGalaxyPlayers && system.Explored(all[i].id) < kNotExplored) slots.push_back(i);
  return slots;
}

json RegionJson(const Document& doc, const RegionRecord& r) {
  json j = json::object();
  RegionMembers(doc, r, Into{j});
  return j;
}

json PlanetJson(const Document& doc, const SystemRecord& system, std::size_t j, const PlanetRecord& p,
                const GameText& systemName) {
  json planet = json::object();
  PlanetMembers(doc, system, j, p, systemName, Into{planet});
  json regions = json::array();
  for (const auto& r : p.regions) regions.push_back(RegionJson(doc, r));
  planet["regions"] = std::move(regions);
  return planet;
}

std::optional<json> DumpSystems(Document& doc, MessageSink& sink, Progress& progress) {
  GalaxyState galaxy(doc.image);
  if (!galaxy.Read(sink, progress)) return std::nullopt;
  json systems = json::array();
  for (std::size_t i = 0; i < galaxy.systems.size(); ++i) {
    const auto& s = galaxy.systems[i];
    json system = SystemJson(galaxy, int(i));
    system["explored_by"] = ExploredByJson(doc, s);
    json planets = json::array();
    for (std::size_t j = 0; j < s.planets.size(); ++j) {
      const auto planet = galaxy.ReadPlanet(s.planets[j].offset, sink);
      if (!planet) return std::nullopt;
      json p = PlanetJson(doc, s, j, *planet, s.name);
      auto& regions = p["regions"];
      for (std::size_t k = 0; k < regions.size(); ++k) regions[k]["region"] = k;
      planets.push_back(std::move(p));
    }
    system["planets"] = std::move(planets);
    systems.push_back(std::move(system));
  }
  return systems;
}

namespace {

// The galaxy's operations tell the user what they find odd as ever; "Corrupt save file"
// becomes the document's fault instead (their results say so).
class GalaxySink : public MessageSink {
 public:
  explicit GalaxySink(MessageSink& out) : out_(out) {}
  void Report(std::string_view text) override {
    if (text != kCorruptSaveFile) out_.Report(text);
  }

 private:
  MessageSink& out_;
};

// The dialogs' "Error: ..." messages as the reason of a fault.
std::string Reason(std::string_view message) {
  constexpr std::string_view kError = "Error: ";
  if (message.starts_with(kError)) message.remove_prefix(kError.size());
  return std::string(message);
}

// A number as typed into a box: exact, and never the "%.4f" text the box showed, which the
// box would read as "keep the stored value" (NumberFromBox).
std::string Typed(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.17e", v);
  return buf;
}

// An index into count things: "no player slot 7 (0..3)".
std::optional<std::size_t> Index(ApplyContext& ctx, const json& value, const std::string& at, std::size_t count,
                                 const std::string& what) {
  if (count == 0) {
    ctx.Fault(at, "there is no " + what);
    return std::nullopt;
  }
  const auto before = ctx.faults.size();
  const auto v = ctx.WholeNumber(value, at, 0, static_cast<long long>(count) - 1);
  if (!v && value.is_number() && ctx.faults.size() > before)
    ctx.faults.back().message = "no " + what + " " + value.dump() + " (0.." + std::to_string(count - 1) + ")";
  if (!v) return std::nullopt;
  return std::size_t(*v);
}

// An object's members as a short list, to compare a document's values with.
class Members {
 public:
  Members() { list_.reserve(16); }  // a planet's, without a reallocation
  void operator()(std::string_view key, json value) { list_.emplace_back(key, std::move(value)); }
  const json* Find(std::string_view key) const {
    for (const auto& [k, v] : list_)
      if (k == key) return &v;
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string_view, json>> list_;
};

struct SystemEntry {
  std::size_t system;
  std::string pointer;
  const json* object;
  json before;  // as the systems listing has it, before any change
};

// One pair of systems whose lanes the document changes, as one end's list says.
struct LaneChange {
  int a, b;  // a: the system whose list says so
  std::vector<std::string> was, want;
  std::string pointer;
};

class GalaxyApplier {
 public:
  GalaxyApplier(ApplyContext& ctx, GalaxyState& galaxy, GalaxySink& sink)
      : ctx_(ctx), galaxy_(galaxy), sink_(sink), players_(std::size_t(std::max(ctx.doc.PlayerCount(), 0))) {}

  void Run(const json& systems, const std::string& pointer) {
    std::vector<SystemEntry> entries;
    std::vector<bool> seen;
    for (std::size_t k = 0; k < systems.size(); ++k) {
      const auto at = ApplyContext::Child(pointer, k);
      const auto& object = systems[k];
      if (!ctx_.Object(object, at,
                       {"number", "name", "kind", "x", "y", "z", "lanes", "explored_by", "planets"}))
        continue;
      if (const auto s = ctx_.Identity(object, at, "number", galaxy_.systems.size(), "system", seen))
        entries.push_back({*s, at, &object, SystemJson(galaxy_, int(*s))});
    }
    // In the order the dialogs would have them reach the file: the systems' boxes, the lanes
    // (whose masks and lengths follow the boxes), exploration (which marks the lanes), then
    // the planets and their regions.
    for (const auto& e : entries) SystemBoxes(e);
    Lanes(entries);
    for (const auto& e : entries) Exploration(e);
    std::vector<PlanetRecord> planets;
    for (const auto& e : entries) Planets(e, planets);
    if (ctx_.Failed() || !changed_) return;  // a refused document is thrown away whole
    // Every editing command ends with the galaxy dialog's OK, and so does the document.
    if ((!planets.empty() && !galaxy_.WritePlanets(planets, sink_)) || !galaxy_.WriteSystems(sink_))
      ctx_.Fault(pointer, std::string(kCorruptSaveFile));
  }

 private:
  const Document& Doc() const { return ctx_.doc; }

  // edit-system: the name and coordinate boxes, committed as the dialog commits them.
  void SystemBoxes(const SystemEntry& e) {
    auto& s = galaxy_.systems[e.system];
    std::optional<GameText> name;
    std::array<std::optional<std::string>, 3> coordinates;
    for (const auto& [key, value] : e.object->items()) {
      const bool coordinate = key == "x" || key == "y" || key == "z";
      if ((key != "name" && key != "kind" && !coordinate) || value == e.before[key]) continue;
      const auto at = ApplyContext::Child(e.pointer, key);
      if (key == "name") {
        name = ctx_.Name(value, at, std::string::npos);
      } else if (key == "kind") {
        ctx_.Unchangeable(value, e.before[key], at);
      } else if (const auto v = ctx_.Number(value, at)) {
        auto text = Typed(*v);
        if (!CoordinateHeld(text))
          ctx_.Fault(at, Reason(kCoordinateRange));
        else
          coordinates[std::size_t(key[0] - 'x')] = std::move(text);
      }
    }
    if (!name && !coordinates[0] && !coordinates[1] && !coordinates[2]) return;
    CommitSystemBoxes(s, name.value_or(s.name), coordinates[0].value_or(Typed(s.x)), coordinates[1].value_or(Typed(s.y)),
                      coordinates[2].value_or(Typed(s.z)));
    changed_ = true;
  }

  // The Lanes lists: each pair of systems whose lanes a list changes is compared with the
  // lanes as they were. A pair's lane is added (the starlane dialog's Add, then the Lanes
  // list's toggle for a wormhole), removed or retyped; removals go first so that a full list
  // takes a new lane after one went.
  void Lanes(const std::vector<SystemEntry>& entries) {
    std::vector<LaneChange> changes;
    std::map<std::pair<int, int>, std::size_t> byPair;
    for (const auto& e : entries) {
      const auto found = e.object->find("lanes");
      if (found == e.object->end()) continue;
      const auto at = ApplyContext::Child(e.pointer, "lanes");
      if (!ctx_.Array(*found, at) || *found == e.before["lanes"]) continue;
      const auto want = LaneTypes(*found, at);
      if (!want) continue;
      // Per other end: its lanes' types as they were, and as the document wants them.
      std::map<int, std::pair<std::vector<std::string>, std::vector<std::string>>> pairs;
      for (const auto& row : e.before["lanes"])
        pairs[row["system"].get<int>()].first.push_back(row["type"].get<std::string>());
      for (const auto& [other, types] : *want) pairs[other].second = types;
      const int a = int(e.system);
      for (auto& [b, types] : pairs) {
        std::sort(types.first.begin(), types.first.end());
        if (types.first == types.second) continue;
        const auto key = std::minmax(a, b);
        if (const auto other = byPair.find(key); other != byPair.end()) {
          if (changes[other->second].want != types.second)
            ctx_.Fault(at, "says otherwise than " + changes[other->second].pointer + " about the lanes between " +
                               std::to_string(key.first) + " and " + std::to_string(key.second));
          continue;
        }
        byPair[key] = changes.size();
        changes.push_back({a, b, types.first, types.second, at});
      }
    }
    std::vector<const LaneChange*> removals, retypes, additions;
    for (const auto& c : changes) {
      const auto between = std::to_string(c.a) + " and " + std::to_string(c.b);
      if (c.a == c.b)
        ctx_.Fault(c.pointer, "a lane needs two different systems (" + std::to_string(c.a) + ")");
      else if (c.was.size() > 1)
        ctx_.Fault(c.pointer, std::to_string(c.was.size()) + " lanes join " + between +
                                  ": lanes that the dialogs cannot tell apart can only stay as they are");
      else if (c.want.size() > 1)
        ctx_.Fault(c.pointer, "lists system " + std::to_string(c.b) + " " + std::to_string(c.want.size()) +
                                  " times: two systems are joined by one lane");
      else
        (c.want.empty() ? removals : c.was.empty() ? additions : retypes).push_back(&c);
    }
    for (const auto* c : removals) changed_ |= DeleteLane(galaxy_, c->a, c->b);
    for (const auto* c : retypes) changed_ |= ToggleLaneType(galaxy_, c->a, c->b).has_value();
    for (const auto* c : additions) {
      RecordingSink refused;  // the dialog's message becomes the fault
      const auto result = EditStarlane(galaxy_, c->a, -1, c->b, refused);
      if (result != LaneEditResult::Ok) {
        ctx_.Fault(c->pointer, refused.messages.empty()
                                   ? "no lane can join " + std::to_string(c->a) + " and " + std::to_string(c->b)
                                   : Reason(refused.messages.front()));
        continue;
      }
      changed_ = true;
      if (c->want.front() == kWormholeText) ToggleLaneType(galaxy_, c->a, c->b);
    }
  }

  // A lane list as the other ends' lane types, each end's sorted; null after a fault.
  std::optional<std::map<int, std::vector<std::string>>> LaneTypes(const json& lanes, const std::string& at) {
    std::map<int, std::vector<std::string>> types;
    bool ok = true;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      const auto lat = ApplyContext::Child(at, k);
      if (!ctx_.Object(lanes[k], lat, {"system", "type"})) {
        ok = false;
        continue;
      }
      const auto system = lanes[k].find("system");
      const auto type = lanes[k].find("type");
      if (system == lanes[k].end() || type == lanes[k].end()) {
        ctx_.Fault(lat, "a lane needs \"system\" and \"type\"");
        ok = false;
        continue;
      }
      const auto other = Index(ctx_, *system, ApplyContext::Child(lat, "system"), galaxy_.systems.size(), "system");
      const auto name = ctx_.String(*type, ApplyContext::Child(lat, "type"));
      if (name && *name != kStarlaneText && *name != kWormholeText) {
        ctx_.Fault(ApplyContext::Child(lat, "type"), "\"" + *name + "\" is not \"" + std::string(kStarlaneText) +
                                                         "\" or \"" + std::string(kWormholeText) + "\"");
        ok = false;
      }
      if (!other || !name) ok = false;
      if (ok) types[int(*other)].push_back(*name);
    }
    if (!ok) return std::nullopt;
    for (auto& [other, list] : types) std::sort(list.begin(), list.end());
    return types;
  }

  // toggle-explored for each player number whose state the list changes. The list names the
  // slots of the galaxy dialog's player list; slots that share a player number share it.
  void Exploration(const SystemEntry& e) {
    const auto found = e.object->find("explored_by");
    if (found == e.object->end()) return;
    const auto at = ApplyContext::Child(e.pointer, "explored_by");
    const auto& system = galaxy_.systems[e.system];
    if (!ctx_.Array(*found, at) || *found == ExploredByJson(Doc(), system)) return;
    const auto& slots = Doc().players.slots;
    std::vector<bool> listed(players_);
    bool ok = true;
    for (std::size_t k = 0; k < found->size(); ++k) {
      const auto sat = ApplyContext::Child(at, k);
      const auto slot = Index(ctx_, (*found)[k], sat, players_, "player slot");
      if (!slot) {
        ok = false;
      } else if (listed[*slot]) {
        ctx_.Fault(sat, "slot " + std::to_string(*slot) + " is named twice");
        ok = false;
      } else if (slots[*slot].id >= kGalaxyPlayers) {
        ctx_.Fault(sat, "slot " + std::to_string(*slot) + " (player number " + std::to_string(slots[*slot].id) +
                            ") has no exploration data; only player numbers 0.." +
                            std::to_string(kGalaxyPlayers - 1) + " explore");
        ok = false;
      } else {
        listed[*slot] = true;
      }
    }
    if (!ok) return;
    // Per player number: the first slot carrying it, and whether the list has it explored.
    std::array<std::optional<std::pair<std::size_t, bool>>, kGalaxyPlayers> want;
    for (std::size_t slot = 0; slot < players_; ++slot) {
      const auto number = slots[slot].id;
      if (number >= kGalaxyPlayers) continue;
      auto& w = want[number];
      if (!w) {
        w = {slot, listed[slot]};
      } else if (w->second != listed[slot]) {
        ctx_.Fault(at, "slots " + std::to_string(w->first) + " and " + std::to_string(slot) +
                           " are one player (number " + std::to_string(number) + "): list both or neither");
        return;
      }
    }
    std::vector<std::uint8_t> toggles;
    for (std::size_t number = 0; number < want.size(); ++number)
      if (want[number] && want[number]->second != (system.Explored(int(number)) < kNotExplored))
        toggles.push_back(std::uint8_t(number));
    if (toggles.empty()) return;
    if (system.kind != 'S') {
      ctx_.Fault(at, "only star systems of kind 'S' can be explored");
      return;
    }
    for (const auto number : toggles) {
      if (!ToggleExplored(galaxy_, int(e.system), number, sink_)) {
        ctx_.Fault(at, std::string(kCorruptSaveFile));
        return;
      }
      changed_ = true;
    }
  }

  // edit-planet and edit-region: each planet read once, its edits kept for one write of all.
  void Planets(const SystemEntry& e, std::vector<PlanetRecord>& edited) {
    const auto found = e.object->find("planets");
    if (found == e.object->end()) return;
    const auto at = ApplyContext::Child(e.pointer, "planets");
    if (!ctx_.Array(*found, at)) return;
    const auto& system = galaxy_.systems[e.system];
    std::vector<bool> seen;
    for (std::size_t k = 0; k < found->size(); ++k) {
      const auto pat = ApplyContext::Child(at, k);
      const auto& object = (*found)[k];
      if (!ctx_.Object(object, pat,
                       {"number", "row", "owner_column", "owner", "owner_name", "owner_number", "name",
                        "planet_number", "gravity", "biodiversity", "minerals", "natural_temperature",
                        "natural_atmosphere", "temperature", "atmosphere", "regions"}))
        continue;
      const auto j = ctx_.Identity(object, pat, "number", system.planets.size(), "planet", seen);
      if (!j) continue;
      auto planet = galaxy_.ReadPlanet(system.planets[*j].offset, sink_);
      if (!planet) {
        ctx_.Fault(pat, std::string(kCorruptSaveFile));
        continue;
      }
      if (Planet(object, pat, e.system, system, *j, *planet)) {
        edited.push_back(std::move(*planet));
        changed_ = true;
      }
    }
  }

  // The planet editor's boxes, typed in the order it mirrors them, then its Ok. True when the
  // planet changed.
  bool Planet(const json& object, const std::string& pat, std::size_t s, const SystemRecord& system, std::size_t j,
              PlanetRecord& planet) {
    // Rows show the system's name as it was; the edited name is checked after the edit.
    Members before;
    PlanetMembers(Doc(), system, j, planet, system.storedName, before);
    std::optional<PlanetBoxes> boxes;
    const auto typed = [&]() -> PlanetBoxes& {
      if (!boxes) boxes = FillPlanetBoxes(planet);
      return *boxes;
    };
    std::optional<long long> naturalTemperature, naturalAtmosphere;
    std::optional<std::string> temperature, atmosphere;
    std::vector<std::pair<std::string, const json*>> shown;  // what the edit may change with it
    for (const auto& [key, value] : object.items()) {
      // Unknown keys are faults already; the identity and the regions are no values of the planet.
      const json* current = before.Find(key);
      if (key == "number" || !current || value == *current || AsOpened(value, key, s, j)) continue;
      const auto at = ApplyContext::Child(pat, key);
      if (key == "name") {
        if (auto name = ctx_.Name(value, at, std::string::npos)) typed().name = std::move(*name);
      } else if (key == "gravity" || key == "biodiversity" || key == "minerals") {
        if (const auto v = ctx_.WholeNumber(value, at, 0, 255)) {
          auto& b = typed();
          (key == "gravity" ? b.gravity : key == "biodiversity" ? b.biodiversity : b.mineralRichness) =
              std::uint8_t(*v);
        }
      } else if (key == "natural_temperature") {
        naturalTemperature = ctx_.WholeNumber(value, at, 0, 255);
      } else if (key == "natural_atmosphere") {
        naturalAtmosphere = ctx_.WholeNumber(value, at, 0, 255);
      } else if (key == "temperature" || key == "atmosphere") {
        if (const auto v = ctx_.Number(value, at)) {
          auto text = Typed(*v);
          if (!CoordinateHeld(text))
            ctx_.Fault(at, std::string(kStoredNumberRange));
          else
            (key == "temperature" ? temperature : atmosphere) = std::move(text);
        }
      } else if (key == "planet_number") {
        ctx_.Unchangeable(value, *current, at);
      } else {
        shown.emplace_back(key, &value);
      }
    }
    // A natural value goes into its Terraformed box too; a Terraformed value typed after it wins.
    if (naturalTemperature) {
      typed().naturalTemperature = std::to_string(*naturalTemperature);
      typed().temperature = TerraformedMirror(typed().naturalTemperature);
    }
    if (naturalAtmosphere) {
      typed().naturalAtmosphere = std::to_string(*naturalAtmosphere);
      typed().atmosphere = TerraformedMirror(typed().naturalAtmosphere);
    }
    if (temperature) typed().temperature = *temperature;
    if (atmosphere) typed().atmosphere = *atmosphere;
    if (boxes) ApplyPlanetBoxes(planet, *boxes);
    bool regions = false;
    if (const auto found = object.find("regions"); found != object.end())
      regions = Regions(*found, ApplyContext::Child(pat, "regions"), s, j, planet);
    if (!shown.empty()) {
      // The row, the Owner column and the owner follow the names and the regions.
      Members after;
      PlanetMembers(Doc(), system, j, planet, system.name, after);
      for (const auto& [key, value] : shown) ctx_.Unchangeable(*value, *after.Find(key), ApplyContext::Child(pat, key));
    }
    return boxes || regions;
  }

  // The region dialog in single mode: it opens on the region, the document's values are chosen,
  // OK. True when a region changed.
  bool Regions(const json& regions, const std::string& at, std::size_t s, std::size_t j, PlanetRecord& planet) {
    if (!ctx_.Array(regions, at)) return false;
    std::vector<bool> seen;
    bool changed = false;
    for (std::size_t k = 0; k < regions.size(); ++k) {
      const auto rat = ApplyContext::Child(at, k);
      const auto& object = regions[k];
      if (!ctx_.Object(object, rat,
                       {"region", "owner", "owner_name", "owner_number", "population", "species", "race_code",
                        "terrain", "base_ecosystem", "ecosystem"}))
        continue;
      const auto r = ctx_.Identity(object, rat, "region", planet.regions.size(), "region", seen);
      if (!r) continue;
      auto& region = planet.regions[*r];
      Members was;
      RegionMembers(Doc(), region, was);
      std::optional<RegionChoice> choice;
      const auto chosen = [&]() -> RegionChoice& {
        if (!choice) choice = OpeningChoice(region);
        return *choice;
      };
      std::optional<long long> species, raceCode;
      std::vector<std::pair<std::string, const json*>> shown;
      for (const auto& [key, value] : object.items()) {
        const json* current = was.Find(key);
        if (!current || value == *current || AsOpened(value, key, s, j, *r)) continue;
        const auto vat = ApplyContext::Child(rat, key);
        if (key == "owner") {
          if (value.is_null())
            chosen().owner.reset();
          else if (const auto slot = Index(ctx_, value, vat, players_, "player slot"))
            chosen().owner = Doc().players.slots[*slot].id;
        } else if (key == "population") {
          if (const auto v = ctx_.Number(value, vat)) {
            auto text = Typed(*v);
            if (!CoordinateHeld(text))
              ctx_.Fault(vat, std::string(kStoredNumberRange));
            else
              chosen().population = std::move(text);
          }
        } else if (key == "species") {
          species = ctx_.WholeNumber(value, vat, 0, 255);
        } else if (key == "race_code") {
          raceCode = ctx_.WholeNumber(value, vat, 0, 255);
        } else if (key == "terrain") {
          if (const auto v = ctx_.WholeNumber(value, vat, 0, 255)) chosen().terrain = std::uint8_t(*v);
        } else if (key == "base_ecosystem") {
          if (const auto v = ctx_.WholeNumber(value, vat, -2, 2)) chosen().baseEcosystemItem = int(*v) + 2;
        } else {
          shown.emplace_back(key, &value);
        }
      }
      if (species || raceCode) {
        // The Race list offers the race records: a species goes with its race code.
        const auto s = std::uint8_t(species.value_or(region.species));
        const auto c = std::uint8_t(raceCode.value_or(region.raceCode));
        const bool offered = std::any_of(Doc().races.begin(), Doc().races.end(), [&](const RaceRecord& race) {
          return race.SpeciesIndex() == s && race.OwnerId() == c;
        });
        if (offered) {
          chosen().species = s;
          chosen().raceCode = c;
        } else {
          ctx_.Fault(ApplyContext::Child(rat, species ? "species" : "race_code"),
                     "no race record has species " + std::to_string(s) + " and race code " + std::to_string(c));
        }
      }
      if (choice) {
        ApplyRegionChoice(region, *choice);
        changed = true;
      }
      if (!shown.empty()) {
        Members after;
        RegionMembers(Doc(), region, after);
        for (const auto& [key, value] : shown) ctx_.Unchangeable(*value, *after.Find(key), ApplyContext::Child(rat, key));
      }
    }
    return changed;
  }

  // Whether a planet's or region's value is the one the savegame had when the document began:
  // the players part may have changed it first (a renamed owner, the species a race change
  // put in its regions), and a value left as dumped is no change of the galaxy's.
  bool AsOpened(const json& value, const std::string& key, std::size_t s, std::size_t j,
                std::optional<std::size_t> r = std::nullopt) const {
    if (!ctx_.galaxyAsOpened || s >= ctx_.galaxyAsOpened->size()) return false;
    const auto& planets = (*ctx_.galaxyAsOpened)[s]["planets"];
    if (j >= planets.size()) return false;
    const json* object = &planets[j];
    if (r) {
      const auto& regions = (*object)["regions"];
      if (*r >= regions.size()) return false;
      object = &regions[*r];
    }
    const auto found = object->find(key);
    return found != object->end() && *found == value;
  }

  ApplyContext& ctx_;
  GalaxyState& galaxy_;
  GalaxySink& sink_;
  std::size_t players_;  // the entries of the galaxy dialog's player list: the first N slots
  bool changed_ = false;
};

}  // namespace

void ApplySystems(ApplyContext& ctx, const json& systems, const std::string& pointer) {
  if (!ctx.Array(systems, pointer) || systems.empty()) return;
  GalaxySink sink(ctx.sink);
  GalaxyState galaxy(ctx.doc.image);
  if (!galaxy.Read(sink, ctx.progress)) {
    ctx.Fault(pointer, std::string(kCorruptSaveFile));
    return;
  }
  GalaxyApplier(ctx, galaxy, sink).Run(systems, pointer);
}

}  // namespace q3
