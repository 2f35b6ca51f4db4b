// Start-up of the program and the settings dialog, on a small installation in a temp folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "gui/shell/editor_app.h"
#include "gui/shell/settings_dlg.h"
#include "gui/stand_ins.h"
#include "support/demo.h"
#include "support/native.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

namespace fs = std::filesystem;

// These paths are relative to an installation root, in the platform's separators; they are
// appended to the root folder.
const std::string kSpreadsheets = test::Native("/GameDataSets/Classic_01/GameData/Common/Spreadsheets.qvd");
const std::string kWStrings = test::Native("/GameDataSets/Classic_01/GameData/English/wStrings.qvd");
const std::string kLooseTechnology =
    test::Native("/GameDataSets/Classic_01/GameData/English/wStrings/wsTechnology.txt");

// Builds a minimal installation in a temp folder: two archives that each hold one placeholder
// entry, a loose technology text file, and an empty working folder. root and work are derived from
// dir, so dir must stay declared first.
struct Install {
  test::TempDir dir;
  std::string root = (dir.Path() / "Game").string();
  std::string work = (dir.Path() / "work").string();
  Install() {
    fs::create_directories(work);
    test::WriteZip(root + kSpreadsheets, {{"Spreadsheets/PlayerColors.txt", "\n"}});
    test::WriteZip(root + kWStrings, {{"wStrings/wsUIElem.txt", "\n"}});
    test::WriteText(root + kLooseTechnology, "\n");
  }
};

// Settings.ini names three missing archives and the installation override points at a missing
// folder. Start-up must gather every missing path into one message and still open the file given
// as the argument.
TEST(EditorApp, StartUpReportsEveryMissingArchiveThenOpensTheArgument) {
  test::TempDir dir;
  const std::string demo = dir.File("Demo.GAM");
  test::WriteFile(demo, test::DemoSave());
  // Settings.ini names three archives that are not there; the other seven defaults lie below
  // an installation that is not there either.
  test::WriteText(dir.File("Settings.ini"), "/no/1.qvd\n/no/2.qvd\n/no/3.qvd\n");
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  StartOptions options;
  options.arguments = {QString::fromStdString(demo)};
  options.installOverride = dir.File("NoGame");
  options.workingFolder = dir.Path().string();
  options.sink = &sink;
  options.dialogs = &dialogs;
  options.profile = &profile;
  CEditorApp app(options);
  ASSERT_TRUE(app.InitInstance());

  // These are the two default archives expected under the missing NoGame root.
  const std::string s = dir.File("NoGame") + kSpreadsheets, w = dir.File("NoGame") + kWStrings;
  // One message box for all of them, each path once in checking order.
  EXPECT_EQ(sink.messages, (std::vector<std::string>{w +
                                                         " not found\n/no/1.qvd not found\n/no/2.qvd not found\n"
                                                         "/no/3.qvd not found\n" +
                                                         s +
                                                         " not found\n\n"
                                                         "Check Edit->Settings",
                                                     // Opening the argument then misses the technology names.
                                                     "Unable to load " + w + " file, check Settings"}));
  // The missing archives do not stop the document from opening; the title names the file.
  ASSERT_NE(app.MainWindow()->CurrentDocument(), nullptr);
  EXPECT_EQ(app.MainWindow()->windowTitle(), "Quorvane 3 Savegame Editor - Demo.GAM");
  EXPECT_TRUE(app.MainWindow()->isVisible());
}

// Without any installation the start-up check says so once; opening the argument then does not
// name the missing default archive again (nor a path from the root).
TEST(EditorApp, WithoutAnInstallationStartUpShowsOneMessage) {
  test::TempDir dir;
  const std::string demo = dir.File("Demo.GAM");
  test::WriteFile(demo, test::DemoSave());
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  StartOptions options;
  options.arguments = {QString::fromStdString(demo)};
  // An empty override means no installation, so the only expected message is kNoInstallationFound.
  options.installOverride = std::string();
  options.workingFolder = dir.Path().string();
  options.sink = &sink;
  options.dialogs = &dialogs;
  options.profile = &profile;
  CEditorApp app(options);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(kNoInstallationFound)});
  EXPECT_NE(app.MainWindow()->CurrentDocument(), nullptr);
}

// Qt's own options are removed, together with their values where they take one, for example
// "-style fusion", "--platform offscreen" and "-qwindowtitle T". Options of the forms "-reverse"
// and "-stylesheet=a.qss" go as well. Everything else is kept in order; in the third case the
// "-style" after "--" is kept as a file name.
TEST(EditorApp, QtOptionsAreLeftToQt) {
  using Args = std::vector<std::string>;
  const struct {
    Args arguments, left;
  } cases[] = {
      {{"-style", "fusion", "--platform", "offscreen", "-reverse", "-stylesheet=a.qss", "Demo.GAM", "--bogus"},
       {"Demo.GAM", "--bogus"}},
      {{"Demo.GAM", "-bogus", "-qwindowtitle", "T"}, {"Demo.GAM", "-bogus"}},
      {{"--", "-style"}, {"--", "-style"}},  // a file name
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutQtOptions(c.arguments), c.left) << ::testing::PrintToString(c.arguments);
}

