/*
 * Tests how weapon, fighter and missile components are built from a table row plus chosen
 * technology records, how their unit cost and space feed the design totals, and how the edit forms
 * rebuild choices from a stored component. Each fixture fills a TechTable through Tech(), and
 * every choice index below is a record's position in that table. An Apply call returns false and
 * changes nothing when a choice or row is missing. Otherwise it replaces the component's earlier
 * count × unit contribution, so the same choices applied twice leave the totals as they were. A
 * form's Choices() yields exactly what the matching Apply call consumes.
 */
#include "ships/weapon_kinds.h"

#include <gtest/gtest.h>

#include "save/ship_design.h"
#include "ships/component_edit.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

// Builds a record whose two tags are the first four letters of the category plus "TAG1" or "TAG2",
// so "MslChass" gives "MslCTAG1". The stored name falls back to the key, the display name is the
// stored name plus " shown", and every record gets number 500.
TechRecord Tech(std::string key, std::string category, std::vector<TechAttribute> attributes,
                std::string storedName = {}) {
  TechRecord t;
  t.key = std::move(key);
  t.category = std::move(category);
  t.firstTag = t.category.substr(0, 4) + "TAG1";
  t.secondTag = t.category.substr(0, 4) + "TAG2";
  t.storedName = GameText::FromBytes(storedName.empty() ? t.key : std::move(storedName));
  t.displayName = GameText::FromBytes(t.storedName.Bytes() + " shown");
  t.attributes = std::move(attributes);
  t.number = 500;
  return t;
}

// The design totals a component is added to: space used 100, total cost 1000.
struct Totals {
  // Nonzero starting totals let each test read an added contribution as 100 + count × unit space
  // and 1000 + count × unit cost.
  Totals() {
    design.totals[kSpaceUsed] = 100;
    design.totals[kTotalCost] = 1000;
  }
  double Space() const { return design.totals[kSpaceUsed]; }
  double Cost() const { return design.totals[kTotalCost]; }
  ShipDesign design;
};

// The TechTable index of a list's selection.
int Selected(const TechList& list) { return list.selected < 0 ? -1 : list.records[std::size_t(list.selected)]; }

// ---- ship weapons ----

struct WeaponFixture : ::testing::Test {
  // Record positions: 0 WPLASER, 1 MOUNT, 2 MODPLUS, 3 MODODD, 4 MODFIRE, 5 WPOTHER. "InfoWeap"
  // links modifiers to a weapon number. The laser's 1.9 truncates to 1, so the three modifiers
  // with 1 belong to it, while WPOTHER's 9 matches no row.
  WeaponFixture() {
    techs.Records() = {
        Tech("WPLASER", "ShWepSys", {{"SystCost", 25, '+'}, {"InfoWeap", 1.9, '+'}}),  // truncates to 1
        Tech("MOUNT", "WpnMntOp", {{"NearDamg", 1.5, '*'}, {"SystCost", 2, '*'}, {"Whatever", 9, '*'}}),
        Tech("MODPLUS", "ShWepMod", {{"InfoWeap", 1, '+'}, {"NearDamg", 2, '+'}}),
        Tech("MODODD", "ShWepMod", {{"InfoWeap", 1, '+'}, {"FarDamag", 7, '%'}, {"UniSpace", 3, '-'}}),
        Tech("MODFIRE", "ShWepMod", {{"InfoWeap", 1, '+'}, {"MultFire", 1.5, '*'}, {"FireDlay", 2, '/'}}),
        Tech("WPOTHER", "ShWepSys", {{"SystCost", 5, '+'}, {"InfoWeap", 9, '+'}}),
    };
    // The one row, weapon number 1, is the starting point of every apply. The expected values
    // below are traced from these numbers, not from the component's earlier result.
    WeaponRow r;
    r.name = "Laser";
    r.weaponNumber = 1;
    r.nearDamage = 10;
    r.farDamage = 6;
    r.accuracyEnd = 700;
    r.multiFire = 3;
    r.fireDelay = 2;
    r.cost = 25;
    r.space = 10;
    r.armorPiercing = 0.5;
    rows = {r};
  }
  // Weapon at record 0 and mount at record 1; modifiers are record positions and are passed in the
  // order given.
  WeaponChoices Choose(std::uint32_t count, std::vector<int> modifiers) const {
    WeaponChoices ch;
    ch.weapon = 0;
    ch.mount = 1;
    ch.count = count;
    ch.modifiers = std::move(modifiers);
    return ch;
  }
  TechTable techs;
  std::vector<WeaponRow> rows;
  Totals t;
};

