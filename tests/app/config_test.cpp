#include "app/config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/native.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const std::string kSpreadsheets = test::Native("/GameDataSets/Classic_01/GameData/Common/Spreadsheets.qvd");
const std::string kWStrings = test::Native("/GameDataSets/Classic_01/GameData/English/wStrings.qvd");

// An installation with both archives (members do not matter for the configuration).
struct Install {
  test::TempDir dir;
  std::string root = (dir.Path() / "Game").string();
  std::string work = (dir.Path() / "work").string();
  Install(bool withStrings = true) {
    fs::create_directories(work);
    test::WriteZip(root + kSpreadsheets, {{"Spreadsheets/PlayerColors.txt", "\n"}});
    if (withStrings) test::WriteZip(root + kWStrings, {{"wStrings/wsUIElem.txt", "\n"}});
  }
};

TEST(Configuration, DefaultsLieBelowTheInstallFolder) {
  Install in;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, in.root + "/", in.work);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(c.installFolder, in.root);
  EXPECT_EQ(c.source, InstallSource::Option);
  EXPECT_EQ(c.settingsLinesRead, -1);
  const Strings expected = {in.root + kSpreadsheets, in.root + kSpreadsheets, in.root + kSpreadsheets,
                            in.root + kWStrings,     in.root + kSpreadsheets, in.root + kWStrings,
                            in.root + kWStrings,     in.root + kSpreadsheets, in.root + kSpreadsheets,
                            in.root + kWStrings};
  EXPECT_EQ(Strings(c.slots.begin(), c.slots.end()), expected);
  EXPECT_TRUE(CheckSlots(c, sink).empty());
  EXPECT_TRUE(sink.messages.empty());

  const OpenOptions o = MakeOpenOptions(c);
  EXPECT_EQ(o.uiElemArchive, in.root + kWStrings);
  EXPECT_EQ(o.technologyArchive, in.root + kWStrings);
}

TEST(Configuration, SettingsFileOverridesTheSlotsItReaches) {
  Install in;
  // Three lines: a CR LF line end from Windows, a trailing space that stays, a last line
  // without a line end.
  test::WriteText(in.work + "/Settings.ini", "C:\\one.qvd\r\n/two.qvd \n/three.qvd");
  RecordingSink sink;
  const Configuration c = LoadConfiguration(sink, in.root, in.work);
  EXPECT_EQ(c.settingsLinesRead, 3);
  EXPECT_EQ(c.Slot(0), "C:\\one.qvd");
  EXPECT_EQ(c.Slot(1), "/two.qvd ");
  EXPECT_EQ(c.Slot(2), "/three.qvd");
  EXPECT_EQ(c.Slot(3), in.root + kWStrings);

  test::WriteText(in.work + "/Settings.ini", std::string(12, '\n'));  // more than ten lines: ten read
  EXPECT_EQ(LoadConfiguration(sink, in.root, in.work).settingsLinesRead, 10);
}

TEST(Configuration, StartUpCheckReportsTheUnopenableSlotsInOneMessage) {
  test::TempDir work;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, std::string(), work.Path().string());
  EXPECT_EQ(c.Slot(0), kSpreadsheets);  // the bare default path
  const auto failed = CheckSlots(c, sink);
  EXPECT_EQ(failed, (std::vector<int>{5, 0, 1, 2, 3, 4, 6, 7, 8, 9}));
  // Without an installation, one message says so and where to choose it, instead of the bare
  // default paths; a slot that Settings.ini points elsewhere is still named.
  EXPECT_EQ(sink.messages, Strings{std::string(kNoInstallationFound)});
  sink.messages.clear();
  c.slots[kTechnologySlot] = "/no/tech.qvd";
  EXPECT_EQ(CheckSlots(c, sink).size(), 10u);
  EXPECT_EQ(sink.messages,
            (Strings{std::string(kNoInstallationFound), "/no/tech.qvd not found\n\nCheck Edit->Settings"}));

  // With an installation that lacks archives: each path once, in checking order.
  sink.messages.clear();
  c = LoadConfiguration(sink, work.File("NoGame"), work.Path().string());
  CheckSlots(c, sink);
  EXPECT_EQ(sink.messages, Strings{work.File("NoGame") + kWStrings + " not found\n" + work.File("NoGame") +
                                   kSpreadsheets + " not found\n\nCheck Edit->Settings"});

  // One missing path gives the single-slot text; what opens for reading counts as there, even
  // when it is no archive at all (its reader reports that when it runs); a folder does not.
  Install partial(false);
  sink.messages.clear();
  c = LoadConfiguration(sink, partial.root, partial.work);
  EXPECT_EQ(CheckSlots(c, sink), (std::vector<int>{5, 3, 6, 9}));
  EXPECT_EQ(sink.messages, Strings{partial.root + kWStrings + " not found\n\nCheck Edit->Settings"});
  test::WriteText(partial.root + kWStrings, "damaged: not a zip archive");
  c.slots[kPlayerColorsSlot] = partial.root;
  sink.messages.clear();
  EXPECT_EQ(CheckSlots(c, sink), (std::vector<int>{kPlayerColorsSlot}));
  EXPECT_EQ(sink.messages, Strings{partial.root + " not found\n\nCheck Edit->Settings"});
}

