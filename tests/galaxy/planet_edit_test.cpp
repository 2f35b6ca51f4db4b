/*
 * Tests the free functions behind the planet and region edit dialogs. These cover the habitability
 * table that rates a species' climate, the fertility derived from that rating, the climate aimed
 * at by each rating choice, how box text is parsed and echoed, and how a region choice is applied
 * to one region or to a whole planet. HabitabilityFile writes an unpacked spreadsheet that
 * HabitabilityTable reads on demand, and failures are reported through a RecordingSink. The last
 * tests check that boxes left as shown give back the stored values, and that an owner the list
 * does not offer survives a commit.
 */
#include "galaxy/planet_edit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "galaxy/galaxy_edit.h"
#include "support/game_text.h"
#include "support/loaded_galaxy.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using test::operator""_gt;

// A habitability member as the game ships it, written as an unpacked file.
std::string HabitabilityFile(const test::TempDir& dir, const std::string& rows, bool withTable = true) {
  // The leading Other table and the trailing 9 9 9 row lie outside PlanetHabitability, so a rating
  // taken from either of them would break the Rate expectations.
  std::string text = "TableStart\tOther\nRowHeadingsStart\n1\t1\t1\nTableEnd\n";
  // With withTable false the file still loads but holds no PlanetHabitability table.
  if (withTable) {
    text += "TableStart\tPlanetHabitability\nColumnHeadingsStart\tAtmosphere\tTemperature\nRowHeadingsStart\n" + rows +
            "TableEnd\n9\t9\t9\n";
  }
  // Every call writes the same path, so a later call replaces the file that an existing table
  // already points at; the missing-table test relies on this.
  const auto path = dir.File("habitability.txt");
  test::WriteFile(path, Bytes(text.begin(), text.end()));
  return path;
}

TEST(Habitability, RatesByDistanceFromTheIdealValues) {
  test::TempDir dir;
  // Species 5: ideal atmosphere 20, ideal temperature 60; a second entry for 5 is ignored.
  HabitabilityTable table(HabitabilityFile(dir, "5\t20\t60\n7\t100\t50\n5\t0\t0\n300\t1\t2\n"));
  RecordingSink sink;
  struct Case {
    std::uint8_t species;
    double temperature, atmosphere;
    std::uint8_t rating;
  };
  for (const auto& c : std::vector<Case>{{5, 60, 20, 7},
                                         {5, 61, 20, 6},
                                         {5, 60, 27.9, 6},
                                         {5, 60, 28, 5},
                                         {5, 60 - 47.9, 20, 1},
                                         {5, 60, 68, 0},
                                         {7, 50, 100, 7},
                                         {44, 2, 1, 7},  // 300 taken modulo 256
                                         {9, 60, 20, 0}})
    EXPECT_EQ(table.Rate(c.species, c.temperature, c.atmosphere, sink), c.rating)
        << int(c.species) << " " << c.temperature << " " << c.atmosphere;
  // Entries keeps all four rows, the duplicate species 5 included; only the rating ignores the
  // later duplicate.
  EXPECT_EQ(table.Entries().size(), 4u);
  EXPECT_TRUE(sink.messages.empty());
}

// A file without the table rates 0 and reports nothing. A file that cannot be opened rates 255 and
// reports on every call, so the failure is not remembered between calls.
TEST(Habitability, MissingTableAndMissingArchive) {
  test::TempDir dir;
  const auto path = HabitabilityFile(dir, "", false);
  HabitabilityTable table(path);
  RecordingSink sink;
  EXPECT_EQ(table.Rate(5, 60, 20, sink), 0);
  EXPECT_TRUE(sink.messages.empty());
  HabitabilityFile(dir, "5\t20\t60\n");  // an empty table is read again on the next request
  EXPECT_EQ(table.Rate(5, 60, 20, sink), 7);

  HabitabilityTable missing(dir.File("nowhere.qvd"));
  EXPECT_EQ(missing.Rate(5, 60, 20, sink), 255);
  EXPECT_EQ(missing.Rate(5, 60, 20, sink), 255);
  EXPECT_EQ(sink.messages, std::vector<std::string>(2, "Unable to load " + dir.File("nowhere.qvd") +
                                                           " file\n\nCheck Edit->Settings from the main menu"));
}