// Near 10 × 1.5 + 2 = 17. MODODD's "UniSpace" '-' takes space 10 to 7, but its '%' is skipped.
// Fire delay 2 / 2 = 1, multi-fire 3 × 1.5 = 4.5 kept as 4, and cost 25 × 2 = 50. The mount's
// "Whatever" attribute changes nothing. Two units add 14 space and 100 cost.
TEST_F(WeaponFixture, RowThenMountThenCheckedModifiersInBoxOrder) {
  WeaponComponent c;
  ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, Choose(2, {2, 3, 4})));
  EXPECT_EQ(c.values[3], 17);  // near damage: 10 × 1.5 (mount), then + 2 (modifier)
  EXPECT_EQ(c.values[4], 6);   // far damage: an operator outside the four leaves it
  EXPECT_EQ(c.multiFire, 4);   // 3 × 1.5 truncated
  EXPECT_EQ(c.fireDelay, 1);
  EXPECT_EQ(c.values[2], 700);
  EXPECT_EQ(c.values[8], 0.5);
  EXPECT_EQ(c.unitCost, 50);  // the row's cost, then the mount's "SystCost"
  EXPECT_EQ(c.unitSpace, 7);
  EXPECT_EQ(c.weaponNumber, 1u);
  EXPECT_EQ(c.mountKey, "MOUNT");
  EXPECT_EQ(c.modifiers, (std::vector<std::string>{"MODPLUS", "MODODD", "MODFIRE"}));
  EXPECT_EQ(c.techKey, "WPLASER");
  EXPECT_EQ(c.category, "ShWepSys");
  EXPECT_EQ(c.techNumber, 500u);
  EXPECT_EQ(c.count, 2u);
  EXPECT_EQ(t.Space(), 100 + 2 * 7);
  EXPECT_EQ(t.Cost(), 1000 + 2 * 50);
}

TEST_F(WeaponFixture, ApplyingAgainReplacesTheContributionWithTheOldCount) {
  WeaponComponent c;
  // An apply clears any extra attributes left on the component.
  c.extras = {{"OLDATTR", 1, '+'}};
  ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, Choose(3, {2})));
  EXPECT_TRUE(c.extras.empty());
  const double space = t.Space(), cost = t.Cost();
  // Same choices again: the old contribution is removed before the new one is added, so both
  // totals stay put.
  ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, Choose(3, {2})));
  EXPECT_EQ(t.Space(), space);
  EXPECT_EQ(t.Cost(), cost);
  EXPECT_EQ(c.values[3], 17);  // from the row again, not from the previous result

  // A new count: the old three units leave, five come in.
  ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, Choose(5, {})));
  // Without MODODD the unit space is the row's 10 again, while the mount keeps the unit cost at
  // 50.
  EXPECT_EQ(t.Space(), 100 + 5 * 10);
  EXPECT_EQ(t.Cost(), 1000 + 5 * 50);
  EXPECT_TRUE(c.modifiers.empty());
}

// Record 5 is a weapon whose number has no row, and -1 and 99 lie outside the table. Each call
// must fail and leave the component and the totals as the first apply set them.
TEST_F(WeaponFixture, WithoutAWeaponOrATableRowNothingChanges) {
  WeaponComponent c;
  ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, Choose(2, {})));
  const double space = t.Space(), cost = t.Cost();
  for (int weapon : {5 /* no row has Weapon# 9 */, -1, 99}) {
    WeaponChoices ch = Choose(7, {2});
    ch.weapon = weapon;
    EXPECT_FALSE(ApplyWeapon(c, t.design, techs, rows, ch)) << weapon;
    EXPECT_EQ(c.techKey, "WPLASER");
    EXPECT_EQ(c.count, 2u);
    // 15 is 10 × 1.5 from the mount, since the first apply had no modifier.
    EXPECT_EQ(c.values[3], 15);
    EXPECT_EQ(t.Space(), space);
    EXPECT_EQ(t.Cost(), cost);
  }
  // No mount: no mount operations and an empty mount key.
  WeaponChoices ch = Choose(1, {});
  // A missing mount is not a failure: near damage stays at the row's 10.
  ch.mount = -1;
  ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, ch));
  EXPECT_EQ(c.values[3], 10);
  EXPECT_EQ(c.mountKey, "");
}

// Traced: 3 × 1.5 = 4.5 → 4, 3 × 0.3 → 0, 200 × 2 = 400 → 400 − 256 = 144, and 3 × −1 = −3 → 253.
// A product of 3 × 1e300 is expected as 255.
TEST_F(WeaponFixture, MultiFireKeepsTheLowByteOfTheTruncatedProduct) {
  const struct {
    int row;
    double factor;
    int expected;
  } cases[] = {{3, 1.5, 4}, {3, 0.3, 0}, {200, 2, 144}, {3, -1, 253}, {3, 1e300, 255}};
  for (const auto& k : cases) {
    // The lower-case attribute name still applies, and '?' shows that multi-fire is multiplied
    // whatever the operator.
    techs.Records()[4].attributes = {{"InfoWeap", 1, '+'}, {"multfire", k.factor, '?'}};  // the operator is not used
    rows[0].multiFire = k.row;
    WeaponComponent c;
    ASSERT_TRUE(ApplyWeapon(c, t.design, techs, rows, Choose(1, {4})));
    EXPECT_EQ(c.multiFire, k.expected) << k.row << " × " << k.factor;
  }
}