// The lookup of this test is the Wine prefix's, and it sets the environment the POSIX way; on
// Windows the registry answers instead (tested by the command-line suite there).
#ifndef _WIN32
TEST(Configuration, ChosenGameFolderServesOnlyWhenNothingElseNamesOne) {
  Install in;
  RecordingSink sink;
  // The lookup finds nothing here (the runner's environment has no game): the chosen folder.
  const std::string saved = std::getenv("Q3EDIT_GAME_DIR") ? std::getenv("Q3EDIT_GAME_DIR") : "";
  const std::string savedPrefix = std::getenv("WINEPREFIX") ? std::getenv("WINEPREFIX") : "";
  unsetenv("Q3EDIT_GAME_DIR");
  setenv("WINEPREFIX", (in.dir.Path() / "no-prefix").c_str(), 1);
  Configuration c = LoadConfiguration(sink, std::nullopt, in.work, in.root);
  EXPECT_EQ(c.installFolder, in.root);
  EXPECT_EQ(c.source, InstallSource::Profile);
  EXPECT_EQ(c.Slot(kTechnologySlot), in.root + kWStrings);
  // The environment wins over it.
  setenv("Q3EDIT_GAME_DIR", "/from/environment", 1);
  c = LoadConfiguration(sink, std::nullopt, in.work, in.root);
  EXPECT_EQ(c.installFolder, "/from/environment");
  EXPECT_EQ(c.source, InstallSource::Environment);
  EXPECT_TRUE(sink.messages.empty());
  if (saved.empty())
    unsetenv("Q3EDIT_GAME_DIR");
  else
    setenv("Q3EDIT_GAME_DIR", saved.c_str(), 1);
  if (savedPrefix.empty())
    unsetenv("WINEPREFIX");
  else
    setenv("WINEPREFIX", savedPrefix.c_str(), 1);
}
#endif

TEST(Configuration, WritesTenLinesThatReadBack) {
  Install in;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, in.root, in.work);
  c.slots[4] = "/elsewhere/Weapons.txt";
  ASSERT_TRUE(WriteSettingsFile(c));
  std::string expected;
  for (const auto& s : c.slots) expected += s + std::string(test::kTextLineEnd);
  EXPECT_EQ(test::ReadAll(in.work + "/Settings.ini"), expected);
  EXPECT_EQ(LoadConfiguration(sink, in.root, in.work).slots, c.slots);

  c.workingFolder = in.work + "/missing-folder";
  EXPECT_FALSE(WriteSettingsFile(c));
}

TEST(FindFilesNamed, SearchesEveryDepthIgnoringCaseAndSkippingDotEntries) {
  test::TempDir dir;
  const std::string root = dir.Path().string();
  for (const char* f : {"b/SPREADSHEETS.QVD", "a/deep/er/Spreadsheets.qvd", "Spreadsheets.qvd",
                        ".hidden/Spreadsheets.qvd", "a/.Spreadsheets.qvd", "a/Spreadsheets.qvd.bak", "c/other.txt"})
    test::WriteText(root + "/" + f, "x");
  std::vector<std::string> found;
  EXPECT_TRUE(FindFilesNamed(root, "spreadsheets.qvd", found));
  EXPECT_EQ(found, (Strings{root + test::Native("/a/deep/er/Spreadsheets.qvd"),
                            root + test::Native("/b/SPREADSHEETS.QVD"), root + test::Native("/Spreadsheets.qvd")}));

  std::vector<std::string> none;
  EXPECT_TRUE(FindFilesNamed(root + "/nowhere", "x", none));
  EXPECT_TRUE(none.empty());
}

