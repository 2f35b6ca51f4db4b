/*
 * Loads the species habitability table from a game archive on demand and turns the distance
 * between a planet's climate and a species' ideal climate into a rating from 0 to 7. Load fills
 * the entries from the rows between the table's start marker and "TableEnd". Rate loads the table
 * when it is empty, looks up the species with Find and passes the straight-line distance to
 * RatingForDistance.
 */
#include "galaxy/habitability.h"

#include <cmath>

#include "gamedata/game_archive.h"
#include "gamedata/spreadsheet_table.h"

namespace q3 {

bool HabitabilityTable::Load(MessageSink& sink) {
  entries_.clear();
  GameArchive archive(archivePath_);
  if (archive.Failed()) {
    sink.Report("Unable to load " + archivePath_ + " file\n\nCheck Edit->Settings from the main menu");
    return false;
  }
  if (archive.OpenMember(std::string(kHabitabilityMember)) != 0) return true;  // no table: empty
  std::string line;
  bool inTable = false;
  while (archive.ReadLine(line) == 1) {
    if (!inTable) {
      inTable = line.find(kHabitabilityTableStart) != std::string::npos;
      continue;
    }
    if (line.find("TableEnd") != std::string::npos) break;
    if (line.find("RowHeadingsStart") != std::string::npos || line.find("ColumnHeadingsStart") != std::string::npos)
      continue;
    const auto cells = SplitCells(line);
    auto cell = [&cells](std::size_t i) { return std::uint8_t(i < cells.size() ? CellInt(cells[i]) : 0); };
    // A row's first cell is the species, its third the ideal temperature and its second the ideal
    // atmosphere; a missing cell reads as 0.
    entries_.push_back({cell(0), cell(2), cell(1)});
  }
  return true;
}

const HabitabilityEntry* HabitabilityTable::Find(std::uint8_t species) const {
  for (const auto& e : entries_)
    if (e.species == species) return &e;
  return nullptr;
}

std::uint8_t RatingForDistance(double d) {
  if (d < 1) return 7;
  // Each limit is 8 more than the last as the rating falls: a distance of 10 fails 8 but passes
  // 16, so it rates 5.
  for (int rating = 6, limit = 8; rating >= 1; --rating, limit += 8)
    if (d < limit) return std::uint8_t(rating);
  return 0;
}

std::uint8_t HabitabilityTable::Rate(std::uint8_t species, double temperature, double atmosphere, MessageSink& sink) {
  if (entries_.empty() && !Load(sink)) return kNoRating;
  const auto* e = Find(species);
  // A species missing from the table rates 0, not kNoRating.
  if (!e) return 0;
  const double da = double(e->idealAtmosphere) - atmosphere;
  const double dt = double(e->idealTemperature) - temperature;
  return RatingForDistance(std::sqrt(da * da + dt * dt));
}

}  // namespace q3
