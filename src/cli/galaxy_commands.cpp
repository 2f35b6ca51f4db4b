// systems, planets, explore, toggle-explored, flatten, remove-wormholes, recompute-lanes, map,
// edit-system, add-lane, delete-lane, toggle-lane, edit-lane, edit-planet, edit-region (--all),
// target-climate, replace-populations, export-coordinates, habitability: the galaxy dialogs'
// operations on the command line. Editing commands end with WriteSystems, as the galaxy
// dialog's OK does, and then save.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/json_galaxy.h"
#include "cli/cli.h"
#include "galaxy/galaxy_edit.h"
#include "galaxy/habitability.h"
#include "galaxy/map_scene.h"
#include "galaxy/map_svg.h"
#include "galaxy/planet_edit.h"
#include "galaxy/planet_editor.h"
#include "save/galaxy.h"

namespace q3::cli {

namespace {

// An open savegame with its galaxy read, as the galaxy dialog has it.
struct OpenGalaxy {
  // Held by pointer, so returning OpenGalaxy by value moves the pointers and the Document stays at
  // the same address for the GalaxyState built from its image.
  std::unique_ptr<Document> doc;
  // Declared after doc, so it is destroyed before the Document it was built from.
  std::unique_ptr<GalaxyState> galaxy;
};

// Null when the savegame cannot be opened or its galaxy cannot be read; both failures go through
// the context's sink.
std::optional<OpenGalaxy> OpenWithGalaxy(Context& ctx, const std::string& path) {
  OpenGalaxy g;
  g.doc = Open(ctx, path);
  if (!g.doc) return std::nullopt;
  g.galaxy = std::make_unique<GalaxyState>(g.doc->image);
  if (!g.galaxy->Read(ctx.sink, ctx.progress)) return std::nullopt;
  return g;
}

// The player number of a slot of the galaxy dialog's player list (the first N slots).
std::optional<std::uint8_t> PlayerNumber(const Document& doc, int slot, std::string_view command, bool forExplore,
                                         std::string_view option = "--player") {
  // The Guardian (slot N, player number 0x20) is not in the galaxy dialog's list; its number
  // lies past the 32 explored bytes of a system, so exploring for it is refused with that reason.
  const auto& slots = doc.players.slots;
  // This test comes before the range check, against the slot list itself, so exploring for a slot
  // whose player number is kGalaxyPlayers or higher gets its own message instead of a range error.
  if (forExplore && slot >= 0 && std::size_t(slot) < slots.size() && slots[std::size_t(slot)].id >= kGalaxyPlayers) {
    const auto& p = slots[std::size_t(slot)];
    std::cerr << "q3save " << command << ": " << option << ' ' << slot << ": " << Printable(p.name)
              << " (player number " << int(p.id) << ") has no exploration data; only player numbers 0.."
              << kGalaxyPlayers - 1 << " explore\n";
    return std::nullopt;
  }
  // A negative player count is clamped to 0 before the size_t cast, so it cannot wrap to a huge
  // bound; with count 0 every slot is refused.
  if (!CheckIndex(command, option, slot, std::size_t(std::max(doc.PlayerCount(), 0)), "player slot"))
    return std::nullopt;
  return slots[std::size_t(slot)].id;
}

// The option name defaults to --system; callers checking a second system pass their own (e.g.
// "--to") so the message names the option the user typed.
bool CheckSystem(const GalaxyState& g, int s, std::string_view command, std::string_view option = "--system") {
  return CheckIndex(command, option, s, g.systems.size(), "system");
}

// The system is checked first because the planet bound is read from that system; the message names
// it, e.g. "planet in system 4:".
bool CheckPlanet(const GalaxyState& g, int s, int j, std::string_view command) {
  if (!CheckSystem(g, s, command)) return false;
  return CheckIndex(command, "--planet", j, g.systems[std::size_t(s)].planets.size(),
                    "planet in system " + std::to_string(s) + ":");
}

constexpr const char* kSlotHelp = "Player slot, from 0, as the galaxy dialog's player list counts";

// Commit of the galaxy dialog, then Save.
int Finish(Context& ctx, OpenGalaxy& g, const WriteTarget& target) {
  // The galaxy's systems are written back into the image before saving; if that fails nothing is
  // saved and the exit code is 1.
  if (!g.galaxy->WriteSystems(ctx.sink)) return kExitFailure;
  return Save(ctx, *g.doc, target);
}

// printf formatting of one number, e.g. Format("%.4f", 1.5) gives "1.5000".
std::string Format(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The editing commands share GAME, the write target and a body that edits an open galaxy.
CLI::App* EditCommand(CLI::App& app, const std::string& name, const std::string& help, std::string& game,
                      WriteTarget& target) {
  // Registers GAME and -o / --in-place; each caller adds its own options to the returned command.
  auto* cmd = app.add_subcommand(name, help);
  cmd->add_option("GAME", game, "Savegame")->required();
  AddWriteOptions(*cmd, target);
  return cmd;
}

void AddSystemsCommand(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand("systems", "List the star systems");
  struct Options {
    std::string game;
    int player = 1;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  // Default slot 1; a slot is accepted only below the document's player count.
  AddIndex(*cmd, o->player, "--player", "Player slot whose explored state is shown (default 1)");
  cmd->add_flag("--json", o->json, "Machine-readable output");
  OnRun(*cmd, ctx, [&ctx, o] {
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    // forExplore false: the Guardian check is skipped, and only the slot's range against the
    // player count is checked.
    const auto player = PlayerNumber(*g->doc, o->player, "systems", false);
    if (!player) return kExitUsage;
    nlohmann::json list = nlohmann::json::array();
    TextTable table({"SYSTEM", "NAME", "KIND", "X", "Y", "Z", "EXPLORED", "PLANETS", "LANES (SYSTEM:TYPE)"});
    for (std::size_t i = 0; i < g->galaxy->systems.size(); ++i) {
      const auto& s = g->galaxy->systems[i];
      auto system = SystemJson(*g->galaxy, int(i));
      // A system counts as explored for this player when its stored value is below kNotExplored.
      const bool explored = s.Explored(*player) < kNotExplored;
      // JSON output keeps SystemJson's object with two fields added and skips building the table
      // row.
      if (o->json) {
        system["explored"] = explored;
        system["planets"] = s.planets.size();
        list.push_back(std::move(system));
        continue;
      }
      // The lane column is built from the same JSON: lanes to systems 3 and 7 give "3:T 7:T",
      // where T stands for each lane's "type" string.
      const auto& lanes = system["lanes"];
      std::string laneText;
      for (const auto& l : lanes)
        laneText +=
            (laneText.empty() ? "" : " ") + std::to_string(l["system"].get<int>()) + ':' + l["type"].get<std::string>();
      table.Row({std::to_string(i), Printable(s.name), std::string(1, char(s.kind)), Format("%.4f", s.x),
                 Format("%.4f", s.y), Format("%.4f", s.z), explored ? "yes" : "no", std::to_string(s.planets.size()),
                 laneText});
    }
    // JSON is printed even for an empty galaxy (an empty array), and NothingFound then adds its
    // note on standard error with exit 0.
    if (o->json) PrintJson(list);
    if (g->galaxy->systems.empty()) return NothingFound("systems", "the galaxy has no systems");
    if (!o->json) table.Print(std::cout);
    return 0;
  });
}

void AddPlanetsCommand(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand("planets", "List the planets of a system with their regions");
  struct Options {
    std::string game;
    int system = 0;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  AddIndex(*cmd, o->system, "--system", "System number, from 0, as `systems` lists them")->required();
  cmd->add_flag("--json", o->json, "Machine-readable output");
  OnRun(*cmd, ctx, [&ctx, o] {
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    if (!CheckSystem(*g->galaxy, o->system, "planets")) return kExitUsage;
    const auto& s = g->galaxy->systems[std::size_t(o->system)];
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t j = 0; j < s.planets.size(); ++j) {
      // Each planet is read from its offset in the image; one failed read ends the command with 1
      // before anything is printed.
      const auto p = g->galaxy->ReadPlanet(s.planets[j].offset, ctx.sink);
      if (!p) return kExitFailure;
      list.push_back(PlanetJson(*g->doc, s, j, *p, s.name));
    }
    if (o->json) PrintJson(list);
    // With --json the array has already been printed, so an empty system gives "[]" plus the note;
    // the text form prints only the note.
    if (list.empty()) return NothingFound("planets", "system " + std::to_string(o->system) + " has no planets");
    if (o->json) return 0;
    // A region with no owner shows "-"; otherwise the owner's number, then the name from the JSON.
    const auto ownerText = [](const nlohmann::json& j) {
      return j["owner"].is_null() ? std::string("-") : j["owner"].dump() + " " + j["owner_name"].get<std::string>();
    };
    // Each TERRAFORMED column follows its natural value: natural temperature then terraformed
    // temperature, natural atmosphere then terraformed atmosphere.
    TextTable planets({"PLANET", "ROW", "NAME", "OWNER", "GRAVITY", "BIODIVERSITY", "MINERALS", "TEMPERATURE",
                       "TERRAFORMED", "ATMOSPHERE", "TERRAFORMED"});
    TextTable regions(
        {"PLANET", "REGION", "OWNER", "POPULATION", "SPECIES", "RACE CODE", "TERRAIN", "BASE ECOSYSTEM", "ECOSYSTEM"});
    for (const auto& p : list) {
      // An empty owner column in the planet's JSON is shown as "-".
      planets.Row({p["number"].dump(), p["row"].get<std::string>(), p["name"].get<std::string>(),
                   p["owner_column"].get<std::string>().empty() ? "-" : p["owner_column"].get<std::string>(),
                   p["gravity"].dump(), p["biodiversity"].dump(), p["minerals"].dump(), p["natural_temperature"].dump(),
                   Format("%.4f", p["temperature"].get<double>()), p["natural_atmosphere"].dump(),
                   Format("%.4f", p["atmosphere"].get<double>())});
      // Region numbers restart at 0 for each planet, as edit-region's --region counts them.
      int k = 0;
      for (const auto& r : p["regions"])
        regions.Row({p["number"].dump(), std::to_string(k++), ownerText(r),
                     Format("%.4f", r["population"].get<double>()), r["species"].dump(), r["race_code"].dump(),
                     r["terrain"].dump(), r["base_ecosystem"].dump(), r["ecosystem"].dump()});
    }
    planets.Print(std::cout);
    std::cout << "\nRegions:\n";
    regions.Print(std::cout);
    return 0;
  });
}

void AddExploreCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int player = 0;
    bool systems = false, starlanes = false;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "explore", "Explore all systems and/or starlanes for a player", o->game, o->target);
  // --player is required here, and exploring refuses the Guardian's slot.
  AddIndex(*cmd, o->player, "--player", kSlotHelp)->required();
  cmd->add_flag("--systems", o->systems, "Explore All Systems (the default)");
  cmd->add_flag("--starlanes", o->starlanes, "Explore All Starlanes");
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "explore")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    const auto player = PlayerNumber(*g->doc, o->player, "explore", true);
    if (!player) return kExitUsage;
    // Systems are explored with --systems, or when neither flag is given; --starlanes alone
    // explores only the lanes, and both flags do both.
    if (o->systems || !o->starlanes) {
      // A failed system exploration ends with 1 before the lanes are touched or anything is saved.
      if (!ExploreAllSystems(*g->galaxy, *player, ctx.sink, ctx.progress).ok) return kExitFailure;
    }
    if (o->starlanes) ExploreAllStarlanes(*g->galaxy, *player);
    return Finish(ctx, *g, o->target);
  });
}

void AddToggleExploredCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int player = 0, system = 0;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "toggle-explored", "Flip a system's explored state for a player", o->game, o->target);
  AddIndex(*cmd, o->player, "--player", kSlotHelp)->required();
  AddIndex(*cmd, o->system, "--system", "System number, from 0, as `systems` lists them")->required();
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "toggle-explored")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    const auto player = PlayerNumber(*g->doc, o->player, "toggle-explored", true);
    if (!player) return kExitUsage;
    if (!CheckSystem(*g->galaxy, o->system, "toggle-explored")) return kExitUsage;
    // Only systems of kind 'S' have an explored state to flip; other kinds end with 1, nothing
    // written.
    if (g->galaxy->systems[std::size_t(o->system)].kind != 'S') {
      std::cerr << "q3save toggle-explored: only star systems of kind 'S' can be explored\n";
      return kExitFailure;
    }
    if (!ToggleExplored(*g->galaxy, o->system, *player, ctx.sink)) return kExitFailure;
    return Finish(ctx, *g, o->target);
  });
}

// flatten, remove-wormholes, recompute-lanes: one whole-galaxy operation each.
void AddBulkCommands(CLI::App& app, Context& ctx) {
  // Describes one whole-galaxy command: its name, its help text and the operation run on the read
  // galaxy.
  struct BulkCommand {
    const char* name;
    const char* help;
    void (*run)(GalaxyState&);
  };
  // RecomputeLaneLengths is wrapped in a lambda without captures, which converts to the plain
  // function pointer the struct holds.
  for (const BulkCommand& bulk :
       {BulkCommand{"flatten", "Flatten Galaxy: every z to 0, lane lengths recomputed", FlattenGalaxy},
        BulkCommand{"remove-wormholes", "Remove Wormholes from every lane list", RemoveWormholes},
        BulkCommand{"recompute-lanes", "Recompute Lane Lengths: every lane's length from the coordinates, z kept",
                    [](GalaxyState& g) { RecomputeLaneLengths(g); }}}) {
    struct Options {
      std::string game;
      WriteTarget target;
    };
    // Each pass of the loop makes its own Options, so the three commands never share their parsed
    // GAME or write target.
    auto o = std::make_shared<Options>();
    auto* cmd = EditCommand(app, bulk.name, bulk.help, o->game, o->target);
    // bulk is captured by value because the braced list the loop walks over is gone by the time
    // the callback runs after parsing.
    OnRun(*cmd, ctx, [&ctx, o, bulk] {
      if (!CheckWriteTarget(o->target, bulk.name)) return kExitUsage;
      auto g = OpenWithGalaxy(ctx, o->game);
      if (!g) return kExitFailure;
      bulk.run(*g->galaxy);
      return Finish(ctx, *g, o->target);
    });
  }
}