// The installation of the settings dialog's example: loose files and archives.
struct DialogInstall : Install {
  std::string data = root + test::Native("/GameDataSets/Classic_01/GameData");
  DialogInstall() {
    test::WriteText(data + "/English/wStrings/wsTechnology.txt", "x");
    test::WriteText(data + "/Mods/wstrings.QVD", "x");
  }
};

TEST(SettingsDialogModel, ListsLooseFilesFirstThenArchives) {
  DialogInstall in;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, in.root, in.work);
  SettingsDialogModel m(c);
  EXPECT_EQ(m.EntryNames()[3], "wsTechnology.txt");
  EXPECT_EQ(m.CurrentEntry(), 0);
  EXPECT_EQ(m.Candidates(), Strings{in.data + test::Native("/Common/Spreadsheets.qvd")});
  EXPECT_EQ(m.Selected(), 0);

  m.ChangeEntry(3);
  EXPECT_EQ(m.Candidates(),
            (Strings{in.data + test::Native("/English/wStrings/wsTechnology.txt"),
                     in.data + test::Native("/English/wStrings.qvd"), in.data + test::Native("/Mods/wstrings.QVD")}));
  EXPECT_EQ(m.Selected(), 1);  // the slot's current path
}

TEST(SettingsDialogModel, OkStoresTheChoicesAndWritesTheFile) {
  DialogInstall in;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, in.root, in.work);
  c.slots[6] = in.data + test::Native("/MODS/WSTRINGS.QVD");  // matched without regard to case
  SettingsDialogModel m(c);
  m.ChangeEntry(3);
  m.Select(0);
  m.ChangeEntry(6);
  EXPECT_EQ(m.WorkingPath(3), in.data + test::Native("/English/wStrings/wsTechnology.txt"));
  EXPECT_EQ(m.Candidates().size(), 2u);  // no loose wsUIElem.txt: the two archives
  EXPECT_EQ(m.Selected(), 1);
  m.Select(0);
  ASSERT_TRUE(m.Accept(c));
  EXPECT_EQ(c.Slot(3), in.data + test::Native("/English/wStrings/wsTechnology.txt"));
  EXPECT_EQ(c.Slot(6), in.data + test::Native("/English/wStrings.qvd"));
  EXPECT_EQ(c.Slot(0), in.root + kSpreadsheets);
  EXPECT_EQ(LoadConfiguration(sink, in.root, in.work).slots, c.slots);
}

TEST(SettingsDialogModel, AnEntryWithoutCandidatesKeepsItsPath) {
  test::TempDir work;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, std::string(), work.Path().string());
  c.slots[0] = "/custom/Spreadsheets.qvd";
  SettingsDialogModel m(c);
  EXPECT_TRUE(m.Candidates().empty());
  EXPECT_EQ(m.Selected(), -1);
  m.ChangeEntry(1);
  ASSERT_TRUE(m.Accept(c));
  EXPECT_EQ(c.Slot(0), "/custom/Spreadsheets.qvd");
}

// A machine where the game was not found: Browse picks the folder, the entries still at their
// (bare) defaults move below it, an entry set elsewhere stays, and OK makes it the game folder.
TEST(SettingsDialogModel, BrowsedGameFolderMovesTheDefaults) {
  DialogInstall in;
  RecordingSink sink;
  Configuration c = LoadConfiguration(sink, std::string(), in.work);
  c.slots[kRaceDescSlot] = "/custom/wStrings.qvd";
  SettingsDialogModel m(c);
  EXPECT_TRUE(m.Candidates().empty());
  m.ChangeInstallFolder(in.root + "/");
  EXPECT_EQ(m.InstallFolder(), in.root);
  EXPECT_EQ(m.Candidates(), Strings{in.data + test::Native("/Common/Spreadsheets.qvd")});
  EXPECT_EQ(m.Selected(), 0);
  ASSERT_TRUE(m.Accept(c));
  EXPECT_EQ(c.installFolder, in.root);
  EXPECT_EQ(c.source, InstallSource::Profile);
  EXPECT_EQ(c.Slot(kTechnologySlot), in.root + kWStrings);
  EXPECT_EQ(c.Slot(kFighterWeaponsSlot), in.root + kSpreadsheets);
  EXPECT_EQ(c.Slot(kRaceDescSlot), "/custom/wStrings.qvd");
}

}  // namespace
}  // namespace q3