// Adds records 6 to 11 (MODX0 to MODX5, with lower-case category and attribute), 12 MODOTHER for
// weapon 9, and 13 MOUNT2.
TEST_F(WeaponFixture, FormShowsTheModifiersOfTheSelectedWeapon) {
  // Nine modifiers of weapon 1 would need a ninth box: the eight boxes hold the first eight.
  for (int i = 0; i < 6; ++i)
    techs.Records().push_back(Tech("MODX" + std::to_string(i), "shwepmod", {{"infoweap", 1, '+'}}));
  techs.Records().push_back(Tech("MODOTHER", "ShWepMod", {{"InfoWeap", 9, '+'}}));
  techs.Records().push_back(Tech("MOUNT2", "WpnMntOp", {{"NearDamg", 1.5, '*'}}));  // ties with MOUNT

  WeaponComponent c;
  c.techKey = "wplaser";
  c.mountKey = "MOUNT";
  c.modifiers = {"modfire", "MODX4", "MODOTHER"};
  // A stored count of 0 is shown as 1.
  c.count = 0;
  WeaponsForm form(c, t.design, techs);
  EXPECT_EQ(form.number, 1u);
  // The weapon list sorts by first attribute value, so WPOTHER's 5 comes before the laser's 25.
  EXPECT_EQ(form.weapons.records, (std::vector<int>{5, 0}));  // by first attribute: 5 before 25
  EXPECT_EQ(Selected(form.weapons), 0);
  // MOUNT and MOUNT2 both start with 1.5, and the tie puts the later record, 13, first.
  EXPECT_EQ(form.mounts.records, (std::vector<int>{13, 1}));  // equal values: the later record first
  EXPECT_EQ(Selected(form.mounts), 1);
  std::vector<int> shown, checked;
  for (const auto& box : form.boxes) {
    shown.push_back(box.record);
    if (box.checked) checked.push_back(box.record);
  }
  // Boxes take weapon 1's modifiers in record order: 2, 3, 4 and MODX0 to MODX4. MODX5 finds no
  // ninth box.
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 10}));
  // "modfire" matches record 4 ignoring case. MODOTHER belongs to weapon 9, so it is not checked.
  EXPECT_EQ(checked, (std::vector<int>{4, 10}));
  EXPECT_EQ(form.Choices().modifiers, (std::vector<int>{4, 10}));

  // The index is a position in the sorted list, so 0 selects record 5. Its only modifier,
  // MODOTHER, fills the first box and the earlier checks are dropped.
  form.SelectWeapon(0);  // WPOTHER
  EXPECT_EQ(form.boxes[0].record, 12);
  EXPECT_FALSE(form.boxes[0].checked);
  EXPECT_EQ(form.boxes[1].record, -1);
  EXPECT_TRUE(form.Choices().modifiers.empty());
}

// An unknown stored key selects the sorted list's first entry, record 5, and record 1 as mount.
// The weapon has no modifier here, so every box is empty and MODPLUS is lost.
TEST_F(WeaponFixture, FormOpensOnTheFirstWeaponWhenTheStoredOneIsGone) {
  WeaponComponent c;
  c.techKey = "GONE";
  c.modifiers = {"MODPLUS"};
  c.count = 4;
  WeaponsForm form(c, t.design, techs);
  EXPECT_EQ(form.number, 4u);
  EXPECT_EQ(Selected(form.weapons), 5);
  EXPECT_EQ(Selected(form.mounts), 1);
  for (const auto& box : form.boxes) EXPECT_EQ(box.record, -1);

  // An empty table leaves nothing selected, and the resulting choices make the apply fail.
  TechTable none;
  WeaponsForm empty(c, t.design, none);
  EXPECT_EQ(empty.weapons.selected, -1);
  EXPECT_FALSE(ApplyWeapon(c, t.design, none, rows, empty.Choices()));
}

