/*
 * Exercises the ship component dialogs against a small hand-built tech table: which modifier,
 * option and list boxes show for the chosen weapon, fighter, missile or engine, and what ranges
 * the count boxes accept. The Make*Dialog functions take the component and design by reference,
 * and OK writes back into those same objects, while Cancel must leave them byte-for-byte as they
 * were. Running a weapons dialog goes through RunLoadedComponentDialog, which needs the weapon
 * table from a zip archive before it hands the dialog to the driver installed by SetDialogDriver.
 * The tests use that driver to tick boxes and press buttons, and set it back to null once done.
 */
#include "gui/ships/weapon_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/ships/component_dialogs.h"
#include "gui/widgets/spin_edit.h"
#include "ships/component_edit.h"
#include "ships/weapon_kinds.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

// The key is copied rather than moved because it is used again for both names; dialogs list the
// display name, which is why tests look for texts such as "MODA name".
TechRecord Tech(std::string key, std::string category, std::vector<TechAttribute> attributes) {
  TechRecord t;
  t.key = key;
  t.category = std::move(category);
  t.storedName = GameText::FromBytes(key);
  t.displayName = GameText::FromBytes(key + " name");
  t.attributes = std::move(attributes);
  return t;
}

// Two weapons: the first with three modifiers, the second with one.
TechTable Catalogue() {
  // The category decides where a record appears: ShWepSys as a weapon, WpnMntOp as the mount,
  // ShWepMod as a modifier. Modifiers follow the weapon's InfoWeap value: LASER (1) shows MODA,
  // MODC and MODD, and PLASMA (2) shows only MODB.
  TechTable t;
  t.Records() = {
      Tech("LASER", "ShWepSys", {{"InfoWeap", 1, '+'}}),
      Tech("PLASMA", "ShWepSys", {{"InfoWeap", 2, '+'}}),
      Tech("MOUNT", "WpnMntOp", {{"NearDamg", 2, '*'}}),
      Tech("MODA", "ShWepMod", {{"InfoWeap", 1, '+'}, {"NearDamg", 1, '+'}}),
      Tech("MODB", "ShWepMod", {{"InfoWeap", 2, '+'}}),
      Tech("MODC", "ShWepMod", {{"InfoWeap", 1, '+'}}),
      Tech("MODD", "ShWepMod", {{"InfoWeap", 1, '+'}}),
  };
  return t;
}

// A tab-separated table with a single Laser row: Weapon# 1, NearDamg 10, SystCost 5, Unispace 2.
// The preview and stored values below are derived from these numbers.
constexpr std::string_view kTable =
    "TableStart\tW\nColumnHeadingsStart\tWeapon#\tNearDamg\tSystCost\tUnispace\nLaser\t1\t10\t5\t2\nTableEnd\n";

// Boxes are looked up as modifier0 to modifier7 in order, skipping missing or hidden ones. Index 0
// is therefore the first shown box, not necessarily modifier0.
std::vector<QCheckBox*> ShownBoxes(QDialog& dialog) {
  std::vector<QCheckBox*> shown;
  for (int i = 0; i < 8; ++i) {
    auto* box = dialog.findChild<QCheckBox*>(QString("modifier%1").arg(i));
    if (box && !box->isHidden()) shown.push_back(box);
  }
  return shown;
}

// Serialising through the component's own Write lets a single comparison cover every stored field.
Bytes Entry(const Component& c) {
  ByteWriter w;
  c.Write(w);
  return w.bytes;
}

// A laser with MOUNT and MODC already applied, three units at cost 7 and space 2 each, in a design
// whose totals are 50 space and 500 cost. The component points at the same design the dialogs
// receive.
struct WeaponsDialog : ::testing::Test {
  WeaponsDialog() {
    weapon.techKey = "LASER";
    weapon.mountKey = "MOUNT";
    weapon.modifiers = {"MODC"};
    weapon.count = 3;
    weapon.unitCost = 7;
    weapon.unitSpace = 2;
    design.totals[kSpaceUsed] = 50;
    design.totals[kTotalCost] = 500;
    weapon.design = &design;
  }
  // Members are built in declaration order, and the constructor body then fills them in.
  TechTable techs = Catalogue();
  ShipDesign design;
  WeaponComponent weapon;
};

