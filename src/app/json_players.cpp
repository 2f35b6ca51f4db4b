// Players, their races and their ship designs in the dump, and applying them.
#include "app/json_players.h"

#include <algorithm>
#include <cctype>

#include "app/apply.h"
#include "app/dump.h"
#include "players/player_editor.h"
#include "players/race_tables.h"
#include "save/players.h"
#include "ships/component_kinds.h"
#include "ships/ship_editor.h"

namespace q3 {

using nlohmann::json;

namespace {

// Wraps the raw bytes as GameText and converts that to UTF-8. Pick group names are kept as byte
// strings, so this is how they reach the dump.
std::string Utf8Bytes(std::string_view bytes) { return GameTextToUtf8(GameText::FromBytes(bytes)); }

// Each extra becomes {name, value, operator}. The operator character becomes a one-character
// string, so an op of '+' shows as "+".
json Attributes(const std::vector<TechAttribute>& list) {
  json j = json::array();
  for (const auto& a : list) j.push_back({{"name", a.name}, {"value", a.value}, {"operator", std::string(1, a.op)}});
  return j;
}

// The weapon or warhead inside a fighter or missile entry, every field of it.
json ProfileJson(const WeaponProfile& p) {
  // Four keys differ from the member names: techKey is "technology", techNumber is "number",
  // modifiers1 is "modifiers" and modifiers2 is "options".
  return {{"category", p.category},        {"first_tag", p.firstTag},   {"cost", p.cost},
          {"technology", p.techKey},       {"second_tag", p.secondTag}, {"number", p.techNumber},
          {"row_position", p.rowPosition}, {"values", p.values},        {"modifiers", p.modifiers1},
          {"defence", p.defence},          {"options", p.modifiers2}};
}

// The fields a component kind adds to the common block.
json KindFields(const Component& c) {
  // Each case casts c to the type its Kind() names, so Kind() must match the object's real type. A
  // kind without a case here gets an empty object, and its "fields" shows as {}.
  switch (c.Kind()) {
    case ComponentKind::WarpEngine:
      return {{"warp_speed", static_cast<const WarpEngineComponent&>(c).warpSpeed}};
    case ComponentKind::Engine: {
      const auto& e = static_cast<const EngineComponent&>(c);
      return {{"speed", e.speed}, {"kept", e.kept}, {"space_share", e.spaceShare}};
    }
    case ComponentKind::Shield: {
      const auto& s = static_cast<const ShieldComponent&>(c);
      return {{"stop_power", s.stopPower},
              {"strength", s.strength},
              {"recharge", s.recharge},
              {"generator_size", s.generatorSizeKey},
              {"space_share", s.spaceShare}};
    }
    case ComponentKind::Weapon: {
      const auto& w = static_cast<const WeaponComponent&>(c);
      return {{"weapon_number", w.weaponNumber}, {"values", w.values},  {"multi_fire", w.multiFire},
              {"fire_delay", w.fireDelay},       {"mount", w.mountKey}, {"kept", w.kept},
              {"modifiers", w.modifiers}};
    }
    // The weapon's key and values appear twice: at the top level for a quick read, and again
    // inside the full profile.
    case ComponentKind::Fighter: {
      const auto& f = static_cast<const FighterComponent&>(c);
      return {{"near_damage", f.nearDamage},
              {"far_damage", f.farDamage},
              {"recharge", f.recharge},
              {"kept", f.kept},
              {"weapon", f.weapon.techKey},
              {"weapon_values", f.weapon.values},
              {"weapon_profile", ProfileJson(f.weapon)}};
    }
    case ComponentKind::Missile: {
      const auto& m = static_cast<const MissileComponent&>(c);
      // The chassis key and values sit at the top level. "chassis_block" holds the rest of the
      // chassis entry, much as ProfileJson does for a weapon.
      const MissileChassis& ch = m.chassis;
      return {{"rack_size", m.rackSize},
              {"chassis", ch.chassisKey},
              {"chassis_values", ch.values},
              {"chassis_block",
               {{"category", ch.category},
                {"first_tag", ch.firstTag},
                {"cost", ch.cost},
                {"second_tag", ch.secondTag},
                {"number", ch.techNumber},
                {"kept", ch.kept}}},
              {"warhead", m.warhead.techKey},
              {"warhead_values", m.warhead.values},
              {"warhead_profile", ProfileJson(m.warhead)}};
    }
    // Shields, engines and the other kinds above have cases; every other kind adds no fields.
    default:
      return json::object();
  }
}

// Gives the values of a hull part by kind. The switch has no default, so a Kind() outside these
// four falls through to the empty object at the end.
json HullPartValues(const HullPart& p) {
  switch (p.Kind()) {
    case HullPartKind::ArmorClass: {
      const auto& a = static_cast<const ArmorClassPart&>(p);
      return {{"armor_value", a.armorValue}, {"deflection", a.deflection}};
    }
    case HullPartKind::ArmorThickness: {
      const auto& a = static_cast<const ArmorThicknessPart&>(p);
      return {{"armor_value", a.armorValue}, {"deflection", a.deflection}, {"third", a.third}};
    }
    case HullPartKind::Hull: {
      const auto& h = static_cast<const HullPartHull&>(p);
      return {{"capacity", h.capacity}, {"graphic", h.graphic}};
    }
    case HullPartKind::HullOption: {
      const auto& o = static_cast<const HullOptionPart&>(p);
      return {{"capacity_factor", o.capacityFactor}, {"warp_flag", o.warpFlag}};
    }
  }
  return json::object();
}

}  // namespace

// Undetermined breaks out of the switch to the shared return. Any value outside the enum's three
// also ends up as "undetermined".
std::string_view PickKindName(PickKind kind) {
  switch (kind) {
    case PickKind::Radio:
      return "radio";
    case PickKind::CheckBox:
      return "checkbox";
    case PickKind::Undetermined:
      break;
  }
  return "undetermined";
}

// A cost the editor can give shows as its number, for example 3 as 3. When CostOf has none, it
// shows as the string "X".
json PickCostJson(std::optional<int> cost) { return cost ? json(*cost) : json("X"); }

// The slot's own fields; i must be below slots.size(). "designs" is only the number of designs;
// DumpDesigns lists the designs themselves. ApplyPlayers compares a document against this object
// taken before and after the edits.
json PlayerJson(const Document& doc, std::size_t i) {
  const auto& p = doc.players.slots[i];
  return {{"slot", i},
          {"name", GameTextToUtf8(p.name)},
          {"race_name", GameTextToUtf8(p.raceName)},
          {"key", p.key},
          {"id", p.id},
          {"colour", p.colour},
          {"flag", p.flag},
          {"species", p.speciesByte},
          {"race_owner_id", p.raceOwnerId},
          {"has_record", p.hasRecord},
          {"record_start", p.recordStart},
          {"record_length", p.recordLength},
          {"designs", p.designs.size()}};
}

// Shows the editor's current state, not the record as stored. ApplyRaceOf calls it on one editor
// before and after its clicks, so the dump and the check of derived values share one shape. The
// stock race's name stays null when StockRaceItem() is negative.
json RacePicksJson(const RaceEditor& e) {
  json j;
  j["stock_race"] = {{"species", e.Species()}, {"race", e.Race()}, {"name", nullptr}};
  if (e.StockRaceItem() >= 0)
    j["stock_race"]["name"] = GameTextToUtf8(e.StockRaces()[std::size_t(e.StockRaceItem())].name);
  j["has_picks"] = e.HasPicks();
  j["groups"] = json::array();
  const auto& t = e.Tables();
  // Groups follow the table's order, so entry g here is table group g. ApplyRaceOf relies on that
  // when it indexes before["groups"][g] by table position.
  for (std::size_t g = 0; g < t.groups.size(); ++g) {
    const auto& group = t.groups[g];
    auto options = json::array();
    for (std::size_t o = 0; o < group.options.size(); ++o)
      options.push_back({{"key", group.options[o].key},
                         {"text", GameTextToUtf8(OptionDescription(t, group.options[o].key))},
                         {"cost", PickCostJson(e.CostOf(g, o))},
                         {"picked", e.Picked(g, o)}});
    j["groups"].push_back({{"key", group.key},
                           {"name", Utf8Bytes(group.name)},
                           {"kind", PickKindName(group.kind)},
                           {"text", GameTextToUtf8(e.GroupLines()[g])},
                           {"options", options}});
  }
  // The editor's running total after all picks. Apply treats it as derived, so the document's
  // value must match the result.
  j["total"] = e.Total();
  return j;
}

// index is the design's position in its slot's list. The totals are named by kDesignTotalNames,
// which must have an entry for each element of d.totals.
json FullDesignJson(std::size_t index, const ShipDesign& d, const TechTable& techs) {
  json totals;
  for (std::size_t t = 0; t < d.totals.size(); ++t) totals[kDesignTotalNames[t]] = d.totals[t];
  json parts = json::array();
  for (const auto& p : d.hullParts)
    parts.push_back({{"kind", p->KindKey()},
                     {"category", p->category},
                     {"key", p->techKey},
                     {"cost", p->unitCost},
                     {"values", HullPartValues(*p)}});
  json components = json::array();
  for (std::size_t i = 0; i < d.components.size(); ++i) {
    const Component& c = *d.components[i];
    json details = json::array();
    for (const auto& row : ComponentDetails(c, techs))
      if (!row.label.empty()) details.push_back({{"label", row.label}, {"value", GameTextToUtf8(row.value)}});
    // The first component gets a null "line"; every later one gets ComponentLine's text. Detail
    // rows whose label is empty are left out.
    components.push_back({{"line", i == 0 ? json(nullptr) : json(GameTextToUtf8(ComponentLine(c, techs)))},
                          {"kind", c.KindKey()},
                          {"count", c.count},
                          {"technology", c.techKey},
                          {"unit_cost", c.unitCost},
                          {"unit_space", c.unitSpace},
                          {"fields", KindFields(c)},
                          {"extras", Attributes(c.extras)},
                          {"details", details}});
  }
  return {{"index", index},
          {"name", GameTextToUtf8(d.name)},
          {"hull", d.hullKey},
          {"hull_option", d.hullOptionKey},
          {"hull_option_class", d.hullOptionClass},
          {"armor_class", d.armorClassKey},
          {"armor_thickness", d.armorThicknessKey},
          {"role", d.role},
          {"role_name", d.role < kRoles.size() ? std::string(kRoles[d.role]) : std::string()},
          {"obsolete", d.obsolete != 0},
          {"hull_graphic", d.hullGraphic},
          {"warp_flag", d.warpFlag},
          {"totals", totals},
          {"hull_parts", parts},
          {"components", components}};
}

// Always returns a list, with one entry per slot. The race tables are read at most once: only when
// the first slot with a race record turns up, and never if no slot has one. The loaded flag stops
// another attempt after a failed load.
std::optional<json> DumpPlayers(Document& doc, const Configuration& config, MessageSink& sink) {
  json players = json::array();
  // Loaded for the first slot with a race; without them every race is null (the sink has said
  // why) and the rest of the dump still serves.
  std::optional<RacePickTables> tables;
  bool loaded = false;
  for (std::size_t i = 0; i < doc.players.slots.size(); ++i) {
    json p = PlayerJson(doc, i);
    p["race"] = nullptr;
    // "race" stays null when the slot owns no race record, or when the tables could not be loaded.
    if (const auto record = FindRaceRecord(doc.races, doc.players.slots[i])) {
      if (!loaded) {
        tables = LoadRaceTables(config.Slot(kRaceModifiersSlot), config.Slot(kRaceDescSlot), sink);
        loaded = true;
      }
      // Each race gets its own editor over the shared tables. The editor is built only to describe
      // the race; nothing is written.
      if (tables) p["race"] = RacePicksJson(RaceEditor(*tables, doc.species, doc.races[*record], sink));
    }
    players.push_back(std::move(p));
  }
  return players;
}

// Lists every design of every slot in slot order, each tagged with "slot" and "design". "design"
// repeats "index". One design that cannot be read fails the whole list with kCorruptSaveFile,
// rather than leaving a gap.
std::optional<json> DumpDesigns(Document& doc, const Configuration&, MessageSink& sink) {
  json designs = json::array();
  for (std::size_t s = 0; s < doc.players.slots.size(); ++s) {
    const auto& list = doc.players.slots[s].designs;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto read = ReadDesignAt(doc.image, list[i]);
      if (!read) {
        sink.Report(kCorruptSaveFile);
        return std::nullopt;
      }
      json d = FullDesignJson(i, read->design, doc.techs);
      d["slot"] = s;
      d["design"] = i;
      designs.push_back(std::move(d));
    }
  }
  return designs;
}

