/*
 * Helpers behind the planet and region editing boxes. They derive fertility from habitability
 * ratings, compute target climates for a chosen rating, and move values between planet or region
 * records and the text and list choices the dialog shows. FillPlanetBoxes and ApplyPlanetBoxes
 * make the round trip for a planet, as OpeningChoice and ApplyRegionChoice do for a region.
 * GlobalEdit applies one region choice to every region. Ratings come from a HabitabilityTable,
 * which loads on the first Rate.
 */
#include "galaxy/planet_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "galaxy/galaxy_edit.h"

namespace q3 {

int Fertility(std::uint8_t rating, std::int32_t ecosystem) {
  // Widening to 64 bits keeps a large ecosystem from overflowing. The sum is clamped to 1..9:
  // rating 7 with ecosystem 4 gives 9, and rating 0 with ecosystem -3 gives 1.
  return int(std::clamp<std::int64_t>(std::int64_t(rating) + ecosystem, 1, 9));
}

std::uint8_t RatingSpecies(const RegionRecord& region, std::uint8_t playerSpecies) {
  // Species 255 takes the player's species.
  return region.species == 255 ? playerSpecies : region.species;
}

std::optional<int> RegionFertility(HabitabilityTable& table, const RegionRecord& region, std::uint8_t playerSpecies,
                                   double temperature, double atmosphere, MessageSink& sink) {
  const auto h = table.Rate(RatingSpecies(region, playerSpecies), temperature, atmosphere, sink);
  // Only an unloadable table gives no value; a species missing from the table rates 0 and still
  // gets a fertility.
  if (h == kNoRating) return std::nullopt;
  return Fertility(h, region.ecosystem);
}

std::optional<Climate> TargetClimate(const HabitabilityTable& table, int choice, std::uint8_t species) {
  const auto* e = table.Find(species);
  if (!e) return std::nullopt;
  const double t = e->idealTemperature, a = e->idealAtmosphere;
  // Choice 0 is the ideal climate itself.
  if (choice == 0) return Climate{int(t), int(a)};
  double step = 1;
  if (choice >= 2) {
    const double x = std::sqrt(t * t + a * a);
    // g is the positive root of g² + (t+a)g − (8x+32) = 0, where x is the ideal point's distance
    // from the origin. Choice 1 steps 1 unit, and each choice beyond adds g. Example: t=3, a=4
    // gives x=5 and g=(−7+√337)/2 ≈ 5.68, so choice 2 steps 6.68.
    const double g = (-(t + a) + std::sqrt((t + a) * (t + a) + 4 * (8 * x + 32))) / 2;
    step = g * (choice - 1) + 1;
  }
  // Temperature moves up below 53 and down otherwise, and atmosphere likewise around 69. trunc
  // drops the fraction toward zero, so the example above gives 9 and 10.
  const double temperature = t < 53 ? t + step : t - step;
  const double atmosphere = a < 69 ? a + step : a - step;
  return Climate{int(std::trunc(temperature)), int(std::trunc(atmosphere))};
}

std::optional<RatingChoice> ConfirmRatingChoice(std::optional<int> ratingItem, std::optional<int> speciesItem,
                                                MessageSink& sink) {
  if (!ratingItem || !speciesItem) {
    sink.Report(kSelectBothColumns);
    return std::nullopt;
  }
  // The species list item's index becomes the species number, cut to 8 bits.
  return RatingChoice{*ratingItem, std::uint8_t(*speciesItem)};
}

std::string TerraformedMirror(std::string_view typed) { return std::string(typed) + ".0000"; }

std::uint8_t NaturalFromText(std::string_view text) {
  const std::string s(text);
  // strtol reads the leading digits and text without any gives 0; the result is cut to 8 bits, so
  // "300" becomes 44.
  return std::uint8_t(std::strtol(s.c_str(), nullptr, 10));
}

RegionChoice OpeningChoice(const RegionRecord& region) {
  RegionChoice c;
  // Owner 255 means unowned and leaves the owner unselected.
  if (region.owner != 255) c.owner = region.owner;
  c.species = region.species;
  c.raceCode = region.raceCode;
  c.population = BoxText(double(region.population));
  c.terrain = region.terrain;
  // List items are stored base ecosystem plus 2, so base -2 is item 0; ApplyRegionChoice subtracts
  // the 2 again.
  c.baseEcosystemItem = region.baseEcosystem + 2;
  return c;
}

void ApplyRegionChoice(RegionRecord& region, const RegionChoice& choice) {
  region.owner = choice.owner.value_or(255);
  region.species = choice.species;
  region.raceCode = choice.raceCode;
  region.population = float(NumberFromBox(choice.population, double(region.population)));
  if (choice.terrain) region.terrain = *choice.terrain;
  if (choice.baseEcosystemItem) {
    // Keeps the gap between ecosystem and base when the base changes, capped at 2. Example:
    // ecosystem 1 with base -1 has a gap of 2; item 2 sets base 0 and ecosystem min(2, 2) = 2.
    const std::int64_t difference = std::int64_t(region.ecosystem) - region.baseEcosystem;
    region.baseEcosystem = *choice.baseEcosystemItem - 2;
    region.ecosystem = std::int32_t(std::min<std::int64_t>(region.baseEcosystem + difference, 2));
  }
}

void GlobalEdit(PlanetRecord& planet, const RegionChoice& choice, std::optional<std::size_t> preset) {
  // The preset region's population is passed only when preset names an existing region, else 0.
  const double presetPopulation =
      preset && *preset < planet.regions.size() ? double(planet.regions[*preset].population) : 0.0;
  const float population = float(NumberFromBox(choice.population, presetPopulation));
  // Every region gets the same owner, species, race and population, while terrain and ecosystem
  // stay as they were.
  for (auto& r : planet.regions) {
    r.owner = choice.owner.value_or(255);
    r.species = choice.species;
    r.raceCode = choice.raceCode;
    r.population = population;
  }
}

GameText RaceItemText(const RaceChoice& race, const std::vector<PlayerSlot>& slots) {
  std::string owner = "Default";
  // Codes below 4 show "Default". Code c from 4 up names the slot with id c − 4, so code 6 names
  // slot id 2; if no slot has that id, the owner is left empty.
  if (race.code >= 4) {
    owner.clear();
    for (const auto& s : slots) {
      if (s.id == race.code - 4) {
        owner = s.name.Bytes();
        break;
      }
    }
  }
  return GameText::FromBytes(race.name.Bytes() + " - " + owner);
}

std::optional<std::size_t> SelectRace(const std::vector<RaceChoice>& races, const RegionRecord& region) {
  for (std::size_t i = 0; i < races.size(); ++i)
    if (races[i].species == region.species && races[i].code == region.raceCode) return i;
  return std::nullopt;
}

std::optional<std::size_t> SelectOwner(const std::vector<PlayerSlot>& slots, int playerCount, std::uint8_t owner) {
  // Only the first playerCount slots are searched, and the result is the slot's index, not its id.
  for (std::size_t i = 0; i < slots.size() && int(i) < playerCount; ++i)
    if (slots[i].id == owner) return i;
  return std::nullopt;
}

PlanetBoxes FillPlanetBoxes(const PlanetRecord& planet) {
  PlanetBoxes b;
  b.name = planet.name;
  b.gravity = planet.gravity;
  b.biodiversity = planet.biodiversity;
  b.mineralRichness = planet.mineralRichness;
  // Natural values show as plain integers; the current temperature and atmosphere go through
  // BoxText.
  b.naturalTemperature = std::to_string(planet.naturalTemperature);
  b.naturalAtmosphere = std::to_string(planet.naturalAtmosphere);
  b.temperature = BoxText(planet.temperature);
  b.atmosphere = BoxText(planet.atmosphere);
  return b;
}

void ApplyPlanetBoxes(PlanetRecord& planet, const PlanetBoxes& boxes) {
  planet.name = boxes.name;
  planet.gravity = boxes.gravity;
  planet.biodiversity = boxes.biodiversity;
  planet.mineralRichness = boxes.mineralRichness;
  planet.naturalTemperature = NaturalFromText(boxes.naturalTemperature);
  planet.naturalAtmosphere = NaturalFromText(boxes.naturalAtmosphere);
  planet.temperature = NumberFromBox(boxes.temperature, planet.temperature);
  planet.atmosphere = NumberFromBox(boxes.atmosphere, planet.atmosphere);
}

}  // namespace q3