TEST_F(WeaponsDialog, ModifierBoxesFollowTheWeapon) {
  auto dialog = MakeWeaponsDialog(weapon, design, techs, nullptr);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Weapons");
  auto* number = dialog->findChild<SpinEdit*>("number");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->text(), "3");

  // With LASER chosen, the boxes show MODA, MODC and MODD in catalogue order, and MODC starts
  // ticked because it is in weapon.modifiers.
  auto shown = ShownBoxes(*dialog);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->text(), "MODA name");
  EXPECT_EQ(shown[2]->text(), "MODD name");
  EXPECT_FALSE(shown[0]->isChecked());
  EXPECT_TRUE(shown[1]->isChecked());  // MODC, stored on the component

  // Choosing PLASMA relabels the boxes starting again from modifier0. Choosing LASER again
  // rebuilds them with nothing ticked, so a stored modifier is dropped once the weapon changes.
  auto* list = dialog->findChild<QComboBox*>("weapon");
  list->setCurrentIndex(list->findText("PLASMA name"));
  shown = ShownBoxes(*dialog);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->objectName(), "modifier0");
  EXPECT_EQ(shown[0]->text(), "MODB name");
  EXPECT_FALSE(shown[0]->isChecked());

  list->setCurrentIndex(list->findText("LASER name"));
  shown = ShownBoxes(*dialog);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FALSE(shown[1]->isChecked());  // a new selection starts unchecked
}

TEST_F(WeaponsDialog, CancelLeavesComponentAndTotals) {
  const Bytes before = Entry(weapon);
  const auto totals = design.totals;
  auto dialog = MakeWeaponsDialog(weapon, design, techs, nullptr);
  // The cast checks that the form reads a weapon table, so a row can be injected directly without
  // loading an archive.
  auto* form = dynamic_cast<WeaponTableForm*>(&dialog->Form());
  ASSERT_TRUE(form);
  form->SetRows({MakeWeaponRow({{"Laser", "1", "10", "5", "2"},
                                std::make_shared<const Headings>(
                                    Headings{"ColumnHeadingsStart", "Weapon#", "NearDamg", "SystCost", "Unispace"})})});
  ShownBoxes(*dialog)[0]->setChecked(true);
  dialog->findChild<QComboBox*>("weapon")->setCurrentIndex(1);
  // Cancel comes after both a ticked modifier and a changed weapon, so both edits must leave no
  // trace.
  dialog->findChild<QAbstractButton*>("cancel")->click();
  EXPECT_NE(dialog->result(), kDialogApplied);
  EXPECT_EQ(Entry(weapon), before);
  EXPECT_EQ(design.totals, totals);
}

// A driver that presses OK on whatever dialog it is given.
int PressOk(QDialog& dialog) {
  // Clicking OK sets the dialog's result, which the driver passes back as the run's outcome.
  dialog.findChild<QAbstractButton*>("ok")->click();
  return dialog.result();
}