void AddMapCommand(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand("map", "Write the galaxy map as an SVG picture");
  struct Options {
    std::string game;
    std::string output;
    int player = 0;
    bool names = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  // The option is kept so the callback can ask whether --player was given at all, since its
  // default of 0 is itself a valid slot.
  const CLI::Option* playerOption = AddIndex(
      *cmd, o->player, "--player",
      "Player slot whose unexplored systems are dimmed, as the galaxy dialog's player list counts (default: none)");
  cmd->add_flag("--names", o->names, "Write the systems' names beside them");
  cmd->add_option("-o,--output", o->output, "SVG file to write, - for standard output")->required();
  OnRun(*cmd, ctx, [&ctx, o, playerOption] {
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    std::optional<std::uint8_t> player;
    // Without --player the player stays empty and no system is dimmed; a given slot that is out of
    // range ends with exit 2.
    if (playerOption->count() && !(player = PlayerNumber(*g->doc, o->player, "map", false))) return kExitUsage;
    // The owners' colours from the game's colour table when it is there, else the defaults.
    RecordingSink quiet;
    // Loaded through a RecordingSink, so a missing colour table reports nothing on standard error
    // and the default colours stay.
    SharedPlayerColours().Load(Config(ctx).Slot(kPlayerColorsSlot), quiet);
    const auto& galaxy = *g->galaxy;
    const MapScene scene =
        BuildMapScene(galaxy, g->doc->players.slots, player, [&galaxy](int s) { return ReadSystemOwners(galaxy, s); });
    // An output naming the savegame itself is refused with exit 2; "-" writes the SVG to standard
    // output.
    return WriteExport(ctx, o->game, o->output, MapSvg(scene, {.names = o->names}));
  });
}

void AddEditSystemCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int system = 0;
    // Unset options stay empty and leave the system's value as it is; the coordinates stay text so
    // they can be typed into the boxes as given.
    std::optional<std::string> name, x, y, z;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "edit-system", "Rename or move a system", o->game, o->target);
  // "S" lets the system number also be given as a positional argument after GAME, though never
  // together with --system.
  AddIndex(*cmd, o->system, "--system", "System number, from 0, as `systems` lists them", "S")->required();
  cmd->add_option("--name", o->name, "New name, UTF-8")->type_name("TEXT");
  // Adds --x, --y and --z; option + 2 skips the two dashes, so the help reads "x coordinate, ...".
  for (auto [option, value] : {std::pair{"--x", &o->x}, {"--y", &o->y}, {"--z", &o->z}})
    cmd->add_option(option, *value,
                    std::string(option + 2) + " coordinate, in the galaxy map's units as the dialog shows them")
        ->check(RealNumber())
        ->type_name("NUMBER");
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "edit-system")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    if (!CheckSystem(*g->galaxy, o->system, "edit-system")) return kExitUsage;
    auto& s = g->galaxy->systems[std::size_t(o->system)];
    std::optional<GameText> name;
    // npos sets no length limit on the name; only characters the savegame cannot hold are refused.
    if (o->name && !(name = GameName(*o->name, std::string::npos, "edit-system", "--name"))) return kExitUsage;
    // Every given coordinate is checked before anything changes, so one out-of-range value ends
    // with exit 2 and the system untouched.
    for (const auto* value : {&o->x, &o->y, &o->z}) {
      if (*value && !CoordinateHeld(**value)) {
        std::cerr << "q3save edit-system: " << kCoordinateRange << '\n';
        return kExitUsage;
      }
    }
    // The boxes as the dialog shows them ("%.4f"), with the given values typed over.
    CommitSystemBoxes(s, name.value_or(s.name), o->x.value_or(Format("%.17g", s.x)),
                      o->y.value_or(Format("%.17g", s.y)), o->z.value_or(Format("%.17g", s.z)));
    return Finish(ctx, *g, o->target);
  });
}

