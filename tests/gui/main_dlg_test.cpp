#include "gui/shell/main_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <tuple>

#include "gui/shell/diff_dlg.h"
#include "gui/shell/user_guide_dlg.h"
#include "gui/ships/component_dialogs.h"
#include "gui/stand_ins.h"
#include "gui/widgets/spin_edit.h"
#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/native.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

class MainDlgTest : public ::testing::Test {
 protected:
  MainDlgTest() : dlg(MainServices{&sink, &dialogs, &profile, &config}) {
    // The archives Open reads names from, as a game installation has them; the install folder
    // itself stays unknown unless a test sets it.
    test::WriteDemoGameData(dir.File("game"));
    config.installFolder = dir.File("game");
    SetDefaultSlots(config);
    config.installFolder.clear();
  }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir.File(name);
    test::WriteFile(path, bytes);
    return path;
  }
  std::string WriteSpec(const std::string& name, const std::function<void(test::SaveSpec&)>& change) {
    auto plan = test::DefaultSave();
    change(plan);
    return Write(name, test::BuildSave(plan));
  }
  void Open(const std::string& path) {
    dialogs.openAnswers.push_back(path);
    dlg.OnOpen();
  }
  // The settings of a savegame file as the core reads them.
  GameSettings SettingsIn(const std::string& path) {
    RecordingSink s;
    NullProgress p;
    auto doc = OpenDocument(path, s, p);
    EXPECT_TRUE(doc) << path;
    return doc ? doc->settings : GameSettings{};
  }
  template <typename W>
  W* Control(const char* name) {
    auto* w = dlg.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  SpinEdit* Spin(const char* name) { return Control<SpinEdit>(name); }
  QCheckBox* Check(const char* name) { return Control<QCheckBox>(name); }
  QAction* ExitAction() {
    for (QAction* a : dlg.findChildren<QAction*>())
      if (a->text() == "Exit") return a;
    return nullptr;
  }
  void Type(const char* spin, const QString& text) {
    auto* w = Spin(spin);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
  }

  test::TempDir dir;
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  Configuration config;
  CMainDlg dlg;
};

TEST_F(MainDlgTest, OpeningTheDemoFillsTheSettings) {
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor");
  for (const char* name : {"turnLength", "combatLimit", "combatTimer"}) {
    EXPECT_FALSE(Spin(name)->isEnabled()) << name;
    EXPECT_TRUE(Spin(name)->text().isEmpty()) << name;
  }
  EXPECT_EQ(Control<QComboBox>("difficulty")->count(), 0);

  Open(Write("Demo.GAM", test::DemoSave()));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM");
  EXPECT_EQ(Spin("turnLength")->text(), "8");
  EXPECT_FALSE(Check("turnLengthUnlimited")->isChecked());
  EXPECT_EQ(Spin("combatLimit")->text(), "5");
  EXPECT_TRUE(Check("combatLimitUnlimited")->isChecked());
  EXPECT_EQ(Spin("combatTimer")->text(), "3");  // 180 seconds
  auto* difficulty = Control<QComboBox>("difficulty");
  ASSERT_EQ(difficulty->count(), 4);
  EXPECT_EQ(difficulty->itemText(0), "Easy");
  EXPECT_EQ(difficulty->itemText(3), "Impossible");
  EXPECT_EQ(difficulty->currentText(), "Hard");
  EXPECT_TRUE(Check("senateVictory")->isChecked());
  EXPECT_FALSE(Check("antaranXVictory")->isChecked());
  for (const char* name : {"turnLength", "combatTimer"}) EXPECT_TRUE(Spin(name)->isEnabled());
  EXPECT_FALSE(Spin("combatLimit")->isEnabled());  // its Unlimited is ticked
  EXPECT_EQ(Spin("turnLength")->Maximum(), 20);
  EXPECT_EQ(Spin("combatLimit")->Minimum(), 0);
  EXPECT_EQ(Spin("combatTimer")->Minimum(), 1);
  EXPECT_EQ(Spin("combatTimer")->Maximum(), 10);
}

