/*
 * Keeps the player editor's state: editable names copied from the slots, race lines pairing each
 * race record with the slot that owns it, and the colour and flag shown for the current player.
 * Changing the selection first stores the shown colour and flag into the slot being left, then
 * loads the new player; names stay in the item list until DropDown or Apply commits them.
 */
#include "players/player_editor.h"

#include "save/codec.h"

namespace q3 {

std::optional<std::size_t> FindRaceRecord(const std::vector<RaceRecord>& races, const PlayerSlot& slot) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < races.size(); ++i)
    if (races[i].OwnerId() == slot.raceOwnerId) found = i;
  return found;
}

bool WriteSpeciesByte(SaveImage& image, const PlayerSlot& slot) {
  if (!slot.hasRecord) return false;
  const std::size_t p = std::size_t(slot.recordStart) + slot.nameFieldOffset;
  const std::size_t size = image.Length();
  if (p + 4 > size) return false;
  // The name's 32-bit length is counted in two-byte units and the species byte follows the name,
  // e.g. p 100 and length 5 give byte 114; 64-bit arithmetic keeps a huge length from wrapping
  // past the size check.
  const std::uint64_t at = p + 4 + 2 * std::uint64_t(GetU32(image.Ptr(p)));
  if (at >= size) return false;
  image.PatchU8(std::size_t(at), slot.speciesByte);
  return true;
}

PlayerEditor::PlayerEditor(std::vector<PlayerSlot>& slots, const std::vector<RaceRecord>& races,
                           const SpeciesTable& species, int first)
    : slots_(slots), races_(races), species_(species) {
  for (std::size_t r = 0; r < races_.size(); ++r)
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (races_[r].OwnerId() == slots_[i].raceOwnerId) raceLines_.push_back({DisplayName(r), int(i), r});
  for (const auto& slot : slots_) items_.push_back(slot.name);
  // An out-of-range first falls back to player 0; with no players current_ stays -1.
  if (!items_.empty()) SelectPlayer(first >= 0 && std::size_t(first) < items_.size() ? first : 0);
}

GameText PlayerEditor::DisplayName(std::size_t record) const {
  const auto& r = races_[record];
  return RaceDisplayName(species_, r.SpeciesIndex(), r.RaceNameIndex());
}

void PlayerEditor::StoreColourAndFlag() {
  if (current_ < 0) return;
  auto& slot = slots_[std::size_t(current_)];
  slot.colour = std::uint16_t(colour_);
  slot.flag = std::uint8_t(flag_);
}

void PlayerEditor::Show(int player) {
  current_ = player;
  editText_ = items_[std::size_t(player)];
  // A single-selection list keeps the last line of the player; none when it has no race.
  raceLine_ = -1;
  for (std::size_t l = 0; l < raceLines_.size(); ++l)
    if (raceLines_[l].slot == player) raceLine_ = int(l);
  colour_ = slots_[std::size_t(player)].colour;
  flag_ = slots_[std::size_t(player)].flag;
}

void PlayerEditor::DropDown() {
  if (current_ >= 0) items_[std::size_t(current_)] = editText_;
}

void PlayerEditor::SelectPlayer(int index) {
  if (index < 0 || std::size_t(index) >= items_.size()) return;
  StoreColourAndFlag();
  Show(index);
}

void PlayerEditor::SelectRaceLine(int line) {
  if (line < 0 || std::size_t(line) >= raceLines_.size()) return;
  DropDown();
  StoreColourAndFlag();
  Show(raceLines_[std::size_t(line)].slot);
  // Set after Show, which would otherwise select the player's last line instead of the clicked
  // one.
  raceLine_ = line;
}

std::optional<std::size_t> PlayerEditor::RaceRecordOfCurrent() const {
  if (current_ < 0) return std::nullopt;
  return FindRaceRecord(races_, slots_[std::size_t(current_)]);
}

void PlayerEditor::RaceEdited(std::size_t record) {
  if (raceLine_ < 0 || record >= races_.size()) return;
  auto& line = raceLines_[std::size_t(raceLine_)];
  line.text = DisplayName(record);
  line.record = record;
  line.slot = current_;
}

void PlayerEditor::Apply() {
  DropDown();
  // Longer names are cut to kMaxPlayerName.
  for (std::size_t i = 0; i < items_.size(); ++i) slots_[i].name = items_[i].Prefix(kMaxPlayerName);
  StoreColourAndFlag();
}

}  // namespace q3
