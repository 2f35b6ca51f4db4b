// races, race-tables, race-picks, edit-race: the race table of a savegame, the race pick tables
// of the game data, and the race editor driven as its window drives it.
#include <cstdio>
#include <map>

#include "app/json_players.h"
#include "cli/cli.h"
#include "players/player_editor.h"
#include "players/race_editor.h"

namespace q3::cli {

namespace {

// A missing cost is shown as "X".
std::string CostText(std::optional<int> cost) { return cost ? std::to_string(*cost) : "X"; }

// A zero operator is stored as a space, so "operator" is always one character.
nlohmann::json ModifiersJson(const std::vector<PickModifier>& modifiers) {
  auto j = nlohmann::json::array();
  for (const auto& m : modifiers)
    j.push_back({{"name", m.name}, {"amount", m.amount}, {"operator", std::string(1, m.op ? m.op : ' ')}});
  return j;
}

// Modifiers are joined with ", ", and "-" stands for none.
std::string ModifiersText(const std::vector<PickModifier>& modifiers) {
  std::string out;
  for (const auto& m : modifiers) out += (out.empty() ? "" : ", ") + ModifierText(m);
  return out.empty() ? "-" : out;
}

// The display name is looked up in the species table by the record's species and race-name
// indices. "values" always holds the six value fields in order.
nlohmann::json RaceJson(const Document& doc, std::size_t index) {
  const auto& r = doc.races[index];
  auto modifiers = nlohmann::json::array();
  for (const auto& m : r.modifiers)
    modifiers.push_back({{"name", m.name}, {"amount", m.amount}, {"flag", m.flag}, {"second_amount", m.secondAmount}});
  return {{"index", index},
          {"key", r.key},
          {"species", r.SpeciesIndex()},
          {"owner", r.OwnerId()},
          {"race_index", r.RaceNameIndex()},
          {"byte5", r.bytes[5]},
          {"name", JsonText(RaceDisplayName(doc.species, r.SpeciesIndex(), r.RaceNameIndex()))},
          {"values", {r.value1, r.value2, r.value3, r.value4, r.value5, r.value6}},
          {"modifiers", modifiers},
          {"key_name", r.keyName},
          {"group_keys", r.keyList1},
          {"option_keys", r.keyList2}};
}

nlohmann::json TablesJson(const RacePickTables& t) {
  nlohmann::json j;
  j["descriptions"] = nlohmann::json::array();
  for (const auto& d : t.descriptions) j["descriptions"].push_back({{"key", d.key}, {"text", JsonText(d.text)}});
  j["templates"] = nlohmann::json::array();
  for (const auto& r : t.templates)
    j["templates"].push_back({{"name", JsonBytes(r.name)},
                              {"species", r.species},
                              {"race", r.race},
                              {"bio_food", r.bioFood},
                              {"min_food", r.minFood},
                              {"food_value", r.foodValue},
                              {"environment", r.environment},
                              {"techs", r.techs},
                              {"modifiers", ModifiersJson(r.modifiers)}});
  j["groups"] = nlohmann::json::array();
  for (std::size_t g = 0; g < t.groups.size(); ++g) {
    const auto& group = t.groups[g];
    auto rows = nlohmann::json::array();
    // Only the first rowCount row entries are emitted.
    for (int n = 0; n < group.rowCount; ++n)
      rows.push_back({{"species", group.rowSpecies[std::size_t(n)]}, {"race", group.rowRace[std::size_t(n)]}});
    auto options = nlohmann::json::array();
    for (const auto& o : group.options) {
      auto costs = nlohmann::json::array();
      // One cost is emitted for every entry of o.cost, with kNotAvailable turned into a missing
      // cost for PickCostJson.
      for (const auto c : o.cost)
        costs.push_back(PickCostJson(c == kNotAvailable ? std::nullopt : std::optional<int>(c)));
      options.push_back({{"key", o.key},
                         {"text", JsonText(OptionDescription(t, o.key))},
                         {"modifiers", ModifiersJson(o.modifiers)},
                         {"costs", costs}});
    }
    j["groups"].push_back({{"index", g},
                           {"name", JsonBytes(group.name)},
                           {"key", group.key},
                           {"kind", PickKindName(group.kind)},
                           {"text", JsonText(GroupLine(t, group))},
                           {"rows", rows},
                           {"options", options}});
  }
  return j;
}

// The text form of TablesJson. Each option's costs are listed against the group's rows, as
// species:race followed by the cost, or X where the option is not available to that row.
void PrintTables(const RacePickTables& t) {
  std::cout << "Descriptions:\n";
  for (const auto& d : t.descriptions) std::cout << "  " << PrintableBytes(d.key) << "  " << Printable(d.text) << '\n';
  std::cout << "Stock races:\n";
  for (const auto& r : t.templates)
    std::cout << "  " << PrintableBytes(r.name) << "  species " << int(r.species) << "  race " << int(r.race)
              << "  bio food " << r.bioFood << "  min food " << r.minFood << "  food value " << r.foodValue
              << "  environment " << r.environment << "  techs " << r.techs << "  "
              << PrintableBytes(ModifiersText(r.modifiers)) << '\n';
  std::cout << "Groups:\n";
  for (std::size_t g = 0; g < t.groups.size(); ++g) {
    const auto& group = t.groups[g];
    std::cout << "  " << g << "  " << PrintableBytes(group.name) << "  " << PrintableBytes(group.key) << "  "
              << PickKindName(group.kind) << "  " << Printable(GroupLine(t, group)) << '\n';
    for (const auto& o : group.options) {
      std::cout << "      " << PrintableBytes(o.key) << "  " << Printable(OptionDescription(t, o.key)) << "  "
                << PrintableBytes(ModifiersText(o.modifiers)) << '\n';
      // Costs stop at rowCount, pairing cost n with row n's species and race.
      for (int n = 0; n < group.rowCount; ++n) {
        const auto cost = o.cost[std::size_t(n)];
        std::cout << "        " << int(group.rowSpecies[std::size_t(n)]) << ':' << int(group.rowRace[std::size_t(n)])
                  << ' ' << CostText(cost == kNotAvailable ? std::nullopt : std::optional<int>(cost)) << '\n';
      }
    }
  }
}

// Prints the JSON from RacePicksJson. A stock race missing from the species table has a null name.
// A cost may come as a string or a number, and picked options are marked [x].
void PrintPicks(const nlohmann::json& j) {
  const auto& stock = j["stock_race"];
  std::cout << "Stock race " << stock["species"] << ':' << stock["race"] << "  "
            << (stock["name"].is_null() ? std::string("(not in the species table)") : TextOf(stock["name"])) << '\n';
  for (const auto& g : j["groups"]) {
    std::cout << TextOf(g["key"]) << "  " << TextOf(g["name"]) << "  " << TextOf(g["kind"]) << "  " << TextOf(g["text"])
              << '\n';
    for (const auto& o : g["options"]) {
      const std::string cost =
          o["cost"].is_string() ? o["cost"].get<std::string>() : std::to_string(o["cost"].get<int>());
      std::cout << "  [" << (o["picked"].get<bool>() ? 'x' : ' ') << "] " << TextOf(o["key"]) << "  "
                << TextOf(o["text"]) << "  " << cost << '\n';
    }
  }
  std::cout << "Total: " << j["total"] << '\n';
}

// The race editor as the player editor's Edit opens it for a slot: the slot's race record and
// the tables. Null after saying why.
struct OpenedRace {
  // Owns the opened document. The editor is built from one of its race records.
  std::unique_ptr<Document> doc;
  // Position of the slot's race record in doc->races.
  std::size_t record = 0;
  // Null whenever any step of opening failed.
  std::unique_ptr<RaceEditor> editor;
  // The code main returns when editor is null.
  int exitCode = 0;
};

// The steps run in order: open the savegame, check the slot, find its race record, load the pick
// tables from game data, then build the editor. A failure at any step sets exitCode and returns
// with editor null, after the reason has been reported.
OpenedRace OpenRaceEditor(Context& ctx, const std::string& game, int slot, std::string_view command) {
  OpenedRace o;
  o.doc = Open(ctx, game);
  if (!o.doc) {
    o.exitCode = kExitFailure;
    return o;
  }
  // This accepts 0 through PlayerCount() inclusive, which is the range the message states.
  if (slot < 0 || slot > o.doc->PlayerCount()) {
    std::cerr << "q3save " << command << ": no player slot " << slot << " (slots 0.." << o.doc->PlayerCount() << ")\n";
    o.exitCode = kExitUsage;
    return o;
  }
  const auto record = FindRaceRecord(o.doc->races, o.doc->players.slots[std::size_t(slot)]);
  // A slot without a race record exits as a failure rather than a usage error.
  if (!record) {
    std::cerr << "q3save " << command << ": player slot " << slot << " owns no race record\n";
    o.exitCode = kExitFailure;
    return o;
  }
  o.record = *record;
  const auto& config = Config(ctx);
  // The tables come from two configured game-data slots. A load failure is reported through
  // ctx.sink.
  auto tables = LoadRaceTables(config.Slot(kRaceModifiersSlot), config.Slot(kRaceDescSlot), ctx.sink);
  if (!tables) {
    o.exitCode = kExitFailure;
    return o;
  }
  // The tables are moved into the editor, which starts from the slot's race record.
  o.editor = std::make_unique<RaceEditor>(std::move(*tables), o.doc->species, o.doc->races[o.record], ctx.sink);
  return o;
}

// "GROUP=OPTION"
const CLI::Validator kPickFormat(
    [](std::string& value) {
      // Rejects text with no '=', an empty group (for example "=A") and an empty option (for
      // example "A="). The split later is at the first '=', so "a=b=c" means group "a" and option
      // "b=c".
      const auto eq = value.find('=');
      return eq == std::string::npos || eq == 0 || eq + 1 == value.size() ? std::string("expected GROUP=OPTION")
                                                                          : std::string();
    },
    "GROUP=OPTION");

// "SPECIES:RACE", both 0..255
const CLI::Validator kRaceFormat(
    [](std::string& value) {
      unsigned s = 0, r = 0;
      char end = 0;
      // With %c, any character after the second number makes sscanf return 3, so "12:7x" and
      // "1:2:3" fail the test for 2, while "12:" returns 1. The character test rejects spaces and
      // signs that %u would skip or accept, such as " 3:4" and "-1:2". "300:1" fails the 255
      // bound.
      if (std::sscanf(value.c_str(), "%u:%u%c", &s, &r, &end) != 2 || s > 255 || r > 255 ||
          value.find_first_not_of("0123456789:") != std::string::npos)
        return std::string("expected SPECIES:RACE, numbers 0..255");
      return std::string();
    },
    "SPECIES:RACE");

}  // namespace

void AddRaceCommands(CLI::App& app, Context& ctx) {
  AddShowCommand(app, ctx, "races", "List the race records of a savegame", [](const Document& doc, bool json) {
    nlohmann::json j = nlohmann::json::array();
    for (std::size_t i = 0; i < doc.races.size(); ++i) j.push_back(RaceJson(doc, i));
    if (json) {
      PrintJson(j);
      return 0;
    }
    for (const auto& r : j) {
      std::cout << r["index"] << "  key " << r["key"] << "  species " << r["species"] << "  owner " << r["owner"]
                << "  race " << r["race_index"] << "  byte5 " << r["byte5"] << "  " << TextOf(r["name"]) << "  "
                << TextOf(r["key_name"]) << "\n    values";
      for (const auto& v : r["values"]) std::cout << ' ' << v.get<double>();
      std::cout << "\n    modifiers";
      for (const auto& m : r["modifiers"])
        std::cout << "  '" << TextOf(m["name"]) << "' " << m["amount"].get<double>() << " flag " << m["flag"] << " "
                  << m["second_amount"].get<double>();
      std::cout << "\n    picks";
      const auto& groups = r["group_keys"];
      const auto& options = r["option_keys"];
      // Group and option keys are paired by position, and the shorter list is padded with "?".
      for (std::size_t i = 0; i < std::max(groups.size(), options.size()); ++i)
        std::cout << "  " << (i < groups.size() ? TextOf(groups[i]) : "?") << '='
                  << (i < options.size() ? TextOf(options[i]) : "?");
      std::cout << '\n';
    }
    return 0;
  });
  {
    auto* cmd = app.add_subcommand("race-tables", "Show the race pick tables of the game data");
    // The flag lives in a shared_ptr so it outlives this block together with the callback.
    auto json = std::make_shared<bool>(false);
    cmd->add_flag("--json", *json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, json] {
      const auto& config = Config(ctx);
      // This command needs only the game data; no savegame is opened.
      const auto tables = LoadRaceTables(config.Slot(kRaceModifiersSlot), config.Slot(kRaceDescSlot), ctx.sink);
      if (!tables) return kExitFailure;
      if (*json)
        PrintJson(TablesJson(*tables));
      else
        PrintTables(*tables);
      return 0;
    });
  }
  {
    auto* cmd = app.add_subcommand("race-picks", "Show the race editor as it opens for a player's race");
    struct Options {
      std::string game;
      int player = 0;
      bool json = false;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    // The slot is not range-checked here. OpenRaceEditor checks it against the document's player
    // count.
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_flag("--json", o->json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto opened = OpenRaceEditor(ctx, o->game, o->player, "race-picks");
      if (!opened.editor) return opened.exitCode;
      // The same JSON drives both the JSON and the text output.
      const auto j = RacePicksJson(*opened.editor);
      if (o->json)
        PrintJson(j);
      else
        PrintPicks(j);
      return 0;
    });
  }
  {
    auto* cmd = app.add_subcommand("edit-race", "Change a player's stock race and race picks, then save");
    struct Options {
      std::string game;
      int player = 0;
      std::optional<std::string> race;
      std::vector<std::string> picks, unpicks;
      WriteTarget target;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_option("--race", o->race, "Choose this stock race first")->check(kRaceFormat);
    auto* pick = cmd->add_option("--pick", o->picks, "Pick an option (a radio pick replaces its group's)")
                     ->check(kPickFormat)
                     ->allow_extra_args(false);
    auto* unpick =
        cmd->add_option("--unpick", o->unpicks, "Unpick an option")->check(kPickFormat)->allow_extra_args(false);
    AddWriteOptions(*cmd, o->target);
    // cmd, pick and unpick are captured so the run can recover the command-line order of the two
    // options.
    OnRun(*cmd, ctx, [&ctx, o, cmd, pick, unpick] {
      // Bad write options fail before the savegame and tables are loaded.
      if (!CheckWriteTarget(o->target, "edit-race")) return kExitUsage;
      auto opened = OpenRaceEditor(ctx, o->game, o->player, "edit-race");
      if (!opened.editor) return opened.exitCode;
      RaceEditor& e = *opened.editor;
      Document& doc = *opened.doc;
      auto refuse = [](const std::string& why) {
        std::cerr << "q3save edit-race: " << why << "; nothing written\n";
        return kExitFailure;
      };
      // The stock race is changed before any pick, because SetPicked judges availability against
      // the stock race in effect.
      if (o->race) {
        unsigned s = 0, r = 0;
        // kRaceFormat has already proved that both numbers are present and within 0..255.
        std::sscanf(o->race->c_str(), "%u:%u", &s, &r);
        int item = -1;
        // The loop does not stop at a match, so if several stock races share species and race, the
        // last one is chosen.
        for (std::size_t i = 0; i < e.StockRaces().size(); ++i)
          if (e.StockRaces()[i].species == s && e.StockRaces()[i].race == r) item = int(i);
        if (item < 0) return refuse("no stock race " + *o->race + " in the species table");
        e.ChangeStockRace(item);
      }
      // The clicks in the order given, --pick and --unpick interleaved.
      std::map<const CLI::Option*, std::size_t> used;
      // parse_order lists an option once per value given, in command-line order. used counts how
      // many values of each option have been consumed. For example, "--pick A=1 --unpick B=2
      // --pick C=3" takes picks[0], unpicks[0], then picks[1].
      for (const CLI::Option* option : cmd->parse_order()) {
        if (option != pick && option != unpick) continue;
        const auto& values = option == pick ? o->picks : o->unpicks;
        const std::string& value = values.at(used[option]++);
        const auto eq = value.find('=');
        const std::string groupName = value.substr(0, eq), optionKey = value.substr(eq + 1);
        const auto g = e.FindGroup(groupName);
        if (!g) return refuse("no pick group " + groupName);
        const auto j = e.FindOption(*g, optionKey);
        if (!j) return refuse("pick group " + groupName + " has no option " + optionKey);
        // true picks and false unpicks. A refusal at any point leaves the savegame unwritten,
        // because all changes so far live only in the editor.
        if (!e.SetPicked(*g, *j, option == pick))
          return refuse("option " + optionKey + " is not available to the stock race");
      }
      auto& slot = doc.players.slots[std::size_t(o->player)];
      // The record check comes after the picks, so an invalid pick is reported even for a slot
      // without a record.
      if (!slot.hasRecord) return refuse("the savegame holds no record for player slot " + std::to_string(o->player));
      // ApplyRace reports its own failures through the sink, so none is added here.
      if (!e.ApplyRace(doc.races[opened.record], slot, doc.species, doc.image, ctx.sink, ctx.progress))
        return kExitFailure;
      // The slot's species byte is written into the image after ApplyRace has updated the slot.
      if (!WriteSpeciesByte(doc.image, slot)) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      return Save(ctx, doc, o->target);
    });
  }
}

}  // namespace q3::cli
