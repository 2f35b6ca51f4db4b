// The Ship List, the Ship Editor and the component dialogs, driven as a user would: modal
// dialogs are answered by scripted drivers instead of exec().
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <deque>
#include <functional>

#include "app/config.h"
#include "gui/ships/add_component_dlg.h"
#include "gui/ships/component_dialogs.h"
#include "gui/ships/ship_editor_dlg.h"
#include "gui/ships/ship_list_dlg.h"
#include "gui/stand_ins.h"
#include "gui/widgets/spin_edit.h"
#include "platform/file_ops.h"
#include "ships/design_file.h"
#include "ships/ship_list.h"
#include "support/demo.h"
#include "support/game_text.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

// The answers to the modal dialogs, in the order they open.
std::deque<std::function<int(QDialog&)>> answers;

// Pops the next scripted answer and runs it on the dialog in place of exec(). The entry is taken
// off the queue before it runs, so a dialog that the answer itself opens, such as a component
// dialog opened from inside the Ship Editor's answer, gets the following entry. Answers must
// therefore be queued in the order the dialogs open, nested ones included. With the queue empty,
// the test records a failure and Rejected is returned, so the window carries on as if the user had
// cancelled.
int Answer(QDialog& dialog) {
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
    return QDialog::Rejected;
  }
  auto next = std::move(answers.front());
  answers.pop_front();
  return next(dialog);
}