// ApplyControls returns no value on success and the message on refusal. Keys match ignoring case,
// and Ok() writes the form's choices into the component.
TEST_F(WeaponFixture, SpecNamesSetTheDialogControls) {
  auto c = NewComponent(ComponentKind::Weapon);
  auto form = MakeForm(*c, t.design, techs);
  ASSERT_TRUE(form);
  static_cast<WeaponTableForm&>(*form).SetRows(rows);
  // The modifiers follow the weapon wherever they stand in the control list.
  ASSERT_FALSE(ApplyControls(*form, *ParseControls("modifiers=modfire+MODPLUS,number=3,mount=mount,weapon=wplaser")));
  // MODPLUS (box of record 2) is stored ahead of MODFIRE (record 4), whatever order the control
  // string lists them in.
  ASSERT_TRUE(form->Ok());
  const auto& w = static_cast<const WeaponComponent&>(*c);
  EXPECT_EQ(w.modifiers, (std::vector<std::string>{"MODPLUS", "MODFIRE"}));  // box order
  EXPECT_EQ(w.count, 3u);
  EXPECT_EQ(w.values[3], 17);
  // An empty modifier list unchecks every box.
  ASSERT_FALSE(ApplyControls(*form, *ParseControls("modifiers=")));
  ASSERT_TRUE(form->Ok());
  EXPECT_TRUE(w.modifiers.empty());

  const struct {
    const char* controls;
    const char* error;
  } refused[] = {
      {"weapon=NOPE", "weapon: no technology of category \"ShWepSys\" has the key \"NOPE\""},
      {"weapon=WPOTHER,modifiers=MODPLUS", "modifiers: the weapon \"WPOTHER\" offers no modifier \"MODPLUS\""},
      {"number=3x", "number: \"3x\" is not a number"},
      {"colour=red",
       "unknown control \"colour\" (this kind takes weapon=KEY, mount=KEY, number=N, "
       "modifiers=KEY+KEY...)"},
  };
  // Each refused string gets a fresh form, so settings from an earlier case cannot change the
  // message.
  for (const auto& r : refused) {
    WeaponsForm f(static_cast<WeaponComponent&>(*c), t.design, techs);
    EXPECT_EQ(ApplyControls(f, *ParseControls(r.controls)), std::optional<std::string>(r.error)) << r.controls;
  }
}

// ---- fighters and missiles ----

struct CarriedFixture : ::testing::Test {
  // Positions: 0 FTRLASER, 1 FTRCHAS, 2 FMODOLD, 3 FMOD, 4 to 6 fighter options, 7 ARMTITAN, 8
  // ARMTWIN, 9 ARMHEAVY, 10 SHDONE, 11 SHDTWO, 12 WARHEAD, 13 MSLCHAS, 14 MODMSL, 15 MOPTARM.
  // Weapons find their row through the stored name.
  CarriedFixture() {
    techs.Records() = {
        Tech("FTRLASER", "FtrWeapn", {{"SystCost", 8, '+'}, {"InfoFWpn", 1, '+'}}, "Fighter Laser"),
        Tech("FTRCHAS", "FtrChass",
             {{"SystCost", 15, '+'}, {"UniSpace", 8, '+'}, {"NearDamg", 2, '+'}, {"FarDamag", 1.5, '+'}}),
        Tech("FMODOLD", "FtrWpMod", {{"InfoFWpn", 1, '+'}, {"SystCost", 9, '*'}}),
        Tech("FMOD", "FtrWpMod",
             {{"InfoFWpn", 1, '+'},
              {"SystCost", 1.5, '+'},
              {"UniSpace", 2, '/'},
              {"MultFire", 3, '+'},
              {"ArmrPier", 2, '-'}}),
        Tech("FOPTARM", "FtrChOpt", {{"ArmorVal", 2, '+'}, {"Deflects", 1.5, '+'}, {"SystCost", 20, '+'}}),
        Tech("FOPTSHD", "FtrChOpt", {{"  ShdStr", 2, '+'}, {"SystCost", 30, '+'}}),
        Tech("FOPTMORE", "FtrChOpt", {{"SystCost", 1, '+'}}),  // a third option has no box
        Tech("ARMTITAN", "ArmorCls", {{"ArmorVal", 10, '+'}, {"Deflects", 1, '+'}}),
        Tech("ARMTWIN", "ArmorCls", {{"ArmorVal", 10, '+'}, {"Deflects", 3, '+'}}),
        Tech("ARMHEAVY", "ArmorCls", {{"ArmorVal", 40, '+'}, {"Deflects", 3, '+'}}),
        Tech("SHDONE", "ShldTech", {{"  StpPow", 2, '+'}, {"  ShdStr", 10, '+'}, {"Recharge", 1, '+'}}),
        Tech("SHDTWO", "ShldTech", {{"  StpPow", 4, '+'}, {"  ShdStr", 25, '+'}, {"Recharge", 2, '+'}}),
        Tech("WARHEAD", "Warheads", {{"SystCost", 40, '+'}, {"InfoMisl", 2, '+'}}, "Nuclear Warhead"),
        Tech("MSLCHAS", "MslChass",
             {{"SystCost", 1.5, '+'},
              {"UniSpace", 0.5, '+'},
              {"NearDamg", 1.2, '+'},
              {"FarDamag", 0.8, '+'},
              {"FireDlay", 3, '+'}}),
        Tech("MODMSL", "WarhdMod", {{"InfoMisl", 2, '+'}, {"SystCost", 2, '+'}, {"MultFire", 5, '+'}}),
        Tech("MOPTARM", "MslChOpt", {{"ArmorVal", 1, '+'}, {"SystCost", 10, '+'}}),
    };
    // The row sits behind "Other", so the laser's row position is 1.
    WeaponRow laser;
    laser.name = "FIGHTER LASER";  // names match ignoring case
    laser.cost = 8;
    laser.space = 3;
    laser.nearDamage = 5;
    laser.farDamage = 3;
    laser.multiFire = 1;
    laser.armorPiercing = 0.5;
    laser.fireDelay = 1.5;
    WeaponRow nuke;
    nuke.name = "Nuclear Warhead";
    nuke.cost = 40;
    nuke.space = 20;
    nuke.nearDamage = 60;
    nuke.farDamage = 60;
    nuke.multiFire = 1;
    WeaponRow other;
    other.name = "Other";
    fighterRows = {other, laser};
    missileRows = {nuke};
  }
  // Box 1 is FMOD. The armor option is FOPTARM with ARMTITAN, and the shield option is FOPTSHD
  // with SHDONE.
  CarriedChoices Fighter(std::uint32_t count, bool modifier, bool armor, bool shields) const {
    CarriedChoices ch;
    ch.weapon = 0;
    ch.chassis = 1;
    ch.count = count;
    ch.modifier = modifier ? 3 : -1;
    ch.armorOption = armor ? 4 : -1;
    ch.armor = 7;
    ch.shieldOption = shields ? 5 : -1;
    ch.shield = 10;
    return ch;
  }
  // Record 12 is the warhead and 13 the chassis; the rack count goes in as the count.
  CarriedChoices Missile(std::uint32_t racks, std::uint32_t rackSize) const {
    CarriedChoices ch;
    ch.weapon = 12;
    ch.chassis = 13;
    ch.count = racks;
    ch.rackSize = rackSize;
    return ch;
  }
  TechTable techs;
  std::vector<WeaponRow> fighterRows, missileRows;
  Totals t;
};