TEST_F(MainDlgTest, SettingsGoBackThroughTheControls) {
  // 90 seconds show as 1 minute and are saved back as 60.
  const auto timer = WriteSpec("timer.GAM", [](auto& s) { s.header.combatTimer = 90; });
  Open(timer);
  EXPECT_EQ(Spin("combatTimer")->text(), "1");
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(sink.messages.back(), "File saved successfully");
  EXPECT_EQ(SettingsIn(timer).combatTimer, 60u);

  // An unlimited combat limit shows 5 with Unlimited checked; unchecking it stores 5.
  const auto limit = WriteSpec("limit.GAM", [](auto& s) { s.header.combatLimit = -1; });
  Open(limit);
  EXPECT_EQ(Spin("combatLimit")->text(), "5");
  ASSERT_TRUE(Check("combatLimitUnlimited")->isChecked());
  QTest::mouseClick(Check("combatLimitUnlimited"), Qt::LeftButton);
  EXPECT_FALSE(Check("combatLimitUnlimited")->isChecked());
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(SettingsIn(limit).combatLimit, 5);

  // Letters are not taken ("xy7" leaves 7, "abc" leaves the timer as it was), so Save stores
  // what the boxes show, a number outside the spin range as typed.
  const auto turn = WriteSpec("turn.GAM", [](auto& s) {
    s.header.combatLimit = 2;
    s.header.combatTimer = 180;
  });
  Open(turn);
  Type("combatLimit", "xy7");
  Type("combatTimer", "abc");
  Type("turnLength", "25 turns");
  QFocusEvent focusOut(QEvent::FocusOut);  // leaving the edit keeps the text as typed
  QApplication::sendEvent(Spin("turnLength"), &focusOut);
  EXPECT_EQ(Spin("combatLimit")->text(), "7");
  EXPECT_EQ(Spin("combatTimer")->text(), "3");
  EXPECT_EQ(Spin("turnLength")->text(), "25");
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(SettingsIn(turn).combatLimit, 7);
  EXPECT_EQ(SettingsIn(turn).combatTimer, 180u);
  EXPECT_EQ(SettingsIn(turn).turnLength, 25u);
  // An emptied box holds no number: Save refuses instead of storing 0.
  QTest::keyClick(Spin("turnLength"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Spin("turnLength"), Qt::Key_Backspace);
  EXPECT_FALSE(dlg.OnSave());
  EXPECT_EQ(SettingsIn(turn).turnLength, 25u);
}

// Each box takes digits up to the most its field stores as typed, and refuses the next digit.
TEST_F(MainDlgTest, NumberBoxesTakeTheirTopAndRefuseTheNext) {
  Open(WriteSpec("top.GAM", [](auto& s) { s.header.combatLimit = 2; }));
  for (auto [box, top, next] : {std::tuple{"turnLength", "2147483647", "2147483648"},
                                {"combatLimit", "2147483647", "2147483648"},
                                {"combatTimer", "71582788", "71582789"}}) {
    SCOPED_TRACE(box);
    Type(box, next);
    EXPECT_NE(Spin(box)->text(), next);
    Type(box, top);
    EXPECT_EQ(Spin(box)->text(), top);
    EXPECT_TRUE(Spin(box)->hasAcceptableInput());
  }
  const auto path = dlg.CurrentDocument()->path;
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(SettingsIn(path).turnLength, 2147483647u);
  EXPECT_EQ(SettingsIn(path).combatLimit, 2147483647);
  EXPECT_EQ(SettingsIn(path).combatTimer, 71582788u * 60);
}

// While "Unlimited" is ticked its number box is disabled: what was typed there would be dropped.
TEST_F(MainDlgTest, UnlimitedDisablesItsNumberBox) {
  Open(WriteSpec("limit.GAM", [](auto& s) {
    s.header.combatLimit = -1;
    s.header.turnLengthUnlimited = 1;
  }));
  for (auto [box, check] : {std::pair{"turnLength", "turnLengthUnlimited"}, {"combatLimit", "combatLimitUnlimited"}}) {
    SCOPED_TRACE(box);
    ASSERT_TRUE(Check(check)->isChecked());
    EXPECT_FALSE(Spin(box)->isEnabled());
    QTest::mouseClick(Check(check), Qt::LeftButton);
    EXPECT_TRUE(Spin(box)->isEnabled());
    QTest::mouseClick(Check(check), Qt::LeftButton);
    EXPECT_FALSE(Spin(box)->isEnabled());
  }
  EXPECT_TRUE(Spin("combatTimer")->isEnabled());
}

TEST_F(MainDlgTest, SpinButtonsStayInTheirRange) {
  Open(WriteSpec("spin.GAM", [](auto& s) { s.header.combatTimer = 540; }));
  auto* timer = Spin("combatTimer");
  EXPECT_EQ(timer->text(), "9");
  timer->stepBy(1);
  EXPECT_EQ(timer->text(), "10");
  timer->stepBy(1);
  EXPECT_EQ(timer->text(), "10");
  EXPECT_EQ(timer->stepEnabled() & QAbstractSpinBox::StepUpEnabled, 0);
  Type("combatTimer", "x");  // no number: the buttons go on from their own position
  timer->stepBy(-3);
  EXPECT_EQ(timer->text(), "7");
  // A typed number is where the buttons and arrow keys go on from, also at the range's ends.
  for (int i = 0; i < 6; ++i) timer->stepBy(-1);
  EXPECT_EQ(timer->text(), "1");
  Type("combatTimer", "5");
  QTest::keyClick(timer, Qt::Key_Down);
  EXPECT_EQ(timer->text(), "4");
  Type("combatTimer", "10");
  QTest::keyClick(timer, Qt::Key_Down);
  EXPECT_EQ(timer->text(), "9");
  EXPECT_TRUE(dlg.CurrentDocument()->edited);
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - spin.GAM*");
}

// The menu offers no command that needs a savegame while none is loaded; Open, Exit, Settings
// and About stay.
TEST_F(MainDlgTest, CommandsNeedingAFileAreDisabledUntilOneIsLoaded) {
  auto action = [this](const QString& text) {
    for (QAction* a : dlg.findChildren<QAction*>())
      if (a->text() == text) return a;
    ADD_FAILURE() << text.toStdString();
    return new QAction(&dlg);
  };
  const QStringList needFile{"Save",    "Save As", "Compare with Backup", "Compare with File...", "Export as JSON...",
                             "Apply Changes from File...", "Galaxy", "Players", "Ships"};
  for (const QString& text : needFile) EXPECT_FALSE(action(text)->isEnabled()) << text.toStdString();
  for (const char* text : {"Open", "Exit", "Settings", "About"}) EXPECT_TRUE(action(text)->isEnabled()) << text;
  Open(Write("Demo.GAM", test::DemoSave()));
  for (const QString& text : needFile) EXPECT_TRUE(action(text)->isEnabled()) << text.toStdString();
  // A failed Open keeps the loaded savegame and its commands.
  Open(Write("bad.GAM", Bytes{1, 2, 3}));
  EXPECT_TRUE(action("Galaxy")->isEnabled());
}

// File -> Open Recent lists the savegames opened or saved, newest first, from the profile; a
// savegame gone since is dropped from the list after Open's message. The menu is built as it
// opens, so the item that runs is never deleted under its own feet, and a "&" in a path shows.
TEST_F(MainDlgTest, OpenRecentReopensAndForgetsMissingFiles) {
  QMenu* recent = nullptr;
  for (QMenu* menu : dlg.findChildren<QMenu*>())
    if (menu->title() == "Open Recent") recent = menu;
  ASSERT_NE(recent, nullptr);
  auto items = [recent] {
    Q_EMIT recent->aboutToShow();
    return recent->actions();
  };
  EXPECT_FALSE(recent->isEnabled());
  const auto a = Write("R&D.GAM", test::DemoSave()), b = Write("B.GAM", test::DemoSave());
  Open(a);
  Open(b);
  EXPECT_EQ(RecentFiles(profile), (std::vector<std::string>{b, a}));
  EXPECT_TRUE(recent->isEnabled());
  ASSERT_EQ(items().size(), 2);
  EXPECT_TRUE(recent->actions()[0]->text().endsWith("B.GAM"));
  EXPECT_EQ(recent->actions()[1]->text(), "&2 " + QString::fromStdString(a).replace("&", "&&"));
  QPointer<QAction> running = recent->actions()[1];
  running->trigger();
  EXPECT_FALSE(running.isNull());
  EXPECT_EQ(dlg.CurrentDocument()->path, a);
  EXPECT_EQ(RecentFiles(profile).front(), a);

  std::filesystem::remove(b);
  running = items()[1];
  running->trigger();
  EXPECT_FALSE(running.isNull());
  EXPECT_EQ(sink.messages.back().rfind("Unable to open file", 0), 0u) << sink.messages.back();
  EXPECT_EQ(RecentFiles(profile), std::vector<std::string>{a});
  EXPECT_EQ(items().size(), 1);
  EXPECT_EQ(dlg.CurrentDocument()->path, a);

  // The last one gone as well: the menu is disabled.
  std::filesystem::remove(a);
  items()[0]->trigger();
  EXPECT_FALSE(recent->isEnabled());
}

TEST_F(MainDlgTest, HelpUserGuideShowsTheGuide) {
  dlg.OnUserGuide();
  auto* guide = dlg.findChild<CUserGuideDlg*>("userGuide");
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  // The map's editing commands by the names the galaxy dialog gives them.
  for (const char* topic : {"Edit → Settings → Game folder", "Move systems", "Shift-drag", "Toggle Explored",
                            "Edit Planets", "Wormhole", "Save Map Image...", "Recompute Lane Lengths"})
    EXPECT_TRUE(guide->Text()->toPlainText().contains(topic)) << topic;
  dlg.OnUserGuide();  // one window, raised again
  EXPECT_EQ(dlg.findChildren<CUserGuideDlg*>().size(), 1);
}

TEST_F(MainDlgTest, CommandsWithNothingLoaded) {
  dialogs.saveAnswers.push_back(dir.File("nothing"));
  dlg.OnSave();
  dlg.OnSaveAs();
  dlg.OnGalaxy();
  dlg.OnPlayers();
  dlg.OnShips();  // no installation: nothing at all
  EXPECT_EQ(sink.messages, std::vector<std::string>(4, "Error: No file loaded"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("nothing.gam")));

  sink.messages.clear();
  config.installFolder = dir.Path().string();
  dlg.OnShips();
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Error: No file loaded"});

  // Loaded, the editors that do not exist yet do nothing; Ships opens the Ship List, and
  // closing it without an edit leaves the document unedited.
  sink.messages.clear();
  Open(Write("Demo.GAM", test::DemoSave()));
  static QString opened;
  SetDialogDriver([](QDialog& d) {
    opened = d.windowTitle();
    return int(QDialog::Rejected);
  });
  dlg.OnShips();
  SetDialogDriver(nullptr);
  EXPECT_EQ(opened, "Ship List");
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_FALSE(dlg.CurrentDocument()->edited);
}

TEST_F(MainDlgTest, SaveAsAddsGamOnlyWhenMissing) {
  config.installFolder = "/games/q3";
  const auto demo = Write("Demo.GAM", test::DemoSave());
  Open(demo);
  EXPECT_EQ(dialogs.folders.back(), "/games/q3" + test::Native("/SaveGameFiles"));
  const struct {
    std::string chosen, written;
  } cases[] = {{"game1", "game1.gam"}, {"Game2.GAM", "Game2.GAM"}, {"a.gamx", "a.gamx"}};
  for (const auto& c : cases) {
    dialogs.saveAnswers.push_back(dir.File(c.chosen));
    dlg.OnSaveAs();
    EXPECT_TRUE(std::filesystem::exists(dir.File(c.written))) << c.chosen;
    EXPECT_EQ(dlg.CurrentDocument()->path, dir.File(c.written));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.gamx.gam")));
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - a.gamx");
  // Save now goes to the last target and keeps the version it replaces.
  Type("turnLength", "12");
  const auto before = test::ReadAll(dir.File("a.gamx"));
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(test::ReadAll(dir.File("a.gamx.bak")), before);
  EXPECT_EQ(SettingsIn(dir.File("a.gamx")).turnLength, 12u);
  EXPECT_EQ(SettingsIn(demo).turnLength, 8u);
}

TEST_F(MainDlgTest, UnsavedQuestionOnlyAfterAnEdit) {
  const auto demo = Write("Demo.GAM", test::DemoSave());
  Open(demo);
  dlg.show();
  dlg.OnExit();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(dialogs.asked.empty());

  dlg.show();
  QTest::mouseClick(Check("antaranXVictory"), Qt::LeftButton);
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");
  dlg.OnExit();  // no answer scripted: Cancel
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"Demo.GAM"});

  // Open over the edited savegame asks too; Cancel keeps it and shows no file dialog.
  dlg.OnOpen();
  EXPECT_TRUE(dialogs.folders.size() == 1);
  EXPECT_TRUE(Check("antaranXVictory")->isChecked());

  // Save, then close.
  dialogs.unsavedAnswers.push_back(UnsavedChoice::Save);
  dlg.close();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(SettingsIn(demo).antaranXVictory, 1);
  EXPECT_EQ(dialogs.asked.size(), 3u);

  // Discard leaves the file as it was.
  dlg.show();
  QTest::mouseClick(Check("senateVictory"), Qt::LeftButton);
  dialogs.unsavedAnswers.push_back(UnsavedChoice::Discard);
  ExitAction()->trigger();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(SettingsIn(demo).senateVictory, 1);
}

