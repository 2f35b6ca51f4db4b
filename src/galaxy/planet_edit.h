#pragma once
// The rules of the planet editor and the region dialog: fertility, the targeting of a rating,
// what the region dialog's OK and Global Edit write, and how the editor's boxes are read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "galaxy/habitability.h"
#include "save/planets.h"
#include "save/player_slot.h"

namespace q3 {

// Fertility of a region: rating + ecosystem, clamped to 1..9.
int Fertility(std::uint8_t rating, std::int32_t ecosystem);
// The species a region is rated with: its own, or the player slot's when it has no population.
std::uint8_t RatingSpecies(const RegionRecord& region, std::uint8_t playerSpecies);
// The region's fertility at the given (terraformed) climate; nothing when the table is missing.
std::optional<int> RegionFertility(HabitabilityTable& table, const RegionRecord& region, std::uint8_t playerSpecies,
                                   double temperature, double atmosphere, MessageSink& sink);

// Temperature and atmosphere that give rating choice r (0 = the best) for a species, from its
// ideal values; nothing when the species has no entry.
struct Climate {
  int temperature = 0;
  int atmosphere = 0;
};
std::optional<Climate> TargetClimate(const HabitabilityTable& table, int choice, std::uint8_t species);

// The habitability dialog's OK: a rating item (r = 0 the best) and a species must both be
// selected, else "Please select an option in both columns" and the dialog stays open.
struct RatingChoice {
  int rating = 0;
  std::uint8_t species = 0;
};
std::optional<RatingChoice> ConfirmRatingChoice(std::optional<int> ratingItem, std::optional<int> speciesItem,
                                                MessageSink& sink);

// What typing into Temperature or Atmosphere puts into its Terraformed box.
std::string TerraformedMirror(std::string_view typed);
// A natural temperature or atmosphere box: the integer, truncated to a byte (300 -> 44).
std::uint8_t NaturalFromText(std::string_view text);

// The region dialog's choices. owner: the player number OK stores (none: unowned, 255). race:
// the selected race record's species and code bytes.
struct RegionChoice {
  std::optional<std::uint8_t> owner;
  std::uint8_t species = 255;
  std::uint8_t raceCode = 0;
  std::string population;  // the box text; left as shown ("%.4f"), the population stays
  // Single mode only: the Terrain selection and the Base Ecosystem selection (item i = i - 2).
  std::optional<std::uint8_t> terrain;
  std::optional<int> baseEcosystemItem;
};
// The region dialog as it opens on region, which is what OK keeps of what no item selects: the
// region's owner (also one the Owner list does not offer: the Guardian, 0x20, or a number no
// slot carries), its race, its population as the box shows it, its terrain and base ecosystem.
// Global Edit starts from its preset region's.
RegionChoice OpeningChoice(const RegionRecord& region);
// Applies the dialog's OK to the region in memory; the caller writes it (WriteRegion) in
// single mode, or keeps it for the planet's OK in group mode.
void ApplyRegionChoice(RegionRecord& region, const RegionChoice& choice);
// Global Edit: owner, species, race code and one population into every region; terrain and
// ecosystem stay. The population is the box's number, or, while the box still shows the
// pre-set region's value, exactly that region's population (a region whose own value prints
// the same gets it too: every region ends with the same population).
void GlobalEdit(PlanetRecord& planet, const RegionChoice& choice, std::optional<std::size_t> preset = std::nullopt);

// The region dialog's Race list: one item per race record (species byte, code byte, name).
struct RaceChoice {
  std::uint8_t species = 0;
  std::uint8_t code = 0;
  GameText name;
};
// "<race name> - <player name>" for a player's race (code 4 + player number), else " - Default".
GameText RaceItemText(const RaceChoice& race, const std::vector<PlayerSlot>& slots);
// The race item that matches a region (species and code), if any.
std::optional<std::size_t> SelectRace(const std::vector<RaceChoice>& races, const RegionRecord& region);
// The Owner item of a region: the first of the first N slots whose player number is the owner.
std::optional<std::size_t> SelectOwner(const std::vector<PlayerSlot>& slots, int playerCount, std::uint8_t owner);

// The planet editor's boxes, as text where the editor reads text.
struct PlanetBoxes {
  GameText name;
  std::uint8_t gravity = 0, biodiversity = 0, mineralRichness = 0;
  std::string naturalTemperature, naturalAtmosphere;
  std::string temperature, atmosphere;  // the Terraformed boxes
};
PlanetBoxes FillPlanetBoxes(const PlanetRecord& planet);
// The editor's Ok: the boxes into the planet (the caller then runs WritePlanet).
void ApplyPlanetBoxes(PlanetRecord& planet, const PlanetBoxes& boxes);

}  // namespace q3
