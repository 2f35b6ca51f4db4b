#pragma once
// How habitable a planet is for a species: the distance of its temperature and atmosphere from
// the species' ideal values, read from the game's "PlanetHabitability" table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"

namespace q3 {

inline constexpr std::string_view kHabitabilityMember = "Spreadsheets/habitability.txt";
inline constexpr std::string_view kHabitabilityTableStart = "TableStart\tPlanetHabitability";
inline constexpr std::string_view kSelectBothColumns = "Please select an option in both columns";
inline constexpr std::uint8_t kNoRating = 255;  // the table could not be loaded

struct HabitabilityEntry {
  std::uint8_t species = 0;
  std::uint8_t idealTemperature = 0;
  std::uint8_t idealAtmosphere = 0;
};

// The table of one open document: empty after each Open, filled by the first rating request.
class HabitabilityTable {
 public:
  // archivePath: the archive of the habitability reference file (or the unpacked file).
  explicit HabitabilityTable(std::string archivePath = {}) : archivePath_(std::move(archivePath)) {}

  // LoadHabitability: reports "Unable to load <path> file\n\nCheck Edit->Settings from the main
  // menu" and fails when the archive cannot be opened. A member without the table leaves the
  // table empty and succeeds.
  bool Load(MessageSink& sink);
  // Habitability: 0..7, or 255 when the table is empty and cannot be loaded. An empty table is
  // read again on every request (a table file without the table costs a read each time).
  std::uint8_t Rate(std::uint8_t species, double temperature, double atmosphere, MessageSink& sink);
  // The first entry of a species, or null.
  const HabitabilityEntry* Find(std::uint8_t species) const;

  void Clear() { entries_.clear(); }
  const std::vector<HabitabilityEntry>& Entries() const { return entries_; }
  const std::string& ArchivePath() const { return archivePath_; }
  void SetArchivePath(std::string path) { archivePath_ = std::move(path); }

 private:
  std::string archivePath_;
  std::vector<HabitabilityEntry> entries_;
};

// The rating of a distance from the ideal values: 7 below 1, then one less per 8 units, 0 from 48.
std::uint8_t RatingForDistance(double distance);

}  // namespace q3