// add-lane and delete-lane.
void AddLaneListCommands(CLI::App& app, Context& ctx) {
  // One pass registers add-lane, the other delete-lane, with the same options and the same checks
  // of both ends.
  for (const bool add : {true, false}) {
    struct Options {
      std::string game;
      WriteTarget target;
      int a = 0, b = 0;
    };
    auto o = std::make_shared<Options>();
    const std::string name = add ? "add-lane" : "delete-lane";
    auto* cmd =
        EditCommand(app, name, add ? "Add a starlane between two systems" : "Delete the lane between two systems",
                    o->game, o->target);
    // The origin may be given as --system or positionally as A, the other end as --to or as B.
    AddIndex(*cmd, o->a, "--system", "System number of the origin, as `systems` lists them", "A")->required();
    AddIndex(*cmd, o->b, "--to", "System number of the other end", "B")->required();
    OnRun(*cmd, ctx, [&ctx, o, add, name] {
      if (!CheckWriteTarget(o->target, name)) return kExitUsage;
      auto g = OpenWithGalaxy(ctx, o->game);
      if (!g) return kExitFailure;
      // The second end is checked under "--to", so its range error names the option.
      if (!CheckSystem(*g->galaxy, o->a, name) || !CheckSystem(*g->galaxy, o->b, name, "--to")) return kExitUsage;
      if (add) {
        // Only adding refuses a lane from a system to itself; deleting such a pair just finds no
        // lane.
        if (o->a == o->b) {
          std::cerr << "q3save add-lane: a lane needs two different systems\n";
          return kExitUsage;
        }
        // An old end of -1 makes EditStarlane add a lane; any result but Ok ends with 1.
        if (EditStarlane(*g->galaxy, o->a, -1, o->b, ctx.sink) != LaneEditResult::Ok) return kExitFailure;
      } else if (!DeleteLane(*g->galaxy, o->a, o->b)) {
        std::cerr << "q3save delete-lane: no lane between " << o->a << " and " << o->b << '\n';
        return kExitFailure;
      }
      return Finish(ctx, *g, o->target);
    });
  }
}

void AddEditPlanetCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int system = 0, planet = 0;
    std::optional<std::string> name, temperature, atmosphere, terraformedTemperature, terraformedAtmosphere;
    std::optional<int> gravity, biodiversity, minerals;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "edit-planet", "Change a planet as the planet editor does", o->game, o->target);
  AddIndex(*cmd, o->system, "--system", "System number, from 0, as `systems` lists them")->required();
  AddIndex(*cmd, o->planet, "--planet", "Planet of the system, from 0, as `planets` lists them")->required();
  cmd->add_option("--name", o->name, "Planet name, UTF-8")->type_name("TEXT");
  cmd->add_option("--gravity", o->gravity, "Gravity, the index into the planet editor's gravity list (0..255)")
      ->check(WholeNumber(0, 255))
      ->type_name("N");
  cmd->add_option("--biodiversity", o->biodiversity, "Biodiversity, the index into its list (0..255)")
      ->check(WholeNumber(0, 255))
      ->type_name("N");
  cmd->add_option("--minerals", o->minerals, "Mineral richness, the index into its list (0..255)")
      ->check(WholeNumber(0, 255))
      ->type_name("N");
  // The natural values are stored as bytes: a value outside 0..255 is refused, not wrapped.
  cmd->add_option("--temperature", o->temperature,
                  "Natural temperature, a whole number as the planet editor shows it (0..255); also sets the "
                  "terraformed one")
      ->check(WholeNumber(0, 255))
      ->type_name("T");
  cmd->add_option("--atmosphere", o->atmosphere,
                  "Natural atmosphere, a whole number as the planet editor shows it (0..255); also sets the "
                  "terraformed one")
      ->check(WholeNumber(0, 255))
      ->type_name("A");
  // A decimal number as text, typed into the terraformed box as given.
  cmd->add_option("--terraformed-temperature", o->terraformedTemperature,
                  "Current temperature in the same units, a decimal number")
      ->check(RealNumber())
      ->type_name("T");
  cmd->add_option("--terraformed-atmosphere", o->terraformedAtmosphere,
                  "Current atmosphere in the same units, a decimal number")
      ->check(RealNumber())
      ->type_name("A");
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "edit-planet")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    if (!CheckPlanet(*g->galaxy, o->system, o->planet, "edit-planet")) return kExitUsage;
    auto& ref = g->galaxy->systems[std::size_t(o->system)].planets[std::size_t(o->planet)];
    auto planet = g->galaxy->ReadPlanet(ref.offset, ctx.sink);
    if (!planet) return kExitFailure;
    // Typed into the editor's boxes in the order the editor mirrors them.
    auto boxes = FillPlanetBoxes(*planet);
    if (o->name) {
      auto name = GameName(*o->name, std::string::npos, "edit-planet", "--name");
      if (!name) return kExitUsage;
      boxes.name = std::move(*name);
    }
    // WholeNumber(0, 255) has already refused anything outside a byte, so the cast keeps the
    // value.
    if (o->gravity) boxes.gravity = std::uint8_t(*o->gravity);
    if (o->biodiversity) boxes.biodiversity = std::uint8_t(*o->biodiversity);
    if (o->minerals) boxes.mineralRichness = std::uint8_t(*o->minerals);
    // Setting the natural value also types its mirror into the terraformed box, as the editor
    // does.
    if (o->temperature) {
      boxes.naturalTemperature = *o->temperature;
      boxes.temperature = TerraformedMirror(*o->temperature);
    }
    if (o->atmosphere) {
      boxes.naturalAtmosphere = *o->atmosphere;
      boxes.atmosphere = TerraformedMirror(*o->atmosphere);
    }
    // Applied after the mirroring, so it wins: --temperature 40 --terraformed-temperature 38.5
    // leaves natural 40 and current 38.5.
    if (o->terraformedTemperature) boxes.temperature = *o->terraformedTemperature;
    if (o->terraformedAtmosphere) boxes.atmosphere = *o->terraformedAtmosphere;
    ApplyPlanetBoxes(*planet, boxes);
    if (!g->galaxy->WritePlanet(*planet, ctx.sink)) return kExitFailure;
    // The system's planet list keeps its own display name; updating it here means Finish's
    // WriteSystems writes the new name too.
    g->galaxy->systems[std::size_t(o->system)].planets[std::size_t(o->planet)].displayName = planet->name;
    return Finish(ctx, *g, o->target);
  });
}

void AddEditRegionCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int system = 0, planet = 0, region = 0;
    std::optional<std::string> owner, population;
    std::optional<int> race, terrain, baseEcosystem;
    bool all = false;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "edit-region", "Change a region as the region dialog does", o->game, o->target);
  AddIndex(*cmd, o->system, "--system", "System number, from 0, as `systems` lists them")->required();
  AddIndex(*cmd, o->planet, "--planet", "Planet of the system, from 0, as `planets` lists them")->required();
  AddIndex(*cmd, o->region, "--region", "Region of the planet, from 0")->required();
  // WholeNumberOr rewrites the value: a number in 0..65535 stays as its digits, any case of "none"
  // becomes "none".
  cmd->add_option("--owner", o->owner, "Owning player slot, as the galaxy dialog's player list counts, or 'none'")
      ->transform(WholeNumberOr(0, 65535, "none"))
      ->type_name("SLOT|none");
  cmd->add_option("--population", o->population, "Population, a decimal number as the region dialog shows it")
      ->check(RealNumber())
      ->type_name("P");
  cmd->add_option("--race", o->race,
                  "Race record (index into the race table, as `info` lists it): species and race code")
      ->check(WholeNumber(0, 65535))
      ->type_name("R");
  // Global Edit takes the owner, race and population chosen from --region and copies them into
  // every region of the planet.
  auto* all = cmd->add_flag("--all", o->all,
                            "Global Edit: owner, race and population into every region of the planet, "
                            "starting from --region's values (written as the planet editor's Ok does)");
  auto* terrain = cmd->add_option("--terrain", o->terrain, "Terrain, the index into the terrain list (0..255)")
                      ->check(WholeNumber(0, 255))
                      ->type_name("N");
  auto* base = cmd->add_option("--base-ecosystem", o->baseEcosystem, "Base ecosystem, -2..2")
                   ->check(WholeNumber(-2, 2))
                   ->type_name("E");
  // Global Edit leaves terrain and ecosystem alone.
  all->excludes(terrain)->excludes(base);
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "edit-region")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    if (!CheckPlanet(*g->galaxy, o->system, o->planet, "edit-region")) return kExitUsage;
    auto planet = g->galaxy->ReadPlanet(
        g->galaxy->systems[std::size_t(o->system)].planets[std::size_t(o->planet)].offset, ctx.sink);
    if (!planet) return kExitFailure;
    // The region bound is known only once the planet is read, so it is checked here instead of
    // while parsing.
    if (!CheckIndex("edit-region", "--region", o->region, planet->regions.size(), "region of the planet:"))
      return kExitUsage;
    auto& region = planet->regions[std::size_t(o->region)];
    // The dialog opens with the region's values selected; the options change the selection.
    const auto& doc = *g->doc;
    // The choice starts from the region's current values; only the options given replace parts of
    // it.
    RegionChoice choice = OpeningChoice(region);
    if (o->owner) {
      if (*o->owner == "none") {
        choice.owner.reset();
      } else {
        // The text has been checked to be a whole number, so atoi reads it; the slot is then
        // checked and mapped to its player number.
        const auto number = PlayerNumber(doc, std::atoi(o->owner->c_str()), "edit-region", false, "--owner");
        if (!number) return kExitUsage;
        choice.owner = *number;
      }
    }
    if (o->race) {
      // The race record supplies both the species and the race code; a record past the table ends
      // with exit 2.
      if (!CheckIndex("edit-region", "--race", *o->race, doc.races.size(), "race record")) return kExitUsage;
      choice.species = doc.races[std::size_t(*o->race)].SpeciesIndex();
      choice.raceCode = doc.races[std::size_t(*o->race)].OwnerId();
    }
    if (o->population) choice.population = *o->population;
    if (o->terrain) choice.terrain = std::uint8_t(*o->terrain);
    // The base ecosystem's range -2..2 is shifted to the list items 0..4: -1 becomes item 1.
    if (o->baseEcosystem) choice.baseEcosystemItem = *o->baseEcosystem + 2;
    // With --all the whole planet is written, as the planet editor's Ok does; otherwise only the
    // one region is written back.
    if (o->all) {
      GlobalEdit(*planet, choice, std::size_t(o->region));
      if (!g->galaxy->WritePlanet(*planet, ctx.sink)) return kExitFailure;
      return Finish(ctx, *g, o->target);
    }
    ApplyRegionChoice(region, choice);
    if (!g->galaxy->WriteRegion(region, ctx.sink)) return kExitFailure;
    return Finish(ctx, *g, o->target);
  });
}

