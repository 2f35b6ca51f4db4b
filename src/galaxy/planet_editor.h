#pragma once
// The planet editor and its region dialogs as a plain class: the name lists it shows, the rows
// and ratings it computes from the boxes, and what its OK buttons write.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "galaxy/galaxy_edit.h"
#include "galaxy/habitability.h"
#include "galaxy/planet_edit.h"
#include "platform/messages.h"
#include "save/galaxy.h"

namespace q3 {

inline constexpr std::string_view kEnumsPlanetaryMember = "wStrings/wsEnumsPlanetary.txt";
inline constexpr std::string_view kPlanetScreenMember = "wStrings/wsPlanetScreen.txt";

struct PlanetNameLists {
  std::vector<GameText> biodiversity, fertility, gravity, terrain, minerals, habitability, ecosystems;
};

// The seven lists: the planetary enumerations from enumsArchive (settings slot 6) and the
// "*ECO" lines of the planet screen strings from planetScreenArchive (the installation's
// English strings, whatever the settings say). An archive that cannot be opened reports
// "Unable to load <path> file, check Settings" and gives nothing.
std::optional<PlanetNameLists> LoadPlanetNameLists(const std::string& enumsArchive,
                                                   const std::string& planetScreenArchive, MessageSink& sink);

// An entry of a name list; an index the list does not reach shows as empty text.
GameText NameAt(const std::vector<GameText>& list, int index);

// Ratings everywhere the user meets them (the habitability dialog, q3save habitability and
// target-climate) count as the dialog lists them: 0 the best (the table's rating 7, "Ideal" in
// the game's names) to 7 the worst. The rating's name is habitability names[1 + choice].
inline int RatingChoiceOf(std::uint8_t rating) { return 7 - int(rating); }
inline int RatingNameIndex(std::uint8_t rating) { return 8 - int(rating); }
// The habitability names alone (list "PLHAB" of the enums archive); empty when unreadable.
std::vector<GameText> LoadHabitabilityNames(const std::string& enumsArchive);
// The habitability dialog's rating list: the habitability names from the second on; item r is
// rating choice r (0 the best).
std::vector<GameText> RatingItems(const PlanetNameLists& lists);

struct RegionRow {
  std::string number;
  GameText terrain, ecosystem, fertility;
};

class PlanetEditor {
 public:
  // planet: read by ReadPlanet from galaxy's image; playerSpecies: the species byte of the
  // player slot chosen in the galaxy dialog.
  PlanetEditor(GalaxyState& galaxy, PlanetRecord planet, HabitabilityTable& table, std::uint8_t playerSpecies,
               PlanetNameLists lists, MessageSink& sink);

  // Open's rating check: false when any rating is 255 (no habitability table); the editor
  // then closes with Cancel.
  bool Open();

  const PlanetRecord& Planet() const { return planet_; }
  const PlanetNameLists& Lists() const { return lists_; }
  // The species the Habitability Rating box rates for (the galaxy dialog's player's).
  std::uint8_t PlayerSpecies() const { return playerSpecies_; }
  PlanetBoxes Boxes() const { return FillPlanetBoxes(planet_); }

  // The Regions list and the Habitability Rating box for the two Terraformed boxes' text.
  std::vector<RegionRow> RegionRows(std::string_view temperature, std::string_view atmosphere) const;
  GameText RatingText(std::string_view temperature, std::string_view atmosphere) const;

  // The habitability dialog's choice turned into the Temperature and Atmosphere boxes.
  std::optional<Climate> Target(const RatingChoice& choice) const;

  // Region dialog, single mode: the choice into region j, written at once.
  bool EditRegion(std::size_t j, const RegionChoice& choice);
  // The region Global Edit starts from: the selected row, else the first; none without regions.
  std::optional<std::size_t> GlobalEditPreset(std::optional<std::size_t> selectedRow) const;
  // Global Edit: every region from the choice, pre-set from region `preset`; written by Ok.
  void GlobalEdit(const RegionChoice& choice, std::optional<std::size_t> preset);
  // Ok: the boxes into the planet, WritePlanet. The planet keeps every byte when nothing
  // changed.
  bool Ok(const PlanetBoxes& boxes);

 private:
  std::optional<int> FertilityOf(const RegionRecord& region, double temperature, double atmosphere) const;
  double Temperature(std::string_view text) const { return NumberFromBox(text, planet_.temperature); }
  double Atmosphere(std::string_view text) const { return NumberFromBox(text, planet_.atmosphere); }

  GalaxyState& galaxy_;
  PlanetRecord planet_;
  HabitabilityTable& table_;
  std::uint8_t playerSpecies_;
  PlanetNameLists lists_;
  MessageSink& sink_;
};

}  // namespace q3