// Box 1 multiplies every value whatever its operator: cost 8 × 1.5, space 3 × 2 and armor piercing
// 0.5 × 2. Chassis damage then multiplies, and the option factors scale armor 10, deflection 1 and
// shield strength 10.
TEST_F(CarriedFixture, FighterCombinesRowModifierChassisAndOptions) {
  FighterComponent c;
  ASSERT_TRUE(ApplyFighter(c, t.design, techs, fighterRows, Fighter(2, true, true, true)));
  const WeaponProfile& p = c.weapon;
  EXPECT_EQ(p.techKey, "FTRLASER");
  EXPECT_EQ(p.rowPosition, 1u);
  EXPECT_EQ(p.cost, 12);        // 8 × 1.5: box 1 multiplies, whatever its operator
  EXPECT_EQ(p.values[0], 6);    // space 3 × 2
  EXPECT_EQ(p.values[12], 3);   // multi-fire 1 × 3
  EXPECT_EQ(p.values[9], 1);    // armor piercing 0.5 × 2
  EXPECT_EQ(p.values[4], 10);   // near damage 5 × chassis 2
  EXPECT_EQ(p.values[5], 4.5);  // far damage 3 × chassis 1.5
  EXPECT_EQ(p.values[13], 1.5);
  EXPECT_EQ(p.modifiers1, (std::vector<std::string>{"FMOD"}));
  // The shield option's key is stored ahead of the armor option's key.
  EXPECT_EQ(p.modifiers2, (std::vector<std::string>{"FOPTSHD", "FOPTARM"}));
  EXPECT_EQ(p.defence[0], 20);   // armor 10 × option 2
  EXPECT_EQ(p.defence[1], 1.5);  // deflection 1 × 1.5
  EXPECT_EQ(p.defence[3], 20);   // shield strength 10 × 2
  EXPECT_EQ(p.defence[2], 2);
  EXPECT_EQ(p.defence[4], 1);
  EXPECT_EQ(c.techKey, "FTRCHAS");
  EXPECT_EQ(c.category, "FtrChass");
  EXPECT_EQ(c.nearDamage, 2);
  EXPECT_EQ(c.farDamage, 1.5);
  EXPECT_EQ(c.recharge, 1);
  // Chassis cost 15 × weapon cost 12 = 180, plus 20 and 30 from the two options, gives 230 a unit.
  EXPECT_EQ(c.unitCost, 15 * 12 + 20 + 30);
  EXPECT_EQ(c.unitSpace, 8 * 6);
  EXPECT_EQ(t.Space(), 100 + 2 * 48);
  EXPECT_EQ(t.Cost(), 1000 + 2 * 230);

  // Unchecking box 2: its cost and its armor go at the next apply.
  ASSERT_TRUE(ApplyFighter(c, t.design, techs, fighterRows, Fighter(2, true, false, true)));
  // With the armor option dropped: 180 + 30 = 210.
  EXPECT_EQ(c.unitCost, 15 * 12 + 30);
  EXPECT_EQ(p.defence[0], 0);
  EXPECT_EQ(p.defence[1], 0);
  EXPECT_EQ(p.modifiers2, (std::vector<std::string>{"FOPTSHD"}));
  EXPECT_EQ(t.Cost(), 1000 + 2 * 210);

  // Without box 1 the first key list is empty; applying twice leaves the totals.
  ASSERT_TRUE(ApplyFighter(c, t.design, techs, fighterRows, Fighter(2, false, false, false)));
  // Without box 1 the weapon keeps cost 8 and space 3, so a unit costs 15 × 8 = 120 and takes 8 ×
  // 3 = 24 space.
  const double cost = t.Cost();
  ASSERT_TRUE(ApplyFighter(c, t.design, techs, fighterRows, Fighter(2, false, false, false)));
  EXPECT_EQ(t.Cost(), cost);
  EXPECT_EQ(c.unitCost, 15 * 8);
  EXPECT_TRUE(p.modifiers1.empty());
  EXPECT_EQ(t.Space(), 100 + 2 * 24);
}

