// players, designs, techs, export-design, edit-player: the player records, their ship designs
// and the technology catalogue.
#include <iomanip>
#include <optional>
#include <sstream>

#include "app/json_players.h"
#include "cli/cli.h"
#include "players/player_editor.h"
#include "save/ship_design.h"
#include "ships/design_file.h"

namespace q3::cli {

namespace {


// Each total is keyed by the name at the same position in kDesignTotalNames. obsolete becomes true
// for any nonzero byte, and components holds only the count.
nlohmann::json DesignJson(std::size_t index, const ShipDesign& d) {
  nlohmann::json totals;
  for (std::size_t t = 0; t < d.totals.size(); ++t) totals[kDesignTotalNames[t]] = d.totals[t];
  return {{"index", index},
          {"name", JsonText(d.name)},
          {"hull", d.hullKey},
          {"hull_option", d.hullOptionKey},
          {"armor_class", d.armorClassKey},
          {"armor_thickness", d.armorThicknessKey},
          {"role", d.role},
          {"obsolete", d.obsolete != 0},
          {"components", d.components.size()},
          {"totals", totals}};
}

// The attribute's operator character is stored as a one-character string.
nlohmann::json TechJson(std::size_t index, const TechRecord& t) {
  nlohmann::json attributes = nlohmann::json::array();
  for (const auto& a : t.attributes)
    attributes.push_back({{"name", a.name}, {"value", a.value}, {"operator", std::string(1, a.op)}});
  return {{"index", index},
          {"key", t.key},
          {"category", t.category},
          {"first_tag", t.firstTag},
          {"display_name", JsonText(t.displayName)},
          {"stored_name", JsonText(t.storedName)},
          {"attributes", attributes}};
}

}  // namespace

// Slots 0..N: New Zeraths, the header's players and the Guardian.
bool CheckSlot(const Document& doc, int slot, std::string_view command) {
  // The valid range comes from the size of the slots vector: 0 to size - 1.
  return CheckIndex(command, "--player", slot, doc.players.slots.size(), "player slot");
}

// The slot is checked first, so the designs lookup below is in range. The trailing ':' makes the
// message read, for example, "no design of player slot 2: 7".
bool CheckDesign(const Document& doc, int slot, int design, std::string_view command) {
  if (!CheckSlot(doc, slot, command)) return false;
  return CheckIndex(command, "--design", design, doc.players.slots[std::size_t(slot)].designs.size(),
                    "design of player slot " + std::to_string(slot) + ":");
}

void AddPlayerCommands(CLI::App& app, Context& ctx) {
  AddShowCommand(app, ctx, "players", "List the player slots with their record fields",
                 [](const Document& doc, bool json) {
                   // The rows are built as JSON first, and the text table is filled from that same
                   // JSON, so both outputs show the same values.
                   nlohmann::json j = nlohmann::json::array();
                   for (std::size_t i = 0; i < doc.players.slots.size(); ++i) j.push_back(PlayerJson(doc, i));
                   if (json) {
                     PrintJson(j);
                     return 0;
                   }
                   // This test comes after the --json branch, so an empty savegame prints [] with
                   // exit 0 in JSON mode.
                   if (j.empty()) return NothingFound("players", "the savegame has no player slots");
                   TextTable table({"SLOT", "NAME", "RACE NAME", "KEY", "ID", "COLOUR", "FLAG", "SPECIES", "RACE OWNER",
                                    "RECORD AT", "LENGTH", "DESIGNS"});
                   for (const auto& p : j)
                     table.Row({p["slot"].dump(), p["name"].get<std::string>(), p["race_name"].get<std::string>(),
                                p["key"].get<std::string>(), p["id"].dump(), p["colour"].dump(), p["flag"].dump(),
                                p["species"].dump(), p["race_owner_id"].dump(), p["record_start"].dump(),
                                p["record_length"].dump(), p["designs"].dump()});
                   table.Print(std::cout);
                   return 0;
                 });
  {
    // Options lives in a shared_ptr because CLI11 binds to its fields while the run callback,
    // which copies the pointer, outlives this block.
    auto* cmd = app.add_subcommand("designs", "List a player's ship designs");
    struct Options {
      std::string game;
      int player = 0;
      bool json = false;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    AddIndex(*cmd, o->player, "--player", "Player slot (0 New Zeraths .. the Guardian)")->required();
    cmd->add_flag("--json", o->json, "Machine-readable output");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckSlot(*doc, o->player, "designs")) return kExitUsage;
      // A slot with no designs is reported and exits 0, like any other empty listing.
      if (doc->players.slots[std::size_t(o->player)].designs.empty())
        return NothingFound("designs", "player slot " + std::to_string(o->player) + " has no ship designs");
      nlohmann::json j = nlohmann::json::array();
      const auto& designs = doc->players.slots[std::size_t(o->player)].designs;
      for (std::size_t i = 0; i < designs.size(); ++i) {
        // Each design is read from the savegame image. One unreadable design aborts the whole
        // listing before anything is printed.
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
      std::vector<std::string> headings{"DESIGN",          "NAME", "HULL",     "HULL OPTION", "ARMOR CLASS",
                                        "ARMOR THICKNESS", "ROLE", "OBSOLETE", "COMPONENTS"};
      // The totals headings are appended in the same order that each row appends its totals.
      for (const auto* name : kDesignTotalNames) headings.push_back(name);
      TextTable table(std::move(headings));
      for (const auto& d : j) {
        std::vector<std::string> row{d["index"].dump(),
                                     d["name"].get<std::string>(),
                                     d["hull"].get<std::string>(),
                                     d["hull_option"].get<std::string>(),
                                     d["armor_class"].get<std::string>(),
                                     d["armor_thickness"].get<std::string>(),
                                     d["role"].dump(),
                                     d["obsolete"].get<bool>() ? "yes" : "no",
                                     d["components"].dump()};
        for (const auto* name : kDesignTotalNames) row.push_back(d["totals"][name].dump());
        table.Row(std::move(row));
      }
      table.Print(std::cout);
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
      const auto& records = doc->techs.Records();
      // The category must match exactly, including case. The index is the record's position in the
      // full catalogue, not in the filtered list.
      for (std::size_t i = 0; i < records.size(); ++i)
        if (!o->category || records[i].category == *o->category) j.push_back(TechJson(i, records[i]));
      // In JSON mode the array is printed even when empty, and the "nothing found" note then goes
      // to stderr. The return just below ends JSON mode when the array is not empty.
      if (o->json) PrintJson(j);
      if (j.empty())
        return NothingFound("techs", o->category ? "no technologies in category " + *o->category
                                                 : std::string("the savegame holds no technologies"));
      if (o->json) return 0;
      TextTable table({"TECH", "KEY", "CATEGORY", "FIRST TAG", "NAME", "STORED NAME", "ATTRIBUTES"});
      for (const auto& t : j) {
        std::string attributes;
        for (const auto& a : t["attributes"]) {
          std::ostringstream one;
          // Written as name, '=', value, then the operator; for example, "speed=2+".
          one << a["name"].get<std::string>() << '=' << a["value"].get<double>() << a["operator"].get<std::string>();
          attributes += (attributes.empty() ? "" : " ") + one.str();
        }
        table.Row({t["index"].dump(), t["key"].get<std::string>(), t["category"].get<std::string>(),
                   t["first_tag"].get<std::string>(), t["display_name"].get<std::string>(),
                   t["stored_name"].get<std::string>(), attributes});
      }
      table.Print(std::cout);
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
    AddIndex(*cmd, o->player, "--player", "Player slot (0 New Zeraths .. the Guardian)")->required();
    AddIndex(*cmd, o->design, "--design", "Design of the player, from 0, as `designs` lists them")->required();
    cmd->add_option("-o,--output", o->output, "The design file to write, - for standard output")
        ->required()
        ->type_name("FILE.SHP");
    OnRun(*cmd, ctx, [&ctx, o] {
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckDesign(*doc, o->player, o->design, "export-design")) return kExitUsage;
      // The design location is taken only after CheckDesign has bounded both indices.
      const auto& location = doc->players.slots[std::size_t(o->player)].designs[std::size_t(o->design)];
      // The target is checked before anything is built or written.
      if (!CheckExportTarget(ctx, o->game, o->output)) return kExitUsage;
      // For "-", the design file is built in memory and passed to WriteExport. Otherwise
      // ExportDesign writes the file itself, and sink.subject makes its reports name the output
      // file.
      if (o->output == "-") {
        const auto bytes = DesignFileBytes(doc->image, location);
        if (!bytes) {
          ctx.sink.Report(kCorruptSaveFile);
          return kExitFailure;
        }
        return WriteExport(ctx, o->game, o->output, {reinterpret_cast<const char*>(bytes->data()), bytes->size()});
      }
      ctx.sink.subject = o->output;
      return ExportDesign(doc->image, location, o->output, doc->path, ctx.sink) ? 0 : kExitFailure;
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
    // With the "SLOT" positional, the slot can be given as a bare argument or with --player.
    AddIndex(*cmd, o->slot, "--player", "Player slot (0 New Zeraths .. the Guardian)", "SLOT")->required();
    AddWriteOptions(*cmd, o->target);
    cmd->add_option("--name", o->name, "New player name, UTF-8 (at most 254 characters are kept)")->type_name("TEXT");
    cmd->add_option("--colour", o->colour, "Colour, the index into the player editor's colour list (0..31)")
        ->check(WholeNumber(0, kLastColour))
        ->type_name("N");
    cmd->add_option("--flag", o->flag, "Flag, the index into the player editor's flag list (0..37)")
        ->check(WholeNumber(0, kLastFlag))
        ->type_name("N");
    OnRun(*cmd, ctx, [&ctx, o] {
      // Write options are checked before the savegame is opened, so a bad target fails without
      // reading anything.
      if (!CheckWriteTarget(o->target, "edit-player")) return kExitUsage;
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      if (!CheckSlot(*doc, o->slot, "edit-player")) return kExitUsage;
      auto& slot = doc->players.slots[std::size_t(o->slot)];
      // Only slots with a record in the savegame can be written back.
      if (!slot.hasRecord) {
        std::cerr << "q3save edit-player: the savegame holds no record for player slot " << o->slot << '\n';
        return kExitUsage;
      }
      if (o->name) {
        auto name = GameName(*o->name, kMaxPlayerName, "edit-player", "--name");
        if (!name) return kExitUsage;
        slot.name = std::move(*name);
      }
      // The validators have already bounded both values to 0..kLastColour and 0..kLastFlag before
      // these narrowing casts.
      if (o->colour) slot.colour = std::uint16_t(*o->colour);
      if (o->flag) slot.flag = std::uint8_t(*o->flag);
      // The slot's fields go into the in-memory image at the players section. Nothing reaches disk
      // until Save below.
      if (!WritePlayerToRecord(doc->image, *doc->players.sectionOffset, slot)) {
        ctx.sink.Report(kCorruptSaveFile);
        return kExitFailure;
      }
      return Save(ctx, *doc, o->target);
    });
  }
}

}  // namespace q3::cli
