#pragma once
// The game's rules for races, read afresh each time the race editor opens: the stock races
// (table "Racemod"), the pick groups (table "RacePicks") with one option table per group, and
// the description texts of groups and options.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_text.h"
#include "platform/messages.h"

namespace q3 {

inline constexpr std::string_view kRaceModifiersMember = "Spreadsheets/racemodifiers.txt";
inline constexpr std::string_view kRaceDescMember = "wStrings/wsRaceDesc.txt";
// "Unable to load " + path + this, when a reference archive does not open.
inline constexpr std::string_view kCheckSettingsFromMenu = " file\n\nCheck Edit->Settings from the main menu";

inline constexpr int kStockRaceRows = 16;
inline constexpr std::size_t kMaxKeyLength = 8;
// The cost of an option a stock race cannot take ("X" in the option table).
inline constexpr std::int8_t kNotAvailable = 127;

struct RaceDescription {
  std::string key;
  GameText text;
};

struct PickModifier {
  std::string name;  // letters only, at most 8
  double amount = 0;
  char op = 0;  // '=' or the first character of a two-character operator such as "+="
};

struct RaceTemplate {
  std::string name;
  std::uint8_t species = 0;
  std::uint8_t race = 0;
  std::vector<PickModifier> modifiers;
  double bioFood = 0;
  double minFood = 0;
  double foodValue = 0;
  std::uint32_t environment = 0;
  double techs = 0;
};

struct PickOption {
  std::string key;
  std::vector<PickModifier> modifiers;
  std::array<std::int8_t, kStockRaceRows> cost{};
};

enum class PickKind { Undetermined, Radio, CheckBox };

struct PickGroup {
  std::string name;
  std::string key;
  PickKind kind = PickKind::Undetermined;
  std::vector<PickOption> options;
  std::array<std::uint8_t, kStockRaceRows> rowSpecies{};
  std::array<std::uint8_t, kStockRaceRows> rowRace{};
  int rowCount = 0;  // stock-race rows the option tables gave (at most 16)

  // The group's row for a stock race: the last row read with that species and race.
  std::optional<int> RowFor(std::uint8_t species, std::uint8_t race) const;
};

struct RacePickTables {
  std::vector<RaceDescription> descriptions;
  std::vector<RaceTemplate> templates;
  std::vector<PickGroup> groups;
};

// The group list's line for a group: its first description, else (so lines stay aligned with
// the groups) its name.
GameText GroupLine(const RacePickTables& tables, const PickGroup& group);
// An option's text: the last description with its key; empty when there is none.
GameText OptionDescription(const RacePickTables& tables, std::string_view key);

// Parses modifier text such as `"A += 25, B = 1"`, stopping at end (the cell's length for an
// option table, one less for "Racemod", so its closing quote never enters a value).
std::vector<PickModifier> ParseModifierText(std::string_view cell, std::size_t end);

// Reads the race modifiers member one line at a time, in its two phases: the stock races and
// the groups up to the end of "RacePicks", then the option table of each group.
class RacePickParser {
 public:
  void AddLine(std::string_view line);
  std::vector<RaceTemplate> TakeTemplates() { return std::move(templates_); }
  std::vector<PickGroup> TakeGroups() { return std::move(groups_); }

 private:
  enum class State { Outside, Racemod, RacePicks, OtherTable, OptionTable };
  enum class Field { None, Species, Race, Modifiers, BioFood, MinFood, FoodVal, Environ, Techs, Key, Type };
  void StartTable(std::string_view line);
  void SetHeadings(std::string_view line);
  void TemplateRow();
  void GroupRow();
  void OptionRow(std::string_view line);

  State state_ = State::Outside;
  bool optionPhase_ = false;
  // The column headings in force: how many, and the field each column fills.
  std::size_t headingCount_ = 0;
  std::vector<Field> fields_;
  std::vector<std::string_view> cells_;
  std::size_t group_ = 0;  // the group whose option table is being read
  int row_ = 0;            // stock-race rows of that table so far
  std::vector<RaceTemplate> templates_;
  std::vector<PickGroup> groups_;
};

// The descriptions of groups and options: the entries of the member before the first whose
// key or text holds "RACE". False, after "Unable to load ...", when the archive does not open.
bool LoadRaceDescriptions(const std::string& archivePath, std::vector<RaceDescription>& out, MessageSink& sink);
// The stock races and pick groups. False, after "Unable to load ...", when the archive does
// not open; a missing member or table leaves the lists empty.
bool LoadRacePickTables(const std::string& archivePath, RacePickTables& out, MessageSink& sink);
// Both, as the race editor loads them; nullopt when either archive failed.
std::optional<RacePickTables> LoadRaceTables(const std::string& racemodArchive, const std::string& raceDescArchive,
                                             MessageSink& sink);

}  // namespace q3