// Fertility adds the ecosystem to the rating and keeps the result at least 1, so 0 - 2 gives 1. A
// region with species 255 is rated for the species passed in, and a settled region is rated for
// its own species. At (60, 20), species 1 rates 7 and gives 7 + 1 = 8, while species 2, about 63
// away, rates 0 and gives 1.
TEST(PlanetEditor, FertilityClampsAndUsesThePlayersSpecies) {
  EXPECT_EQ(Fertility(7, 2), 9);
  EXPECT_EQ(Fertility(0, -2), 1);
  EXPECT_EQ(Fertility(4, -1), 3);
  test::TempDir dir;
  HabitabilityTable table(HabitabilityFile(dir, "1\t20\t60\n2\t0\t0\n"));
  RecordingSink sink;
  RegionRecord empty;  // species 255: rated for the player slot's species
  empty.ecosystem = 1;
  EXPECT_EQ(RegionFertility(table, empty, 1, 60, 20, sink), 8);
  EXPECT_EQ(RegionFertility(table, empty, 2, 60, 20, sink), 1);
  RegionRecord settled = empty;
  settled.species = 1;
  EXPECT_EQ(RegionFertility(table, settled, 2, 60, 20, sink), 8);
  HabitabilityTable missing(dir.File("none"));
  // When the table cannot be loaded, Rate gives 255 and RegionFertility turns that into no value.
  EXPECT_EQ(RegionFertility(missing, settled, 2, 60, 20, sink), std::nullopt);
}

TEST(PlanetEditor, TargetClimateForEachRatingChoice) {
  test::TempDir dir;
  HabitabilityTable table(HabitabilityFile(dir, "1\t20\t60\n2\t70\t10\n"));
  RecordingSink sink;
  // Loaded explicitly because TargetClimate, unlike Rate, is handed no sink.
  table.Load(sink);
  EXPECT_EQ(TargetClimate(table, 0, 1)->temperature, 60);
  EXPECT_EQ(TargetClimate(table, 0, 1)->atmosphere, 20);
  // Item 1 moves each coordinate one unit. For species 2 (atmosphere 70, temperature 10) the
  // directions flip, giving 11 and 69.
  const auto one = *TargetClimate(table, 1, 1);  // t >= 53 goes down, a < 69 goes up
  EXPECT_EQ(one.temperature, 59);
  EXPECT_EQ(one.atmosphere, 21);
  const auto other = *TargetClimate(table, 1, 2);
  EXPECT_EQ(other.temperature, 11);
  EXPECT_EQ(other.atmosphere, 69);
  // Item 3 worked through: t + a = 80 and x = √4000 ≈ 63.25, so g ≈ 6.24 and each coordinate moves
  // 2g + 1 ≈ 13.48. That gives temperature 46 and atmosphere 33, about 19.1 from the ideal, which
  // rates 4 = 7 - 3.
  const double t = 60, a = 20, x = std::sqrt(t * t + a * a);
  const double g = (-(t + a) + std::sqrt((t + a) * (t + a) + 4 * (8 * x + 32))) / 2;
  const auto three = *TargetClimate(table, 3, 1);
  EXPECT_EQ(three.temperature, int(t - (2 * g + 1)));
  EXPECT_EQ(three.atmosphere, int(a + (2 * g + 1)));
  EXPECT_EQ(TargetClimate(table, 3, 9), std::nullopt);
  // A missing second column gives no confirmed choice plus a prompt; with both columns set, the
  // rating carries the first argument through.
  EXPECT_EQ(ConfirmRatingChoice(2, std::nullopt, sink), std::nullopt);
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Please select an option in both columns"});
  EXPECT_EQ(ConfirmRatingChoice(2, 1, sink)->rating, 2);
  // Every choice lands on the rating it stands for: item r is rating 7 - r.
  for (int r = 0; r < 7; ++r) {
    const auto c = *TargetClimate(table, r, 1);
    EXPECT_EQ(table.Rate(1, c.temperature, c.atmosphere, sink), 7 - r) << r;
  }
}

