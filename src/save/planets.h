#pragma once
// Planet records of the galaxy section: the fields the editors show, the regions, and the
// knowledge list that says which player has explored the planet. A planet is decoded only when
// needed, from the offset its system remembers, and written back on its own.
//
// These functions walk the image with a bounded Cursor and throw CorruptSave on damaged bytes;
// the galaxy state's operations (save/galaxy.h) catch it and report "Corrupt save file".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_text.h"
#include "platform/messages.h"
#include "save/cursor.h"
#include "save/image.h"

namespace q3 {

inline constexpr std::string_view kRoboticFlu = "Where did you get the Robotic FLU from?";
inline constexpr std::string_view kKnowledgeFive = "We've got a '5'";
inline constexpr std::string_view kKnowledgeSix = "We've got a '6'";

// The number of explored bytes, lane mask bits and knowledge entries: one per player number.
inline constexpr int kGalaxyPlayers = 32;

struct RegionRecord {
  std::uint32_t offset = 0;
  std::uint8_t owner = 255;
  float population = 0;
  std::uint8_t species = 255;
  std::uint8_t raceCode = 0;
  float secondValue = 0;
  std::uint8_t terrain = 0;
  std::int32_t baseEcosystem = 0;
  std::int32_t ecosystem = 0;
};

struct PlanetRecord {
  std::uint32_t offset = 0;
  std::uint32_t knowledgeOffset = 0;  // the knowledge count byte
  std::vector<RegionRecord> regions;
  std::string textA, textB;
  std::uint8_t planetNumber = 0;
  std::uint8_t naturalTemperature = 0;
  std::uint8_t naturalAtmosphere = 0;
  double temperature = 0;
  double atmosphere = 0;
  std::uint8_t mineralRichness = 0;
  std::uint8_t gravity = 0;
  std::uint8_t biodiversity = 0;
  GameText name;
  GameText storedName;  // the name as read; an unchanged name is left alone on write
};

struct RegionRead {
  RegionRecord region;
  std::uint32_t end = 0;
};
struct PlanetRead {
  PlanetRecord planet;
  std::uint32_t end = 0;  // the position just after the record
};

RegionRead ReadRegion(std::span<const std::uint8_t> image, std::uint32_t offset, MessageSink& sink);
PlanetRead ReadPlanet(std::span<const std::uint8_t> image, std::uint32_t offset, MessageSink& sink);
// Where a planet's knowledge list lies, with what a rewrite of the list needs from the rest
// of the record: a walk of the galaxy keeps these so that exploring need not walk it again.
struct KnowledgeSite {
  std::uint32_t offset = 0;  // the knowledge count byte
  std::uint8_t planetNumber = 0;
  std::uint8_t regions = 0;
};
// The same walk (bounds, messages) without decoding: the position after the record; with a
// site, where its knowledge list lies.
std::uint32_t SkipPlanet(std::span<const std::uint8_t> image, std::uint32_t offset, MessageSink& sink,
                         KnowledgeSite* site = nullptr);

// The same-length patches that write a region's editable fields at its offset. The region is
// walked first (bounds, messages), so nothing is written when its bytes are damaged.
std::vector<Edit> RegionEdits(std::span<const std::uint8_t> image, const RegionRecord& region, MessageSink& sink);
// Writes a region in place; returns the position after it.
std::uint32_t WriteRegion(SaveImage& image, const RegionRecord& region, MessageSink& sink);

// The edits that write a planet's editable fields, its regions and its name. The planet is
// walked from the image first, so a damaged record throws before anything changes.
struct PlanetEdits {
  std::vector<Edit> edits;
  std::int64_t delta = 0;  // size change (the name)
  std::uint32_t end = 0;   // the position after the record, before the edits
};
PlanetEdits PlanetWriteEdits(std::span<const std::uint8_t> image, const PlanetRecord& planet, MessageSink& sink);
struct PlanetWrite {
  std::uint32_t end = 0;  // after the record, in the edited image
  std::int64_t delta = 0;
};
PlanetWrite WritePlanet(SaveImage& image, const PlanetRecord& planet, MessageSink& sink);

// The knowledge list rewrite of ExplorePlanet / UnexplorePlanet as one edit (not applied),
// for system number s and player number e (0..31).
Edit KnowledgeEdit(std::span<const std::uint8_t> image, const PlanetRecord& planet, std::uint8_t system,
                   std::uint8_t player, bool explore);
// KnowledgeEdit from a site a walk found earlier: only the knowledge list itself is walked.
Edit KnowledgeEditAt(std::span<const std::uint8_t> image, const KnowledgeSite& site, std::uint8_t system,
                     std::uint8_t player, bool explore, MessageSink& sink);
// ReadPlanet and KnowledgeEdit in one walk (the explore operations over many planets).
struct PlanetKnowledgeEdit {
  Edit edit;
  std::uint32_t end = 0;
};
PlanetKnowledgeEdit ReadPlanetForExplore(std::span<const std::uint8_t> image, std::uint32_t offset, std::uint8_t system,
                                         std::uint8_t player, bool explore, MessageSink& sink);
// Both apply the rewrite and return the size change, which the caller adds to the galaxy length.
std::int64_t ExplorePlanet(SaveImage& image, const PlanetRecord& planet, std::uint8_t system, std::uint8_t player);
std::int64_t UnexplorePlanet(SaveImage& image, const PlanetRecord& planet, std::uint8_t system, std::uint8_t player);

}  // namespace q3