// A mistake on q3edit's command line is named before Qt starts: with no platform to show a window
// on (here one that does not exist) Qt would end the program before that.
TEST(EditorApp, CommandLineMistakesAreNamedBeforeAnyWindow) {
#ifndef Q3EDIT
  GTEST_SKIP() << "q3edit is run on Linux only";
#else
  const struct {
    QStringList arguments;
    QString error;
  } cases[] = {
      {{"--bogus"}, "q3edit: unknown option '--bogus'\n\n"},
      {{"Demo.GAM", "--dialog", "nonsense"}, "q3edit: unknown dialog 'nonsense' (galaxy, "},
      {{"-style", "fusion", "Demo.GAM", "--bogus"}, "q3edit: unknown option '--bogus'\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess q3edit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform that does not exist and no display variables mean Qt cannot start a window. The
    // expected error then proves the command line was checked before Qt started.
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    q3edit.setProcessEnvironment(env);
    q3edit.start(Q3EDIT, c.arguments);
    // The process is given up to 60 s to exit, and must end normally with code 2, the mistake
    // first on stderr and the usage after it.
    ASSERT_TRUE(q3edit.waitForFinished(60000));
    EXPECT_EQ(q3edit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(q3edit.exitCode(), 2);
    const QString err = QString::fromUtf8(q3edit.readAllStandardError());
    EXPECT_TRUE(err.startsWith(c.error)) << err.toStdString();
    EXPECT_TRUE(err.contains("\n\nUsage: q3edit [FILE]")) << err.toStdString();
  }
#endif
}

TEST(SettingsDlg, PicksAnArchiveAndWritesSettingsIni) {
  Install in;
  RecordingSink sink;
  // The configuration comes from the Install's root and working folder, so the dialog's candidates
  // are the files Install created.
  Configuration config = LoadConfiguration(sink, in.root, in.work);
  CSettingsDlg dlg(config, sink);
  EXPECT_EQ(dlg.windowTitle(), "Dialog");
  auto* entries = dlg.findChild<QComboBox*>("entries");
  auto* list = dlg.findChild<QListWidget*>("candidates");
  // There are ten entries; FighterWeapons.txt has one candidate, the spreadsheets archive.
  ASSERT_EQ(entries->count(), 10);
  EXPECT_EQ(entries->itemText(0), "FighterWeapons.txt");
  EXPECT_EQ(entries->itemText(3), "wsTechnology.txt");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentItem()->text().toStdString(), in.root + kSpreadsheets);

  // wsTechnology.txt: the loose file first, then the archive, which is the current choice.
  entries->setCurrentIndex(3);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), in.root + kLooseTechnology);
  EXPECT_EQ(list->item(1)->text().toStdString(), in.root + kWStrings);
  // The archive is the current row because it is the configuration's current choice.
  EXPECT_EQ(list->currentRow(), 1);
  list->setCurrentRow(0);
  // Switching to another entry must keep the loose-file choice just made for wsTechnology.txt.
  entries->setCurrentIndex(6);  // the choice for entry 4 is kept while another is edited
  dlg.accept();
  EXPECT_EQ(config.Slot(kTechnologySlot), in.root + kLooseTechnology);
  EXPECT_EQ(config.Slot(kUIElemSlot), in.root + kWStrings);
  const std::string ini = test::ReadAll(in.work + "/Settings.ini");
  // Settings.ini has ten lines, one per entry, each ending in test::kTextLineEnd.
  EXPECT_EQ(std::count(ini.begin(), ini.end(), '\n'), 10);
  EXPECT_NE(ini.find(in.root + kLooseTechnology + std::string(test::kTextLineEnd)), std::string::npos);
  EXPECT_TRUE(sink.messages.empty());

  // Cancel changes nothing; a Settings.ini that cannot be written is reported, the choice
  // still holds for this run.
  {
    CSettingsDlg cancelled(config, sink);
    cancelled.findChild<QComboBox*>("entries")->setCurrentIndex(3);
    cancelled.findChild<QListWidget*>("candidates")->setCurrentRow(1);
    cancelled.reject();
    EXPECT_EQ(config.Slot(kTechnologySlot), in.root + kLooseTechnology);
  }
  // A working folder that does not exist makes Settings.ini unwritable. Accept still changes the
  // configuration and reports one message.
  config.workingFolder = in.work + "/missing";
  CSettingsDlg unwritable(config, sink);
  unwritable.findChild<QComboBox*>("entries")->setCurrentIndex(3);
  unwritable.findChild<QListWidget*>("candidates")->setCurrentRow(1);
  unwritable.accept();
  EXPECT_EQ(config.Slot(kTechnologySlot), in.root + kWStrings);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].rfind("Unable to write file", 0), 0u);
}

