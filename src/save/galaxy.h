#pragma once
// The galaxy section: star systems with their starlanes and explored bytes, each followed by
// its planets. The GalaxyState is the editors' working copy of the systems; it remembers where
// the section and every system and planet lie, and stays registered with the image so that
// every Replace moves those offsets.
//
// System-level edits (names, coordinates, lanes, explored bytes) stay in the list until
// WriteSystems; planet-level operations go into the image at once. Either way the section
// length in the image is rewritten whenever the section changes size.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "save/image.h"
#include "save/planets.h"

namespace q3 {

inline constexpr std::string_view kGalaxyTag = "VSYXALAG";
inline constexpr std::string_view kReadingSystemRecords = "Reading System Records...";
inline constexpr std::string_view kReplacingPlanetPopulations = "Replacing Planet Populations...";

inline constexpr std::uint8_t kNotExplored = 255;
inline constexpr std::uint8_t kExploredValue = 2;  // what the editor writes for "explored"
inline constexpr std::size_t kMaxLanes = 255;      // the lane count is one byte

struct StarlaneRecord {
  std::uint8_t type = 'L';  // 'L' starlane, 'H' wormhole, 'O' kept as it is, others: 1 byte
  std::int16_t from = -1, to = -1;
  std::uint32_t knownMask = 0;
  std::uint32_t travelledMask = 0;
  std::uint32_t value3 = 0, value4 = 0;
  double length = 0;
};

struct PlanetRef {
  GameText displayName;  // set by the planet editor's OK; empty until then
  std::uint32_t offset = 0;
  KnowledgeSite knowledge;  // as the walk found it; its offset moves with the image too
};

struct SystemRecord {
  std::uint32_t offset = 0;
  std::uint32_t storedNameLength = 0;
  GameText storedName;  // as read; an unchanged name keeps its stored characters
  GameText name;
  std::array<std::uint8_t, 32> explored{};
  std::uint8_t kind = 'S';
  double x = 0, y = 0, z = 0;
  std::vector<StarlaneRecord> lanes;
  std::vector<PlanetRef> planets;

  bool HasPlanetList() const { return kind != 'N' && kind != 'B'; }
  // The explored byte of a player number; numbers beyond the 32 entries read as not explored.
  std::uint8_t Explored(int player) const {
    return player >= 0 && player < 32 ? explored[std::size_t(player)] : kNotExplored;
  }
};

// Stored size of a lane record by its type byte.
std::uint32_t LaneRecordSize(std::uint8_t type);

class GalaxyState : public OffsetHolder {
 public:
  // Registers with the image for as long as the state lives; call Read to fill it.
  explicit GalaxyState(SaveImage& image);
  GalaxyState(const GalaxyState&) = delete;
  GalaxyState& operator=(const GalaxyState&) = delete;

  // ReadGalaxy: rebuilds the systems list. On a missing or damaged section reports
  // "Corrupt save file" and leaves the list empty.
  bool Read(MessageSink& sink, Progress& progress);
  // Writes every system's name, coordinates, lanes and explored bytes, then the section
  // length. Nothing changes when the section no longer walks ("Corrupt save file").
  bool WriteSystems(MessageSink& sink);
  // The race editor's species change: every region whose race code is raceCode gets species
  // newSpecies; only the planets with a changed region are written. Rebuilds the list.
  bool ReplacePlanetPopulations(std::uint8_t newSpecies, std::uint8_t raceCode, MessageSink& sink, Progress& progress);

  // Planet operations on the image; each keeps the section length current.
  std::optional<PlanetRecord> ReadPlanet(std::uint32_t offset, MessageSink& sink) const;
  bool WritePlanet(const PlanetRecord& planet, MessageSink& sink);
  // Many planets (each once), each read from the image as it is now, in one pass: a renamed planet moves
  // the rest of the image once for all of them, not once each. The bytes and offsets come out
  // as WritePlanet one by one (each planet read afresh) leaves them. Nothing changes when one
  // of them cannot be walked.
  bool WritePlanets(std::span<const PlanetRecord> planets, MessageSink& sink);
  bool WriteRegion(const RegionRecord& region, MessageSink& sink);
  bool ExplorePlanet(const PlanetRecord& planet, std::uint8_t system, std::uint8_t player, MessageSink& sink) {
    return SetPlanetKnowledge(planet, system, player, true, sink);
  }
  bool UnexplorePlanet(const PlanetRecord& planet, std::uint8_t system, std::uint8_t player, MessageSink& sink) {
    return SetPlanetKnowledge(planet, system, player, false, sink);
  }

  // Applies edits that never overlap: same-length ones in place, the others in one pass with
  // every remembered offset shifted once. Adds the size change to the galaxy length and writes
  // it. Positions are those of the image before any of the edits. True when a byte changed.
  bool ApplyEdits(std::vector<Edit> edits);
  // Counts the planet and region writes (the galaxy map keeps what it read from the planets
  // until this moves on).
  std::uint64_t PlanetWrites() const { return planetWrites_; }

  SaveImage& Image() { return image_; }
  const SaveImage& Image() const { return image_; }
  bool Loaded() const { return loaded_; }
  std::uint32_t GalaxyOffset() const { return galaxyOffset_; }
  std::uint32_t GalaxyLength() const { return galaxyLength_; }
  // Adds a size change made inside the section and writes the length into the image.
  void AddToLength(std::int64_t delta);

  std::vector<SystemRecord> systems;

  void ShiftOffsets(const OffsetMap& map) override;

 private:
  bool SetPlanetKnowledge(const PlanetRecord& planet, std::uint8_t system, std::uint8_t player, bool explored,
                          MessageSink& sink);
  bool Walk(MessageSink& sink, Progress& progress, std::string_view text, const std::uint8_t* newSpecies,
            std::uint8_t raceCode);
  SaveImage& image_;
  OffsetRegistration registration_;
  bool loaded_ = false;
  std::uint32_t galaxyOffset_ = 0;
  std::uint32_t galaxyLength_ = 0;
  std::uint64_t planetWrites_ = 0;
};

// ReplacePlanetPopulations on an image without a galaxy state of its own (the race editor).
bool ReplacePlanetPopulations(SaveImage& image, std::uint8_t newSpecies, std::uint8_t raceCode, MessageSink& sink,
                              Progress& progress);

}  // namespace q3
