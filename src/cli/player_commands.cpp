// players, designs, techs, export-design, edit-player: the player records, their ship designs
// and the technology catalogue.
#include <iomanip>
#include <optional>

#include "cli/cli.h"
#include "save/ship_design.h"
#include "ships/design_file.h"

namespace q3::cli {

namespace {

// Player editor lists: 32 colours, flags 0..37.
constexpr int kLastColour = 31;
constexpr int kLastFlag = 37;

nlohmann::json PlayerJson(const Document& doc, std::size_t i) {
  const auto& p = doc.players.slots[i];
  return {{"slot", i},
          {"name", p.name},
          {"race_name", p.raceName},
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

nlohmann::json DesignJson(std::size_t index, const ShipDesign& d) {
  nlohmann::json totals;
  for (std::size_t t = 0; t < d.totals.size(); ++t) totals[kDesignTotalNames[t]] = d.totals[t];
  return {{"index", index},
          {"name", d.name},
          {"hull", d.hullKey},
          {"hull_option", d.hullOptionKey},
          {"armor_class", d.armorClassKey},
          {"armor_thickness", d.armorThicknessKey},
          {"role", d.role},
          {"obsolete", d.obsolete != 0},
          {"components", d.components.size()},
          {"totals", totals}};
}

nlohmann::json TechJson(std::size_t index, const TechRecord& t) {
  nlohmann::json attributes = nlohmann::json::array();
  for (const auto& a : t.attributes)
    attributes.push_back({{"name", a.name}, {"value", a.value}, {"operator", std::string(1, a.op)}});
  return {{"index", index},
          {"key", t.key},
          {"category", t.category},
          {"first_tag", t.firstTag},
          {"display_name", t.displayName},
          {"stored_name", t.storedName},
          {"attributes", attributes}};
}

}  // namespace

bool CheckSlot(const Document& doc, int slot, std::string_view command) {
  if (slot >= 0 && slot <= doc.PlayerCount()) return true;
  std::cerr << "q3save " << command << ": no player slot " << slot << " (slots 0.." << doc.PlayerCount() << ")\n";
  return false;
}

bool CheckDesign(const Document& doc, int slot, int design, std::string_view command) {
  if (!CheckSlot(doc, slot, command)) return false;
  const auto count = doc.players.slots[std::size_t(slot)].designs.size();
  if (design >= 0 && std::size_t(design) < count) return true;
  std::cerr << "q3save " << command << ": player slot " << slot << " has no design " << design << " (" << count
            << " designs)\n";
  return false;
}

void AddPlayerCommands(CLI::App& app, Context& ctx) {
  {
    auto* cmd = app.add_subcommand("players", "List the player slots with their record fields");
    struct Options {
      std::string game;
      bool json = false;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_flag("--json", o->json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      nlohmann::json j = nlohmann::json::array();
      for (std::size_t i = 0; i < doc->players.slots.size(); ++i) j.push_back(PlayerJson(*doc, i));
      if (o->json) {
        PrintJson(j);
        return 0;
      }
      for (const auto& p : j) {
        std::cout << p["slot"] << "  " << p["name"].get<std::string>() << "  [" << p["race_name"].get<std::string>()
                  << "]  key " << p["key"].get<std::string>() << "  id " << p["id"] << "  colour " << p["colour"]
                  << "  flag " << p["flag"] << "  species " << p["species"] << "  race owner " << p["race_owner_id"]
                  << "  record " << p["record_start"] << " +" << p["record_length"] << "  designs " << p["designs"]
                  << '\n';
      }
      return 0;
    });
  }
  {
    auto* cmd = app.add_subcommand("designs", "List a player's ship designs");
    struct Options {
      std::string game;
      int player = 0;
      bool json = false;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_flag("--json", o->json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckSlot(*doc, o->player, "designs")) return kExitUsage;
      nlohmann::json j = nlohmann::json::array();
      const auto& designs = doc->players.slots[std::size_t(o->player)].designs;
      for (std::size_t i = 0; i < designs.size(); ++i) {
        auto read = ReadDesignAt(doc->image, designs[i]);
        if (!read) {
          ctx.sink.Report(kCorruptSaveFile);
          return kExitFailure;
        }
        j.push_back(DesignJson(i, read->design));
      }
      if (o->json) {
        PrintJson(j);
        return 0;
      }
      for (const auto& d : j) {
        std::cout << d["index"] << "  " << d["name"].get<std::string>() << "  hull " << d["hull"].get<std::string>()
                  << " / " << d["hull_option"].get<std::string>() << "  armor " << d["armor_class"].get<std::string>()
                  << " / " << d["armor_thickness"].get<std::string>() << "  role " << d["role"]
                  << (d["obsolete"].get<bool>() ? "  obsolete" : "") << "  components " << d["components"] << '\n';
        std::cout << "    ";
        for (const auto* name : kDesignTotalNames) std::cout << ' ' << name << ' ' << d["totals"][name].get<double>();
        std::cout << '\n';
      }
      return 0;
    });
  }
  {
    auto* cmd = app.add_subcommand("techs", "List the technology catalogue");
    struct Options {
      std::string game;
      std::optional<std::string> category;
      bool json = false;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--category", o->category, "Only this category (exact key)")->type_name("KEY");
    cmd->add_flag("--json", o->json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      nlohmann::json j = nlohmann::json::array();
      const auto& records = doc->techs.records;
      for (std::size_t i = 0; i < records.size(); ++i)
        if (!o->category || records[i].category == *o->category) j.push_back(TechJson(i, records[i]));
      if (o->json) {
        PrintJson(j);
        return 0;
      }
      for (const auto& t : j) {
        std::cout << t["index"] << "  " << t["key"].get<std::string>() << "  " << t["category"].get<std::string>()
                  << "  " << t["first_tag"].get<std::string>() << "  " << t["display_name"].get<std::string>() << "  ("
                  << t["stored_name"].get<std::string>() << ")";
        for (const auto& a : t["attributes"])
          std::cout << "  " << a["name"].get<std::string>() << '=' << a["value"].get<double>()
                    << a["operator"].get<std::string>();
        std::cout << '\n';
      }
      return 0;
    });
  }
  {
    auto* cmd = app.add_subcommand("export-design", "Write a ship design file (*.SHP)");
    struct Options {
      std::string game, output;
      int player = 0, design = 0;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("--player", o->player, "Player slot")->required()->type_name("SLOT");
    cmd->add_option("--design", o->design, "Design index")->required()->type_name("I");
    cmd->add_option("-o,--output", o->output, "The design file to write")->required()->type_name("FILE.SHP");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckDesign(*doc, o->player, o->design, "export-design")) return kExitUsage;
      const auto& location = doc->players.slots[std::size_t(o->player)].designs[std::size_t(o->design)];
      return ExportDesign(doc->image, location, o->output, ctx.sink) ? 0 : kExitFailure;
    });
  }
  {
    auto* cmd = app.add_subcommand("edit-player", "Change a player's name, colour or flag and save");
    struct Options {
      std::string game;
      int slot = 0;
      WriteTarget target;
      std::optional<std::string> name;
      std::optional<int> colour, flag;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    cmd->add_option("SLOT", o->slot, "Player slot")->required();
    AddWriteOptions(*cmd, o->target);
    cmd->add_option("--name", o->name, "New player name (at most 254 characters are kept)");
    cmd->add_option("--colour", o->colour, "Colour index")->check(CLI::Range(0, kLastColour));
    cmd->add_option("--flag", o->flag, "Flag index")->check(CLI::Range(0, kLastFlag));
    OnRun(*cmd, ctx, [&ctx, o] {
      if (!CheckWriteTarget(o->target, "edit-player")) return kExitUsage;
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckSlot(*doc, o->slot, "edit-player")) return kExitUsage;
      auto& slot = doc->players.slots[std::size_t(o->slot)];
      if (!slot.hasRecord) {
        std::cerr << "q3save edit-player: the savegame holds no record for player slot " << o->slot << '\n';
        return kExitUsage;
      }
      if (o->name) slot.name = o->name->substr(0, kMaxPlayerName);
      if (o->colour) slot.colour = std::uint16_t(*o->colour);
      if (o->flag) slot.flag = std::uint8_t(*o->flag);
      if (!WritePlayerToRecord(doc->image, *doc->players.sectionOffset, slot)) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      return Save(ctx, *doc, o->target);
    });
  }
}

}  // namespace q3::cli
