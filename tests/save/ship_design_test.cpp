#include "save/ship_design.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "support/demo.h"
#include "support/game_text.h"
#include "support/player_builder.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

using test::BuildDesign;
using test::DesignSpec;
using test::EveryKindDesign;

TEST(ShipDesign, UneditedRoundTripChangesOnlyMarkersWarpByteAndWideCharacters) {
  auto plan = EveryKindDesign();
  plan.marker = 0x00;
  plan.wideName = true;
  plan.secondWarpByte = 0x99;
  for (auto& c : plan.components) c.marker = 0x17;
  for (auto& h : plan.hullParts) h.marker = 0x00;
  const auto bytes = BuildDesign(plan);

  auto expected = plan;
  expected.marker = 0xC1;
  expected.wideName = false;
  expected.secondWarpByte = plan.warpFlag;
  for (auto& c : expected.components) c.marker = 0xC1;
  for (auto& h : expected.hullParts) h.marker = 0xC1;

  auto read = ReadDesign(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->length, bytes.size());
  EXPECT_EQ(MeasureDesign(bytes), bytes.size());
  EXPECT_EQ(WriteDesign(read->design), BuildDesign(expected));
}

TEST(ShipDesign, FieldsKeptUnchangedSurviveAWriteByteForByte) {
  // Patterns the fixed-point encoder does not give back (a top byte other than 0 or 0xFF, a
  // fraction finer than a double holds at that size), in every field the record keeps.
  auto plan = EveryKindDesign();
  plan.marker = 0xC1;
  plan.secondWarpByte = plan.warpFlag;
  for (auto& c : plan.components) {
    c.marker = 0xC1;
    c.keptBytes = std::array<std::uint8_t, 8>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1};
  }
  for (auto& h : plan.hullParts) h.marker = 0xC1;
  const auto bytes = BuildDesign(plan);
  auto read = ReadDesign(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(WriteDesign(read->design), bytes);

  // A kept value someone did change is written from its new value.
  auto& engine = dynamic_cast<EngineComponent&>(*read->design.components[4]);
  engine.kept = 1.5;
  auto changed = ReadDesign(WriteDesign(read->design));
  ASSERT_TRUE(changed);
  EXPECT_DOUBLE_EQ(dynamic_cast<const EngineComponent&>(*changed->design.components[4]).kept, 1.5);
}

