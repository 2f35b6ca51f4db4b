// info, set, save: the game settings and the player slots of the header.
#include <optional>

#include "app/dump.h"
#include "app/settings_form.h"
#include "cli/cli.h"

namespace q3::cli {

namespace {

// Builds the JSON form of the same data PrintInfo prints: the dumped settings, the player and
// technology counts, one object per player slot and one per race, with game text passed through
// JsonText.
nlohmann::json InfoJson(const Document& doc) {
  const auto& s = doc.settings;
  nlohmann::json j;
  j["settings"] = DumpSettings(s);
  j["player_count"] = doc.PlayerCount();
  j["technology_count"] = doc.techs.count;
  j["players"] = nlohmann::json::array();
  // The "slot" value is the position in the slot vector and is separate from the player's stored
  // id, which goes out as its own field.
  for (std::size_t i = 0; i < doc.players.slots.size(); ++i) {
    const auto& p = doc.players.slots[i];
    j["players"].push_back(
        {{"slot", i}, {"name", JsonText(p.name)}, {"race_name", JsonText(p.raceName)}, {"key", p.key}, {"id", p.id}});
  }
  j["races"] = nlohmann::json::array();
  for (const auto& r : doc.races) {
    j["races"].push_back({{"key", r.key},
                          {"species", r.SpeciesIndex()},
                          {"owner", r.OwnerId()},
                          {"race_index", r.RaceNameIndex()},
                          {"key_name", r.keyName}});
  }
  return j;
}

// Prints the settings as labelled lines and then two tables: player slots, with the slot column
// being the vector position, and races.
void PrintInfo(const Document& doc) {
  const auto& s = doc.settings;
  std::cout << "Turn Length: " << s.turnLength << (s.turnLengthUnlimited ? " (unlimited)" : "") << '\n';
  // A stored combat limit of -1 prints as "unlimited"; any other value prints as its number.
  std::cout << "Combat Limit: " << (s.combatLimit == -1 ? std::string("unlimited") : std::to_string(s.combatLimit))
            << '\n';
  // The timer is held in seconds and also shown divided by 60, so 600 prints as "600 s (10 min)".
  std::cout << "Combat Timer: " << s.combatTimer << " s (" << s.combatTimer / 60 << " min)\n";
  // Values 0 to 3 index kDifficultyNames; 4 and above print "?" so the table is never read past
  // its end.
  std::cout << "Difficulty: " << (s.difficulty < 4 ? kDifficultyNames[s.difficulty] : std::string_view("?")) << '\n';
  // The int() casts make the flags print as numbers even when they are stored in a character type.
  std::cout << "Senate Victory: " << int(s.senateVictory) << '\n';
  std::cout << "Antaran X Victory: " << int(s.antaranXVictory) << '\n';
  std::cout << "Player Count: " << doc.PlayerCount() << '\n';
  std::cout << "Technologies: " << doc.techs.count << '\n';
  std::cout << "\nPlayers:\n";
  TextTable players({"SLOT", "NAME", "RACE NAME", "KEY", "ID"});
  for (std::size_t i = 0; i < doc.players.slots.size(); ++i) {
    const auto& p = doc.players.slots[i];
    players.Row({std::to_string(i), Printable(p.name), Printable(p.raceName), p.key, std::to_string(p.id)});
  }
  players.Print(std::cout, "  ");
  std::cout << "\nRaces:\n";
  TextTable races({"KEY", "SPECIES", "OWNER", "RACE", "KEY NAME"});
  for (const auto& r : doc.races)
    races.Row({std::to_string(r.key), std::to_string(r.SpeciesIndex()), std::to_string(r.OwnerId()),
               std::to_string(r.RaceNameIndex()), r.keyName});
  races.Print(std::cout, "  ");
}

}  // namespace

// Registers the info, set and save subcommands; set and save each open the savegame and end in
// Save with the parsed write target.
void AddSettingsCommands(CLI::App& app, Context& ctx) {
  AddShowCommand(app, ctx, "info", "Show the game settings, player slots and races",
                 [](const Document& doc, bool json) {
                   // Both output forms return exit code 0; a failed Open is handled by
                   // AddShowCommand before this runs.
                   if (json)
                     PrintJson(InfoJson(doc));
                   else
                     PrintInfo(doc);
                   return 0;
                 });
  {
    auto* cmd = app.add_subcommand("set", "Change the game settings and save");
    // Each optional stays empty when its flag is absent, so only the flags given on the command
    // line change the form.
    struct Options {
      std::string game;
      WriteTarget target;
      std::optional<int> turnLength, turnUnlimited, combatTimer, difficulty, senate, antaran;
      std::optional<std::string> combatLimit;
    };
    // The options live in a shared_ptr captured by the run callback, so the storage CLI11 parses
    // into is still alive when the command runs, after this function has returned.
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    AddWriteOptions(*cmd, o->target);
    // The ranges of the main window's spin buttons.
    cmd->add_option("--turn-length", o->turnLength, "Turn length, as the main window's spin box counts it (1..20)")
        ->check(WholeNumber(kTurnLengthMin, kTurnLengthMax))
        ->type_name("N");
    cmd->add_option("--turn-length-unlimited", o->turnUnlimited, "Unlimited turn length: 1 on, 0 off")
        ->check(WholeNumber(0, 1))
        ->type_name("0|1");
    // The transform accepts either a whole number in range or the literal word "unlimited", and
    // the string is kept for the run callback to tell apart.
    cmd->add_option("--combat-limit", o->combatLimit, "Combat limit, in combats (0..10), or 'unlimited'")
        ->transform(WholeNumberOr(kCombatLimitMin, kCombatLimitMax, "unlimited"))
        ->type_name("N|unlimited");
    cmd->add_option("--combat-timer", o->combatTimer, "Combat timer in minutes (1..10; stored in seconds)")
        ->check(WholeNumber(kCombatTimerMin, kCombatTimerMax))
        ->type_name("MINUTES");
    // Choice maps a difficulty name, in any case, or a number 0..3 to the integer stored in
    // o->difficulty.
    cmd->add_option("--difficulty", o->difficulty, "Difficulty: Easy, Medium, Hard or Impossible (any case), or 0..3")
        ->transform(Choice({std::begin(kDifficultyNames), std::end(kDifficultyNames)}))
        ->type_name("NAME");
    cmd->add_option("--senate-victory", o->senate, "Senate Victory: 1 on, 0 off")
        ->check(WholeNumber(0, 1))
        ->type_name("0|1");
    cmd->add_option("--antaran-x-victory", o->antaran, "Antaran X Victory: 1 on, 0 off")
        ->check(WholeNumber(0, 1))
        ->type_name("0|1");
    // Order: check the write target before anything is read, open, fill a form from the current
    // settings, overwrite only the given fields, read the form back and save.
    OnRun(*cmd, ctx, [&ctx, o] {
      // A bad write target is a usage error, reported before the savegame is even opened.
      if (!CheckWriteTarget(o->target, "set")) return kExitUsage;
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      // Edit through the main window's controls, so the same rules apply.
      SettingsForm form = FillForm(doc->settings);
      if (o->turnLength) form.turnLength = std::to_string(*o->turnLength);
      if (o->turnUnlimited) form.turnLengthUnlimited = *o->turnUnlimited == 1;
      if (o->combatLimit) {
        // "unlimited" ticks the unlimited box and leaves the text as it was; a number clears the
        // box and becomes the text, so "--combat-limit 5" gives combatLimitUnlimited false and
        // combatLimit "5".
        form.combatLimitUnlimited = *o->combatLimit == "unlimited";
        if (!form.combatLimitUnlimited) form.combatLimit = *o->combatLimit;
      }
      // The form takes the timer in minutes, as the option does; the help text says the file
      // stores it in seconds.
      if (o->combatTimer) form.combatTimer = std::to_string(*o->combatTimer);
      if (o->difficulty) form.difficulty = *o->difficulty;
      if (o->senate) form.senateVictory = *o->senate == 1;
      if (o->antaran) form.antaranXVictory = *o->antaran == 1;
      // ReadForm applies the form's rules and writes the result into doc->settings; nothing
      // reaches the disk until Save.
      ReadForm(form, doc->settings);
      return Save(ctx, *doc, o->target);
    });
  }
  {
    // Opens the savegame and writes it back unchanged through the same write target checks and
    // Save path that set uses.
    auto* cmd = app.add_subcommand("save", "Open and save with no edits");
    struct Options {
      std::string game;
      WriteTarget target;
    };
    auto o = std::make_shared<Options>();
    cmd->add_option("GAME", o->game, "Savegame")->required();
    AddWriteOptions(*cmd, o->target);
    OnRun(*cmd, ctx, [&ctx, o] {
      if (!CheckWriteTarget(o->target, "save")) return kExitUsage;
      auto doc = Open(ctx, o->game);
      if (!doc) return kExitFailure;
      return Save(ctx, *doc, o->target);
    });
  }
}

}  // namespace q3::cli
