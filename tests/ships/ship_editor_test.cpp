/*
 * Tests for the Ship Editor core and its component forms. Tech builds catalogue records; Catalogue
 * holds two hulls, two hull options and a few records of every simple kind; HullDesign is a design
 * whose four hull parts and totals match HULLA, OPTA, ARMA and THKA. The tests pick hull list
 * entries and check how the totals are recomputed, order and select technology lists, and add,
 * edit and delete components through forms driven by "name=value" control strings (EditorWith).
 * They also check the detail rows, the commit, and that stored bytes nobody changed survive a
 * write. ForEachDemoDesign runs checks over every design in the demo savegame.
 */
#include "ships/ship_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/document.h"
#include "ships/component_edit.h"
#include "ships/component_kinds.h"
#include "ships/weapon_kinds.h"
#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/player_builder.h"
#include "support/temp_dir.h"
#include "support/game_text.h"

namespace q3 {
namespace {

using test::operator""_gt;

// The display name defaults to the key plus " name" and the stored name to the key itself, which
// is why line texts read like "02 PODS name". The tags and number are fixed, so hull option tests
// can expect "TAG1" as the class.
TechRecord Tech(std::string category, std::string key, std::vector<TechAttribute> attributes, std::string name = "",
                std::string stored = "") {
  TechRecord r;
  r.category = std::move(category);
  r.key = std::move(key);
  r.firstTag = "TAG1";
  r.secondTag = "TAG2";
  r.number = 7;
  r.displayName = GameText::FromBytes(name.empty() ? r.key + " name" : name);
  r.storedName = GameText::FromBytes(stored.empty() ? r.key : stored);
  r.attributes = std::move(attributes);
  return r;
}

// A catalogue with two of each hull list and a few of every simple kind.
TechTable Catalogue() {
  TechTable t;
  t.Records() = {
      Tech("ShipHull", "HULLA", {{"SystCost", 100, '+'}, {"ShpCpcty", 50, '+'}, {"UseGraph", 3.9, '+'}}),
      Tech("ShipHull", "HULLB", {{"SystCost", 300, '+'}, {"ShpCpcty", 80, '+'}, {"UseGraph", 5, '+'}}),
      Tech("ShHulOpt", "OPTA", {{"SystCost", 1.5, '*'}, {"ShpCpcty", 2, '*'}, {"ShipWarp", 1, '+'}}),
      Tech("ShHulOpt", "OPTB", {{"SystCost", 1, '*'}, {"ShpCpcty", 1, '*'}, {"ShipWarp", 0, '+'}}),
      Tech("ArmorCls", "ARMA", {{"SystCost", 4, '+'}, {"ArmorVal", 10, '+'}, {"Deflects", 2, '+'}}),
      Tech("ArmorThk", "THKA", {{"SystCost", 3, '*'}, {"ArmorVal", 5, '*'}, {"Deflects", 1.5, '*'}}),
      Tech("ShldTech", "SHLDA",
           {{"UniSpace", 0.05, '+'},
            {"SystCost", 20, '+'},
            {"  StpPow", 4, '+'},
            {"  ShdStr", 30, '+'},
            {"Recharge", 6, '+'},
            {"ShldOdd", 9, '-'}}),
      Tech("ShdGenSz", "GENA", {{"UniSpace", 2, '*'}, {"SystCost", 1.5, '*'}, {"  ShdStr", 2, '*'}}),
      Tech("ShEngine", "ENGA", {{"UniSpace", 0.1, '+'}, {"SystCost", 40, '+'}, {"MaxSpeed", 8, '+'}}),
      Tech("ShEngine", "ENGNOMAX", {{"UniSpace", 0.2, '+'}, {"SystCost", 10, '+'}}),
      Tech("ShipWarp", "WARPA", {{"UniSpace", 0.1, '+'}, {" MaxWarp", 6, '+'}, {"SystCost", 70, '+'}}),
      Tech("ShpMItem", "PODS", {{"UniSpace", 3, '+'}, {"SystCost", 11, '+'}}),
      Tech("ShipItem", "CLOAK", {{"UniSpace", 4, '+'}, {"SystCost", 50, '+'}}),
  };
  // The count is kept equal to the number of records just assigned.
  t.count = std::uint32_t(t.Records().size());
  return t;
}

// Hull parts of HULLA / OPTA / ARMA / THKA with totals to match, and the empty component.
ShipDesign HullDesign() {
  ShipDesign d;
  d.AddComponent(MakeComponent(ComponentKind::Empty));
  auto hull = std::make_unique<HullPartHull>();
  hull->category = "ShipHull";
  hull->techKey = "HULLA";
  hull->unitCost = 100;
  hull->capacity = 50;
  auto option = std::make_unique<HullOptionPart>();
  option->category = "ShHulOpt";
  option->techKey = "OPTA";
  option->unitCost = 1.5;
  option->capacityFactor = 2;
  auto armor = std::make_unique<ArmorClassPart>();
  armor->category = "ArmorCls";
  armor->techKey = "ARMA";
  armor->unitCost = 4;
  armor->armorValue = 10;
  armor->deflection = 2;
  auto thick = std::make_unique<ArmorThicknessPart>();
  thick->category = "ArmorThk";
  thick->techKey = "THKA";
  thick->unitCost = 3;
  thick->armorValue = 5;
  thick->deflection = 1.5;
  // The parts go in as armor class, hull, thickness, option, so hullParts[2] is the thickness part
  // used below.
  d.AddHullPart(std::move(armor));
  d.AddHullPart(std::move(hull));
  d.AddHullPart(std::move(thick));
  d.AddHullPart(std::move(option));
  // Hull cost 150 = HULLA's 100 × OPTA's 1.5, capacity 100 = 50 × 2, armor cost 12 = ARMA's 4 ×
  // THKA's 3, armor value 50 = 10 × 5, deflection 3 = 2 × 1.5, and total cost 162 = 150 + 12.
  d.totals[kHullCost] = 150;
  d.totals[kCapacity] = 100;
  d.totals[kArmorCost] = 12;
  d.totals[kArmorValue] = 50;
  d.totals[kDeflection] = 3;
  d.totals[kTotalCost] = 162;
  return d;
}

TEST(ShipEditorHull, AnotherHullAndBackRestoresCostAndCapacity) {
  const TechTable techs = Catalogue();
  ShipEditor editor(HullDesign(), techs);
  const auto before = editor.Design().totals;
  // The key is given in lower case, yet the design ends up holding the record's own "HULLB".
  editor.SelectKey(HullList::HullType, "hullb");
  // 300 × OPTA's 1.5 = 450 and 80 × 2 = 160, so the old hull is divided out before the new one
  // goes in.
  EXPECT_DOUBLE_EQ(editor.Design().totals[kHullCost], 450);
  EXPECT_DOUBLE_EQ(editor.Design().totals[kCapacity], 160);
  EXPECT_EQ(editor.Design().hullKey, "HULLB");
  EXPECT_EQ(editor.Design().hullGraphic, 5u);
  EXPECT_DOUBLE_EQ(editor.Design().totals[kTotalCost], 450 + 12);
  editor.SelectKey(HullList::HullType, "HULLA");
  for (auto t : {kHullCost, kCapacity, kTotalCost}) EXPECT_DOUBLE_EQ(editor.Design().totals[t], before[t]);
  // HULLA's UseGraph of 3.9 becomes graphic 3.
  EXPECT_EQ(editor.Design().hullGraphic, 3u);  // "UseGraph" truncated
}

TEST(ShipEditorHull, OpeningReappliesTheHullFromTheCurrentCatalogue) {
  TechTable techs = Catalogue();
  // HULLA now costs 200 with capacity 60 and graphic 9, while the design still holds the old part
  // values.
  techs.Records()[0].attributes = {{"SystCost", 200, '+'}, {"ShpCpcty", 60, '+'}, {"UseGraph", 9, '+'}};
  ShipEditor editor(HullDesign(), techs);
  const auto& t = editor.Design().totals;
  // 200 × 1.5 = 300, 60 × 2 = 120, and 300 + 12 armor = 312: opening recomputes from the
  // catalogue, not from the stored part.
  EXPECT_DOUBLE_EQ(t[kHullCost], 300);
  EXPECT_DOUBLE_EQ(t[kCapacity], 120);
  EXPECT_DOUBLE_EQ(t[kTotalCost], 312);
  EXPECT_EQ(editor.Design().hullGraphic, 9u);
}

TEST(ShipEditorHull, HullOptionSetsTheWarpFlagAndClass) {
  const TechTable techs = Catalogue();
  ShipEditor editor(HullDesign(), techs);
  editor.SelectKey(HullList::ShipType, "OPTB");
  EXPECT_EQ(editor.Design().warpFlag, 0);
  EXPECT_EQ(editor.Design().hullOptionKey, "OPTB");
  // The class comes from the option record's first tag.
  EXPECT_EQ(editor.Design().hullOptionClass, "TAG1");
  // OPTB's factors are 1, so the hull's own 100 and 50 come back.
  EXPECT_DOUBLE_EQ(editor.Design().totals[kHullCost], 100);
  EXPECT_DOUBLE_EQ(editor.Design().totals[kCapacity], 50);
  editor.SelectKey(HullList::ShipType, "OPTA");
  EXPECT_EQ(editor.Design().warpFlag, 1);
  EXPECT_DOUBLE_EQ(editor.Design().totals[kCapacity], 100);
}

TEST(ShipEditorHull, ThicknessOnZeroArmorAppliesTheArmorTypeFirst) {
  const TechTable techs = Catalogue();
  ShipDesign d = HullDesign();
  d.totals[kArmorValue] = 0;
  d.totals[kDeflection] = 0;
  d.totals[kArmorCost] = 0;
  d.totals[kTotalCost] = 150;
  // A design whose armor never went in: its thickness part holds nothing to divide out.
  auto& thick = static_cast<ArmorThicknessPart&>(*d.hullParts[2]);
  thick.unitCost = thick.armorValue = thick.deflection = 0;
  ShipEditor editor(std::move(d), techs);
  editor.SelectKey(HullList::ArmorThickness, "THKA");
  const auto& t = editor.Design().totals;
  // ARMA's 10 × THKA's 5. Dividing out the empty thickness part first would have left zero.
  EXPECT_DOUBLE_EQ(t[kArmorValue], 50);  // 10 × 5, not 0 × 5
  EXPECT_DOUBLE_EQ(t[kDeflection], 3);
  EXPECT_DOUBLE_EQ(t[kArmorCost], 12);
  EXPECT_DOUBLE_EQ(t[kTotalCost], 162);
}

TEST(ShipEditorHull, ListsWithoutTheDesignsPartsSelectNothingAndAMissingPartKeepsTheTotals) {
  const TechTable techs = Catalogue();
  ShipDesign d;
  d.totals[kHullCost] = 77;
  ShipEditor editor(std::move(d), techs);
  // With no hull part to match, the list selects nothing.
  EXPECT_EQ(editor.List(HullList::HullType).selected, -1);
  editor.SelectKey(HullList::HullType, "HULLB");
  EXPECT_EQ(editor.Design().hullKey, "HULLB");
  // The key changes but the totals stay at 77, because there is no hull part to divide out or
  // replace.
  EXPECT_DOUBLE_EQ(editor.Design().totals[kHullCost], 77);
  // SelectKey gives back a value when the key is not in the hull list.
  EXPECT_TRUE(editor.SelectKey(HullList::HullType, "ARMA").has_value());  // not a hull
}

// Opens the Ship Editor core on every design of the demo savegame, in turn; returns how many.
int ForEachDemoDesign(const std::function<void(ShipEditor&)>& visit) {
  RecordingSink sink;
  NullProgress progress;
  auto parsed = ParseDocument(test::DemoSave(), sink, progress);
  if (!parsed.document) {
    ADD_FAILURE() << "the demo savegame does not open";
    return 0;
  }
  const Document& doc = *parsed.document;
  int designs = 0;
  for (const auto& slot : doc.players.slots) {
    for (const auto& location : slot.designs) {
      // Open reads the design at this location in the savegame image, using the document's
      // catalogue. A design that fails to open is reported and skipped, so the count covers only
      // designs that opened.
      auto editor = ShipEditor::Open(doc.image, location, doc.techs);
      if (!editor) {
        ADD_FAILURE() << "a demo design does not open";
        continue;
      }
      SCOPED_TRACE(GameTextToUtf8(editor->Design().name));
      visit(*editor);
      ++designs;
    }
  }
  return designs;
}

// The demo shows every design at its best: each opens with all four hull boxes on its parts.
TEST(ShipEditorHull, EveryDemoDesignOpensWithItsFourHullPartsSelected) {
  const int designs = ForEachDemoDesign([](ShipEditor& editor) {
    for (HullList list : {HullList::ShipType, HullList::HullType, HullList::ArmorType, HullList::ArmorThickness})
      EXPECT_GE(editor.List(list).selected, 0) << int(list);
  });
  EXPECT_GE(designs, 4);
}

// The demo's weapons, fighters and missiles hold what their tables give: OK in each weapon
// dialog, with the demo installation's archive, leaves every design byte for byte as it was,
// so the Details panel and the dialog's figures agree.
TEST(ShipEditorHull, EveryDemoWeaponHoldsWhatItsTableGives) {
  test::TempDir dir;
  test::WriteDemo(dir.Path().string());
  // The same extracted archive serves all three weapon table paths.
  const std::string archive = dir.File("game/" + std::string(test::kDemoSpreadsheetsPath));
  const WeaponTablePaths paths{archive, archive, archive};
  RecordingSink sink;
  int weapons = 0;
  ForEachDemoDesign([&](ShipEditor& editor) {
    // Serialised before any dialog runs, so pressing OK in every weapon dialog must leave the
    // bytes unchanged.
    const Bytes before = WriteDesign(editor.Design());
    for (std::size_t line = 0; line < editor.LineCount(); ++line) {
      auto form = editor.EditForm(int(line));
      // Only weapon, fighter and missile lines have a table form; the other lines are skipped.
      if (!dynamic_cast<WeaponTableForm*>(form.get())) continue;
      ASSERT_TRUE(LoadWeaponTable(*form, paths, sink)) << line;
      EXPECT_TRUE(form->Ok()) << line;
      ++weapons;
    }
    EXPECT_EQ(WriteDesign(editor.Design()), before);
  });
  // Loading the tables must report nothing.
  EXPECT_EQ(sink.messages, std::vector<std::string>{});
  EXPECT_GE(weapons, 4);  // a laser, a missile, a fighter and the fortress's lance
}

TEST(TechLists, OrderAndSelection) {
  TechTable techs;
  // The lowercase "shiphull" record H3B is still listed under "ShipHull". H0 has no attributes.
  techs.Records() = {Tech("ShipHull", "H3", {{"X", 3, '+'}}),  Tech("ShipHull", "H1", {{"X", 1, '+'}}),
                   Tech("shiphull", "H3B", {{"X", 3, '+'}}), Tech("ShipHull", "H0", {}),
                   Tech("ArmorCls", "A", {{"X", 2, '+'}}),   Tech("ShpMItem", "I1", {}, "", "beta"),
                   Tech("ShpMItem", "I2", {}, "", "Alpha"),  Tech("ShpMItem", "I3", {}, "", "alpha")};
  auto keys = [&](const TechList& l) {
    std::vector<std::string> k;
    for (int r : l.records) k.push_back(techs.Records()[std::size_t(r)].key);
    return k;
  };
  // Equal values: the later record first, whichever way the list runs.
  EXPECT_EQ(keys(FillTechList(techs, "ShipHull", TechOrder::FirstAttributeAscending)),
            (std::vector<std::string>{"H0", "H1", "H3B", "H3"}));
  EXPECT_EQ(keys(FillTechList(techs, "ShipHull", TechOrder::FirstAttributeDescending)),
            (std::vector<std::string>{"H3B", "H3", "H1", "H0"}));
  // Stored names order "Alpha", then "alpha", then "beta".
  EXPECT_EQ(keys(FillTechList(techs, "ShpMItem", TechOrder::StoredName)), (std::vector<std::string>{"I2", "I3", "I1"}));

  // Selection ignores case: "h1" finds H1 at row 1 of the ascending list.
  EXPECT_EQ(FillTechList(techs, "ShipHull", TechOrder::FirstAttributeAscending, "h1").selected, 1);
  // A key that matches no record selects the first row; an empty list selects -1.
  EXPECT_EQ(FillTechList(techs, "ShipHull", TechOrder::FirstAttributeAscending, "NONE").selected, 0);
  EXPECT_EQ(FillTechList(techs, "ShldTech", TechOrder::FirstAttributeAscending, "").selected, -1);
}

// Two records of a category with the component's key (ignoring case): the fill selects each as
// it inserts it, so the later record is the selection wherever the order puts it.
TEST(TechLists, OfTwoRecordsWithTheKeyTheLaterIsSelected) {
  TechTable techs;
  techs.Records() = {Tech("ShEngine", "ENG", {{"X", 1, '+'}}), Tech("ShEngine", "eng", {{"X", 5, '+'}}),
                     Tech("ShEngine", "OTHER", {{"X", 3, '+'}})};
  // Ascending gives ENG(1), OTHER(3), eng(5), so the later "eng" sits at row 2. Descending puts it
  // at row 0.
  EXPECT_EQ(FillTechList(techs, "ShEngine", TechOrder::FirstAttributeAscending, "Eng").selected, 2);
  EXPECT_EQ(FillTechList(techs, "ShEngine", TechOrder::FirstAttributeDescending, "ENG").selected, 0);
}

// ---- components ----

struct EditorWith {
  // Members are built in declaration order, so techs exists before the editor is built from it.
  TechTable techs = Catalogue();
  ShipEditor editor{HullDesign(), techs};
  ShipDesign& d() { return editor.Design(); }