TEST_F(MainDlgTest, SaveAsksBeforeOverwritingAFileChangedOnDisk) {
  const auto demo = Write("Demo.GAM", test::DemoSave());
  Open(demo);
  QTest::mouseClick(Check("senateVictory"), Qt::LeftButton);
  // Another program saves the same file meanwhile.
  {
    RecordingSink s;
    NullProgress p;
    auto other = OpenDocument(demo, s, p);
    ASSERT_TRUE(other);
    other->settings.turnLength = 17;
    ASSERT_TRUE(SaveDocument(*other, demo, s));
  }
  EXPECT_FALSE(dlg.OnSave());  // no answer scripted: keep the other program's file
  EXPECT_EQ(dialogs.askedOverwrite, std::vector<std::string>{"Demo.GAM"});
  EXPECT_EQ(SettingsIn(demo).turnLength, 17);
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");

  dialogs.overwriteAnswers.push_back(true);
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_NE(SettingsIn(demo).turnLength, 17);
  // Our own save is what the file now holds: the next Save does not ask.
  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(dialogs.askedOverwrite.size(), 2u);
}

// The main window is the whole program: keys that close a dialog must not end the session.
TEST_F(MainDlgTest, EnterAndEscapeKeepTheWindow) {
  Open(Write("Demo.GAM", test::DemoSave()));
  dlg.show();
  for (QWidget* target : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(Spin("turnLength"))}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(target, key);
      EXPECT_TRUE(dlg.isVisible()) << target->objectName().toStdString() << ' ' << key;
    }
  }
  EXPECT_TRUE(dialogs.asked.empty());
  // Ctrl+Q is Exit, with the same question after an edit.
  EXPECT_EQ(ExitAction()->shortcut().toString().toStdString(), "Ctrl+Q");
  QTest::mouseClick(Check("senateVictory"), Qt::LeftButton);
  ExitAction()->trigger();  // no answer scripted: Cancel
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"Demo.GAM"});
}