TEST(ShipDesign, ReadsTheFieldsOfEveryKind) {
  auto plan = EveryKindDesign("Warbird");
  plan.obsolete = 2;
  plan.role = 9;
  auto read = ReadDesign(BuildDesign(plan));
  ASSERT_TRUE(read);
  const auto& d = read->design;
  EXPECT_EQ(d.name, "Warbird"_gt);
  EXPECT_EQ(d.hullKey, "HULLKEY");
  EXPECT_EQ(d.armorClassKey, "ARMCLASS");
  EXPECT_EQ(d.role, 9u);
  EXPECT_EQ(d.obsolete, 2);
  EXPECT_EQ(d.hullGraphic, 7u);
  EXPECT_DOUBLE_EQ(d.totals[1], 20.5);
  EXPECT_DOUBLE_EQ(d.totals[8], 1234.5);
  ASSERT_EQ(d.components.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(int(d.components[i]->Kind()), int(i));
    EXPECT_EQ(d.components[i]->design, &d);
    EXPECT_EQ(d.components[i]->techKey, "T" + std::string(kComponentKindKeys[i].substr(0, 7)));
  }
  // seed 1 (odd) carries the two extra attributes
  ASSERT_EQ(d.components[0]->extras.size(), 2u);
  EXPECT_EQ(d.components[0]->extras[1].name, "EXTRA2");
  EXPECT_EQ(d.components[0]->extras[1].op, '/');
  EXPECT_DOUBLE_EQ(d.components[0]->extras[1].value, -2);
  EXPECT_DOUBLE_EQ(d.components[2]->unitCost, 8.5);

  const auto& weapon = dynamic_cast<const WeaponComponent&>(*d.components[5]);
  EXPECT_EQ(weapon.weaponNumber, 36u);
  EXPECT_EQ(weapon.mountKey, "MOUNTKEY");
  EXPECT_EQ(weapon.multiFire, 8);
  EXPECT_EQ(weapon.modifiers, (std::vector<std::string>{"MODKEY1"}));
  EXPECT_DOUBLE_EQ(weapon.values[9], 6 + 4.5);
  const auto& shield = dynamic_cast<const ShieldComponent&>(*d.components[6]);
  EXPECT_EQ(shield.generatorSizeKey, "GENSIZE");
  EXPECT_DOUBLE_EQ(shield.spaceShare, 0.25);
  const auto& fighter = dynamic_cast<const FighterComponent&>(*d.components[7]);
  EXPECT_EQ(fighter.weapon.techKey, "FTRWEAPN");
  EXPECT_EQ(fighter.weapon.rowPosition, 8u);
  EXPECT_EQ(fighter.weapon.modifiers2, (std::vector<std::string>{"DEFMOD"}));
  EXPECT_EQ(fighter.kept, 0xABCDu);
  const auto& missile = dynamic_cast<const MissileComponent&>(*d.components[8]);
  EXPECT_EQ(missile.rackSize, 13u);
  EXPECT_EQ(missile.chassis.chassisKey, "CHASSIS");
  EXPECT_EQ(missile.warhead.techKey, "WARHEAD");

  ASSERT_EQ(d.hullParts.size(), 4u);
  EXPECT_EQ(d.hullParts[0]->Kind(), HullPartKind::ArmorClass);
  const auto& hull = dynamic_cast<const HullPartHull&>(*d.hullParts[1]);
  EXPECT_EQ(hull.graphic, 9u);
  EXPECT_EQ(hull.techKey, "ShipHull");
  EXPECT_EQ(dynamic_cast<const HullOptionPart&>(*d.hullParts[3]).warpFlag, 1);
  EXPECT_EQ(d.hullParts[3]->design, &d);

  // Moving a design keeps its parts pointing at it.
  ShipDesign moved = std::move(read->design);
  EXPECT_EQ(moved.components[3]->design, &moved);
  EXPECT_EQ(moved.hullParts[2]->design, &moved);
}

TEST(ShipDesign, EdgeShapes) {
  DesignSpec empty;  // no components, no hull parts
  empty.marker = 0xC1;
  empty.secondWarpByte = empty.warpFlag;
  auto read = ReadDesign(BuildDesign(empty));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->design.components.empty());
  EXPECT_EQ(WriteDesign(read->design), BuildDesign(empty));

  // Names are cut at 127 characters when written.
  read->design.name = GameText::FromBytes(std::string(200, 'n'));
  auto longName = ReadDesign(WriteDesign(read->design));
  ASSERT_TRUE(longName);
  EXPECT_EQ(longName->design.name.Bytes(), std::string(127, 'n'));

  // Far beyond the 16,384 bytes of a fixed scratch buffer.
  DesignSpec big;
  big.marker = 0xC1;
  big.secondWarpByte = big.warpFlag;
  for (int i = 0; i < 255; ++i) {
    test::ComponentSpec c;
    c.kind = "TAMISRAK";
    c.marker = 0xC1;
    c.modifiers = std::vector<std::string>(8, "MODIFIER");
    big.components.push_back(c);
  }
  const auto bigBytes = BuildDesign(big);
  ASSERT_GT(bigBytes.size(), 16384u * 4);
  auto bigRead = ReadDesign(bigBytes);
  ASSERT_TRUE(bigRead);
  EXPECT_EQ(WriteDesign(bigRead->design), bigBytes);

  // Truncated anywhere, or with an unknown kind: no design.
  const auto every = BuildDesign(EveryKindDesign());
  for (std::size_t cut = 0; cut < every.size(); ++cut) ASSERT_FALSE(MeasureDesign(std::span(every).first(cut))) << cut;
  auto unknown = EveryKindDesign();
  unknown.components[4].kind = "SHENGINE";  // kinds compare case and all
  EXPECT_FALSE(ReadDesign(BuildDesign(unknown)));
}