// Looks up a child widget by object name. A missing child is recorded as a non-fatal failure
// naming it, and nullptr is returned.
template <typename W>
W* Find(QWidget& parent, const char* name) {
  auto* w = parent.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Vance's designs in the demo: Lancer, Longbow, Old Scout (obsolete), Pathfinder.
constexpr int kVance = 1;
// These are size_t because they index the slot's designs vector; they are cast to int where they
// stand for list rows.
constexpr std::size_t kOldScout = 2, kPathfinder = 3;
// Pathfinder's lines: system engine, warp engine, shield, ship specials (3), cloak.
constexpr int kSpecialsLine = 3;

// Each test starts from a freshly parsed demo savegame, with Answer installed as the dialog driver
// and the global answer queue empty.
class ShipDialogsTest : public ::testing::Test {
 protected:
  // The parse reports into parseSink, so that the tests' checks on sink.messages see only what the
  // dialogs say.
  ShipDialogsTest() {
    NullProgress progress;
    auto parsed = ParseDocument(test::DemoSave(), parseSink, progress);
    doc = std::move(parsed.document);
    SetDialogDriver(&Answer);
    answers.clear();
  }
  // The driver is removed and the queue is checked and cleared here, because answers is global: a
  // leftover answer would otherwise be consumed by the next test's first dialog.
  ~ShipDialogsTest() override {
    SetDialogDriver(nullptr);
    EXPECT_TRUE(answers.empty()) << "dialogs expected but not opened";
    answers.clear();
  }

  // The third member is left empty; the export test expects the proposed file name to be the bare
  // design name as a result.
  ShipListServices Services() { return {&sink, &dialogs, ""}; }
  const DesignLocation& Location(std::size_t index) { return doc->players.slots[kVance].designs[index]; }
  // Reads the design back from the image bytes at its stored location, so the checks see what was
  // actually written rather than the dialog's state.
  ShipDesign Read(std::size_t index) { return std::move(ReadDesignAt(doc->image, Location(index))->design); }
  static void SelectRow(QListWidget* list, int row) { list->setCurrentRow(row); }

  RecordingSink parseSink, sink;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<Document> doc;
  test::TempDir dir;
};

// list.OnEdit opens the Ship Editor (first answer), whose OnEdit opens the component dialog
// (second answer) while the editor is still open.
TEST_F(ShipDialogsTest, EditingAComponentAndOkWritesTheDesign) {
  ASSERT_TRUE(doc);
  CShipListDlg list(*doc, Services());
  auto* designs = Find<QListWidget>(list, "designs");
  ASSERT_EQ(designs->count(), 4);
  SelectRow(designs, int(kPathfinder));

  answers.push_back([](QDialog& d) {
    auto& editor = dynamic_cast<CShipEditorDlg&>(d);
    auto* components = Find<QListWidget>(editor, "components");
    EXPECT_EQ(components->count(), 5);
    SelectRow(components, kSpecialsLine);
    EXPECT_EQ(Find<QLabel>(editor, "detail0")->text(), "Cost:");
    EXPECT_EQ(Find<QLabel>(editor, "detail2")->text(), "Space Used:");
    editor.OnEdit();  // "Ship Items", answered below
    // The line shows the count as two digits ahead of the component name, so the 5 entered below
    // reads "05".
    EXPECT_EQ(components->item(kSpecialsLine)->text(), "05 Repair Drones");
    EXPECT_EQ(components->currentRow(), kSpecialsLine);
    Find<QLineEdit>(editor, "name")->setText("Pathfinder II");
    editor.OnOk();
    return editor.result();
  });
  answers.push_back([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Ship Items");
    auto* number = Find<SpinEdit>(d, "number");
    EXPECT_EQ(number->text(), "3");
    number->SetText("5");
    dynamic_cast<CComponentDlg&>(d).OnOk();
    return d.result();
  });
  list.OnEdit();

  EXPECT_TRUE(list.Changed());
  EXPECT_EQ(designs->item(int(kPathfinder))->text(), "Pathfinder II");
  const ShipDesign d = Read(kPathfinder);
  EXPECT_EQ(d.name, "Pathfinder II"_gt);
  // The edited item is checked one index past its list line, at kSpecialsLine + 1 = 4 in the
  // design's components.
  EXPECT_EQ(d.components[std::size_t(kSpecialsLine) + 1]->count, 5u);
  // Repair Drones: 2 space and 15 cost a unit; the list's other designs are still readable.
  EXPECT_DOUBLE_EQ(d.components[std::size_t(kSpecialsLine) + 1]->unitSpace, 2);
  // All four designs are still listed after the rename, which shows the rewrite left the slot's
  // other records readable.
  EXPECT_EQ(ListDesigns(doc->image, doc->players.slots[kVance], false).size(), 4u);
}

// Hull, role and components are all changed inside the editor before it is rejected. Neither the
// image nor the list's Changed flag may show any of it.
TEST_F(ShipDialogsTest, CancelLeavesTheImageByteIdentical) {
  ASSERT_TRUE(doc);
  // A copy of the whole image, so the check below can compare every byte.
  const Bytes before = doc->image.Data();
  CShipListDlg list(*doc, Services());
  SelectRow(Find<QListWidget>(list, "designs"), int(kPathfinder));
  answers.push_back([](QDialog& d) {
    auto& editor = dynamic_cast<CShipEditorDlg&>(d);
    Find<QComboBox>(editor, "hullType")->setCurrentIndex(0);
    Find<QComboBox>(editor, "role")->setCurrentIndex(9);
    SelectRow(Find<QListWidget>(editor, "components"), 0);
    editor.OnDelete();
    editor.OnAdd();  // "Add Component" then "Ship Item", answered below
    // One line deleted and one added leaves five lines again, all of it still held only by the
    // editor.
    EXPECT_EQ(Find<QListWidget>(editor, "components")->count(), 5);
    editor.reject();
    return editor.result();
  });
  answers.push_back([](QDialog& d) {
    SelectRow(Find<QListWidget>(d, "kinds"), 7);  // "Cloaks"
    dynamic_cast<CAddComponentDlg&>(d).OnOk();
    return d.result();
  });
  answers.push_back([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Ship Item");
    dynamic_cast<CComponentDlg&>(d).OnOk();
    return d.result();
  });
  list.OnEdit();
  EXPECT_FALSE(list.Changed());
  EXPECT_EQ(doc->image.Data(), before);
}

// Once obsolete designs are hidden, Pathfinder moves from row 3 to row 2. Export must write
// Pathfinder's bytes, not those of the design at row 2 of the unfiltered list.
TEST_F(ShipDialogsTest, FilterObsoleteHidesAndExportActsOnTheLinesDesign) {
  ASSERT_TRUE(doc);
  CShipListDlg list(*doc, Services());
  auto* designs = Find<QListWidget>(list, "designs");
  Find<QCheckBox>(list, "filterObsolete")->click();
  ASSERT_EQ(designs->count(), 3);
  EXPECT_EQ(designs->item(2)->text(), "Pathfinder");

  const std::string file = dir.File("out.shp");
  dialogs.saveShipAnswers.push_back(file);
  SelectRow(designs, 2);
  list.OnExport();
  EXPECT_EQ(dialogs.folders.back(), "Pathfinder.shp");  // no install folder: the bare name
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Ship design saved"});
  // The exported file must equal DesignFileBytes for Pathfinder's location byte for byte.
  EXPECT_EQ(LoadImage(file).bytes, *DesignFileBytes(doc->image, Location(kPathfinder)));

  // "Guardian" is the last player entry and lists the last slot's designs.
  auto* player = Find<QComboBox>(list, "player");
  EXPECT_EQ(player->itemText(player->count() - 1), "Guardian");
  player->setCurrentIndex(player->count() - 1);
  ASSERT_EQ(designs->count(), 1);
  EXPECT_EQ(designs->item(0)->text(), "Guardian Fortress");
}

// The save answer names the savegame by another spelling ("./G.GAM"). Export must see that it is
// the same file, refuse with kExportIsTheSavegame, and leave the file untouched.
TEST_F(ShipDialogsTest, ExportNeverReplacesTheSavegame) {
  ASSERT_TRUE(doc);
  doc->path = dir.File("G.GAM");
  test::WriteFile(doc->path, test::DemoSave());
  CShipListDlg list(*doc, Services());
  SelectRow(Find<QListWidget>(list, "designs"), 0);
  dialogs.saveShipAnswers.push_back(dir.File("./G.GAM"));
  list.OnExport();
  EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(kExportIsTheSavegame)});
  EXPECT_EQ(LoadImage(doc->path).bytes, test::DemoSave());
}