TEST_F(MainDlgTest, FailedOpenKeepsWhatWasLoaded) {
  Open(Write("Demo.GAM", test::DemoSave()));
  Open(Write("junk.GAM", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}));
  Open(dir.File("missing.GAM"));
  auto bytes = test::DemoSave();
  bytes.resize(40);  // the header tag survives, the rest does not
  Open(Write("cut.GAM", bytes));
  EXPECT_EQ(sink.messages,
            (std::vector<std::string>{"Incompatible savegame format", "Unable to open file", "Corrupt save file"}));
  ASSERT_NE(dlg.CurrentDocument(), nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM");
  EXPECT_EQ(Spin("turnLength")->text(), "8");
  EXPECT_TRUE(Spin("turnLength")->isEnabled());
}

TEST_F(MainDlgTest, MenusShortcutsAndDrop) {
  auto* bar = dlg.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> texts;
  for (QAction* menu : bar->actions()) {
    texts.push_back(menu->text().remove('&').toStdString() + ":");
    for (QAction* item : menu->menu()->actions()) {
      texts.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"File:",
                                             "Open",
                                             "Open Recent",
                                             "Save",
                                             "Save As",
                                             "-",
                                             "Compare with Backup",
                                             "Compare with File...",
                                             "-",
                                             "Export as JSON...",
                                             "Apply Changes from File...",
                                             "-",
                                             "Exit",
                                             "Edit:",
                                             "Undo",
                                             "Redo",
                                             "-",
                                             "Galaxy",
                                             "Players",
                                             "Ships",
                                             "-",
                                             "Settings",
                                             "Help:",
                                             "User Guide",
                                             "About"}));
  auto shortcut = [&](const char* text) {
    for (QAction* a : dlg.findChildren<QAction*>())
      if (a->text() == text) return a->shortcut().toString().toStdString();
    return std::string("?");
  };
  EXPECT_EQ(shortcut("Open"), "Ctrl+O");
  EXPECT_EQ(shortcut("Save"), "Ctrl+S");
  EXPECT_EQ(shortcut("Save As"), "Ctrl+Shift+S");
  EXPECT_EQ(shortcut("Undo"), "Ctrl+Z");
  EXPECT_EQ(shortcut("Redo"), "Ctrl+Shift+Z");

  auto drop = [&](const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &dropped);
    return true;
  };
  EXPECT_FALSE(drop(Write("notes.txt", Bytes{1, 2, 3})));
  EXPECT_TRUE(drop(Write("dropped.gam", test::DemoSave())));
  ASSERT_NE(dlg.CurrentDocument(), nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - dropped.gam");
}

