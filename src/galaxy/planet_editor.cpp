/*
 * Loads the editor's name lists and runs the planet editor: the Terraformed boxes' text becomes
 * region rows and a rating name, the habitability choice goes to TargetClimate, and region and
 * planet edits are applied. A region or planet edit is made on a copy and written through the
 * GalaxyState, and only a successful write replaces planet_, so a failed write leaves the editor's
 * planet as it was. Global Edit changes planet_ in place and reaches the save only through Ok's
 * WritePlanet.
 */
#include "galaxy/planet_editor.h"

#include "galaxy/galaxy_edit.h"
#include "gamedata/string_table.h"
#include "save/technologies.h"

namespace q3 {

std::optional<PlanetNameLists> LoadPlanetNameLists(const std::string& enumsArchive,
                                                   const std::string& planetScreenArchive, MessageSink& sink) {
  // Each failing archive is named in the sink's message, with the settings hint appended to its
  // path.
  auto load = [&sink](const std::string& path, std::string_view member, StringTable& table) {
    if (LoadStringTable(path, std::string(member), table)) return true;
    sink.Report(std::string(kUnableToLoad) + path + std::string(kCheckSettingsEnding));
    return false;
  };
  StringTable enums, screen;
  // The || stops at the first failure, so when the enums archive fails the planet screen archive
  // is not opened and only one message is reported.
  if (!load(enumsArchive, kEnumsPlanetaryMember, enums) || !load(planetScreenArchive, kPlanetScreenMember, screen))
    return std::nullopt;
  // A list name absent from the enums table gives an empty list, whose entries then all show as
  // empty text through NameAt.
  auto list = [&enums](std::string_view name) {
    const StringList* l = enums.List(name);
    return l ? l->items : std::vector<GameText>{};
  };
  PlanetNameLists lists;
  lists.biodiversity = list("BIODV");
  lists.fertility = list("PLFRT");
  lists.gravity = list("PlGrv");
  lists.terrain = list("TRTYP");
  lists.minerals = list("MINER");
  lists.habitability = list("PLHAB");
  // The ecosystem names are every planet screen entry whose line contains "*ECO", in table order;
  // RegionRows indexes them with ecosystem + 2.
  for (const auto& entry : screen.Entries())
    if (entry.line.find("*ECO") != std::string::npos) lists.ecosystems.push_back(StringTable::EntryText(entry));
  return lists;
}

GameText NameAt(const std::vector<GameText>& list, int index) {
  // A negative index or one past the end, such as -1 or list.size(), gives an empty text rather
  // than failing.
  return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : GameText();
}

std::vector<GameText> LoadHabitabilityNames(const std::string& enumsArchive) {
  StringTable enums;
  if (!LoadStringTable(enumsArchive, std::string(kEnumsPlanetaryMember), enums)) return {};
  const StringList* l = enums.List("PLHAB");
  return l ? l->items : std::vector<GameText>{};
}

std::vector<GameText> RatingItems(const PlanetNameLists& lists) {
  if (lists.habitability.empty()) return {};
  // Dropping the first name makes item r the name at r + 1, which agrees with RatingNameIndex:
  // table rating 7 gives name index 8 - 7 = 1, which is item 0, the best choice.
  return {lists.habitability.begin() + 1, lists.habitability.end()};
}

PlanetEditor::PlanetEditor(GalaxyState& galaxy, PlanetRecord planet, HabitabilityTable& table,
                           std::uint8_t playerSpecies, PlanetNameLists lists, MessageSink& sink)
    : galaxy_(galaxy),
      planet_(std::move(planet)),
      table_(table),
      playerSpecies_(playerSpecies),
      lists_(std::move(lists)),
      sink_(sink) {}

std::optional<int> PlanetEditor::FertilityOf(const RegionRecord& region, double temperature, double atmosphere) const {
  return RegionFertility(table_, region, playerSpecies_, temperature, atmosphere, sink_);
}

bool PlanetEditor::Open() {
  // Open fails as soon as any region's fertility cannot be computed, before the planet's own
  // rating is checked.
  for (const auto& r : planet_.regions)
    if (!FertilityOf(r, planet_.temperature, planet_.atmosphere)) return false;
  return table_.Rate(playerSpecies_, planet_.temperature, planet_.atmosphere, sink_) != kNoRating;
}

std::vector<RegionRow> PlanetEditor::RegionRows(std::string_view temperature, std::string_view atmosphere) const {
  std::vector<RegionRow> rows;
  // The box text is parsed together with the planet's stored temperature and atmosphere, so every
  // row is rated at the same climate.
  const double t = Temperature(temperature), a = Atmosphere(atmosphere);
  for (std::size_t j = 0; j < planet_.regions.size(); ++j) {
    const auto& r = planet_.regions[j];
    const auto fertility = FertilityOf(r, t, a);
    // Rows are numbered from 1, and the ecosystem item is offset by 2: ecosystem -2 shows item 0
    // and ecosystem 0 shows item 2. A fertility of 1..9 indexes the fertility list directly, and a
    // missing fertility shows as empty.
    rows.push_back({std::to_string(j + 1), NameAt(lists_.terrain, r.terrain),
                    NameAt(lists_.ecosystems, r.ecosystem + 2), fertility ? NameAt(lists_.fertility, *fertility) : GameText()});
  }
  return rows;
}

GameText PlanetEditor::RatingText(std::string_view temperature, std::string_view atmosphere) const {
  const auto h = table_.Rate(playerSpecies_, Temperature(temperature), Atmosphere(atmosphere), sink_);
  return h == kNoRating ? GameText() : NameAt(lists_.habitability, RatingNameIndex(h));
}

std::optional<Climate> PlanetEditor::Target(const RatingChoice& choice) const {
  return TargetClimate(table_, choice.rating, choice.species);
}

bool PlanetEditor::EditRegion(std::size_t j, const RegionChoice& choice) {
  // An out-of-range row is refused before anything is written.
  if (j >= planet_.regions.size()) return false;
  RegionRecord edited = planet_.regions[j];
  ApplyRegionChoice(edited, choice);
  // The write goes first, so planet_.regions[j] changes only once the save holds the edited
  // region.
  if (!galaxy_.WriteRegion(edited, sink_)) return false;
  planet_.regions[j] = edited;
  return true;
}

std::optional<std::size_t> PlanetEditor::GlobalEditPreset(std::optional<std::size_t> selectedRow) const {
  if (planet_.regions.empty()) return std::nullopt;
  // A selected row past the last region falls back to region 0, just as when no row is selected.
  return selectedRow && *selectedRow < planet_.regions.size() ? *selectedRow : 0;
}

void PlanetEditor::GlobalEdit(const RegionChoice& choice, std::optional<std::size_t> preset) {
  q3::GlobalEdit(planet_, choice, preset);
}

bool PlanetEditor::Ok(const PlanetBoxes& boxes) {
  PlanetRecord edited = planet_;
  ApplyPlanetBoxes(edited, boxes);
  if (!galaxy_.WritePlanet(edited, sink_)) return false;
  planet_ = edited;
  return true;
}

}  // namespace q3