// Unit cost is row cost 40 × chassis 1.5 × rack size 3 = 180, and unit space is 20 × 0.5 × 3 = 30.
TEST_F(CarriedFixture, MissileUnitValuesFollowTheRackSize) {
  MissileComponent c;
  c.techNumber = 77;
  ASSERT_TRUE(ApplyMissile(c, t.design, techs, missileRows, Missile(2, 3)));
  EXPECT_EQ(c.unitCost, 40 * 1.5 * 3);
  EXPECT_EQ(c.unitSpace, 20 * 0.5 * 3);
  EXPECT_EQ(c.warhead.values[4], 72);  // 60 × 1.2
  EXPECT_EQ(c.warhead.values[5], 48);  // 60 × 0.8
  // In order: space, near, far and fire delay taken from the chassis record.
  EXPECT_EQ(c.chassis.values, (std::array<double, 4>{0.5, 1.2, 0.8, 3}));
  EXPECT_EQ(c.chassis.cost, 1.5);
  EXPECT_EQ(c.chassis.chassisKey, "MSLCHAS");
  // Listed under the warhead: category "TAMISRAK", the chassis' first tag, the warhead's key.
  EXPECT_EQ(c.category, "TAMISRAK");
  // The first tag comes from the chassis and the second from the warhead. The component's own tech
  // number 77 is kept rather than the record's 500.
  EXPECT_EQ(c.firstTag, "MslCTAG1");
  EXPECT_EQ(c.techKey, "WARHEAD");
  EXPECT_EQ(c.secondTag, "WarhTAG2");
  EXPECT_EQ(c.techNumber, 77u);
  EXPECT_EQ(t.Space(), 100 + 2 * 30);
  EXPECT_EQ(t.Cost(), 1000 + 2 * 180);

  // Rack size 5 with box 1 (no multi-fire for missiles) and the armor option, whose cost is
  // part of what the rack size multiplies.
  CarriedChoices ch = Missile(2, 5);
  // MODMSL doubles the warhead cost to 80 but leaves multi-fire at 1. MOPTARM with ARMHEAVY gives
  // armor 40 × 1, and the option's cost joins the cost the rack size multiplies: (120 + 10) × 5 =
  // 650.
  ch.modifier = 14;
  ch.armorOption = 15;
  ch.armor = 9;
  ASSERT_TRUE(ApplyMissile(c, t.design, techs, missileRows, ch));
  EXPECT_EQ(c.warhead.values[12], 1);
  EXPECT_EQ(c.warhead.defence[0], 40);
  EXPECT_EQ(c.unitCost, (80 * 1.5 + 10) * 5);
  EXPECT_EQ(c.unitSpace, 20 * 0.5 * 5);
  EXPECT_EQ(t.Cost(), 1000 + 2 * 650);
  EXPECT_EQ(t.Space(), 100 + 2 * 50);
}

