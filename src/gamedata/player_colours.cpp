/*
 * Keeps the 32 player colours, starting from built-in defaults and overwritten from the game's
 * PlayerColors spreadsheet. Load replaces entries in row order across all tables of the member,
 * and entries beyond the last row read keep their defaults. SharedPlayerColours hands out one
 * function-local table, so a load made once is seen by every later caller.
 */
#include "gamedata/player_colours.h"

#include "gamedata/spreadsheet_table.h"

namespace q3 {

const std::array<std::uint32_t, PlayerColourTable::kCount>& PlayerColourTable::Defaults() {
  static const std::array<std::uint32_t, kCount> kDefaults = {
      PackColour(181, 0, 0),     PackColour(255, 0, 0),     PackColour(0, 181, 0),     PackColour(0, 255, 0),
      PackColour(0, 0, 181),     PackColour(0, 0, 255),     PackColour(181, 181, 0),   PackColour(255, 255, 0),
      PackColour(181, 0, 181),   PackColour(255, 0, 255),   PackColour(0, 181, 181),   PackColour(0, 255, 255),
      PackColour(181, 255, 0),   PackColour(255, 181, 0),   PackColour(255, 0, 181),   PackColour(181, 0, 255),
      PackColour(0, 181, 255),   PackColour(0, 255, 181),   PackColour(181, 181, 255), PackColour(181, 255, 181),
      PackColour(181, 255, 255), PackColour(255, 181, 181), PackColour(255, 181, 181), PackColour(255, 255, 181),
      PackColour(127, 0, 0),     PackColour(0, 127, 0),     PackColour(127, 0, 127),   PackColour(127, 127, 0),
      PackColour(0, 127, 127),   PackColour(127, 0, 255),   PackColour(127, 255, 0),   PackColour(0, 127, 255),
  };
  return kDefaults;
}

bool PlayerColourTable::Load(const std::string& path, MessageSink& sink) {
  GameArchive archive(path);
  if (archive.Failed()) {
    sink.Report(std::string("Unable to load ") + path + std::string(kUsingDefaultColours));
    return false;
  }
  // The result is not checked: when no member is positioned, the archive's reads end at once, no
  // rows arrive, and the defaults stay while Load still returns true.
  archive.OpenMember(std::string(kPlayerColorsMember));
  // Every table of the member counts, its rows continuing one index.
  std::size_t n = 0;
  for (const auto& table : LoadAll(archive)) {
    for (const auto& row : table.rows) {
      // Rows beyond the 32nd are ignored, and the load still counts as a success.
      if (n >= colours_.size()) return true;
      // The scale of 0..31 becomes 0..255 by a shift; anything above bit 7 is dropped.
      const auto component = [&](std::size_t i) { return static_cast<std::uint32_t>(CellInt(row, i)) << 3; };
      // n runs on across tables, so the second table's first row fills the entry after the first
      // table's last row.
      colours_[n++] = PackColour(component(1), component(2), component(3));
    }
  }
  return true;
}

PlayerColourTable& SharedPlayerColours() {
  // Built on first call from the defaults, and the same object afterwards.
  static PlayerColourTable table;
  return table;
}

}  // namespace q3