  // Adds a component of kind through its form with the control list; the new line.
  int Add(ComponentKind kind, std::string_view controls = "") {
    // The component gets its design pointer before the form is made from it.
    auto c = NewComponent(kind);
    c->design = &d();
    auto form = MakeForm(*c, d(), techs);
    EXPECT_TRUE(form);
    // ApplyControls returns false when every control was accepted; SpecRefusals shows refusals
    // return true.
    EXPECT_FALSE(ApplyControls(*form, *ParseControls(controls)));
    EXPECT_TRUE(form->Ok());
    // AppendComponent returns the new line's index.
    return editor.AppendComponent(std::move(c));
  }
  void Edit(int line, std::string_view controls) {
    auto form = editor.EditForm(line);
    ASSERT_TRUE(form);
    ASSERT_FALSE(ApplyControls(*form, *ParseControls(controls)));
    ASSERT_TRUE(form->Ok());
  }
};

TEST(Components, ShipItemsCountFiveThenTwoLeavesTwiceTheUnit) {
  EditorWith e;
  const auto start = e.d().totals;
  const int line = e.Add(ComponentKind::Items, "item=pods,number=5");
  // PODS takes 3 space and 11 cost per unit, so five give 15 and 55.
  EXPECT_DOUBLE_EQ(e.d().totals[kSpaceUsed] - start[kSpaceUsed], 15);
  EXPECT_DOUBLE_EQ(e.d().totals[kTotalCost] - start[kTotalCost], 55);
  e.Edit(line, "number=2");
  EXPECT_DOUBLE_EQ(e.d().totals[kSpaceUsed] - start[kSpaceUsed], 6);
  // Two units give 6 and 22: the edit took out all five units before adding two.
  EXPECT_DOUBLE_EQ(e.d().totals[kTotalCost] - start[kTotalCost], 22);
  // The count is padded to two digits before the display name.
  EXPECT_EQ(e.editor.Lines()[std::size_t(line)], "02 PODS name"_gt);
}

TEST(Components, ReapplyingAnUnchangedShieldKeepsTheTotals) {
  EditorWith e;
  const int line = e.Add(ComponentKind::Shield);
  const auto& s = dynamic_cast<const ShieldComponent&>(*e.editor.LineComponent(line));
  // 0.05 share × GENA's factor 2 × capacity 100 = 10. Cost is 20 × 1.5 and strength 30 × 2.
  EXPECT_DOUBLE_EQ(s.unitSpace, 0.05 * 2 * 100);  // share × generator × capacity
  EXPECT_DOUBLE_EQ(s.unitCost, 30);
  EXPECT_DOUBLE_EQ(s.strength, 60);
  EXPECT_DOUBLE_EQ(s.recharge, 6);
  EXPECT_DOUBLE_EQ(s.stopPower, 4);
  EXPECT_EQ(s.generatorSizeKey, "GENA");
  ASSERT_EQ(s.extras.size(), 1u);
  // ShldOdd is the only SHLDA attribute kept among the extras.
  EXPECT_EQ(s.extras[0].name, "ShldOdd");
  const auto after = e.d().totals;
  // Reapplying with no controls must take out what the shield added before adding it again.
  e.Edit(line, "");
  EXPECT_DOUBLE_EQ(e.d().totals[kSpaceUsed], after[kSpaceUsed]);
  EXPECT_DOUBLE_EQ(e.d().totals[kTotalCost], after[kTotalCost]);
}

TEST(Components, SystemEngineAtHalfSpeedTakesHalfTheSpaceAtTheSameCost) {
  EditorWith full, half;
  const int a = full.Add(ComponentKind::Engine, "engine=ENGA");
  const int b = half.Add(ComponentKind::Engine, "speed=4,engine=enga");  // lists go before numbers
  const auto& fe = dynamic_cast<const EngineComponent&>(*full.editor.LineComponent(a));
  const auto& he = dynamic_cast<const EngineComponent&>(*half.editor.LineComponent(b));
  EXPECT_DOUBLE_EQ(fe.speed, 8);  // choosing an engine proposes its top speed
  // Half of ENGA's top speed of 8 takes half the space.
  EXPECT_DOUBLE_EQ(he.unitSpace * 2, fe.unitSpace);
  EXPECT_DOUBLE_EQ(he.unitCost, fe.unitCost);
  EXPECT_DOUBLE_EQ(half.d().totals[kSystemSpeed], 4);
  EXPECT_EQ(half.editor.Details(b)[2].value, "4 Gm/s"_gt);
}

// A stored component may hold a count other than 1: Apply takes out what all its units added
// before it sets the count to 1.
TEST(Components, ApplyTakesOutTheStoredCountsContribution) {
  struct Case {
    ComponentKind kind;
    const char* controls;
  };
  for (const Case& c : {Case{ComponentKind::Shield, ""}, Case{ComponentKind::Engine, "engine=ENGA"},
                        Case{ComponentKind::WarpEngine, "engine=WARPA"}, Case{ComponentKind::Item, ""}}) {
    SCOPED_TRACE(int(c.kind));
    EditorWith e;
    const auto start = e.d().totals;
    const int line = e.Add(c.kind, c.controls);
    Component& added = *e.editor.LineComponent(line);
    // As a savegame may hold it: three units, all in the totals.
    added.count = 3;
    // Two more units are added by hand, so the totals match what a stored count of 3 would hold.
    e.d().totals[kSpaceUsed] += 2 * added.unitSpace;
    e.d().totals[kTotalCost] += 2 * added.unitCost;
    e.Edit(line, "");
    EXPECT_EQ(added.count, 1u);
    // After the edit exactly one unit remains in the totals.
    EXPECT_NEAR(e.d().totals[kSpaceUsed], start[kSpaceUsed] + added.unitSpace, 1e-9);
    EXPECT_NEAR(e.d().totals[kTotalCost], start[kTotalCost] + added.unitCost, 1e-9);
  }
}

// A design may hold no component at all: the one Add puts in is listed, counted and deletable.
TEST(Components, AddToADesignWithoutComponentsListsTheNewOne) {
  const TechTable techs = Catalogue();
  ShipDesign design = HullDesign();
  design.components.clear();
  ShipEditor editor{std::move(design), techs};
  const double cost = editor.Design().totals[kTotalCost];
  auto c = NewComponent(ComponentKind::Item);
  c->design = &editor.Design();
  auto form = MakeForm(*c, editor.Design(), techs);
  ASSERT_TRUE(form);
  // With no controls, Ok takes the first entry of the item list, CLOAK, which costs 50.
  ASSERT_TRUE(form->Ok());
  EXPECT_EQ(editor.AppendComponent(std::move(c)), 0);
  EXPECT_EQ(editor.Lines(), std::vector<GameText>{"01 CLOAK name"_gt});
  EXPECT_DOUBLE_EQ(editor.Design().totals[kTotalCost], cost + 50);
  // Deleting the only line leaves nothing to select, hence -1.
  EXPECT_EQ(editor.DeleteComponent(0), -1);
  EXPECT_TRUE(editor.Lines().empty());
  EXPECT_DOUBLE_EQ(editor.Design().totals[kTotalCost], cost);
}

TEST(Components, EngineWithoutMaxSpeedRunsAtFullShare) {
  EditorWith e;
  auto c = std::make_unique<EngineComponent>();
  c->techKey = "ENGNOMAX";
  EngineForm form(*c, e.d(), e.techs);
  // ENGNOMAX has no MaxSpeed, so the form's maximum is 0.
  EXPECT_EQ(form.maximum, 0);
  form.speed = 3;
  ASSERT_TRUE(form.Ok());
  // UniSpace 0.2 × capacity 100, whatever the chosen speed.
  EXPECT_DOUBLE_EQ(c->unitSpace, 0.2 * 100);
}

TEST(Components, WarpEngineSpaceDoesNotDependOnSpeedAndDeletingItClearsWarp) {
  EditorWith e;
  const int line = e.Add(ComponentKind::WarpEngine, "engine=WARPA,speed=2");
  const auto& w = dynamic_cast<const WarpEngineComponent&>(*e.editor.LineComponent(line));
  // UniSpace 0.1 × capacity 100 = 10, whatever the speed.
  EXPECT_DOUBLE_EQ(w.unitSpace, 10);
  ASSERT_EQ(w.extras.size(), 1u);  // "UniSpace" kept among the extras as well
  e.Edit(line, "speed=6");
  EXPECT_DOUBLE_EQ(w.unitSpace, 10);
  EXPECT_DOUBLE_EQ(e.d().totals[kWarpSpeed], 6);
  EXPECT_EQ(e.editor.Details(line)[2].value, "6 LY/s"_gt);

  // OPTA sets the warp flag, so the test can see the delete clear it.
  e.editor.SelectKey(HullList::ShipType, "OPTA");
  ASSERT_EQ(e.d().warpFlag, 1);
  const double space = e.d().totals[kSpaceUsed];
  EXPECT_EQ(e.editor.DeleteComponent(line), -1);  // the last line: nothing selected after
  EXPECT_EQ(e.d().warpFlag, 0);
  EXPECT_DOUBLE_EQ(e.d().totals[kWarpSpeed], 0);
  // The warp engine's 10 units of space are released.
  EXPECT_DOUBLE_EQ(e.d().totals[kSpaceUsed], space - 10);
}

TEST(Components, DeletingMovesTheNextLineUpAndAnEngineTakesTheSystemSpeed) {
  EditorWith e;
  const double cost = e.d().totals[kTotalCost];
  e.Add(ComponentKind::Engine, "engine=ENGA");
  e.Add(ComponentKind::Item);
  EXPECT_EQ(e.editor.DeleteComponent(0), 0);
  EXPECT_DOUBLE_EQ(e.d().totals[kSystemSpeed], 0);
  EXPECT_EQ(e.editor.Lines(), std::vector<GameText>{"01 CLOAK name"_gt});
  // The engine's 40 is gone; only the cloak's 50 remains above the start.
  EXPECT_DOUBLE_EQ(e.d().totals[kTotalCost], cost + 50);
  // A line past the end deletes nothing and returns -1.
  EXPECT_EQ(e.editor.DeleteComponent(5), -1);
}

// The Ship Item dialog lists "ShipItem" records only; a required-system record ("ShReqSys", any
// case) applied through the core takes its space as a share of the hull's capacity.
TEST(Components, ShipItemSpaceIsPlainOrAShareOfCapacityForARequiredSystem) {
  struct Case {
    std::string category;
    double unitSpace;
    std::vector<std::string> extras;
  };
  const std::vector<Case> cases = {
      {"ShipItem", 4, {"Stealthy"}},
      {"shreqsys", 100 * 4, {"UniSpace", "Stealthy"}},  // capacity 100 × 4; the share kept as well
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    ShipDesign d = HullDesign();
    const auto start = d.totals;
    ItemComponent item;
    item.extras = {{"OLDEXTRA", 1, '+'}};  // dropped: the record's attributes replace them
    ApplyShipItem(item, d,
                  Tech(c.category, "FRAME", {{"UniSpace", 4, '+'}, {"SystCost", 50, '+'}, {"Stealthy", 2, '*'}}));
    EXPECT_EQ(item.count, 1u);
    EXPECT_EQ(item.techKey, "FRAME");
    EXPECT_DOUBLE_EQ(item.unitSpace, c.unitSpace);
    EXPECT_DOUBLE_EQ(item.unitCost, 50);
    std::vector<std::string> extras;
    for (const auto& a : item.extras) extras.push_back(a.name);
    EXPECT_EQ(extras, c.extras);
    if (c.extras.size() == 2) {
      EXPECT_DOUBLE_EQ(item.extras[0].value, 4);
      EXPECT_EQ(item.extras[0].op, '+');
    }
    EXPECT_DOUBLE_EQ(d.totals[kSpaceUsed] - start[kSpaceUsed], c.unitSpace);
    EXPECT_DOUBLE_EQ(d.totals[kTotalCost] - start[kTotalCost], 50);
  }
}

TEST(Components, NewShipItemsShowsOneAndLinesNameUnknownTechnologies) {
  EditorWith e;
  ItemsComponent fresh;
  ItemsForm form(fresh, e.d(), e.techs);
  // A new Ship Items form proposes one unit.
  EXPECT_EQ(form.number, 1);
  fresh.count = 3;
  fresh.techKey = "GONE";
  // An unknown key shows as "Unknown", still after the two-digit count.
  EXPECT_EQ(ComponentLine(fresh, e.techs), "03 Unknown"_gt);
  fresh.count = 123;
  fresh.techKey = "PODS";
  // A count of three digits is written as it is.
  EXPECT_EQ(ComponentLine(fresh, e.techs), "123 PODS name"_gt);
}

TEST(Components, DetailsRowsOfEveryKind) {
  const TechTable techs = Catalogue();
  auto shield = std::make_unique<ShieldComponent>();
  shield->count = 2;
  shield->unitCost = 1.5;
  shield->unitSpace = 0.125;
  shield->generatorSizeKey = "GENA";
  shield->strength = 30.4;
  shield->recharge = 6.6;
  auto weapon = std::make_unique<WeaponComponent>();
  weapon->count = 3;
  weapon->mountKey = "NOPE";
  weapon->values[3] = 10;
  weapon->values[2] = 12.4;
  weapon->fireDelay = 0.5;
  auto fighter = std::make_unique<FighterComponent>();
  fighter->count = 2;
  fighter->weapon.values[4] = 7;
  fighter->weapon.techKey = "PODS";
  fighter->recharge = 1.25;
  auto missile = std::make_unique<MissileComponent>();
  missile->count = 4;
  missile->warhead.values[4] = 5;
  missile->chassis.chassisKey = "CLOAK";
  missile->rackSize = 6;
  missile->chassis.values[3] = 2;
  auto item = std::make_unique<ItemComponent>();

  // Cost and space are unit values × count, e.g. 1.5 × 2 = 3.00 and 0.125 × 2 = 0.25. Max damage
  // is the damage value × count: 10 × 3, 7 × 2 and 5 × 4. Strength 30.4 and recharge 6.6 are
  // rounded to 30 and 7. An unknown mount shows "Unknown". Every kind gives six rows, padded with
  // empty ones.
  const std::vector<std::pair<const Component*, std::vector<std::string>>> cases = {
      {shield.get(),
       {"Cost:", "3.00", "Space Used:", "0.25", "Generator Size:", "GENA name", "Shield Strength:", "30",
        "Recharge Rate:", "7", "", ""}},
      {weapon.get(),
       {"Cost:", "0.00", "Space Used:", "0.00", "Mount:", "Unknown", "Max Damage:", "30", "Max Range:", "12",
        "Recharge:", "0.50"}},
      {fighter.get(),
       {"Cost:", "0.00", "Space Used:", "0.00", "Max Damage:", "14", "Weapon:", "PODS name", "Recharge:", "1.25", "",
        ""}},
      {missile.get(),
       {"Cost:", "0.00", "Space Used:", "0.00", "Max Damage:", "20", "Chassis Type:", "CLOAK name", "Rack Size:", "6",
        "Recharge:", "2.00"}},
      {item.get(), {"Cost:", "0.00", "Space Used:", "0.00", "", "", "", "", "", "", "", ""}},
  };
  for (const auto& [component, expected] : cases) {
    const DetailRows rows = ComponentDetails(*component, techs);
    std::vector<std::string> flat;
    for (const auto& r : rows) {
      flat.push_back(r.label);
      flat.push_back(r.value.Bytes());
    }
    EXPECT_EQ(flat, expected) << component->KindKey();
  }
}

TEST(Components, SpecRefusals) {
  EditorWith e;
  ShieldComponent shield;
  ShieldsForm shields(shield, e.d(), e.techs);
  EngineComponent engine;
  EngineForm engines(engine, e.d(), e.techs);
  ItemComponent cloak;
  ItemsForm cloaks(cloak, e.d(), e.techs);
  // A true return means the form refused the control: a record outside the list, an unknown
  // control, a non-number, a negative speed, a warp record offered as a system engine, or a count
  // for a single item.
  const std::vector<std::pair<ComponentForm*, std::string>> refused = {
      {&shields, "technology=GENA"},  // a generator size, not a shield technology
      {&shields, "colour=red"},      {&engines, "speed=fast"}, {&engines, "speed=-3"},
      {&engines, "engine=WARPA"},    {&cloaks, "number=2"},
  };
  for (const auto& [form, controls] : refused) EXPECT_TRUE(ApplyControls(*form, *ParseControls(controls))) << controls;
  // A control without "=", or with nothing before it, does not parse; an empty string parses to no
  // controls.
  EXPECT_FALSE(ParseControls("speed"));
  EXPECT_FALSE(ParseControls("=3"));
  EXPECT_EQ(ParseControls("")->size(), 0u);
  // Leading spaces are skipped and digits are read up to the first non-digit; with no digits the
  // result is 0.
  EXPECT_EQ(LeadingInteger(" 12abc"), 12);
  EXPECT_EQ(LeadingInteger("abc"), 0);
}

TEST(Components, KindChoicesByTextOrKeyIgnoringCase) {
  // Eight choices, matched by their add text or by category key, ignoring case in both.
  ASSERT_EQ(AddComponentChoices().size(), 8u);
  EXPECT_EQ(AddComponentChoices()[3].addText, "Shields");
  EXPECT_EQ(FindKindChoice("ship specials")->kind, ComponentKind::Items);
  EXPECT_EQ(FindKindChoice("shldtech")->kind, ComponentKind::Shield);
  EXPECT_EQ(FindKindChoice("tShipEmt"), nullptr);
  EXPECT_EQ(FindKindChoice("Lasers"), nullptr);
}

TEST(Components, AFormWithAnEmptyListAppliesNothing) {
  TechTable none;
  ShipDesign d;
  d.totals[kTotalCost] = 5;
  ShieldComponent shield;
  ShieldsForm form(shield, d, none);
  // With no records to choose from, Ok fails and the totals stay as they were.
  EXPECT_FALSE(form.Ok());
  EXPECT_DOUBLE_EQ(d.totals[kTotalCost], 5);
}

TEST(ShipEditor, CommitCutsTheNameAndSetsObsolete) {
  const TechTable techs = Catalogue();
  ShipEditor editor(HullDesign(), techs);
  const ShipDesign& d = editor.Commit(GameText::FromBytes(std::string(300, 'x')), true);
  // The 300 characters are cut to the longest name a design may hold.
  EXPECT_EQ(d.name.size(), kMaxDesignName);
  EXPECT_EQ(d.obsolete, 1);
  // Cost shows one decimal; capacity shows space used over capacity, here 0 of 100.
  EXPECT_EQ(editor.CostText(), "162.0");
  EXPECT_EQ(editor.CapacityText(), "0.0 / 100.0");
}

TEST(ShipEditor, ValuesNoApplyChangedKeepTheirStoredBytes) {
  // Every total in a pattern the encoder would not give back.
  auto plan = test::EveryKindDesign();
  plan.marker = 0xC1;
  plan.secondWarpByte = plan.warpFlag;
  for (auto& c : plan.components) c.marker = 0xC1;
  for (auto& h : plan.hullParts) h.marker = 0xC1;
  Bytes bytes = test::BuildDesign(plan);
  // The nine 8-byte totals (72 bytes) end three bytes before the design's end.
  const std::size_t totalsAt = bytes.size() - 3 - 72;
  const std::array<std::uint8_t, 8> odd{0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  for (std::size_t i = 0; i < 9; ++i) std::copy(odd.begin(), odd.end(), bytes.begin() + long(totalsAt + 8 * i));

  const TechTable techs = Catalogue();
  auto read = ReadDesign(bytes);
  ASSERT_TRUE(read);
  ShipEditor editor(std::move(read->design), techs);
  const GameText name = editor.Design().name;
  // Committing with nothing changed writes every odd total back byte for byte.
  EXPECT_EQ(WriteDesign(editor.Commit(name, false)), bytes);

  // Adding a cloak changes space used and total cost only.
  auto cloak = NewComponent(ComponentKind::Item);
  auto form = MakeForm(*cloak, editor.Design(), techs);
  ASSERT_TRUE(form && form->Ok());
  editor.AppendComponent(std::move(cloak));
  const Bytes after = WriteDesign(editor.Commit(name, false));
  const std::size_t afterTotals = after.size() - 3 - 72;
  for (std::size_t i = 0; i < 9; ++i) {
    // Only the two totals the cloak added to may be re-encoded; the other seven keep their odd
    // bytes.
    const bool changed = i == kSpaceUsed || i == kTotalCost;
    EXPECT_EQ(std::equal(odd.begin(), odd.end(), after.begin() + long(afterTotals + 8 * i)), !changed) << i;
  }
}

}  // namespace
}  // namespace q3