// The list opens with its first design selected, so Export acts at once; another player's list
// starts the same way.
TEST_F(ShipDialogsTest, ListOpensWithItsFirstDesignSelected) {
  ASSERT_TRUE(doc);
  CShipListDlg list(*doc, Services(), kVance);
  auto* designs = Find<QListWidget>(list, "designs");
  ASSERT_GT(designs->count(), 0);
  EXPECT_EQ(designs->currentRow(), 0);
  EXPECT_TRUE(designs->currentItem()->isSelected());
  // An empty answer counts as Cancel, so nothing is written, but the proposed name still shows
  // which design Export acted on.
  dialogs.saveShipAnswers.push_back("");
  list.OnExport();
  EXPECT_EQ(dialogs.folders, std::vector<std::string>{"Lancer.shp"});
  auto* player = Find<QComboBox>(list, "player");
  player->setCurrentIndex(player->count() - 1);
  // After switching to the last player, the first row is selected again.
  EXPECT_EQ(designs->currentRow(), 0);
}

TEST_F(ShipDialogsTest, ImportRoundTripAndRefusal) {
  ASSERT_TRUE(doc);
  const Bytes before = doc->image.Data();
  CShipListDlg list(*doc, Services());
  auto* designs = Find<QListWidget>(list, "designs");
  SelectRow(designs, int(kOldScout));
  const std::string file = dir.File("scout.shp");
  dialogs.saveShipAnswers.push_back(file);
  list.OnExport();

  // Not a design: refused, nothing changes.
  const std::string junk = dir.File("junk.shp");
  // 40 bytes of one repeated value, which import must refuse as not a ship design.
  test::WriteFile(junk, Bytes(40, 0x11));
  dialogs.openShipAnswers.push_back(junk);
  list.OnImport();
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Ship design saved", std::string(kNotAShipDesign)}));
  EXPECT_EQ(doc->image.Data(), before);
  EXPECT_FALSE(list.Changed());

  // The user is asked first, naming the design and the file; No changes nothing.
  dialogs.openShipAnswers.push_back(file);
  dialogs.replaceAnswers.push_back(false);
  list.OnImport();
  // The replace question was asked for junk.shp too. Since replaceAnswers was empty it was
  // answered yes, and only then was the file refused, so the question comes before the file's
  // contents are checked.
  EXPECT_EQ(dialogs.askedReplace, (std::vector<std::string>{"Old Scout <- junk.shp", "Old Scout <- scout.shp"}));
  EXPECT_EQ(doc->image.Data(), before);
  EXPECT_FALSE(list.Changed());

  dialogs.openShipAnswers.push_back(file);
  list.OnImport();
  EXPECT_TRUE(list.Changed());
  Bytes expected = before;
  // The only expected difference is the record's final byte (offset + length - 1) becoming 0;
  // everything else in the image is as it was before.
  expected[Location(kOldScout).offset + Location(kOldScout).length - 1] = 0;  // no longer obsolete
  EXPECT_EQ(doc->image.Data(), expected);
}

// Pathfinder's file is imported over row 0 (Lancer). The record grows, so every record after it in
// the image must shift and their stored locations must follow.
TEST_F(ShipDialogsTest, ImportOfALargerDesignMovesEverythingBehindIt) {
  ASSERT_TRUE(doc);
  CShipListDlg list(*doc, Services());
  auto* designs = Find<QListWidget>(list, "designs");
  SelectRow(designs, int(kPathfinder));
  const std::string file = dir.File("big.shp");
  dialogs.saveShipAnswers.push_back(file);
  list.OnExport();
  SelectRow(designs, 0);
  dialogs.openShipAnswers.push_back(file);
  list.OnImport();
  EXPECT_EQ(designs->item(0)->text(), "Pathfinder");
  // Every design of every player still reads where its location says.
  for (const auto& slot : doc->players.slots)
    for (const auto& location : slot.designs) EXPECT_TRUE(ReadDesignAt(doc->image, location));
  // The whole image still opens.
  RecordingSink s;
  NullProgress p;
  // A full reparse of the modified image must succeed too.
  EXPECT_TRUE(ParseDocument(doc->image.Data(), s, p).document);
}