// The cases: no chassis, fighter rows without "Fighter Laser", no warhead, and missile rows
// without "Nuclear Warhead". Each fails with the count still 0 and the totals untouched.
TEST_F(CarriedFixture, WithoutWeaponChassisOrRowNothingChanges) {
  FighterComponent f;
  MissileComponent m;
  CarriedChoices noChassis = Fighter(1, false, false, false);
  noChassis.chassis = -1;
  CarriedChoices noWeapon = Missile(1, 1);
  noWeapon.weapon = -1;
  EXPECT_FALSE(ApplyFighter(f, t.design, techs, fighterRows, noChassis));
  EXPECT_FALSE(ApplyFighter(f, t.design, techs, missileRows, Fighter(1, false, false, false)));
  EXPECT_FALSE(ApplyMissile(m, t.design, techs, missileRows, noWeapon));
  EXPECT_FALSE(ApplyMissile(m, t.design, techs, fighterRows, Missile(1, 1)));
  EXPECT_EQ(f.count, 0u);
  EXPECT_EQ(m.count, 0u);
  EXPECT_EQ(t.Space(), 100);
  EXPECT_EQ(t.Cost(), 1000);
}

TEST_F(CarriedFixture, FormFindsTheStoredChoices) {
  FighterComponent c;
  ASSERT_TRUE(ApplyFighter(c, t.design, techs, fighterRows, Fighter(3, true, true, true)));
  // The stored option keys are reordered and in lower case, and the form must still find both.
  c.weapon.modifiers2 = {"foptarm", "FOPTSHD"};

  CarriedForm form(c, t.design, techs);
  EXPECT_FALSE(form.IsMissile());
  EXPECT_EQ(form.number, 3u);
  EXPECT_EQ(Selected(form.weapons), 0);
  EXPECT_EQ(Selected(form.chassis), 1);
  // FMODOLD and FMOD both belong to the weapon, and the later one, 3, wins.
  EXPECT_EQ(form.modifier.record, 3);  // the last matching modifier
  EXPECT_TRUE(form.modifier.checked);
  EXPECT_EQ(form.armorOption.record, 4);
  EXPECT_EQ(form.shieldOption.record, 5);
  EXPECT_TRUE(form.armorOption.checked);
  EXPECT_TRUE(form.shieldOption.checked);
  // Armor 20 = entry × option 2: both 10-point armors match and the last in the list counts.
  EXPECT_EQ(form.armor.records, (std::vector<int>{8, 7, 9}));
  EXPECT_EQ(Selected(form.armor), 7);
  EXPECT_EQ(Selected(form.shields), 10);

  // What the form hands on gives the same component.
  const double cost = t.Cost();
  // Feeding the rebuilt choices back produces the same component, so the cost total does not move.
  ASSERT_TRUE(ApplyFighter(c, t.design, techs, fighterRows, form.Choices()));
  EXPECT_EQ(t.Cost(), cost);

  form.SetArmorOption(false);
  EXPECT_EQ(form.Choices().armorOption, -1);
  // With the defence values and option keys cleared, no option box starts checked.
  c.weapon.defence = {};
  c.weapon.modifiers2.clear();
  CarriedForm plain(c, t.design, techs);
  EXPECT_FALSE(plain.armorOption.checked);
  plain.SetShieldOption(true);  // checking selects the first entry when none matched
  EXPECT_EQ(plain.shields.selected, 0);
}

TEST_F(CarriedFixture, MissileFormOpensOnItsWarheadAndChassis) {
  MissileComponent c;
  CarriedChoices ch = Missile(4, 0);
  ch.modifier = 14;
  ASSERT_TRUE(ApplyMissile(c, t.design, techs, missileRows, ch));
  CarriedForm form(c, t.design, techs);
  EXPECT_TRUE(form.IsMissile());
  EXPECT_EQ(form.number, 4u);
  // Only one missile option exists, so the shield box has no record and cannot be checked.
  EXPECT_EQ(form.rackSize, 1u);  // a stored rack size of 0 shows as 1
  EXPECT_EQ(Selected(form.weapons), 12);
  EXPECT_EQ(Selected(form.chassis), 13);
  EXPECT_EQ(form.modifier.record, 14);
  EXPECT_TRUE(form.modifier.checked);
  EXPECT_EQ(form.armorOption.record, 15);
  EXPECT_EQ(form.shieldOption.record, -1);  // one missile option only
  form.SetShieldOption(true);
  EXPECT_FALSE(form.shieldOption.checked);
}