TEST(PlanetEditor, BoxesAndRegionDialogRules) {
  // Natural values wrap modulo 256 (300 becomes 44), non-numeric text reads as 0, and a
  // terraformed value is echoed with four decimals.
  EXPECT_EQ(NaturalFromText("300"), 44);
  EXPECT_EQ(NaturalFromText("abc"), 0);
  EXPECT_EQ(TerraformedMirror("40"), "40.0000");

  struct Case {
    std::int32_t base, eco;
    int item;
    std::int32_t newBase, newEco;
  };
  // Each case sets base to item - 2 and moves the ecosystem by the same change as the base. The
  // second case (0 to 2) keeps the ecosystem at 2 rather than letting it reach 4. A choice with no
  // owner stores 255.
  for (const auto& c : std::vector<Case>{{0, 1, 1, -1, 0}, {0, 2, 4, 2, 2}, {-1, 0, 2, 0, 1}, {0, 0, 0, -2, -2}}) {
    RegionRecord r;
    r.baseEcosystem = c.base;
    r.ecosystem = c.eco;
    ApplyRegionChoice(r, RegionChoice{std::nullopt, 3, 6, "12.5", std::uint8_t(4), c.item});
    EXPECT_EQ(r.baseEcosystem, c.newBase);
    EXPECT_EQ(r.ecosystem, c.newEco);
    EXPECT_EQ(r.owner, 255);
    EXPECT_EQ(r.terrain, 4);
    EXPECT_EQ(r.population, 12.5f);
  }

  PlanetRecord p;
  p.regions.resize(3);
  for (auto& r : p.regions) r.terrain = 2, r.ecosystem = -1, r.baseEcosystem = -2;
  // GlobalEdit copies owner, species, race and population to every region but leaves terrain and
  // both ecosystems alone, even though the choice carries a terrain and an item.
  GlobalEdit(p, RegionChoice{std::uint8_t(1), 0, 5, "100", std::uint8_t(7), 4});
  for (const auto& r : p.regions) {
    EXPECT_EQ(r.owner, 1);
    EXPECT_EQ(r.species, 0);
    EXPECT_EQ(r.raceCode, 5);
    EXPECT_EQ(r.population, 100.0f);
    EXPECT_EQ(r.terrain, 2);
    EXPECT_EQ(r.ecosystem, -1);
    EXPECT_EQ(r.baseEcosystem, -2);
  }

  // One population for all: a region whose own value prints like the pre-set one ("2.0000")
  // still takes the pre-set region's value.
  p.regions[0].population = 2.00001f;
  // Both values print as 2.0000, so with pre-set region 0 every region, region 2's 100 included,
  // takes region 0's exact float.
  p.regions[1].population = 2.00004f;
  GlobalEdit(p, RegionChoice{std::uint8_t(1), 0, 5, BoxText(2.00001f), std::nullopt, std::nullopt}, 0);
  for (const auto& r : p.regions) EXPECT_EQ(r.population, 2.00001f);

  std::vector<PlayerSlot> slots(3);
  slots[1].name = "Alice"_gt, slots[1].id = 1;
  slots[2].name = "Bob"_gt, slots[2].id = 2;
  // A race item is labelled with a slot name, or Default when it is matched to none of them.
  EXPECT_EQ(RaceItemText({0, 6, "Saurians"_gt}, slots), "Saurians - Bob"_gt);
  EXPECT_EQ(RaceItemText({0, 2, "Humans"_gt}, slots), "Humans - Default"_gt);
  RegionRecord r;
  r.species = 1, r.raceCode = 5;
  // SelectRace picks the entry whose species and race code both match the region: here index 1.
  EXPECT_EQ(SelectRace({{0, 5, "A"_gt}, {1, 5, "B"_gt}}, r), 1u);
  // The second argument limits the offered slots, so owner 2 is found among three slots but not
  // among two.
  EXPECT_EQ(SelectOwner(slots, 3, 2), 2u);
  EXPECT_EQ(SelectOwner(slots, 2, 2), std::nullopt);

  PlanetRecord planet;
  planet.temperature = 40.5;
  planet.naturalTemperature = 40;
  // Temperature is shown with four decimals and the natural temperature as an integer.
  auto boxes = FillPlanetBoxes(planet);
  EXPECT_EQ(boxes.temperature, "40.5000");
  EXPECT_EQ(boxes.naturalTemperature, "40");
  boxes.naturalTemperature = "300";
  boxes.atmosphere = "x";
  boxes.name = "New"_gt;
  // Applying the boxes wraps 300 to 44, reads x as 0 and takes the new name.
  ApplyPlanetBoxes(planet, boxes);
  EXPECT_EQ(planet.naturalTemperature, 44);
  EXPECT_EQ(planet.atmosphere, 0.0);
  EXPECT_EQ(planet.name, "New"_gt);
}