// Each settings change is one step of Undo: every tick on its own, the keys typed into one box
// together until the box is left.
TEST_F(MainDlgTest, EachSettingsChangeIsItsOwnUndoStep) {
  Open(Write("Demo.GAM", test::DemoSave()));
  QTest::mouseClick(Check("senateVictory"), Qt::LeftButton);
  QTest::mouseClick(Check("antaranXVictory"), Qt::LeftButton);
  Type("turnLength", "12");
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(Spin("turnLength"), &focusOut);
  Type("turnLength", "15");
  Type("combatTimer", "4");
  const struct {
    const char* turnLength;
    const char* combatTimer;
    bool senate, antaran;
  } before[] = {
      {"15", "3", false, true},  // before the timer
      {"12", "3", false, true},  // before the box was typed in again
      {"8", "3", false, true},   // before the first typing
      {"8", "3", false, false},  // before Antaran X Victory
      {"8", "3", true, false},   // before Senate Victory: the savegame as opened
  };
  for (const auto& state : before) {
    SCOPED_TRACE(state.turnLength);
    dlg.OnUndo();
    EXPECT_EQ(Spin("turnLength")->text(), state.turnLength);
    EXPECT_EQ(Spin("combatTimer")->text(), state.combatTimer);
    EXPECT_EQ(Check("senateVictory")->isChecked(), state.senate);
    EXPECT_EQ(Check("antaranXVictory")->isChecked(), state.antaran);
  }
  EXPECT_FALSE(dlg.CurrentDocument()->edited);
}