void AddExportCoordinatesCommand(CLI::App& app, Context& ctx) {
  // Default output is the export file name in the working folder; "-" writes to standard output.
  auto* cmd = app.add_subcommand("export-coordinates", "Write every system's coordinates to export.log");
  struct Options {
    std::string game;
    std::string output = std::string(kExportFileName);
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  cmd->add_option("-o,--output", o->output,
                  "File to write, - for standard output (default: export.log in the working folder)");
  OnRun(*cmd, ctx, [&ctx, o] {
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    // The coordinates text is made from the read galaxy; WriteExport refuses an output that names
    // the savegame itself.
    return WriteExport(ctx, o->game, o->output, CoordinatesText(*g->galaxy));
  });
}

void AddHabitabilityCommand(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand(
      "habitability",
      "Rate a climate for a species from the habitability table: 0 (the best) to 7, as target-climate's --rating "
      "counts, followed by the rating's name");
  struct Options {
    std::string game;
    std::string archive;
    int species = 0;
    double temperature = 0, atmosphere = 0;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  cmd->add_option("--species", o->species, "Species number (0..255)")
      ->required()
      ->check(WholeNumber(0, 255))
      ->type_name("S");
  cmd->add_option("--temperature", o->temperature, "Temperature in the planet editor's units, a decimal number")
      ->required()
      ->check(RealNumber())
      ->type_name("T");
  cmd->add_option("--atmosphere", o->atmosphere, "Atmosphere in the planet editor's units, a decimal number")
      ->required()
      ->check(RealNumber())
      ->type_name("A");
  cmd->add_option("--archive", o->archive, "The habitability reference archive (default: the configured one)")
      ->type_name("PATH");
  OnRun(*cmd, ctx, [&ctx, o] {
    // Only the document is needed here, not the galaxy: the rating comes from its habitability
    // table.
    auto doc = Open(ctx, o->game);
    if (!doc) return kExitFailure;
    auto& table = *doc->habitability;
    // An --archive given replaces the configured reference archive for this table before it rates.
    if (!o->archive.empty()) table.SetArchivePath(o->archive);
    const auto rating = table.Rate(std::uint8_t(o->species), o->temperature, o->atmosphere, ctx.sink);
    // kNoRating ends with 1 and prints no rating.
    if (rating == kNoRating) return kExitFailure;
    // In the dialog's order, as target-climate takes it, with the game's name for it.
    const auto names = LoadHabitabilityNames(Config(ctx).Slot(kEnumsPlanetarySlot));
    const GameText name = NameAt(names, RatingNameIndex(rating));
    // The rating as target-climate's --rating takes it, then the game's name for it if the names
    // have one, e.g. "0 Best" when that is the name; otherwise the number alone.
    std::cout << RatingChoiceOf(rating) << (name.empty() ? "" : " " + Printable(name)) << '\n';
    return 0;
  });
}

void AddToggleLaneCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int a = 0, b = 0;
  };
  auto o = std::make_shared<Options>();
  auto* cmd =
      EditCommand(app, "toggle-lane", "Turn the lane between two systems into a wormhole or back", o->game, o->target);
  // The range check while parsing keeps the value to 0..254; the savegame's own system count is
  // checked once it is open.
  cmd->add_option("A", o->a, "System number")->required()->check(CLI::Range(0, 254));
  cmd->add_option("B", o->b, "System number (the other end)")->required()->check(CLI::Range(0, 254));
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "toggle-lane")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    if (!CheckSystem(*g->galaxy, o->a, "toggle-lane") || !CheckSystem(*g->galaxy, o->b, "toggle-lane"))
      return kExitUsage;
    // Empty when the two systems have no starlane or wormhole between them; otherwise the lane's
    // new type.
    const auto type = ToggleLaneType(*g->galaxy, o->a, o->b);
    if (!type) {
      std::cerr << "q3save toggle-lane: no starlane or wormhole between " << o->a << " and " << o->b << '\n';
      return kExitFailure;
    }
    // The new type is printed before the savegame is written, so it appears even if saving then
    // fails.
    std::cout << *type << '\n';
    return Finish(ctx, *g, o->target);
  });
}

void AddEditLaneCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int a = 0, oldB = 0, newB = 0;
  };
  auto o = std::make_shared<Options>();
  auto* cmd =
      EditCommand(app, "edit-lane", "Move the far end of the lanes between A and OLD_B to NEW_B", o->game, o->target);
  cmd->add_option("A", o->a, "System number (the origin)")->required()->check(CLI::Range(0, 254));
  cmd->add_option("OLD_B", o->oldB, "The far end now")->required()->check(CLI::Range(0, 254));
  cmd->add_option("NEW_B", o->newB, "The far end to be")->required()->check(CLI::Range(0, 254));
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "edit-lane")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    // All three ends must exist in this galaxy before any change is tried.
    for (int s : {o->a, o->oldB, o->newB})
      if (!CheckSystem(*g->galaxy, s, "edit-lane")) return kExitUsage;
    if (o->newB == o->a) {
      std::cerr << "q3save edit-lane: a lane needs two different systems\n";
      return kExitUsage;
    }
    // Looked up first so that a missing lane gets its own message and exit 1.
    if (!FindLane(*g->galaxy, o->a, o->oldB)) {
      std::cerr << "q3save edit-lane: no lane between " << o->a << " and " << o->oldB << '\n';
      return kExitFailure;
    }
    const auto result = EditStarlane(*g->galaxy, o->a, o->oldB, o->newB, ctx.sink);
    // Unchanged counts as success, and the savegame is still written.
    if (result != LaneEditResult::Ok && result != LaneEditResult::Unchanged) return kExitFailure;
    return Finish(ctx, *g, o->target);
  });
}

void AddTargetClimateCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int system = 0, planet = 0, species = 0, rating = 0;
    std::string archive;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "target-climate",
                          "Set a planet's temperature and atmosphere for a rating and species, as the "
                          "habitability dialog does (rating 0 is the best)",
                          o->game, o->target);
  cmd->add_option("--system", o->system, "System number")->required()->check(CLI::Range(0, 254))->type_name("S");
  cmd->add_option("--planet", o->planet, "Planet of the system, from 0")
      ->required()
      ->check(CLI::Range(0, 254))
      ->type_name("J");
  cmd->add_option("--species", o->species, "Species number")->required()->check(CLI::Range(0, 255))->type_name("K");
  // Only a negative rating is refused while parsing; the upper bound is the dialog's rating list,
  // checked once it is loaded.
  cmd->add_option("--rating", o->rating, "Rating choice, 0 (the best) to the last the habitability dialog lists")
      ->required()
      ->check(CLI::NonNegativeNumber)
      ->type_name("R");
  cmd->add_option("--archive", o->archive, "The habitability reference archive (default: the configured one)")
      ->type_name("PATH");
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "target-climate")) return kExitUsage;
    auto g = OpenWithGalaxy(ctx, o->game);
    if (!g) return kExitFailure;
    if (!CheckPlanet(*g->galaxy, o->system, o->planet, "target-climate")) return kExitUsage;
    auto& table = *g->doc->habitability;
    if (!o->archive.empty()) table.SetArchivePath(o->archive);
    // The table is loaded only if it has no entries yet; a failed load ends with 1.
    if (table.Entries().empty() && !table.Load(ctx.sink)) return kExitFailure;
    // The ratings the habitability dialog lists.
    const auto lists = LoadPlanetNameLists(Config(ctx), ctx.sink);
    if (!lists) return kExitFailure;
    const auto items = RatingItems(*lists);
    // With eight ratings listed, 0..7 are accepted and 8 is refused with exit 2; negatives never
    // reach here.
    if (std::size_t(o->rating) >= items.size()) {
      std::cerr << "q3save target-climate: --rating: " << o->rating << " is outside 0.." << int(items.size()) - 1
                << " (the habitability dialog's ratings)\n";
      return kExitUsage;
    }
    // Empty when the table has no entry for this species.
    const auto climate = TargetClimate(table, o->rating, std::uint8_t(o->species));
    if (!climate) {
      std::cerr << "q3save target-climate: species " << o->species << " has no habitability entry\n";
      return kExitFailure;
    }
    auto planet = g->galaxy->ReadPlanet(
        g->galaxy->systems[std::size_t(o->system)].planets[std::size_t(o->planet)].offset, ctx.sink);
    if (!planet) return kExitFailure;
    // As the planet editor takes them: typed into the boxes, mirrored, then its Ok.
    PlanetBoxes boxes = FillPlanetBoxes(*planet);
    // The climate's numbers are turned into text and typed into the natural boxes; each
    // terraformed box gets its mirror.
    boxes.naturalTemperature = std::to_string(climate->temperature);
    boxes.temperature = TerraformedMirror(boxes.naturalTemperature);
    boxes.naturalAtmosphere = std::to_string(climate->atmosphere);
    boxes.atmosphere = TerraformedMirror(boxes.naturalAtmosphere);
    ApplyPlanetBoxes(*planet, boxes);
    if (!g->galaxy->WritePlanet(*planet, ctx.sink)) return kExitFailure;
    // The values written, on standard output, before the galaxy is committed and saved.
    std::cout << "temperature " << climate->temperature << "\tatmosphere " << climate->atmosphere << '\n';
    return Finish(ctx, *g, o->target);
  });
}

void AddReplacePopulationsCommand(CLI::App& app, Context& ctx) {
  struct Options {
    std::string game;
    WriteTarget target;
    int species = 0, code = 0;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = EditCommand(app, "replace-populations",
                          "Give every region peopled by race code C the species S (the race editor's species change)",
                          o->game, o->target);
  // Both values are checked to 0..255 while parsing, so the byte casts below keep them.
  cmd->add_option("--species", o->species, "New species")->required()->check(CLI::Range(0, 255))->type_name("S");
  cmd->add_option("--code", o->code, "Race code")->required()->check(CLI::Range(0, 255))->type_name("C");
  OnRun(*cmd, ctx, [&ctx, o] {
    if (!CheckWriteTarget(o->target, "replace-populations")) return kExitUsage;
    auto doc = Open(ctx, o->game);
    if (!doc) return kExitFailure;
    // Works on the image directly, with no GalaxyState, so the command ends with a plain Save
    // instead of Finish.
    if (!ReplacePlanetPopulations(doc->image, std::uint8_t(o->species), std::uint8_t(o->code), ctx.sink, ctx.progress))
      return kExitFailure;
    return Save(ctx, *doc, o->target);
  });
}

}  // namespace

// CLI11 lists subcommands in help in the order they are added, so this order is the order they
// appear there.
void AddGalaxyCommands(CLI::App& app, Context& ctx) {
  AddSystemsCommand(app, ctx);
  AddPlanetsCommand(app, ctx);
  AddExploreCommand(app, ctx);
  AddToggleExploredCommand(app, ctx);
  AddBulkCommands(app, ctx);
  AddMapCommand(app, ctx);
  AddEditSystemCommand(app, ctx);
  AddLaneListCommands(app, ctx);
  AddEditPlanetCommand(app, ctx);
  AddEditRegionCommand(app, ctx);
  AddExportCoordinatesCommand(app, ctx);
  AddHabitabilityCommand(app, ctx);
  AddToggleLaneCommand(app, ctx);
  AddEditLaneCommand(app, ctx);
  AddTargetClimateCommand(app, ctx);
  AddReplacePopulationsCommand(app, ctx);
}

}  // namespace q3::cli
