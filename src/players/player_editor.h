#pragma once
// The player editor without its widgets: the Player box (editable names), the Colour and Flag
// selections, the Race list, and the order in which they reach the player slots. OK stores
// names, colours and flags into the slots; the records are then written from the slots.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/player_colours.h"
#include "save/header.h"
#include "save/image.h"
#include "save/player_slot.h"
#include "save/players.h"

namespace q3 {

inline constexpr int kFlagCount = 38;  // "0" .. "37"
// The ends of the player editor's lists, for whoever sets a colour or flag by number.
inline constexpr int kLastColour = PlayerColourTable::kCount - 1;
inline constexpr int kLastFlag = kFlagCount - 1;

struct RaceLine {
  GameText text;           // the race's display name
  int slot = 0;            // the owning player
  std::size_t record = 0;  // the race record it names
};

// The race record of a player: the last one whose owner byte is the slot's race owner id.
std::optional<std::size_t> FindRaceRecord(const std::vector<RaceRecord>& races, const PlayerSlot& slot);

// Writes the slot's species byte behind the name field as stored in its record, and nothing
// else. False when the record does not lie inside the image.
bool WriteSpeciesByte(SaveImage& image, const PlayerSlot& slot);

class PlayerEditor {
 public:
  // Fills the Race list, the Player box, and selects player `first`.
  PlayerEditor(std::vector<PlayerSlot>& slots, const std::vector<RaceRecord>& races, const SpeciesTable& species,
               int first = 1);

  // What the widgets show.
  const std::vector<GameText>& PlayerItems() const { return items_; }
  int Current() const { return current_; }
  const GameText& EditText() const { return editText_; }
  int Colour() const { return colour_; }
  int Flag() const { return flag_; }
  const std::vector<RaceLine>& RaceLines() const { return raceLines_; }
  int SelectedRaceLine() const { return raceLine_; }

  // Events.
  void SetEditText(GameText text) { editText_ = std::move(text); }
  void SetColour(int colour) { colour_ = colour; }
  void SetFlag(int flag) { flag_ = flag; }
  // The Player box drops down: the typed name replaces the current player's item.
  void DropDown();
  // The Player box selection changed.
  void SelectPlayer(int index);
  // The Race list selection changed.
  void SelectRaceLine(int line);
  // The race record Edit opens the race editor for; none when the player owns none.
  std::optional<std::size_t> RaceRecordOfCurrent() const;
  // The race editor closed with OK on `record`: the selected race line shows its new name.
  void RaceEdited(std::size_t record);
  // OK: typed name committed, every item's name into its slot, the shown colour and flag into
  // the current slot. The records are written from the slots afterwards.
  void Apply();

 private:
  void StoreColourAndFlag();
  void Show(int player);
  GameText DisplayName(std::size_t record) const;

  std::vector<PlayerSlot>& slots_;
  const std::vector<RaceRecord>& races_;
  const SpeciesTable& species_;
  std::vector<GameText> items_;
  std::vector<RaceLine> raceLines_;
  int current_ = -1;
  int raceLine_ = -1;
  GameText editText_;
  int colour_ = 0;
  int flag_ = 0;
};

}  // namespace q3
