// Players, their races and their ship designs in the dump, and applying them.
#include "app/json_players.h"


#include "app/apply.h"
#include "app/dump.h"
#include "players/player_editor.h"
#include "players/race_tables.h"
#include "ships/component_kinds.h"
#include "ships/ship_editor.h"

namespace q3 {

using nlohmann::json;

namespace {

std::string Utf8Bytes(std::string_view bytes) { return GameTextToUtf8(GameText::FromBytes(bytes)); }

json Attributes(const std::vector<TechAttribute>& list) {
  json j = json::array();
  for (const auto& a : list) j.push_back({{"name", a.name}, {"value", a.value}, {"operator", std::string(1, a.op)}});
  return j;
}

// The weapon or warhead inside a fighter or missile entry, every field of it.
json ProfileJson(const WeaponProfile& p) {
  return {{"category", p.category},        {"first_tag", p.firstTag},   {"cost", p.cost},
          {"technology", p.techKey},       {"second_tag", p.secondTag}, {"number", p.techNumber},
          {"row_position", p.rowPosition}, {"values", p.values},        {"modifiers", p.modifiers1},
          {"defence", p.defence},          {"options", p.modifiers2}};
}

// The fields a component kind adds to the common block.
json KindFields(const Component& c) {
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
    default:
      return json::object();
  }
}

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

json PickCostJson(std::optional<int> cost) { return cost ? json(*cost) : json("X"); }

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

json RacePicksJson(const RaceEditor& e) {
  json j;
  j["stock_race"] = {{"species", e.Species()}, {"race", e.Race()}, {"name", nullptr}};
  if (e.StockRaceItem() >= 0)
    j["stock_race"]["name"] = GameTextToUtf8(e.StockRaces()[std::size_t(e.StockRaceItem())].name);
  j["has_picks"] = e.HasPicks();
  j["groups"] = json::array();
  const auto& t = e.Tables();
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
  j["total"] = e.Total();
  return j;
}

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

std::optional<json> DumpPlayers(Document& doc, const Configuration& config, MessageSink& sink) {
  json players = json::array();
  // Loaded for the first slot with a race; without them every race is null (the sink has said
  // why) and the rest of the dump still serves.
  std::optional<RacePickTables> tables;
  bool loaded = false;
  for (std::size_t i = 0; i < doc.players.slots.size(); ++i) {
    json p = PlayerJson(doc, i);
    p["race"] = nullptr;
    if (const auto record = FindRaceRecord(doc.races, doc.players.slots[i])) {
      if (!loaded) {
        tables = LoadRaceTables(config.Slot(kRaceModifiersSlot), config.Slot(kRaceDescSlot), sink);
        loaded = true;
      }
      if (tables) p["race"] = RacePicksJson(RaceEditor(*tables, doc.species, doc.races[*record], sink));
    }
    players.push_back(std::move(p));
  }
  return players;
}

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

void ApplyPlayers(ApplyContext& ctx, const json& players, const std::string& pointer) {
  if (ctx.Array(players, pointer) && !players.empty()) ctx.Fault(pointer, "players cannot be applied yet");
}

void ApplyDesigns(ApplyContext& ctx, const json& designs, const std::string& pointer) {
  if (ctx.Array(designs, pointer) && !designs.empty()) ctx.Fault(pointer, "designs cannot be applied yet");
}

}  // namespace q3