// Technology names hold the game's 8-bit characters (0xC9 "É", 0xE9 "é"): the Ship Editor's
// lists, lines and details and the component dialogs' lists show the characters they are.
TEST_F(ShipDialogsTest, TechnologyNamesShowTheCharactersTheBytesAre) {
  ASSERT_TRUE(doc);
  // Each technology name is wrapped between a 0xC9 and a 0xE9 byte, so any place that shows a name
  // can be checked at both ends.
  for (auto& t : doc->techs.Records()) t.displayName = GameText::FromBytes("\xC9" + t.displayName.Bytes() + "\xE9");
  CShipEditorDlg editor(*doc, kVance, kPathfinder, nullptr, &sink);
  auto* components = Find<QListWidget>(editor, "components");
  SelectRow(components, 2);  // the Class III Shield
  std::vector<QString> shown = {Find<QComboBox>(editor, "hullType")->currentText(),
                                Find<QComboBox>(editor, "armorType")->currentText(), components->item(2)->text().mid(3),
                                Find<QLabel>(editor, "detail5")->text()};
  answers.push_back([&shown](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Shields");
    shown.push_back(Find<QComboBox>(d, "technology")->currentText());
    shown.push_back(Find<QComboBox>(d, "generator")->currentText());
    d.reject();
    return d.result();
  });
  editor.OnEdit();
  ASSERT_EQ(shown.size(), 6u);
  // All six texts, four from the editor and two from the Shields dialog, must begin and end with
  // the decoded characters.
  for (const QString& text : shown) {
    EXPECT_TRUE(text.startsWith(QStringLiteral("É"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("é"))) << text.toStdString();
  }
}

// Each weapon dialog looks up its table where the configuration says at the moment it opens:
// a path mended in Settings while the editor is open takes effect at the next Edit.
TEST_F(ShipDialogsTest, WeaponDialogFindsItsTableWhereTheSettingsSayNow) {
  ASSERT_TRUE(doc);
  // This local TempDir shadows the fixture's dir.
  test::TempDir dir;
  Configuration config;
  config.slots[kWeaponsTableSlot] = dir.File("missing.qvd");
  // The editor is given a pointer to config, so a later change to config.slots is seen at the next
  // Edit.
  CShipEditorDlg editor(*doc, kVance, 0, nullptr, &sink, &config);  // Lancer
  auto* components = Find<QListWidget>(editor, "components");
  int weaponLine = -1;
  for (int i = 0; i < components->count(); ++i)
    if (components->item(i)->text().contains("Laser")) weaponLine = i;
  ASSERT_GE(weaponLine, 0);
  SelectRow(components, weaponLine);

  // The table file is missing, so Edit reports one message naming the configured path and opens no
  // dialog; no answer is queued, and Answer would fail if one opened.
  editor.OnEdit();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].find(config.slots[kWeaponsTableSlot]), std::string::npos) << sink.messages[0];

  // Points the slot at a new archive holding a minimal weapons table with one Laser row.
  config.slots[kWeaponsTableSlot] = dir.File("Spreadsheets.qvd");
  test::WriteZip(config.slots[kWeaponsTableSlot],
                 {{"Spreadsheets/WeaponsTable.txt",
                   "TableStart\tW\nColumnHeadingsStart\tWeapon#\tNearDamg\tSystCost\tUnispace\n"
                   "Laser\t1\t10\t5\t2\nTableEnd\n"}});
  answers.push_back([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Weapons");
    d.reject();
    return d.result();
  });
  editor.OnEdit();
  // This time the Weapons dialog opens (answered above) and no further message is added.
  EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(ShipDialogsTest, CapacityBarTurnsRedAboveCapacity) {
  ASSERT_TRUE(doc);
  // This editor is built without a sink or a configuration.
  CShipEditorDlg editor(*doc, kVance, kPathfinder);
  auto* bar = Find<QProgressBar>(editor, "capacityBar");
  auto& design = editor.Editor().Design();
  // Forces space used to twice the capacity directly in the edited design's totals.
  design.totals[kSpaceUsed] = design.totals[kCapacity] * 2;
  SelectRow(Find<QListWidget>(editor, "components"), 0);  // any update shows the totals
  EXPECT_TRUE(bar->property("over").toBool());
  // Above capacity, the bar is held at its maximum and flagged through the "over" property.
  EXPECT_EQ(bar->value(), bar->maximum());
  design.totals[kSpaceUsed] = 0;
  SelectRow(Find<QListWidget>(editor, "components"), 1);
  EXPECT_FALSE(bar->property("over").toBool());
}

}  // namespace
}  // namespace q3