TEST(SettingsDlg, OpensFromTheMainWindowWithOrWithoutAnInstallation) {
  Install in;
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  Configuration config;
  CMainDlg main(MainServices{&sink, &dialogs, nullptr, &config});
  QString opened;
  // OnSettings and OnAbout block in the dialog's own loop. A zero-delay timer queued before each
  // call runs inside that loop, records the modal dialog's title and rejects it, so the call
  // returns.
  auto closeNextDialog = [&] {
    QTimer::singleShot(0, [&] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = d->windowTitle();
        d->reject();
      }
    });
  };
  closeNextDialog();
  // With an empty configuration, Settings still opens.
  main.OnSettings();  // no installation: the place to choose one
  EXPECT_EQ(opened, "Dialog");

  opened.clear();
  config = LoadConfiguration(sink, in.root, in.work);
  closeNextDialog();
  main.OnSettings();
  EXPECT_EQ(opened, "Dialog");
  closeNextDialog();
  main.OnAbout();
  EXPECT_EQ(opened, "About");
  EXPECT_TRUE(sink.messages.empty());
}

TEST(SettingsDlg, BrowseChoosesTheGameFolderAndKeepsItInTheProfile) {
  Install in;
  RecordingSink sink;
  test::ScriptedDialogs dialogs;
  MemoryProfile profile;
  // No install folder is given, so the dialog starts with an empty Game folder box and no
  // candidates.
  Configuration config = LoadConfiguration(sink, std::string(), in.work);
  CSettingsDlg dlg(config, sink, nullptr, &dialogs, &profile);
  auto* folder = dlg.findChild<QLineEdit*>("gameFolder");
  auto* browse = dlg.findChild<QPushButton*>("browse");
  auto* list = dlg.findChild<QListWidget*>("candidates");
  ASSERT_TRUE(folder && browse && list);
  EXPECT_TRUE(folder->text().isEmpty());
  EXPECT_EQ(list->count(), 0);

  browse->click();  // cancelled: nothing changes
  EXPECT_TRUE(folder->text().isEmpty());
  dialogs.folderAnswers.push_back(in.root);
  browse->click();
  EXPECT_EQ(folder->text().toStdString(), in.root);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdString(), in.root + kSpreadsheets);
  // The browsed folder refreshes the candidates at once, but it reaches the profile only through
  // accept.
  EXPECT_TRUE(profile.texts.empty());  // kept only on OK

  dlg.accept();
  EXPECT_EQ(config.installFolder, in.root);
  EXPECT_EQ(config.Slot(kTechnologySlot), in.root + kWStrings);
  EXPECT_EQ(profile.ReadString(kProfileSection, kGameFolderEntry), in.root);
  EXPECT_TRUE(sink.messages.empty());
}

// A folder typed into the Game folder box counts as a browsed one: at once after Return, and on
// OK without it.
TEST(SettingsDlg, TypedGameFolderCountsAsChosen) {
  // The test runs once pressing Return after typing and once going straight to OK; both must give
  // the same configuration and profile.
  for (const bool pressReturn : {true, false}) {
    SCOPED_TRACE(pressReturn);
    Install in;
    RecordingSink sink;
    MemoryProfile profile;
    Configuration config = LoadConfiguration(sink, std::string(), in.work);
    CSettingsDlg dlg(config, sink, nullptr, nullptr, &profile);
    auto* folder = dlg.findChild<QLineEdit*>("gameFolder");
    auto* list = dlg.findChild<QListWidget*>("candidates");
    ASSERT_TRUE(folder && list);
    EXPECT_FALSE(folder->isReadOnly());
    // Leading spaces and a trailing slash are typed, and the folder shown after Return is in.root
    // without them.
    QTest::keyClicks(folder, QString::fromStdString("  " + in.root + "/"));
    if (pressReturn) {
      QTest::keyClick(folder, Qt::Key_Return);
      EXPECT_EQ(folder->text().toStdString(), in.root);
      ASSERT_EQ(list->count(), 1);
      EXPECT_EQ(list->item(0)->text().toStdString(), in.root + kSpreadsheets);
    }
    dlg.accept();
    EXPECT_EQ(config.installFolder, in.root);
    EXPECT_EQ(config.Slot(kTechnologySlot), in.root + kWStrings);
    EXPECT_EQ(profile.ReadString(kProfileSection, kGameFolderEntry), in.root);
    EXPECT_TRUE(sink.messages.empty());
  }
}

}  // namespace
}  // namespace q3