// The player walk measures designs without reading them: on every design the builders and the
// fuzz seeds make, the measured length is the read length, and both refuse the same cuts.
TEST(ShipDesign, MeasuredLengthIsTheReadLength) {
  std::vector<Bytes> designs;
  auto every = EveryKindDesign();
  designs.push_back(BuildDesign(every));
  for (const auto& c : every.components) {  // each kind alone, with and without extras and keys
    DesignSpec one;
    one.components = {c};
    designs.push_back(BuildDesign(one));
    one.components[0].extras = {{"EXTRA1", 1, '+'}, {"EXTRA2", 2, '-'}, {"EXTRA3", 3, '*'}};
    one.components[0].modifiers.assign(5, "MODKEY");
    designs.push_back(BuildDesign(one));
    one.components[0].modifiers.clear();
    designs.push_back(BuildDesign(one));
  }
  for (const auto& h : every.hullParts) {
    DesignSpec one;
    one.hullParts = {h};
    designs.push_back(BuildDesign(one));
  }
  designs.push_back(BuildDesign(DesignSpec{}));  // no components, no hull parts
  DesignSpec named;
  named.name = std::string(127, 'n');
  named.wideName = true;
  designs.push_back(BuildDesign(named));

  // The savegames the builders and the fuzz seeds make, design by design.
  auto lean = test::DefaultSave();
  for (auto& r : lean.players.records) r.designs = {EveryKindDesign()};
  for (const auto& save : {test::BuildSave(test::DefaultSave()), test::DemoSave(), test::BuildSave(lean)}) {
    RecordingSink sink;
    NullProgress progress;
    auto parsed = ParseDocument(save, sink, progress);
    ASSERT_TRUE(parsed.document) << parsed.error;
    for (const auto& slot : parsed.document->players.slots)
      for (const auto& d : slot.designs)
        designs.emplace_back(save.begin() + d.offset, save.begin() + d.offset + d.length);
  }
  ASSERT_GT(designs.size(), 40u);

  for (std::size_t i = 0; i < designs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& bytes = designs[i];
    const auto read = ReadDesign(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->length, bytes.size());
    EXPECT_EQ(MeasureDesign(bytes), read->length);
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
      EXPECT_FALSE(MeasureDesign(std::span(bytes).first(cut))) << cut;
      EXPECT_FALSE(ReadDesign(std::span(bytes).first(cut))) << cut;
    }
  }

  // An unknown component or hull part kind stops both.
  auto unknownHull = EveryKindDesign();
  unknownHull.hullParts[2].kind = "ARMORTHK";
  auto unknownComponent = EveryKindDesign();
  unknownComponent.components[8].kind = "TAMISRAk";
  for (const auto& bad : {BuildDesign(unknownHull), BuildDesign(unknownComponent)}) {
    EXPECT_FALSE(MeasureDesign(bad));
    EXPECT_FALSE(ReadDesign(bad));
  }
}

TEST(ShipDesign, ComponentsWrittenWithTheirMarkerCounts) {
  for (std::size_t k = 0; k < kComponentKindKeys.size(); ++k) {
    auto c = MakeComponent(ComponentKind(k));
    ASSERT_TRUE(c);
    ByteWriter w;
    c->Write(w);
    const std::size_t markers = kComponentKindKeys[k] == "ShipItem" ? 2 : 3;
    EXPECT_EQ(c->MarkerCount(), markers);
    EXPECT_EQ(Bytes(w.bytes.begin() + 8, w.bytes.begin() + 8 + std::ptrdiff_t(markers)), Bytes(markers, 0xC1));
    EXPECT_NE(w.bytes[8 + markers], 0xC1);  // the category key of an empty component starts with NULs
  }
}

}  // namespace
}  // namespace q3
