#pragma once
// The race editor without its widgets: which stock race a player's race record is, which race
// picks it has, and OK's rewrite of the record, the player's slot and (on a change of species)
// the galaxy's populations. The Qt dialog and q3save drive it through the same events.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "players/race_tables.h"
#include "save/header.h"
#include "save/image.h"
#include "save/player_slot.h"
#include "save/players.h"

namespace q3 {

inline constexpr std::string_view kKeyListsDiffer = "What the hey now?";
// Stock races of species above this have no picks.
inline constexpr std::uint8_t kLastPickSpecies = 7;
inline constexpr int kRadioButtons = 4;
inline constexpr int kCheckBoxes = 6;

struct StockRace {
  GameText name;
  std::uint8_t species = 0;
  std::uint8_t race = 0;
  int Code() const { return species * 256 + race; }
};

// One option as the group frame shows it.
struct OptionView {
  std::string key;
  GameText text;          // the option's description
  std::string costLabel;  // signed decimal, empty when the stock race cannot take it
  bool enabled = false;
  bool checked = false;
  std::string tooltip;  // the modifiers it adds, one a line ("Food += 25")
};

struct GroupView {
  bool radio = false;               // radio buttons; every other kind shows check boxes
  bool showTotal = false;           // false for a stock race without picks: the frame is empty
  std::vector<OptionView> options;  // at most 4 radio buttons or 6 check boxes
};

// "+=" for '+', "=" for '='.
std::string OperatorText(char op);
// "Food += 25"
std::string ModifierText(const RaceModifier& m);
std::string ModifierText(const PickModifier& m);
// The record's race key name for a stock race: RACE3002, RACE_080, RACE_120.
std::string RaceKeyName(std::uint8_t species, std::uint8_t race);
// A modifier's name as the record stores it: right-aligned in 8 characters.
std::string PaddedModifierName(std::string_view name);

class RaceEditor {
 public:
  // Initialisation after the tables loaded: the picks from the record (reports "What the hey
  // now?" when its key lists differ in length), the Race box, the group list, group 0 shown.
  RaceEditor(RacePickTables tables, const SpeciesTable& species, const RaceRecord& record, MessageSink& sink);

  const RacePickTables& Tables() const { return tables_; }
  // The Race box: every race name of every species; the item of the stock race being edited.
  const std::vector<StockRace>& StockRaces() const { return stockRaces_; }
  int StockRaceItem() const { return stockRaceItem_; }
  std::uint8_t Species() const { return species_; }
  std::uint8_t Race() const { return race_; }
  bool HasPicks() const { return species_ <= kLastPickSpecies; }

  // The group list: one line per group, in group order.
  const std::vector<GameText>& GroupLines() const { return groupLines_; }
  bool GroupListEnabled() const { return HasPicks(); }
  int SelectedGroup() const { return group_; }

  bool Picked(std::size_t group, std::size_t option) const;
  // An option's cost for the stock race; nullopt when the race cannot take it ("X", or no row).
  std::optional<int> CostOf(std::size_t group, std::size_t option) const;
  int Total() const { return total_; }

  // Events.
  GroupView ShowGroup(int group);
  void ChangeStockRace(int item);
  // A button of the shown group was clicked: a radio button picks its option alone, a check
  // box toggles. Clicks on options the stock race cannot take change nothing.
  void PickClicked(int option);
  // Sets one pick as a click would leave it (q3save's --pick / --unpick). False when the group
  // or option does not exist or the stock race cannot take the option.
  bool SetPicked(std::size_t group, std::size_t option, bool picked);

  // The shown group as it stands now.
  GroupView View() const;
  // The modifier list OK will write.
  std::vector<RaceModifier> PreviewModifiers(const RaceRecord& record) const;
  // The line under the groups: everything OK writes into the record, the key name, the five
  // values and the modifiers, each field OK changes shown as "old -> new".
  std::string OkWritesText(const RaceRecord& record) const;
  // OK: rewrites the record and the slot, and the galaxy's populations when the species
  // changes. False when the galaxy could not be walked ("Corrupt save file"; the record and
  // slot are rewritten all the same).
  bool ApplyRace(RaceRecord& record, PlayerSlot& slot, const SpeciesTable& species, SaveImage& image, MessageSink& sink,
                 Progress& progress) const;
  // The record as OK leaves it (steps that touch only the record).
  RaceRecord Rewritten(const RaceRecord& record) const;

  // Finds a group by key or name and an option by key, ignoring case.
  std::optional<std::size_t> FindGroup(std::string_view keyOrName) const;
  std::optional<std::size_t> FindOption(std::size_t group, std::string_view key) const;

 private:
  void InitPicksFromRecord(const RaceRecord& record, MessageSink& sink);
  void Recount();
  std::size_t ShownOptions(std::size_t group) const;
  // The shown buttons' states become the group's picks (what the widgets hold).
  void TakeShownStates(std::size_t group);

  RacePickTables tables_;
  std::vector<StockRace> stockRaces_;
  int stockRaceItem_ = -1;
  std::uint8_t species_ = 0, race_ = 0;
  std::vector<GameText> groupLines_;
  int group_ = -1;
  std::vector<std::vector<std::uint8_t>> selection_;
  int total_ = 0;
};

}  // namespace q3