TEST_F(WeaponsDialog, OpensWithItsTableAndOkStoresWhatThePreviewShowed) {
  test::TempDir dir;
  WeaponTablePaths paths;
  paths.weapons = dir.File("Spreadsheets.qvd");
  RecordingSink sink;

  // No archive: the message, no dialog run, 1023, nothing changed.
  auto dialog = MakeWeaponsDialog(weapon, design, techs, nullptr);
  const Bytes before = Entry(weapon);
  SetDialogDriver(&PressOk);
  EXPECT_EQ(RunLoadedComponentDialog(*dialog, paths, sink), kDialogNoTable);
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Unable to load " + paths.weapons +
                                                    " file\n\nCheck Edit->Settings from the main menu"});
  EXPECT_EQ(Entry(weapon), before);

  // The archive holds the table under Spreadsheets/WeaponsTable.txt, so this second run finds it
  // and reaches the driver.
  test::WriteZip(paths.weapons, {{"Spreadsheets/WeaponsTable.txt", std::string(kTable)}});
  dialog = MakeWeaponsDialog(weapon, design, techs, nullptr);
  // The user checks MODA and types a count of 2 before OK.
  SetDialogDriver([](QDialog& d) {
    ShownBoxes(d)[0]->setChecked(true);
    auto* number = d.findChild<SpinEdit*>("number");
    number->SetText("2");
    // The signal is emitted after SetText so the dialog reacts as it would to a typed edit and
    // refreshes the preview.
    Q_EMIT number->userEdited();
    const QString preview = d.findChild<QLabel*>("preview")->text();
    // 21 is the table's NearDamg 10, multiplied by MOUNT's '*' 2 and plus MODA's '+' 1. The cost
    // is SystCost 5 per unit, so 10 for two.
    EXPECT_TRUE(preview.contains("Damage: 21.00 near")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("Cost: 5.00 each, 10.00 for 2")) << preview.toStdString();
    return PressOk(d);
  });
  EXPECT_EQ(RunLoadedComponentDialog(*dialog, paths, sink), kDialogApplied);
  SetDialogDriver(nullptr);
  EXPECT_EQ(weapon.values[3], 21);  // 10 × 2 (mount) + 1 (MODA)
  // MODA, ticked by the driver, joins MODC, which stayed ticked, in catalogue order.
  EXPECT_EQ(weapon.modifiers, (std::vector<std::string>{"MODA", "MODC"}));
  EXPECT_EQ(weapon.count, 2u);
  // The old share (3 × 2 space, 3 × 7 cost) is taken off and the new one (2 × Unispace 2, 2 ×
  // SystCost 5) is added: 48 space and 489 cost.
  EXPECT_EQ(design.totals[kSpaceUsed], 50 - 3 * 2 + 2 * 2);
  EXPECT_EQ(design.totals[kTotalCost], 500 - 3 * 7 + 2 * 5);
}

TEST(CarriedDialogs, OptionBoxesEnableTheirLists) {
  TechTable techs;
  techs.Records() = {
      Tech("FLASER", "FtrWeapn", {{"InfoFWpn", 1, '+'}}), Tech("FCHAS", "FtrChass", {{"SystCost", 2, '+'}}),
      Tech("FOPTA", "FtrChOpt", {{"ArmorVal", 2, '*'}}),  Tech("FOPTS", "FtrChOpt", {{"  ShdStr", 2, '*'}}),
      Tech("ARM1", "ArmorCls", {{"ArmorVal", 5, '+'}}),   Tech("ARM2", "ArmorCls", {{"ArmorVal", 8, '+'}}),
      Tech("SHD1", "ShldTech", {{"  ShdStr", 5, '+'}}),
  };
  FighterComponent fighter;
  fighter.weapon.modifiers2 = {"FOPTA"};
  fighter.weapon.defence[0] = 16;  // ARM2 × 2
  ShipDesign design;
  auto dialog = MakeFightersDialog(fighter, design, techs, nullptr);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Fighters");
  auto* armorBox = dialog->findChild<QCheckBox*>("armorOption");
  auto* shieldBox = dialog->findChild<QCheckBox*>("shieldOption");
  auto* armor = dialog->findChild<QComboBox*>("armor");
  auto* shields = dialog->findChild<QComboBox*>("shields");
  EXPECT_EQ(armorBox->text(), "FOPTA name");
  EXPECT_TRUE(armorBox->isChecked());
  EXPECT_TRUE(armor->isEnabled());
  EXPECT_EQ(armor->currentText(), "ARM2 name");
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("modifier")->isHidden());  // no fighter modifier

  // An unticked option leaves its list disabled with no selection. Ticking it enables the list and
  // selects its first entry, SHD1, while unticking armour disables its list again.
  EXPECT_FALSE(shieldBox->isChecked());
  EXPECT_FALSE(shields->isEnabled());
  EXPECT_EQ(shields->currentIndex(), -1);
  shieldBox->setChecked(true);
  EXPECT_TRUE(shields->isEnabled());
  EXPECT_EQ(shields->currentText(), "SHD1 name");
  armorBox->setChecked(false);
  EXPECT_FALSE(armor->isEnabled());

  MissileComponent missile;
  auto missiles = MakeMissilesDialog(missile, design, techs, nullptr);
  EXPECT_EQ(missiles->windowTitle(), "Missiles");
  EXPECT_TRUE(missiles->findChild<SpinEdit*>("racks"));
  EXPECT_EQ(missiles->findChild<SpinEdit*>("rackSize")->text(), "1");
  EXPECT_TRUE(missiles->findChild<QCheckBox*>("armorOption")->isHidden());  // no missile options
  // A fighter handed to the missiles maker yields no dialog at all.
  EXPECT_FALSE(MakeMissilesDialog(fighter, design, techs, nullptr));
}