TEST_F(MainDlgTest, UndoRedoAndSaveMoveTheTitleMark) {
  const auto path = Write("Demo.GAM", test::DemoSave());
  Open(path);
  // Not saved here yet: there is no backup to compare with, and the user is told so.
  dlg.OnCompareWithBackup();
  EXPECT_EQ(sink.messages, std::vector<std::string>{"There is no backup of Demo.GAM yet.\n\nSave keeps the file it "
                                                    "replaces as Demo.GAM.bak; Compare with Backup then lists what "
                                                    "changed."});
  EXPECT_EQ(dlg.findChild<CDiffDlg*>(), nullptr);
  auto action = [&](const char* prefix) -> QAction* {
    for (QAction* a : dlg.findChildren<QAction*>())
      if (a->text().startsWith(prefix) && !a->text().startsWith("Undo") == (prefix[0] != 'U')) return a;
    return nullptr;
  };
  QAction* undo = action("Undo");
  QAction* redo = action("Redo");
  ASSERT_TRUE(undo && redo);
  EXPECT_FALSE(undo->isEnabled());

  Type("turnLength", "12");  // two keys, one step
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");
  EXPECT_EQ(undo->text(), "Undo Change Settings");
  undo->trigger();
  EXPECT_EQ(Spin("turnLength")->text(), "8");
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), "Redo Change Settings");
  redo->trigger();
  EXPECT_EQ(Spin("turnLength")->text(), "12");
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");

  EXPECT_TRUE(dlg.OnSave());
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM");
  EXPECT_EQ(SettingsIn(path).turnLength, 12u);
  undo->trigger();  // back before the saved state: marked again
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");
  EXPECT_EQ(dlg.CurrentDocument()->settings.turnLength, 8u);
  redo->trigger();
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM");

  // The backup Save kept holds turn length 8: the comparison lists that change alone.
  dlg.OnCompareWithBackup();
  auto* compare = dlg.findChild<CDiffDlg*>();
  ASSERT_NE(compare, nullptr);
  ASSERT_EQ(compare->Tree()->topLevelItemCount(), 1);
  auto* settings = compare->Tree()->topLevelItem(0);
  EXPECT_EQ(settings->text(0), "Settings");
  ASSERT_EQ(settings->childCount(), 1);
  EXPECT_EQ(settings->child(0)->text(1), "turn length");
  EXPECT_EQ(settings->child(0)->text(2), "8");
  EXPECT_EQ(settings->child(0)->text(3), "12");
  compare->close();
}