// A natural temperature or atmosphere typed with a fraction stores its integer part: only
// those two bytes of the record change.
TEST(PlanetEditor, TypedNaturalClimateKeepsTheIntegerPart) {
  // The image is compared byte by byte before and after the write, so the test sees exactly which
  // bytes a commit touches.
  test::LoadedGalaxy l(test::SampleGalaxy());
  ASSERT_TRUE(l.ok);
  const auto original = l.image.Data();
  auto planet = l.Planet(0, 1);
  auto boxes = FillPlanetBoxes(planet);
  boxes.naturalTemperature = "12.7";
  boxes.naturalAtmosphere = "7.9";
  ApplyPlanetBoxes(planet, boxes);
  ASSERT_TRUE(l.galaxy.WritePlanet(planet, l.sink));
  std::vector<std::pair<std::size_t, int>> changed;
  for (std::size_t i = 0; i < original.size(); ++i)
    if (original[i] != l.image.Data()[i]) changed.emplace_back(i, l.image.Data()[i]);
  // Exactly two adjacent bytes change, holding 12 and 7: the fractions are dropped, not rounded.
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[1].first, changed[0].first + 1);
  EXPECT_EQ(changed[0].second, 0x0C);
  EXPECT_EQ(changed[1].second, 0x07);
}

// A box filled from a stored value and left alone gives that value back, not its four-decimal
// rounding; a changed box is read as typed.
TEST(PlanetEditor, BoxesLeftAsShownKeepTheStoredValues) {
  // 7/65536 ≈ 0.000107 is exact in binary but shows as 40.0001, so comparing the box with its own
  // fill text is what keeps the stored value.
  const double fine = 40 + 7.0 / 65536;  // a fraction the file can hold, beyond four decimals
  PlanetRecord planet;
  planet.temperature = fine;
  planet.atmosphere = -fine;
  auto boxes = FillPlanetBoxes(planet);
  EXPECT_EQ(boxes.temperature, "40.0001");
  ApplyPlanetBoxes(planet, boxes);
  EXPECT_EQ(planet.temperature, fine);
  EXPECT_EQ(planet.atmosphere, -fine);
  boxes.temperature = "40.0002";
  ApplyPlanetBoxes(planet, boxes);
  EXPECT_EQ(planet.temperature, 40.0002);

  SystemRecord system;
  system.name = "Sol"_gt;
  system.x = fine, system.y = 3.25, system.z = -fine;
  // Only y is typed anew; x and z get back their BoxText and keep their exact values.
  CommitSystemBoxes(system, "Sol"_gt, BoxText(system.x), "7", BoxText(system.z));
  EXPECT_EQ(system.x, fine);
  EXPECT_EQ(system.y, 7.0);
  EXPECT_EQ(system.z, -fine);

  RegionRecord region;
  region.population = 0.123456f;
  // The same rule holds for the single-precision population of a region.
  ApplyRegionChoice(region,
                    RegionChoice{std::nullopt, 255, 0, BoxText(double(region.population)), std::nullopt, std::nullopt});
  EXPECT_EQ(region.population, 0.123456f);
}

// The Owner list offers the first N slots only: a region owned by the Guardian (0x20) or by a
// number no slot carries keeps that owner when no item is selected, in one region and in all.
TEST(PlanetEdit, AnOwnerNoItemOffersStaysWithoutASelection) {
  // 0x20, 9 and 255 are owners the first slots do not carry. OpeningChoice builds the dialog's
  // starting choice, and applying it unchanged keeps both owner and population.
  for (const std::uint8_t owner : {std::uint8_t(0x20), std::uint8_t(9), std::uint8_t(255)}) {
    SCOPED_TRACE(int(owner));
    RegionRecord region;
    region.owner = owner;
    region.population = 3;
    ApplyRegionChoice(region, OpeningChoice(region));
    EXPECT_EQ(region.owner, owner);
    EXPECT_EQ(region.population, 3.0f);

    PlanetRecord planet;
    planet.regions = {region, RegionRecord{}};
    planet.regions[1].owner = 1;
    // With pre-set region 0, that region's unlisted owner is copied to region 1 as well, replacing
    // its owner 1.
    GlobalEdit(planet, OpeningChoice(planet.regions[0]), 0);
    EXPECT_EQ(planet.regions[0].owner, owner);
    EXPECT_EQ(planet.regions[1].owner, owner);
  }
  // An owner chosen from the list, or none, still goes in.
  RegionRecord region;
  region.owner = 0x20;
  RegionChoice choice = OpeningChoice(region);
  // A listed owner is stored as chosen, and clearing it stores 255.
  choice.owner = std::uint8_t(1);
  ApplyRegionChoice(region, choice);
  EXPECT_EQ(region.owner, 1);
  choice.owner.reset();
  ApplyRegionChoice(region, choice);
  EXPECT_EQ(region.owner, 255);
}

}  // namespace
}  // namespace q3