TEST_F(CarriedFixture, SpecNamesSetTheDialogControls) {
  FighterComponent expected;
  ShipDesign scratch;
  // The expected component is built against a scratch design, so t.design only sees the form's
  // apply.
  ASSERT_TRUE(ApplyFighter(expected, scratch, techs, fighterRows, Fighter(2, true, true, false)));

  FighterComponent f;
  CarriedForm fighter(f, t.design, techs);
  fighter.SetRows(fighterRows);
  ASSERT_FALSE(
      ApplyControls(fighter, *ParseControls("modifier=1,weapon=ftrlaser,chassis=FTRCHAS,number=2,armor=armtitan,"
                                            "shields=none")));
  ASSERT_TRUE(fighter.Ok());
  EXPECT_EQ(f.unitCost, expected.unitCost);
  EXPECT_EQ(f.weapon.modifiers1, expected.weapon.modifiers1);
  // Naming an armor checks the armor option, and "shields=none" leaves the shield option out.
  EXPECT_EQ(f.weapon.modifiers2, (std::vector<std::string>{"FOPTARM"}));
  EXPECT_EQ(f.count, 2u);

  MissileComponent m;
  CarriedForm missile(m, t.design, techs);
  missile.SetRows(missileRows);
  ASSERT_FALSE(
      ApplyControls(missile, *ParseControls("warhead=WARHEAD,chassis=MSLCHAS,racks=2,rack-size=3,modifier=0")));
  ASSERT_TRUE(missile.Ok());
  EXPECT_EQ(m.rackSize, 3u);
  // The same 40 × 1.5 × 3 = 180 as the earlier missile trace.
  EXPECT_EQ(m.unitCost, 180);

  const struct {
    bool missile;
    const char* controls;
    const char* error;
  } refused[] = {
      {false, "modifier=2", "modifier: \"2\" is not 0 or 1"},
      {false, "armor=SHDONE", "armor: no technology of category \"ArmorCls\" has the key \"SHDONE\""},
      {true, "shields=SHDONE", "shields: no option of category \"MslChOpt\" stands in its box"},
      {true, "rack-size=-1", "rack-size: \"-1\" is not a number"},
      {true, "weapon=FTRLASER",
       "unknown control \"weapon\" (this kind takes warhead=KEY, chassis=KEY, racks=N, "
       "rack-size=N, modifier=0|1, armor=KEY|none, shields=KEY|none)"},
  };
  for (const auto& r : refused) {
    // Missile cases need a missile form, because the controls a form accepts depend on the kind.
    CarriedForm form = r.missile ? CarriedForm(m, t.design, techs) : CarriedForm(f, t.design, techs);
    EXPECT_EQ(ApplyControls(form, *ParseControls(r.controls)), std::optional<std::string>(r.error)) << r.controls;
  }
}

// The fighter file is a plain tab-separated table. The missile path points to a file that does not
// exist.
TEST_F(CarriedFixture, OpeningLoadsTheTableOfTheKind) {
  test::TempDir dir;
  WeaponTablePaths paths;
  paths.fighters = dir.File("fighters.txt");  // an unpacked table: the file is the member
  test::WriteText(paths.fighters, "TableStart\tF\nColumnHeadingsStart\tSystCost\tUnispace\nFighter Laser\t8\t3\n");
  paths.missiles = dir.File("missing.qvd");
  RecordingSink sink;

  FighterComponent f;
  CarriedForm fighter(f, t.design, techs);
  ASSERT_TRUE(LoadWeaponTable(fighter, paths, sink));
  ASSERT_EQ(fighter.Rows().size(), 1u);
  // The preview uses the default chassis, FTRCHAS: 15 × row cost 8.
  EXPECT_EQ(fighter.Preview()->unitCost, 15 * 8);
  EXPECT_EQ(f.count, 0u);     // the preview leaves the component alone ...
  EXPECT_EQ(t.Cost(), 1000);  // ... and the design

  MissileComponent m;
  CarriedForm missile(m, t.design, techs);
  // A failed load reports through the sink and leaves the form with no rows to preview or commit.
  EXPECT_FALSE(LoadWeaponTable(missile, paths, sink));
  EXPECT_FALSE(missile.Ok());
  EXPECT_FALSE(missile.Preview());
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Unable to load " + paths.missiles +
                                                    " file\n\nCheck Edit->Settings from the main menu"});

  // Other kinds have no table to load.
  ShieldComponent s;
  auto shields = MakeForm(s, t.design, techs);
  // A shield form has no weapon table, so the load counts as a success.
  EXPECT_TRUE(LoadWeaponTable(*shields, paths, sink));
}

// Leading spaces are skipped and trailing text is ignored. Text with no leading digits, or a minus
// sign, gives 0, and values beyond the range are clamped to 2147483647.
TEST(WeaponCounts, TypedTextGivesItsLeadingNumber) {
  const struct {
    const char* text;
    std::uint32_t count;
  } cases[] = {{"12", 12}, {" 7x", 7}, {"abc", 0}, {"", 0}, {"-3", 0}, {"99999999999", 2147483647}};
  for (const auto& k : cases) EXPECT_EQ(CountFromText(k.text), k.count) << k.text;
}

}  // namespace
}  // namespace q3