// Export as JSON writes the dump beside the savegame, never onto it; Apply Changes shows what a
// document would change (or why it is refused) and applies it as one Undo step.
TEST_F(MainDlgTest, ExportsJsonAndAppliesChangesAsOneStep) {
  const auto path = Write("Demo.GAM", test::DemoSave());
  Open(path);
  const std::string opened = test::ReadAll(path);

  dialogs.saveJsonAnswers = {path};
  dlg.OnExportJson();
  EXPECT_EQ(sink.messages.back(), "That file is the savegame itself: choose another file");
  EXPECT_EQ(test::ReadAll(path), opened);
  const std::string exported = dir.File("Demo.json");
  dialogs.saveJsonAnswers = {exported};
  dlg.OnExportJson();
  EXPECT_EQ(dialogs.folders.back(), dir.File("Demo.json"));  // proposed beside the savegame
  const auto dump = nlohmann::json::parse(test::ReadAll(exported));
  EXPECT_EQ(dump["format"], "q3save-dump");
  EXPECT_EQ(dump["settings"]["turn_length"], 8);

  auto applyFrom = [&](const std::string& name, const std::string& text) -> CApplyDlg* {
    test::WriteText(dir.File(name), text);
    dialogs.openJsonAnswers = {dir.File(name)};
    dlg.OnApplyChanges();
    return dlg.findChild<CApplyDlg*>();
  };
  // Refused: the faults are listed at their places and nothing changes.
  auto* refused = applyFrom("bad.json", R"({"settings":{"turn_length":21,"bogus":1}})");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->ApplyButton(), nullptr);
  ASSERT_EQ(refused->Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(refused->Tree()->topLevelItem(0)->text(0), "/settings/bogus");
  EXPECT_EQ(refused->Tree()->topLevelItem(0)->text(1), "unknown key");
  EXPECT_EQ(refused->Tree()->topLevelItem(1)->text(1), "21 is outside 1..20");
  delete refused;
  EXPECT_EQ(dlg.CurrentDocument()->settings.turnLength, 8u);

  // Shown first: the document is untouched until Apply.
  auto* shown = applyFrom("changes.json", R"({"settings":{"turn_length":5,"difficulty_name":"easy"}})");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle(), "Apply Changes from changes.json");
  ASSERT_EQ(shown->Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(shown->Tree()->topLevelItem(0)->text(0), "Settings");
  EXPECT_EQ(shown->Tree()->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(dlg.CurrentDocument()->settings.turnLength, 8u);
  ASSERT_NE(shown->ApplyButton(), nullptr);
  shown->ApplyButton()->click();
  EXPECT_EQ(dlg.CurrentDocument()->settings.turnLength, 5u);
  EXPECT_EQ(dlg.CurrentDocument()->settings.difficulty, 0u);
  EXPECT_EQ(Spin("turnLength")->text(), "5");
  EXPECT_EQ(dlg.windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM*");
  QAction* undo = nullptr;
  for (QAction* a : dlg.findChildren<QAction*>())
    if (a->text().startsWith("Undo")) undo = a;
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), "Undo Apply Changes from changes.json");
  undo->trigger();
  EXPECT_EQ(dlg.CurrentDocument()->settings.turnLength, 8u);
  EXPECT_EQ(dlg.CurrentDocument()->settings.difficulty, 2u);
  EXPECT_EQ(Spin("turnLength")->text(), "8");
  EXPECT_EQ(test::ReadAll(path), opened);  // no output lands on the open savegame
}

}  // namespace
}  // namespace q3