// The speed box's range is the selected engine's "MaxSpeed": an engine without one offers
// 0 as both ends, and a choice with one widens the range again.
TEST(EngineDialog, SpeedRangeEndsAtTheEnginesMaximum) {
  TechTable techs;
  techs.Records() = {Tech("ENGNOMAX", "ShEngine", {{"SystCost", 10, '+'}}),
                     Tech("ENGFAST", "ShEngine", {{"SystCost", 20, '+'}, {"MaxSpeed", 6, '+'}})};
  EngineComponent engine;
  engine.techKey = "ENGNOMAX";
  ShipDesign design;
  auto dialog = MakeComponentDialog(engine, design, techs, nullptr);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "System Engine");
  auto* speed = dialog->findChild<SpinEdit*>("speed");
  auto* list = dialog->findChild<QComboBox*>("engine");
  ASSERT_TRUE(speed && list);
  EXPECT_EQ(list->currentText(), "ENGNOMAX name");
  EXPECT_EQ(speed->Minimum(), 0);
  EXPECT_EQ(speed->Maximum(), 0);
  list->setCurrentIndex(list->findText("ENGFAST name"));
  EXPECT_EQ(speed->Minimum(), 1);
  EXPECT_EQ(speed->Maximum(), 6);
  // Widening the range also moves the shown speed to the new maximum.
  EXPECT_EQ(speed->text(), "6");
}

// Every count box of the component dialogs takes digits only, up to the top of its spin range:
// the top is taken, one more is refused, and letters never reach the box ("x3" leaves 3). OK
// refuses a box left without a number of its range and keeps the dialog open.
TEST_F(WeaponsDialog, CountBoxesTakeTheirTopAndRefuseTheNext) {
  TechTable engines;
  engines.Records() = {Tech("ENGFAST", "ShEngine", {{"MaxSpeed", 6, '+'}})};
  EngineComponent engine;
  engine.techKey = "ENGFAST";
  FighterComponent fighter;
  MissileComponent missile;
  ItemsComponent items;
  // Each case is a dialog, the name of one of its count boxes, the highest text accepted and the
  // first one refused.
  struct Case {
    std::unique_ptr<CComponentDlg> dialog;
    const char* box;
    QString top, next;
  };
  // The engine case uses its own table, so its top is ENGFAST's MaxSpeed of 6 rather than 10000.
  Case cases[] = {
      {MakeWeaponsDialog(weapon, design, techs, nullptr), "number", "10000", "10001"},
      {MakeFightersDialog(fighter, design, techs, nullptr), "number", "10000", "10001"},
      {MakeMissilesDialog(missile, design, techs, nullptr), "racks", "10000", "10001"},
      {MakeMissilesDialog(missile, design, techs, nullptr), "rackSize", "10000", "10001"},
      {MakeComponentDialog(items, design, techs, nullptr), "number", "10000", "10001"},
      {MakeComponentDialog(engine, design, engines, nullptr), "speed", "6", "7"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.box);
    ASSERT_TRUE(c.dialog);
    auto* box = c.dialog->findChild<SpinEdit*>(c.box);
    ASSERT_TRUE(box);
    // Ctrl+A selects everything first, so each typed text replaces the box's contents instead of
    // being appended to them.
    auto type = [box](const QString& text) {
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, text);
    };
    type("x3");
    EXPECT_EQ(box->text(), "3");
    type(c.next);
    // Either the box blocks the extra digit or it holds the text as unacceptable input; both pass.
    EXPECT_FALSE(box->text() == c.next && box->hasAcceptableInput());
    type(c.top);
    EXPECT_EQ(box->text(), c.top);
    EXPECT_TRUE(box->hasAcceptableInput());
    // The first Backspace removes one digit. Select-all and a second Backspace then empty the box,
    // which is not acceptable input.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_FALSE(box->hasAcceptableInput());
    c.dialog->findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(c.dialog->result(), 0);  // still open: neither applied nor cancelled
  }
}

}  // namespace
}  // namespace q3
