/*
 * Tests for the player editor and race editor dialogs, run against the demo savegame opened with
 * the demo game data. The fixture writes the demo, points the configuration at it and opens the
 * document. Each test builds a dialog over that document, drives its widgets through their object
 * names, and checks two things: the parsed fields and the raw image bytes. Cancel must leave the
 * image as opened, and a result of kApplied means OK wrote to it. Modal dialogs are driven from
 * QTimer::singleShot(0, ...) callbacks, which run once exec has started its own event loop.
 */
#include "gui/players/player_editor_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>

#include "gui/players/colour_combo_box.h"
#include "gui/players/race_editor_dlg.h"
#include "gui/shell/main_dlg.h"
#include "gui/stand_ins.h"
#include "save/codec.h"
#include "support/demo.h"
#include "support/game_text.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using test::operator""_gt;

// The demo savegame opened with the demo game data: slots New Zeraths, Admiral Vance, Queen
// Ssith, The Sporefather, Guardian; race record 0 is the Terran Accord of Admiral Vance.
class PlayerDialogs : public ::testing::Test {
 protected:
  // The install folder is set before SetDefaultSlots so the slots resolve under the demo's game
  // folder. MakeOpenOptions passes that configuration on to the open.
  PlayerDialogs() {
    test::WriteDemo(dir.File("demo"));
    config.installFolder = dir.File("demo/game");
    SetDefaultSlots(config);
    NullProgress progress;
    doc = OpenDocument(dir.File("demo/Demo.GAM"), sink, progress, MakeOpenOptions(config));
    EXPECT_TRUE(doc);
  }
  // Looks up a widget by object name and reports the name when it is missing, so a renamed control
  // fails the check instead of staying silent.
  template <typename W>
  static W* Child(QWidget& parent, const char* name) {
    auto* w = parent.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // setCurrentIndex alone does not emit activated, which Qt emits only for user picks. Emitting it
  // by hand makes handlers tied to a user's choice run, as they would for a real pick.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  }
  // Takes the first QDialogButtonBox found in the dialog.
  static QPushButton* Button(QDialog& dlg, QDialogButtonBox::StandardButton which) {
    return dlg.findChild<QDialogButtonBox*>()->button(which);
  }
  // Reads the name straight from the image: a 32-bit count sits at recordStart + nameFieldOffset,
  // and the text follows with twice that many bytes. A count of 5 decodes the 10 bytes from p + 4.
  std::string RecordName(std::size_t slot) {
    const auto& s = doc->players.slots[slot];
    const auto* p = doc->image.Data().data() + s.recordStart + s.nameFieldOffset;
    return DecodeText({p + 4, 2 * std::size_t(GetU32(p))});
  }
  // A 16-bit value three bytes into the slot's record. Reading it from the image shows what OK
  // wrote, not just what the slot object holds.
  std::uint16_t RecordColour(std::size_t slot) {
    return GetU16(doc->image.Data().data() + doc->players.slots[slot].recordStart + 3);
  }

  test::TempDir dir;
  Configuration config;
  RecordingSink sink;
  std::unique_ptr<Document> doc;
};

TEST_F(PlayerDialogs, ColourChangedThenCancelStaysInTheSlotOnly) {
  const Bytes before = doc->image.Data();
  CPlayerEditorDlg dlg(*doc, config, sink, nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Player Editor");
  auto* player = Child<QComboBox>(dlg, "player");
  auto* colour = Child<CColourComboBox>(dlg, "colour");
  EXPECT_EQ(player->currentText(), "Admiral Vance");
  EXPECT_EQ(colour->count(), 32);
  EXPECT_EQ(colour->currentIndex(), 2);
  EXPECT_EQ(Child<QComboBox>(dlg, "flag")->count(), 38);

  // Switching player loads that slot's colour (9 here) and selects its race in the list.
  Choose(player, 2);
  EXPECT_EQ(colour->currentIndex(), 9);
  EXPECT_EQ(Child<QListWidget>(dlg, "races")->currentItem()->text(), "Saur Dominion");
  // Colour 14 is picked for slot 2 before moving on to slot 3. The slot object keeps it even after
  // Cancel, while the image does not.
  Choose(colour, 14);
  Choose(player, 3);
  EXPECT_EQ(colour->currentIndex(), 20);
  Button(dlg, QDialogButtonBox::Cancel)->click();
  EXPECT_NE(dlg.result(), CPlayerEditorDlg::kApplied);
  EXPECT_EQ(doc->players.slots[2].colour, 14);
  EXPECT_EQ(doc->image.Data(), before);
}

TEST_F(PlayerDialogs, TypedNameAndColourAreWrittenByOk) {
  CPlayerEditorDlg dlg(*doc, config, sink, nullptr);
  auto* player = Child<QComboBox>(dlg, "player");
  player->lineEdit()->selectAll();
  QTest::keyClicks(player->lineEdit(), "Vance the Bold");
  Choose(Child<CColourComboBox>(dlg, "colour"), 5);
  // Dropping the list down commits the typed name before another player is picked.
  player->showPopup();
  player->hidePopup();
  Choose(player, 2);
  EXPECT_EQ(player->itemText(1), "Vance the Bold");
  Choose(player, 1);
  EXPECT_EQ(Child<CColourComboBox>(dlg, "colour")->currentIndex(), 5);
  Button(dlg, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dlg.result(), CPlayerEditorDlg::kApplied);
  EXPECT_EQ(doc->players.slots[1].name, "Vance the Bold"_gt);
  EXPECT_EQ(RecordName(1), "Vance the Bold");
  EXPECT_EQ(RecordColour(1), 5);
  EXPECT_EQ(RecordName(2), "Queen Ssith");
  EXPECT_TRUE(sink.messages.empty());
}

// A name is typed as Unicode and stored one 8-bit character each: a character the savegame
// cannot hold is named and OK is refused, never replaced by something else.
TEST_F(PlayerDialogs, TypedNamesKeepEveryCharacterOrAreRefused) {
  const Bytes before = doc->image.Data();
  CPlayerEditorDlg dlg(*doc, config, sink, nullptr);
  auto* box = Child<QComboBox>(dlg, "player")->lineEdit();
  // Typed as a keyboard gives such letters: keys that carry their text.
  auto type = [box](const QString& text) {
    box->selectAll();
    // Each character arrives as a key event carrying its text, so letters with no key code reach
    // the edit the way keyboard input does.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
  };
  // U+0141 has no 8-bit form. The edit flags it in its tooltip, OK is refused with one message
  // naming the code point, and the image stays as opened.
  type(QString::fromUtf8("Admiral \u0141ukasz"));
  EXPECT_FALSE(box->toolTip().isEmpty());
  Button(dlg, QDialogButtonBox::Ok)->click();
  EXPECT_NE(dlg.result(), CPlayerEditorDlg::kApplied);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].find("U+0141"), std::string::npos) << sink.messages[0];
  EXPECT_EQ(doc->image.Data(), before);