namespace {

// A linear search of the key list; the lists passed in are short literals.
bool IsAmong(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The members of object that no editor changes but that follow from what the edits change (an
// offset that moves, a total, a shown name) or from nothing at all (an identity, a count): each
// must be as the savegame had it (a document dumped before its edits) or as the edits leave it
// (one dumped after them).
void CheckDerived(ApplyContext& ctx, const json& object, const json& before, const json& after,
                  const std::string& pointer, std::initializer_list<std::string_view> editable) {
  // Only objects have members to check; anything else passes.
  if (!object.is_object()) return;
  // Editable keys are left to the editors. Keys the before object lacks are skipped. Every other
  // key is compared only with the after object: if after lacks it or holds a different value,
  // Unchangeable gets the document's value and the value before. For example, "designs": 3 against
  // an after value of 2 goes to Unchangeable.
  for (const auto& [key, value] : object.items()) {
    if (IsAmong(key, editable)) continue;
    const auto was = before.find(key);
    if (was == before.end()) continue;  // an unknown key, said already
    const auto now = after.find(key);
    if (now == after.end() || value != *now) ctx.Unchangeable(value, *was, ApplyContext::Child(pointer, key));
  }
}

// Returns a pointer into object, or nullptr when the key is absent. The pointer holds only while
// object is unchanged.
const json* Member(const json& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// For example, slot 3 gives "player slot 3".
std::string SlotText(std::size_t slot) { return "player slot " + std::to_string(slot); }

// The name, colour and flag of one slot, as edit-player writes them.
void ApplyPlayer(ApplyContext& ctx, const json& player, const std::string& pointer, std::size_t index,
                 const json& before) {
  // Edits go into a copy first. The slot changes only once all three fields are read. A field
  // equal to the value before is not checked, so an untouched dump rewrites nothing. A refused
  // value adds no change, and the other fields still apply.
  PlayerSlot& slot = ctx.doc.players.slots[index];
  PlayerSlot edited = slot;
  bool changed = false;
  if (const json* v = Member(player, "name"); v && *v != before["name"]) {
    if (auto name = ctx.Name(*v, ApplyContext::Child(pointer, "name"), kMaxPlayerName)) {
      edited.name = std::move(*name);
      changed = true;
    }
  }
  if (const json* v = Member(player, "colour"); v && *v != before["colour"]) {
    if (const auto colour = ctx.WholeNumber(*v, ApplyContext::Child(pointer, "colour"), 0, kLastColour)) {
      edited.colour = std::uint16_t(*colour);
      changed = true;
    }
  }
  if (const json* v = Member(player, "flag"); v && *v != before["flag"]) {
    if (const auto flag = ctx.WholeNumber(*v, ApplyContext::Child(pointer, "flag"), 0, kLastFlag)) {
      edited.flag = std::uint8_t(*flag);
      changed = true;
    }
  }
  // Nothing changed means nothing is written, so a slot without a record is faulted only when the
  // document edits it.
  if (!changed) return;
  if (!slot.hasRecord) {
    ctx.Fault(pointer, "the savegame holds no record for " + SlotText(index));
    return;
  }
  // The slot in memory takes the edits first. Then the record is written into the image at the
  // players section. A missing section offset or a failed write is reported as a corrupt savegame.
  slot = std::move(edited);
  if (!ctx.doc.players.sectionOffset || !WritePlayerToRecord(ctx.doc.image, *ctx.doc.players.sectionOffset, slot))
    ctx.Fault(pointer, std::string(kCorruptSaveFile));
}

// The race tables, read once for all races of a document.
struct RaceTables {
  std::optional<RacePickTables> tables;
  bool loaded = false;
  // Loads at most once per ApplyPlayers, even after a failure. A failed load makes Get return
  // nullptr for every later race, and each of those races is faulted.
  const RacePickTables* Get(ApplyContext& ctx) {
    if (!loaded) {
      tables = LoadRaceTables(ctx.config.Slot(kRaceModifiersSlot), ctx.config.Slot(kRaceDescSlot), ctx.sink);
      loaded = true;
    }
    return tables ? &*tables : nullptr;
  }
};

// A pick the document names: group g, option j, and the state it wants.
struct WantedPick {
  // Positions in tables->groups and in that group's options; picked is the state the document asks
  // for.
  std::size_t group, option;
  bool picked;
  std::string pointer;  // of "picked"
};

// The stock race first (it resets the picks to the race's own), then every pick whose state
// differs from the editor's, clicked in document order, as edit-race's --race, --pick and
// --unpick do.
void ApplyRaceOf(ApplyContext& ctx, const json& race, const std::string& pointer, std::size_t index,
                 RaceTables& raceTables) {
  // A null race is accepted silently; the dump writes null for slots without a race or without
  // tables.
  if (race.is_null()) return;  // no race to edit, or none the document shows
  // Anything but an object with the dumped keys stops here, and ApplyContext reports it.
  if (!ctx.Object(race, pointer, {"stock_race", "has_picks", "groups", "total"})) return;
  Document& doc = ctx.doc;
  PlayerSlot& slot = doc.players.slots[index];
  const auto record = FindRaceRecord(doc.races, slot);
  if (!record) {
    ctx.Fault(pointer, SlotText(index) + " owns no race record");
    return;
  }
  const RacePickTables* tables = raceTables.Get(ctx);
  if (!tables) {
    ctx.Fault(pointer, "the race pick tables cannot be read");
    return;
  }
  // Any fault added after this point belongs to this race. The race is committed only if none was
  // added.
  const std::size_t faultsBefore = ctx.faults.size();
  RaceEditor editor(*tables, doc.species, doc.races[*record], ctx.sink);
  // Taken from the editor before any click, so the comparison at the end sees the race as stored.
  const json before = RacePicksJson(editor);
  bool clicked = false;

  const std::string stockAt = ApplyContext::Child(pointer, "stock_race");
  const json* stock = Member(race, "stock_race");
  if (stock && ctx.Object(*stock, stockAt, {"species", "race", "name"})) {
    // Both default to the editor's current values, so a stock_race naming only one of them changes
    // only that one. WholeNumber bounds each to 0–255; a refused value leaves nullopt, and then
    // nothing changes.
    std::optional<long long> species = editor.Species(), raceIndex = editor.Race();
    if (const json* v = Member(*stock, "species"))
      species = ctx.WholeNumber(*v, ApplyContext::Child(stockAt, "species"), 0, 255);
    if (const json* v = Member(*stock, "race"))
      raceIndex = ctx.WholeNumber(*v, ApplyContext::Child(stockAt, "race"), 0, 255);
    // Only a pair that differs from the current one is looked up among the stock races. For
    // example, species 2 with race 5 and no such entry gives the fault "no stock race 2:5".
    if (species && raceIndex && (*species != editor.Species() || *raceIndex != editor.Race())) {
      const auto& races = editor.StockRaces();
      const auto item = std::find_if(races.begin(), races.end(),
                                     [&](const StockRace& r) { return r.species == *species && r.race == *raceIndex; });
      if (item == races.end()) {
        ctx.Fault(stockAt, "no stock race " + std::to_string(*species) + ":" + std::to_string(*raceIndex) +
                               " in the species table");
      } else {
        // Changing the stock race first means the picks below are clicked on top of the reset.
        editor.ChangeStockRace(int(item - races.begin()));
        clicked = true;
      }
    }
  }

  // Groups and options by key; their positions in the document do not matter.
  std::vector<WantedPick> wanted;
  const std::string groupsAt = ApplyContext::Child(pointer, "groups");
  const json* groups = Member(race, "groups");
  // Keeps what the check of derived values needs later: the group's object, its pointer and its
  // table index.
  struct FoundGroup {
    const json* object;
    std::string pointer;
    std::size_t group;
  };
  std::vector<FoundGroup> foundGroups;
  // Indexed by table group. A second entry with the same key is faulted and ignored, so its picks
  // do not count twice.
  std::vector<bool> seenGroups(tables->groups.size());
  if (groups && ctx.Array(*groups, groupsAt)) {
    for (std::size_t k = 0; k < groups->size(); ++k) {
      const json& group = (*groups)[k];
      const std::string at = ApplyContext::Child(groupsAt, k);
      if (!ctx.Object(group, at, {"key", "name", "kind", "text", "options"})) continue;
      const json* key = Member(group, "key");
      if (!key) {
        ctx.Fault(at, "names no pick group (\"key\" is missing)");
        continue;
      }
      const auto groupKey = ctx.String(*key, ApplyContext::Child(at, "key"));
      if (!groupKey) continue;
      // Found by key, so a document may list groups in any order.
      const auto g = editor.FindGroup(*groupKey);
      if (!g) {
        ctx.Fault(ApplyContext::Child(at, "key"), "no pick group " + *groupKey);
        continue;
      }
      if (seenGroups[*g]) {
        ctx.Fault(ApplyContext::Child(at, "key"), "pick group " + *groupKey + " is named twice");
        continue;
      }
      seenGroups[*g] = true;
      foundGroups.push_back({&group, at, *g});
      const json* options = Member(group, "options");
      const std::string optionsAt = ApplyContext::Child(at, "options");
      if (!options || !ctx.Array(*options, optionsAt)) continue;
      // Sized to this group's options, so a duplicate option key in the group is caught.
      std::vector<bool> seenOptions(tables->groups[*g].options.size());
      for (std::size_t m = 0; m < options->size(); ++m) {
        const json& option = (*options)[m];
        const std::string oat = ApplyContext::Child(optionsAt, m);
        if (!ctx.Object(option, oat, {"key", "text", "cost", "picked"})) continue;
        const json* okey = Member(option, "key");
        if (!okey) {
          ctx.Fault(oat, "names no option (\"key\" is missing)");
          continue;
        }
        const auto optionKey = ctx.String(*okey, ApplyContext::Child(oat, "key"));
        if (!optionKey) continue;
        const auto j = editor.FindOption(*g, *optionKey);
        if (!j) {
          ctx.Fault(ApplyContext::Child(oat, "key"), "pick group " + *groupKey + " has no option " + *optionKey);
          continue;
        }
        if (seenOptions[*j]) {
          ctx.Fault(ApplyContext::Child(oat, "key"), "option " + *optionKey + " is named twice");
          continue;
        }
        seenOptions[*j] = true;
        // An option without "picked" is still matched and checked for duplicates, but asks for
        // nothing.
        if (const json* picked = Member(option, "picked")) {
          const std::string pat = ApplyContext::Child(oat, "picked");
          if (const auto p = ctx.Boolean(*picked, pat)) wanted.push_back({*g, *j, *p, pat});
        }
      }
    }
  }
  // Clicks go in document order and skip any option already in the asked-for state. SetPicked
  // returning false means the stock race cannot take the option.
  for (const auto& w : wanted) {
    if (editor.Picked(w.group, w.option) == w.picked) continue;
    if (editor.SetPicked(w.group, w.option, w.picked))
      clicked = true;
    else
      ctx.Fault(w.pointer,
                "option " + tables->groups[w.group].options[w.option].key + " is not available to the stock race");
  }
  // A later click can undo an earlier one (a radio group keeps one pick; a click drops the
  // group's picks the stock race cannot take): what the document asks for must be what OK writes.
  if (ctx.faults.size() == faultsBefore)
    for (const auto& w : wanted) {
      if (editor.Picked(w.group, w.option) == w.picked) continue;
      // A wanted pick in a radio group whose option has a cost was displaced by another pick in
      // the group. Any other mismatch is put down to the stock race. For example, two options of
      // one radio group both set true leave only the later one picked, and the earlier one is
      // faulted.
      const bool radio = tables->groups[w.group].kind == PickKind::Radio;
      ctx.Fault(w.pointer, w.picked && radio && editor.CostOf(w.group, w.option)
                               ? std::string("another option of this radio group is picked; it keeps one")
                               : "option " + tables->groups[w.group].options[w.option].key +
                                     " is not available to the stock race");
    }

  // Writes only when a click happened and no fault was added. ApplyRace writes the race, then the
  // slot's species byte is written. A failure of either is reported as a corrupt savegame.
  if (clicked && ctx.faults.size() == faultsBefore) {
    if (!slot.hasRecord) {
      ctx.Fault(pointer, "the savegame holds no record for " + SlotText(index));
      return;
    }
    if (!editor.ApplyRace(doc.races[*record], slot, doc.species, doc.image, ctx.sink, ctx.progress) ||
        !WriteSpeciesByte(doc.image, slot)) {
      ctx.Fault(pointer, std::string(kCorruptSaveFile));
      return;
    }
  }

  // The after state comes from the editor even if nothing was committed. The edited keys are left
  // out at each level and checked one level deeper: stock_race and groups here, species and race
  // in the stock race, key and picked in an option.
  const json after = RacePicksJson(editor);
  CheckDerived(ctx, race, before, after, pointer, {"stock_race", "groups"});
  if (stock) CheckDerived(ctx, *stock, before["stock_race"], after["stock_race"], stockAt, {"species", "race"});
  // Option indices are looked up again by key. Options with a bad or missing key were faulted
  // above and are skipped here.
  for (const auto& [group, at, g] : foundGroups) {
    CheckDerived(ctx, *group, before["groups"][g], after["groups"][g], at, {"key", "options"});
    const json* options = Member(*group, "options");
    if (!options || !options->is_array()) continue;
    for (std::size_t m = 0; m < options->size(); ++m) {
      const json& option = (*options)[m];
      const json* okey = Member(option, "key");
      if (!option.is_object() || !okey || !okey->is_string()) continue;
      const auto j = editor.FindOption(g, okey->get<std::string>());
      if (!j) continue;
      CheckDerived(ctx, option, before["groups"][g]["options"][*j], after["groups"][g]["options"][*j],
                   ApplyContext::Child(ApplyContext::Child(at, "options"), m), {"key", "picked"});
    }
  }
}

}  // namespace

// Snapshots of every slot are taken before any edit. So ApplyPlayer always compares with the
// savegame's values, whichever entry came first.
void ApplyPlayers(ApplyContext& ctx, const json& players, const std::string& pointer) {
  if (!ctx.Array(players, pointer)) return;
  Document& doc = ctx.doc;
  const std::size_t count = doc.players.slots.size();
  std::vector<json> before;
  for (std::size_t i = 0; i < count; ++i) before.push_back(PlayerJson(doc, i));

  struct Named {
    const json* player;
    std::string pointer;
    std::size_t slot;
  };
  std::vector<Named> named;
  std::vector<bool> seen;
  for (std::size_t k = 0; k < players.size(); ++k) {
    const json& player = players[k];
    const std::string at = ApplyContext::Child(pointer, k);
    if (!ctx.Object(player, at,
                    {"slot", "name", "race_name", "key", "id", "colour", "flag", "species", "race_owner_id",
                     "has_record", "record_start", "record_length", "designs", "race"}))
      continue;
    // The same seen vector is passed for every entry, unlike ApplyDesigns, which passes a new one
    // each time.
    const auto slot = ctx.Identity(player, at, "slot", count, "player slot", seen);
    if (!slot) continue;
    named.push_back({&player, at, *slot});
    ApplyPlayer(ctx, player, at, *slot, before[*slot]);
  }
  // The races after every player, as the player editor's OK comes before a race editor's.
  RaceTables tables;
  // Races run only for entries that named a valid slot, and one RaceTables is shared so the tables
  // are read at most once.
  for (const auto& n : named)
    if (const json* race = Member(*n.player, "race"))
      ApplyRaceOf(ctx, *race, ApplyContext::Child(n.pointer, "race"), n.slot, tables);
  // Compared with PlayerJson after the races too, so values a race edit moves, such as the species
  // byte, must match the final state. "race" is left out here because ApplyRaceOf checks it.
  for (const auto& n : named)
    CheckDerived(ctx, *n.player, before[n.slot], PlayerJson(doc, n.slot), n.pointer,
                 {"name", "colour", "flag", "race"});
}

// The design numbers seen are kept per slot, so design 0 may appear once for each slot but not
// twice for one slot.
void ApplyDesigns(ApplyContext& ctx, const json& designs, const std::string& pointer) {
  if (!ctx.Array(designs, pointer)) return;
  Document& doc = ctx.doc;
  std::vector<std::vector<bool>> seen(doc.players.slots.size());
  for (std::size_t k = 0; k < designs.size(); ++k) {
    const json& design = designs[k];
    const std::string at = ApplyContext::Child(pointer, k);
    if (!ctx.Object(design, at,
                    {"slot", "design", "index", "name", "hull", "hull_option", "hull_option_class", "armor_class",
                     "armor_thickness", "role", "role_name", "obsolete", "hull_graphic", "warp_flag", "totals",
                     "hull_parts", "components"}))
      continue;
    // A new vector for each design, so many designs may name the same slot without being taken for
    // duplicates.
    std::vector<bool> slotsSeen;  // a slot has many designs
    const auto slot = ctx.Identity(design, at, "slot", doc.players.slots.size(), "player slot", slotsSeen);
    if (!slot) continue;
    const std::size_t designCount = doc.players.slots[*slot].designs.size();
    // Faults added after this point belong to this design. They stop the commit and allow the
    // message below to be rewritten.
    const std::size_t faultsBefore = ctx.faults.size();
    const auto index = ctx.Identity(design, at, "design", designCount, "design", seen[*slot]);
    if (!index) {
      // Say whose design it is, not only its number.
      if (ctx.faults.size() > faultsBefore && ctx.faults.back().pointer == ApplyContext::Child(at, "design")) {
        auto& message = ctx.faults.back().message;
        const auto number = message.find("design ");
        if (designCount == 0)
          message = SlotText(*slot) + " has no designs";
        else if (number != std::string::npos && std::isdigit(static_cast<unsigned char>(message[number + 7])))
          message.insert(message.find_first_not_of("0123456789", number + 7), " of " + SlotText(*slot));
      }
      continue;
    }
    DesignLocation& location = doc.players.slots[*slot].designs[*index];
    const auto read = ReadDesignAt(doc.image, location);
    if (!read) {
      ctx.Fault(at, std::string(kCorruptSaveFile));
      continue;
    }
    // The design as stored; editable fields are compared with it, so unchanged values are not
    // checked again.
    const json before = FullDesignJson(*index, read->design, doc.techs);

    // The fields the Ship Editor changes, each read only when it differs.
    auto changed = [&](std::string_view key) -> const json* {
      const json* v = Member(design, key);
      return v && *v != before[std::string(key)] ? v : nullptr;
    };
    std::optional<GameText> name;
    std::optional<bool> obsolete;
    std::optional<long long> role;
    // Each refused value stays nullopt and adds a fault, which later blocks the commit.
    if (const json* v = changed("name")) name = ctx.Name(*v, ApplyContext::Child(at, "name"), kMaxDesignName);
    if (const json* v = changed("obsolete")) obsolete = ctx.Boolean(*v, ApplyContext::Child(at, "obsolete"));
    if (const json* v = changed("role"))
      role = ctx.WholeNumber(*v, ApplyContext::Child(at, "role"), 0, (long long)kRoles.size() - 1);
    // In the order the dialog shows the lists (and edit-design selects them).
    struct Selection {
      HullList list;
      std::string_view key;
      std::string value;
    };
    std::vector<Selection> selections;
    // Selected in this fixed order, whatever order the document uses, and only for lists whose key
    // changed.
    for (const auto& [list, key] :
         {std::pair{HullList::HullType, "hull"}, std::pair{HullList::ShipType, "hull_option"},
          std::pair{HullList::ArmorType, "armor_class"}, std::pair{HullList::ArmorThickness, "armor_thickness"}})
      if (const json* v = changed(key))
        if (auto text = ctx.String(*v, ApplyContext::Child(at, key))) selections.push_back({list, key, *text});

    // With nothing to edit, or with a refusal, the derived values are compared with the unedited
    // design.
    json after = before;
    if (name || obsolete || role || !selections.empty()) {
      // The editor is opened only when some field changed.
      auto editor = ShipEditor::Open(doc.image, location, doc.techs);
      if (!editor) {
        ctx.Fault(at, std::string(kCorruptSaveFile));
        continue;
      }
      // Every selection is tried, so each refused list gets its own fault before the check that
      // stops the commit.
      for (const auto& s : selections)
        if (auto error = editor->SelectKey(s.list, s.value)) ctx.Fault(ApplyContext::Child(at, s.key), *error);
      // Nothing is committed once a field of the design was refused.
      if (ctx.faults.size() == faultsBefore) {
        // Name and obsolete fall back to the design's current values, so only the changed ones
        // differ in the commit.
        if (role) editor->SetRole(int(*role));
        const ShipDesign& d =
            editor->Commit(name ? *name : editor->Design().name, obsolete ? *obsolete : editor->Design().obsolete != 0);
        // The design is read back after CommitDesign. If the commit or the reread fails, the
        // design is reported as corrupt.
        const auto reread = CommitDesign(doc, *slot, *index, d) ? ReadDesignAt(doc.image, location) : std::nullopt;
        if (!reread) {
          ctx.Fault(at, std::string(kCorruptSaveFile));
          continue;
        }
        // Taken from what was written, so derived values such as totals are checked against the
        // new design.
        after = FullDesignJson(*index, reread->design, doc.techs);
      }
    }
    // "components" is left out here and checked separately below.
    CheckDerived(ctx, design, before, after, at,
                 {"slot", "design", "name", "obsolete", "role", "hull", "hull_option", "armor_class", "armor_thickness",
                  "components"});
    // A component is edited through its own dialog, which a document does not drive.
    if (const json* v = Member(design, "components"); v && *v != before["components"] && *v != after["components"])
      ctx.Fault(ApplyContext::Child(at, "components"), "components cannot be changed here; use edit-design");
  }
}

}  // namespace q3
