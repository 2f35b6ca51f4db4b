// q3save config, table and strings on a demo installation in a temporary folder, run from
// that folder so that only its own Settings.ini counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo_game_data.h"
#include "support/native.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

// Each test gets a fresh folder holding a demo installation under "game", and q3save runs from
// that folder, so relative paths and Settings.ini resolve there.
class GameDataCli : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteDemoGameData(dir_.File("game")); }
  // env: assignments put in front of the command, e.g. "Q3EDIT_GAME_DIR=x".
  test::CliRun Q3Save(const std::string& args, const std::string& env = "Q3EDIT_GAME_DIR=") {
    return test::RunQ3Save(dir_, args, env);
  }
  // Paths to the demo's spreadsheet archive and its strings archive inside the installation.
  std::string Sheets() { return dir_.File("game/" + std::string(test::kDemoSpreadsheetsPath)); }
  std::string Strings() { return dir_.File("game/" + std::string(test::kDemoWStringsPath)); }
  test::TempDir dir_;
};

TEST_F(GameDataCli, ConfigListsTheTenSlotsOfTheGivenInstallation) {
  auto r = Q3Save("--game-dir game config --json");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["source"], "option");
  EXPECT_EQ(j["install_folder"], "game");
  ASSERT_EQ(j["slots"].size(), 10u);
  for (const auto& s : j["slots"]) EXPECT_TRUE(s["present"].get<bool>()) << s.dump();
  // Slot index 6 is the strings archive; the text listing below numbers it 7, counting from one.
  EXPECT_EQ(j["slots"][6]["data_file"], "wsUIElem.txt");
  EXPECT_EQ(j["slots"][6]["path"], "game" + test::Native("/" + std::string(test::kDemoWStringsPath)));

  r = Q3Save("--game-dir game config");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\n7     wsUIElem.txt          present  game" + test::Native("/")), std::string::npos) << r.out;
}

TEST_F(GameDataCli, ConfigTakesTheEnvironmentAndTheWorkingFoldersSettings) {
  // One line of Settings.ini points slot 0 at an archive that does not exist.
  test::WriteText(dir_.File("Settings.ini"), "elsewhere/Spreadsheets.qvd\n");
  // WINEPREFIX points nowhere and the installation comes from the environment.
  auto r = Q3Save("config --json", "WINEPREFIX=/nonexistent Q3EDIT_GAME_DIR=" + dir_.File("game"));
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["source"], "environment");
  EXPECT_EQ(j["settings_file"]["lines_read"], 1);
  EXPECT_EQ(j["slots"][0]["path"], "elsewhere/Spreadsheets.qvd");
  // Slot 0 takes the Settings.ini path and is missing, while slot 1 still comes from the
  // installation and is present.
  EXPECT_FALSE(j["slots"][0]["present"].get<bool>());
  EXPECT_TRUE(j["slots"][1]["present"].get<bool>());

  // An explicit --game-dir wins over the working folder's Settings.ini.
  r = Q3Save("--game-dir game config --json");
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["settings_file"]["used"], false);
  EXPECT_TRUE(j["slots"][0]["present"].get<bool>()) << j.dump();
  r = Q3Save("--game-dir game config");
  EXPECT_NE(r.out.find("(1 lines read) not used: --game-dir names the game\n"), std::string::npos) << r.out;

  // With neither the option nor the variable, no installation is found and the install folder is
  // empty.
  r = Q3Save("config --json");
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["source"], "none");
  EXPECT_EQ(j["install_folder"], "");
}

TEST_F(GameDataCli, TableShowsWhatTheParserReads) {
  auto r = Q3Save("table " + Sheets() + " Spreadsheets/weaponstable.TXT --json");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["tables"].size(), 1u);
  EXPECT_EQ(j["tables"][0]["headings"].back(), "Weapon#");
  EXPECT_EQ(j["tables"][0]["rows"][0]["cells"][0], "Laser Cannon");

  // A table with no TableEnd is still read, and its E9 byte is shown as UTF-8 C3 A9.
  test::WriteText(dir_.File("loose.txt"), "TableStart\tA\nColumnHeadingsStart\tX\nr\t\xE9\n");  // no TableEnd
  r = Q3Save("table loose.txt anything");
  ASSERT_EQ(r.code, 0) << r.err;
  // The tab inside the start line is shown escaped.
  EXPECT_NE(r.out.find("start line: TableStart\\tA"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    r | \xC3\xA9\n"), std::string::npos) << r.out;
}

TEST_F(GameDataCli, StringsShowEntriesAndLists) {
  auto r = Q3Save("strings " + Strings() + " wStrings/wsEnumsPlanetary.txt --json");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["lists"][0]["name"], "BIODV");
  EXPECT_EQ(j["lists"][0]["items"][0], "Sterile");

  // The byte-order mark reaches the parser as the character 255; JSON gets it as UTF-8.
  test::WriteZip(dir_.File("w.qvd"), {{"wStrings/x.txt", test::Utf16Text("\\!LIST\n\xE9t\xE9\n")}});
  // The member is found although it is named with different letter case.
  r = Q3Save("strings w.qvd wstrings/X.TXT --json");
  ASSERT_EQ(r.code, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["lists"][0]["items"][0], "\xC3\xA9");
}

TEST_F(GameDataCli, ReportsMissingArchivesAndMembers) {
  // A missing archive exits with 1 and adds the hint about naming the game folder.
  auto r = Q3Save("strings missing.qvd wStrings/wsUIElem.txt");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Unable to load missing.qvd file\nq3save: tell it where the game is installed with --game-dir DIR or "
            "Q3EDIT_GAME_DIR=DIR\n");
  // A member missing from an existing archive also exits with 1 and names that member.
  r = Q3Save("table " + Sheets() + " Spreadsheets/none.txt");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Spreadsheets/none.txt"), std::string::npos);
}

}  // namespace
}  // namespace q3