  // U+00F6 fits in one byte as 0xF6, so the tooltip clears and OK stores that byte.
  type(QString::fromUtf8("J\u00f6rg"));
  EXPECT_TRUE(box->toolTip().isEmpty());
  Button(dlg, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dlg.result(), CPlayerEditorDlg::kApplied);
  EXPECT_EQ(doc->players.slots[1].name, "J\xF6rg"_gt);
  EXPECT_EQ(RecordName(1), "J\xF6rg");
}

TEST_F(PlayerDialogs, RaceEditorShowsTheStockRacesPicksCostsAndTotal) {
  // Opens race record 0 together with slot 1, Admiral Vance; the loop below pairs each record with
  // the slot after it in the same way.
  CRaceEditorDlg race(*doc, 0, 1, config, sink, nullptr);
  EXPECT_EQ(race.windowTitle(), "Race Editor");
  auto* box = Child<QComboBox>(race, "race");
  EXPECT_EQ(box->currentText(), "Terran Accord");
  auto* groups = Child<QListWidget>(race, "groups");
  ASSERT_EQ(groups->count(), 4);
  EXPECT_EQ(groups->item(0)->text(), "Farming skill of the species");
  EXPECT_EQ(Child<QRadioButton>(race, "radio1")->text(), "Average farmers");
  EXPECT_TRUE(Child<QRadioButton>(race, "radio1")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(race, "check0")->isHidden());

  // Mycon Bloom: its own picks; "X" is disabled with no cost shown.
  Choose(box, box->findText("Mycon Bloom"));
  auto* poor = Child<QRadioButton>(race, "radio0");
  EXPECT_FALSE(poor->isEnabled());
  EXPECT_FALSE(poor->isChecked());
  EXPECT_EQ(Child<QLabel>(race, "cost0")->text(), "");
  EXPECT_EQ(Child<QLabel>(race, "cost1")->text(), "-2");
  EXPECT_TRUE(Child<QRadioButton>(race, "radio2")->isChecked());
  EXPECT_EQ(Child<QLabel>(race, "total")->text(), "0");

  // Costs -2 and 3 make a total of -1.
  QTest::mouseClick(Child<QRadioButton>(race, "radio1"), Qt::LeftButton);
  EXPECT_FALSE(Child<QRadioButton>(race, "radio2")->isChecked());
  // Selecting group 3 shows its options, which are the controls numbered 3 (check3, cost3).
  groups->setCurrentRow(3);
  auto* lucky = Child<QCheckBox>(race, "check3");
  EXPECT_EQ(lucky->text(), "Lucky");
  EXPECT_EQ(Child<QLabel>(race, "cost3")->text(), "3");
  EXPECT_EQ(lucky->toolTip(), "Morale += 1");
  QTest::mouseClick(lucky, Qt::LeftButton);
  EXPECT_EQ(Child<QLabel>(race, "total")->text(), "-1");

  Button(race, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(race.result(), CRaceEditorDlg::kApplied);
  // OK writes both the race record (species 2, key RACE2000) and the owning slot's race name and
  // species byte.
  const auto& record = doc->races[0];
  EXPECT_EQ(record.SpeciesIndex(), 2);
  EXPECT_EQ(record.keyName, "RACE2000");
  EXPECT_EQ(doc->players.slots[1].raceName, "Mycon Bloom"_gt);
  EXPECT_EQ(doc->players.slots[1].speciesByte, 2);
}

// The demo's races hold what their stock races and picks give: OK in the Race Editor on each
// untouched race changes nothing, and its "OK writes:" line names no change. After a stock race
// change the line wraps between its fields only, never inside an "old -> new".
TEST_F(PlayerDialogs, RaceEditorOkOnAnUntouchedDemoRaceChangesNothing) {
  const auto races = doc->races;
  const Bytes image = doc->image.Data();
  for (std::size_t record = 0; record < races.size(); ++record) {
    SCOPED_TRACE(record);
    CRaceEditorDlg race(*doc, record, int(record) + 1, config, sink, nullptr);
    const QString line = Child<QLabel>(race, "preview")->text();
    // A preview holding no '>' lists no "old -> new" pair, so OK would change nothing.
    EXPECT_FALSE(line.contains('>')) << line.toStdString();
    Button(race, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(race.result(), CRaceEditorDlg::kApplied);
  }
  EXPECT_EQ(doc->races, races);
  EXPECT_EQ(doc->image.Data(), image);

  CRaceEditorDlg race(*doc, 0, 1, config, sink, nullptr);
  auto* box = Child<QComboBox>(race, "race");
  Choose(box, box->findText("Mycon Bloom"));
  const QString line = Child<QLabel>(race, "preview")->text();
  int arrows = 0;
  // For each arrow, the span from the space before it up to the next ',' or ';' is checked: any
  // line-break opportunity strictly inside that span fails the test.
  for (qsizetype at = line.indexOf('>'); at >= 0; at = line.indexOf('>', at + 1), ++arrows) {
    // "old -> new" runs from the space after the field's name to the ',' or ';' after it.
    const qsizetype from = line.lastIndexOf(' ', at) + 1;
    const qsizetype to = line.indexOf(QRegularExpression("[,;]"), at);
    ASSERT_GT(from, 0);
    ASSERT_GT(to, at);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    for (breaks.setPosition(int(from)); breaks.toNextBoundary() >= 0 && breaks.position() < to;)
      ADD_FAILURE() << "a break inside " << line.mid(from, to - from).toStdString();
  }
  EXPECT_EQ(arrows, 6);  // the key name and the five values
}

TEST_F(PlayerDialogs, RaceEditorWithoutTablesEndsAt1023AndCancelChangesNothing) {
  // With the race modifiers file missing, exec returns kNotApplied at once and reports one message
  // pointing at the settings.
  config.slots[kRaceModifiersSlot] = dir.File("missing.qvd");
  CRaceEditorDlg failed(*doc, 0, 1, config, sink, nullptr);
  EXPECT_EQ(failed.exec(), CRaceEditorDlg::kNotApplied);
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Unable to load " + dir.File("missing.qvd") +
                                                    " file\n\nCheck Edit->Settings from the main menu"});

  // The default slots are restored so the second dialog can load its tables.
  SetDefaultSlots(config);
  const auto races = doc->races;
  CRaceEditorDlg race(*doc, 0, 1, config, sink, nullptr);
  // A different race is chosen and then cancelled: the record's key name and key list must still
  // be those read from the demo.
  Choose(Child<QComboBox>(race, "race"), 3);
  Button(race, QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(race.result(), CRaceEditorDlg::kNotApplied);
  EXPECT_EQ(doc->races[0].keyName, races[0].keyName);
  EXPECT_EQ(doc->races[0].keyList2, races[0].keyList2);
}

TEST_F(PlayerDialogs, EditOpensTheRaceEditorAndItsOkRenamesTheRaceLine) {
  CPlayerEditorDlg dlg(*doc, config, sink, nullptr);
  // Clicking Edit blocks in the race editor's exec. This zero-delay callback runs inside that
  // loop, finds the editor as the active modal widget, picks Skyborn and presses OK; its ASSERT
  // ends only the callback.
  QTimer::singleShot(0, [] {
    auto* race = qobject_cast<CRaceEditorDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(race, nullptr);
    auto* box = race->findChild<QComboBox*>("race");
    const int skyborn = box->findText("Skyborn");
    box->setCurrentIndex(skyborn);
    Q_EMIT box->activated(skyborn);
    race->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  Child<QPushButton>(dlg, "edit")->click();
  // The player editor reports the race change and shows the new name at once in its race list.
  EXPECT_TRUE(dlg.RaceChanged());
  EXPECT_EQ(Child<QListWidget>(dlg, "races")->item(0)->text(), "Skyborn");
  EXPECT_EQ(doc->races[0].keyName, "RACE3001");
}

TEST_F(PlayerDialogs, PlayersCommandMarksTheDocumentEditedOnlyAfterOk) {
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  CMainDlg main(MainServices{&sink, &dialogs, &profile, &config});
  ASSERT_TRUE(main.OpenFile(dir.File("demo/Demo.GAM")));
  // Cancel runs first, then OK, so the document must stay unedited after Cancel and become edited
  // only after OK.
  for (const auto which : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
    QTimer::singleShot(0, [which] {
      auto* players = qobject_cast<CPlayerEditorDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(players, nullptr);
      players->findChild<QDialogButtonBox*>()->button(which)->click();
    });
    main.OnPlayers();
    EXPECT_EQ(main.CurrentDocument()->edited, which == QDialogButtonBox::Ok);
  }
  // The edit made through OK adds the unsaved mark to the main window's title.
  EXPECT_EQ(main.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");
}

}  // namespace
}  // namespace q3
