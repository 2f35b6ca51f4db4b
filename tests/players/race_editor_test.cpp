/*
 * Exercises RaceEditor on hand-built pick tables, a 13-entry species table and race records whose
 * key lists pair group keys with option keys. The editor reads those pairs into a matrix of picks
 * per group and option and shows one group at a time through ShowGroup and View. Total is the
 * negated sum of the picked costs, each taken from its group's row for the current species and
 * race. Rewritten and ApplyRace turn the picks and the stock race's template back into key lists,
 * key name, values and modifiers. ApplyRace also rewrites the slot and, on a species change, the
 * owner's regions in the galaxy image.
 */
#include "players/race_editor.h"

#include <gtest/gtest.h>

#include "support/game_text.h"
#include "support/loaded_galaxy.h"

namespace q3 {
namespace {

using test::operator""_gt;

using Strings = std::vector<std::string>;

PickOption Option(std::string key, std::vector<PickModifier> mods, std::vector<std::int8_t> costs) {
  // Cost n is the option's price for the race in the group's row n.
  PickOption o{std::move(key), std::move(mods), {}};
  for (std::size_t n = 0; n < costs.size(); ++n) o.cost[n] = costs[n];
  return o;
}

PickGroup Group(std::string name, std::string key, PickKind kind,
                std::vector<std::pair<std::uint8_t, std::uint8_t>> rows, std::vector<PickOption> options) {
  PickGroup g;
  g.name = std::move(name);
  g.key = std::move(key);
  g.kind = kind;
  g.options = std::move(options);
  // Row n of the group belongs to the species and race pair rows[n]; rowCount bounds which rows
  // hold races.
  for (std::size_t n = 0; n < rows.size(); ++n) {
    g.rowSpecies[n] = rows[n].first;
    g.rowRace[n] = rows[n].second;
  }
  g.rowCount = int(rows.size());
  return g;
}

// Short name for the cost that marks an option unavailable to a row's race.
constexpr std::int8_t X = kNotAvailable;

// Two stock races with picks, (0,0) and (3,2). The groups list their rows in different orders,
// so a total taken from one group's row for every group would be wrong.
RacePickTables Tables() {
  RacePickTables t;
  // Specials has no description here, so its group line falls back to the group's name.
  t.descriptions = {{"PGFARM00", "Farming skill"_gt}, {"POFARM01", "Poor"_gt},         {"POFARM02", "Average"_gt},
                    {"pofarm03", "Good"_gt},          {"POFARM03", "Good (later)"_gt}, {"POSPEC01", "Spies"_gt},
                    {"POSPEC02", "Lucky"_gt},         {"PGTRAIT0", "Traits"_gt}};
  t.templates = {
      {"Avari", 3, 2, {{"Food", 25, '+'}, {"", 1, '='}, {"Research", 2, '='}}, 150, 50, 2, 4, 1.5},
      {"Terrans", 0, 0, {{"Ind", 2, '='}}, 100, 40, 3, 5, 1.0},
  };
  t.groups = {
      Group("Farming", "PGFARM00", PickKind::Radio, {{0, 0}, {3, 2}},
            {Option("POFARM01", {{"Food", -1, '+'}}, {-2, X}), Option("POFARM02", {}, {0, 0}),
             Option("POFARM03", {{"Food", 1, '+'}}, {3, 2})}),
      Group("Specials", "PGSPEC00", PickKind::CheckBox, {{3, 2}, {0, 0}},
            {Option("POSPEC01", {{"Spy", 5, '='}}, {4, 3}), Option("POSPEC02", {{"Luck", 1, '+'}}, {0, X})}),
      Group("RaceTraitsLong", "PGTRAIT0", PickKind::CheckBox, {{0, 0}, {3, 2}}, {Option("POTRAIT1", {}, {1, 1})}),
  };
  return t;
}

SpeciesTable Species() {
  SpeciesTable s;
  // Species 3 gets three race names so that race 2 exists; every other species has one race, named
  // Race<i>a.
  for (int i = 0; i < 13; ++i)
    s.push_back(
        {GameText::FromBytes("Species" + std::to_string(i)), {GameText::FromBytes("Race" + std::to_string(i) + "a")}});
  s[3].raceNames = {GameText::FromBytes("Avari0"), GameText::FromBytes("Avari1"), GameText::FromBytes("Avari2")};
  return s;
}

RaceRecord Record(std::uint8_t species, std::uint8_t race, Strings groups, Strings options) {
  RaceRecord r;
  // ApplyRace keeps this key's low byte, 7, and puts the species in the high byte, so species 3
  // gives 3*256+7 = 775.
  r.key = 0x0107;
  // Byte 0 holds the species and byte 2 the race; ApplyRace rewrites those and byte 5 and leaves
  // bytes 1 and 3 as they are.
  r.bytes = {species, 1, race, 3, 4, 9, 6, 7, 8, 9, 10};
  r.keyList1 = std::move(groups);
  r.keyList2 = std::move(options);
  // A stale modifier that each rewrite in these tests replaces.
  r.modifiers = {{"OLDMOD", 1, '=', 0}};
  return r;
}

std::vector<std::vector<bool>> Picks(const RaceEditor& e) {
  std::vector<std::vector<bool>> out;
  // Picked state as a group-by-option matrix, in table order, so a whole state compares in one
  // assertion.
  for (std::size_t g = 0; g < e.Tables().groups.size(); ++g) {
    out.emplace_back();
    for (std::size_t j = 0; j < e.Tables().groups[g].options.size(); ++j) out.back().push_back(e.Picked(g, j));
  }
  return out;
}

int StockItem(const RaceEditor& e, int species, int race) {
  const auto& items = e.StockRaces();
  // Index into StockRaces of the entry for (species, race), or -1 when there is none.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].species == species && items[i].race == race) return int(i);
  return -1;
}

TEST(RaceRules, KeyNamesAndModifierNames) {
  // Below species 8 the name is RACE, the species digit and the race in three digits. From 8 up it
  // is RACE_, the species in two digits and a 0, ignoring the race: (12,5) gives RACE_120.
  const std::vector<std::tuple<int, int, std::string>> keys = {
      {3, 2, "RACE3002"}, {0, 0, "RACE0000"},  {7, 1, "RACE7001"}, {8, 0, "RACE_080"},
      {9, 3, "RACE_090"}, {10, 0, "RACE_100"}, {12, 5, "RACE_120"}};
  for (const auto& [s, r, want] : keys) EXPECT_EQ(RaceKeyName(std::uint8_t(s), std::uint8_t(r)), want) << s;
  // Names are right-aligned in 8 characters; ModifierText removes that padding again.
  EXPECT_EQ(PaddedModifierName("Food"), "    Food");
  EXPECT_EQ(PaddedModifierName("ShipAtkX"), "ShipAtkX");
  EXPECT_EQ(ModifierText(PickModifier{"Food", 25, '+'}), "Food += 25");
  EXPECT_EQ(ModifierText(RaceModifier{"    Food", 0.5, '=', 0}), "Food = 0.5");
}

TEST(RaceEditorOpen, ShowsTheRecordsPicksAndTheirTrueTotal) {
  RecordingSink sink;
  // Group keys by key (any case) or, starting with "Race", by the group's name; a pair that
  // names nothing is dropped.
  RaceEditor e(
      Tables(), Species(),
      Record(0, 0, {"PGFARM00", "pgspec00", "RaceTrai", "NOPE0000"}, {"POFARM03", "POSPEC01", "potrait1", "POFARM01"}),
      sink);
  EXPECT_TRUE(sink.messages.empty());
  // The NOPE0000 pair goes with its option, so POFARM01 stays unpicked and Farming holds only
  // POFARM03.
  EXPECT_EQ(Picks(e), (std::vector<std::vector<bool>>{{false, false, true}, {true, false}, {true}}));
  // Costs in each group's (0,0) row: POFARM03 costs 3 in Farming row 0, POSPEC01 costs 3 in
  // Specials row 1, POTRAIT1 costs 1; Total is the negated sum, -7.
  EXPECT_EQ(e.Total(), -(3 + 3 + 1));
  // Opening selects the stock race whose species and race match the record's bytes, (0,0) here.
  EXPECT_EQ(e.StockRaces()[std::size_t(e.StockRaceItem())].name, "Race0a"_gt);
  // A group without a description is listed by its name.
  EXPECT_EQ(e.GroupLines(), (std::vector<GameText>{"Farming skill"_gt, "Specials"_gt, "Traits"_gt}));
  EXPECT_EQ(e.SelectedGroup(), 0);

  const GroupView farming = e.View();
  EXPECT_TRUE(farming.radio);
  EXPECT_TRUE(farming.showTotal);
  ASSERT_EQ(farming.options.size(), 3u);
  EXPECT_EQ(farming.options[0].text, "Poor"_gt);
  EXPECT_EQ(farming.options[2].text, "Good (later)"_gt);  // the last description of the key
  EXPECT_EQ(farming.options[0].costLabel, "-2");
  EXPECT_EQ(farming.options[1].costLabel, "0");
  EXPECT_EQ(farming.options[2].tooltip, "Food += 1");
  EXPECT_TRUE(farming.options[2].checked);
  EXPECT_FALSE(farming.options[0].checked);
}

TEST(RaceEditorOpen, KeyListsOfDifferentLengthsUseTheCommonPositions) {
  RecordingSink sink;
  RaceEditor e(Tables(), Species(), Record(0, 0, {"PGFARM00", "PGSPEC00"}, {"POFARM01"}), sink);
  // Only the first pair is used, and the length mismatch is reported through the sink.
  EXPECT_EQ(sink.messages, Strings{"What the hey now?"});
  EXPECT_EQ(Picks(e), (std::vector<std::vector<bool>>{{true, false, false}, {false, false}, {false}}));
}

TEST(RaceEditorPicks, StockRaceChangePicksItsOwnOptions) {
  RecordingSink sink;
  RaceEditor e(Tables(), Species(), Record(0, 0, {"PGFARM00"}, {"POFARM01"}), sink);
  e.ChangeStockRace(StockItem(e, 3, 2));
  // The new picks are exactly the options costing 0 in (3,2)'s rows, POFARM02 and POSPEC02;
  // POTRAIT1 costs 1 and stays off.
  EXPECT_EQ(Picks(e), (std::vector<std::vector<bool>>{{false, true, false}, {false, true}, {false}}));
  EXPECT_EQ(e.Total(), 0);
  // "X" for this race: disabled, unchecked, no cost label.
  const auto view = e.ShowGroup(0);
  EXPECT_FALSE(view.options[0].enabled);
  EXPECT_FALSE(view.options[0].checked);
  EXPECT_EQ(view.options[0].costLabel, "");
  EXPECT_TRUE(view.options[1].enabled && view.options[1].checked);
  // Clicking it changes nothing.
  e.PickClicked(0);
  EXPECT_FALSE(e.Picked(0, 0));

  // A species above 7 has no picks: the group list is off and the frame empty.
  e.ChangeStockRace(StockItem(e, 9, 0));
  EXPECT_FALSE(e.GroupListEnabled());
  EXPECT_FALSE(e.View().showTotal);
  EXPECT_TRUE(e.View().options.empty());
  EXPECT_EQ(e.Total(), 0);
}

TEST(RaceEditorPicks, ClicksKeepRadioGroupsSingleAndTotalEachGroupByItsOwnRow) {
  RecordingSink sink;
  RaceEditor e(Tables(), Species(), Record(0, 0, {"PGFARM00"}, {"POFARM03"}), sink);
  e.ShowGroup(0);
  e.PickClicked(0);  // cost -2; the radio button replaces the group's other pick
  EXPECT_EQ(Picks(e)[0], (std::vector<bool>{true, false, false}));
  e.ShowGroup(1);
  e.PickClicked(0);  // cost 3 in this group's row for (0,0)
  // Total = -(-2 + 3) = -1; taking the 3 away again below gives 2.
  EXPECT_EQ(e.Total(), -1);
  e.PickClicked(0);  // a check box toggles
  EXPECT_FALSE(e.Picked(1, 0));
  EXPECT_EQ(e.Total(), 2);

  // q3save's picks: the same rules, refused for options the race cannot take.
  EXPECT_TRUE(e.SetPicked(0, 2, true));
  EXPECT_EQ(Picks(e)[0], (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(e.SetPicked(1, 1, true));  // "X" for (0,0)
  EXPECT_FALSE(e.SetPicked(5, 0, true));
  EXPECT_TRUE(e.SetPicked(0, 2, false));
  EXPECT_EQ(Picks(e)[0], (std::vector<bool>{false, false, false}));
}

TEST(RaceEditorPicks, AnUnavailablePickFromTheRecordGoesWhenItsGroupIsClicked) {
  RecordingSink sink;
  // POSPEC02 is "X" for (0,0); the record has it all the same.
  RaceEditor e(Tables(), Species(), Record(0, 0, {"PGSPEC00"}, {"POSPEC02"}), sink);
  // Opening keeps the stored pick even though the row marks it unavailable.
  EXPECT_TRUE(e.Picked(1, 1));
  EXPECT_EQ(e.Total(), 0);  // it costs nothing it could be charged
  e.ShowGroup(1);
  EXPECT_FALSE(e.View().options[1].checked);
  // Clicking another option of that check-box group clears the unavailable pick.
  e.PickClicked(0);
  EXPECT_FALSE(e.Picked(1, 1));
}

// Stored key-list pairs, clicks made after opening, and the key lists Rewritten must produce.
struct ApplyCase {
  const char* what;
  Strings oldGroups, oldOptions;
  std::vector<std::pair<std::size_t, std::size_t>> clicks;  // (group, option) after opening
  Strings groups, options;
};

TEST(ApplyRace, KeyListsNameExactlyThePickedOptionsInGroupOrder) {
  // In the first case OLDGROUP names no group, so its pair is dropped when the editor opens.
  const std::vector<ApplyCase> cases = {
      {"fewer picks than stored pairs: the lists shrink to the picks",
       {"PGFARM00", "PGSPEC00", "PGSPEC00", "OLDGROUP"},
       {"POFARM01", "POSPEC01", "POSPEC02", "OLDOPTN1"},
       {},
       {"PGFARM00", "PGSPEC00", "PGSPEC00"},
       {"POFARM01", "POSPEC01", "POSPEC02"}},
      {"more picks than stored pairs: appended in group order",
       {"PGSPEC00"},
       {"POSPEC01"},
       {{0, 2}, {2, 0}},
       {"PGFARM00", "PGSPEC00", "PGTRAIT0"},
       {"POFARM03", "POSPEC01", "POTRAIT1"}},
      {"an unpicked option leaves the lists",
       {"PGFARM00", "PGSPEC00"},
       {"POFARM01", "POSPEC01"},
       {{1, 0}},
       {"PGFARM00"},
       {"POFARM01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    const auto record = Record(0, 0, c.oldGroups, c.oldOptions);
    RaceEditor e(Tables(), Species(), record, sink);
    for (auto [g, j] : c.clicks) {
      e.ShowGroup(int(g));
      e.PickClicked(int(j));
    }
    // Rewritten returns a new record; keyList1 gets one group key per picked option, so a group
    // with two picks appears twice.
    const auto out = e.Rewritten(record);
    EXPECT_EQ(out.keyList1, c.groups);
    EXPECT_EQ(out.keyList2, c.options);
  }
}

TEST(ApplyRace, RewritesRecordAndSlotAndReplacesPopulationsOnASpeciesChange) {
  test::GalaxySpec plan;
  test::SystemSpec sol;
  test::PlanetSpec planet;
  test::RegionSpec ours, theirs;
  ours.species = 0;
  ours.raceCode = 1;  // the record's owner
  // Our region holds the record's species before the change; the other region's species 6 must
  // survive it.
  theirs.species = 6;
  theirs.raceCode = 2;
  planet.regions = {ours, theirs};
  sol.planets = {planet};
  plan.systems = {sol};

  // Each run starts from a fresh galaxy image; without a species change, ApplyRace must leave that
  // image byte for byte as it was.
  for (const bool changeSpecies : {true, false}) {
    SCOPED_TRACE(changeSpecies);
    test::LoadedGalaxy l(plan);
    ASSERT_TRUE(l.ok);
    const Bytes before = l.image.Data();
    RecordingSink sink;
    auto record = Record(0, 0, {"PGFARM00"}, {"POFARM01"});
    PlayerSlot slot;
    slot.name = "Alice"_gt;
    RaceEditor e(Tables(), Species(), record, sink);
    if (changeSpecies) e.ChangeStockRace(StockItem(e, 3, 2));
    // Named template modifiers plus the picks' modifiers: Avari's Food and Research plus
    // POSPEC02's Luck make 3; Terrans' Ind plus POFARM01's Food make 2.
    EXPECT_EQ(e.PreviewModifiers(record).size(), changeSpecies ? 3u : 2u);
    // The line lists every field OK writes, each change as "old -> new".
    EXPECT_EQ(e.OkWritesText(record),
              changeSpecies ? "OK writes: key name (none) -> RACE3002, food value 0 -> 2, bio food 0 -> 1.5, min food "
                              "0 -> 0.5, environment 0 -> 4, techs 0 -> 1.5; modifiers: Food += 25, Research = 2, "
                              "Luck += 1"
                            : "OK writes: key name (none) -> RACE0000, food value 0 -> 3, bio food 0 -> 1, min food 0 "
                              "-> 0.4, environment 0 -> 5, techs 0 -> 1; modifiers: Ind = 2, Food += -1");
    e.ApplyRace(record, slot, Species(), l.image, sink, l.progress);

    const std::uint8_t s = changeSpecies ? 3 : 0, r = changeSpecies ? 2 : 0;
    EXPECT_EQ(record.key, s * 256 + 7);  // the old key's low byte stays
    EXPECT_EQ(record.bytes[0], s);
    EXPECT_EQ(record.bytes[1], 1);
    EXPECT_EQ(record.bytes[2], r);
    EXPECT_EQ(record.bytes[5], 0);
    EXPECT_EQ(record.bytes[3], 3);
    EXPECT_EQ(record.keyName, changeSpecies ? "RACE3002" : "RACE0000");
    EXPECT_EQ(slot.speciesByte, s);
    EXPECT_EQ(slot.key, record.keyName);
    // The slot takes its race name from the species table passed to ApplyRace.
    EXPECT_EQ(slot.raceName, changeSpecies ? "Avari2"_gt : "Race0a"_gt);
    // Reread the galaxy to see what ApplyRace wrote into the image.
    l.galaxy.Read(l.sink, l.progress);
    const auto regions = l.Planet(0, 0).regions;
    if (changeSpecies) {
      // Template values, its named modifiers (padded), then the picks' modifiers.
      EXPECT_DOUBLE_EQ(record.value1, 2);
      EXPECT_DOUBLE_EQ(record.value2, 1.5);
      EXPECT_DOUBLE_EQ(record.value3, 0.5);
      EXPECT_EQ(record.value4, 4u);
      EXPECT_DOUBLE_EQ(record.value5, 1.5);
      ASSERT_EQ(record.modifiers.size(), 3u);
      EXPECT_EQ(record.modifiers[0].name, "    Food");
      EXPECT_EQ(record.modifiers[0].flag, '+');
      EXPECT_EQ(record.modifiers[0].secondAmount, 0);
      EXPECT_EQ(record.modifiers[1].name, "Research");
      EXPECT_EQ(record.modifiers[2].name, "    Luck");  // the free pick; the nameless one is left out
      EXPECT_EQ(regions[0].species, 3);
      EXPECT_EQ(regions[1].species, 6);  // another owner's region
    } else {
      EXPECT_EQ(l.image.Data(), before);
      EXPECT_EQ(record.modifiers.size(), 2u);
    }
  }
}

TEST(ApplyRace, ASpeciesWithoutPicksKeepsTheStoredKeyListsAndByteFive) {
  RecordingSink sink;
  auto record = Record(0, 0, {"PGFARM00", "ODDGROUP"}, {"POFARM01", "ODDOPTN1"});
  RaceEditor e(Tables(), Species(), record, sink);
  // Species 5 is below 8 but no group has a row for it; its key name still takes the RACE-digit
  // form.
  e.ChangeStockRace(StockItem(e, 5, 0));
  auto five = e.Rewritten(record);
  EXPECT_EQ(five.bytes[5], 1);
  EXPECT_EQ(five.keyName, "RACE5000");
  // Species 10 takes the RACE_ form; neither race has a template, so the rewritten record has no
  // modifiers and keeps the stored key lists.
  e.ChangeStockRace(StockItem(e, 10, 0));
  const auto ten = e.Rewritten(record);
  EXPECT_EQ(ten.keyName, "RACE_100");
  EXPECT_EQ(ten.bytes[5], 0);
  EXPECT_EQ(ten.keyList1, record.keyList1);
  EXPECT_EQ(ten.keyList2, record.keyList2);
  EXPECT_TRUE(ten.modifiers.empty());
}

}  // namespace
}  // namespace q3
