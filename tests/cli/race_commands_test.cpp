// q3save's race commands, end to end on the demo savegame and the demo game data.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

struct DemoGame {
  test::TempDir dir;
  std::string path = dir.File("Demo.GAM");
  DemoGame() { test::WriteFile(path, test::DemoSave()); }
  test::CliRun Run(const std::string& args, const std::string& env = "") const {
    return test::RunQ3Save(dir, args, env);
  }
  nlohmann::json Json(const std::string& args) const {
    auto r = Run(args + " --json");
    EXPECT_EQ(r.code, 0) << r.err;
    return r.code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
  }
};

TEST(Q3SaveRaces, ListsRaceRecordsAndTables) {
  DemoGame g;
  const auto races = g.Json("races " + g.path);
  ASSERT_EQ(races.size(), 3u);
  EXPECT_EQ(races[1]["name"], "Saur Dominion");
  EXPECT_EQ(races[1]["species"], 1);
  EXPECT_EQ(races[1]["owner"], 2);
  EXPECT_EQ(races[1]["key_name"], "RACE1000");
  EXPECT_EQ(races[1]["modifiers"][0]["name"], " ShipAtk");
  EXPECT_EQ(races[1]["modifiers"][0]["flag"], int('+'));
  EXPECT_EQ(races[2]["option_keys"].size(), 5u);
  EXPECT_EQ(races[0]["values"].size(), 6u);

  const auto tables = g.Json("race-tables");
  EXPECT_EQ(tables["templates"].size(), 12u);
  EXPECT_EQ(tables["templates"][0]["modifiers"][0]["name"], "FoodProd");
  const auto& groups = tables["groups"];
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0]["kind"], "radio");
  EXPECT_EQ(groups[3]["kind"], "checkbox");
  EXPECT_EQ(groups[3]["text"], "Special abilities");
  EXPECT_EQ(groups[0]["rows"].size(), 12u);
  EXPECT_EQ(groups[0]["options"][0]["costs"][4], "X");  // Mycon Bloom's row
  EXPECT_EQ(groups[0]["options"][1]["costs"][0], 0);

  const auto picks = g.Json("race-picks " + g.path + " --player 3");
  EXPECT_EQ(picks["stock_race"]["name"], "Mycon Bloom");
  EXPECT_EQ(picks["groups"][0]["options"][0]["cost"], "X");
  EXPECT_EQ(picks["groups"][0]["options"][2]["picked"], true);
  EXPECT_EQ(picks["total"], 0);
  auto text = g.Run("race-picks " + g.path + " --player 1");
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("[x] POSPEC04  Lucky  3"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Total: -6"), std::string::npos);
}

TEST(Q3SaveRaces, EditRaceChangesStockRaceAndPicksInTheOrderGiven) {
  DemoGame g;
  const std::string out = g.dir.File("out.GAM");
  auto r = g.Run("edit-race " + g.path +
                 " --player 1 --race 2:0 --pick farming=pofarm04 --pick PGSPEC00=POSPEC04 --unpick "
                 "Specials=POSPEC04 --unpick PGSPEC00=POSPEC05 --pick PGSPEC00=POSPEC01 -o " +
                 out);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto races = g.Json("races " + out);
  const auto& race = races[0];
  EXPECT_EQ(race["species"], 2);
  EXPECT_EQ(race["key"], 2 * 256 + 1);
  EXPECT_EQ(race["key_name"], "RACE2000");
  EXPECT_EQ(race["group_keys"], (std::vector<std::string>{"PGFARM00", "PGINDU00", "PGSCIE00", "PGSPEC00", "PGSPEC00"}));
  EXPECT_EQ(race["option_keys"],
            (std::vector<std::string>{"POFARM04", "POINDU02", "POSCIE02", "POSPEC01", "POSPEC02"}));
  EXPECT_EQ(race["modifiers"][0]["name"], "FoodProd");  // Mycon Bloom's own
  const auto players = g.Json("players " + out);
  EXPECT_EQ(players[1]["species"], 2);
  EXPECT_EQ(players[1]["race_name"], "Mycon Bloom");
  EXPECT_EQ(players[1]["key"], "RACE2000");
  EXPECT_EQ(players[1]["name"], "Admiral Vance");
  // The picks reopen as written.
  EXPECT_EQ(g.Json("race-picks " + out + " --player 1")["total"], -(4 + 5));
}

TEST(Q3SaveRaces, EditRaceRefusesAndWritesNothing) {
  DemoGame g;
  const std::string out = g.dir.File("out.GAM");
  struct Case {
    std::string args;
    int code;
    std::string message;
    std::string env;
  };
  const std::vector<Case> cases = {
      {"--player 4 --pick PGFARM00=POFARM01", 1, "player slot 4 owns no race record", ""},
      {"--player 9", 2, "no player slot 9", ""},
      {"--player 1 --pick PGNONE00=POFARM01", 1, "no pick group PGNONE00", ""},
      {"--player 1 --pick Farming=POSPEC01", 1, "pick group Farming has no option POSPEC01", ""},
      {"--player 1 --pick PGSPEC00=POSPEC03", 1, "option POSPEC03 is not available to the stock race", ""},
      {"--player 1 --race 9:9", 1, "no stock race 9:9", ""},
      {"--player 1 --race two:1", 2, "--race", ""},
      {"--player 1 --race 300:1", 2, "--race", ""},
      {"--player 1 --pick Farming", 2, "--pick", ""},
      {"--player 1 --pick PGFARM00=POFARM01", 1, "Unable to load ", "Q3EDIT_GAME_DIR=" + g.dir.File("nothing")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = g.Run("edit-race " + g.path + " " + c.args + " -o " + out, c.env);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_EQ(g.Run("edit-race " + g.path + " --player 1").code, 2);  // neither -o nor --in-place
  const Bytes demo = test::DemoSave();
  EXPECT_EQ(test::ReadAll(g.path), std::string(demo.begin(), demo.end()));
}

// Descriptions hold the game's 8-bit characters: the listing and the JSON give them as UTF-8.
TEST(Q3SaveRaces, DescriptionsWithHighCharactersPrintAsUtf8) {
  DemoGame g;
  std::vector<test::ZipMember> members;
  for (const auto& m : test::DemoStringMembers()) {
    std::string text = test::DemoMemberBytes(m);
    if (m.name == "wStrings/wsRACEDESC.txt") {
      std::string desc(m.text);
      desc.replace(desc.find("Poor farmers"), 12, "Poor f\xE9rmers \xC9");
      text = test::Utf16Text(desc);
    }
    members.push_back({std::string(m.name), text});
  }
  test::WriteDemoGameData(g.dir.File("game"));
  test::WriteZip(g.dir.File("game/" + std::string(test::kDemoWStringsPath)), members);

  const auto tables = g.Json("race-tables");  // parsing checks the UTF-8
  EXPECT_EQ(tables["groups"][0]["options"][0]["text"], "Poor f\xC3\xA9rmers \xC3\x89");
  const auto picks = g.Json("race-picks " + g.path + " --player 1");
  EXPECT_EQ(picks["groups"][0]["options"][0]["text"], "Poor f\xC3\xA9rmers \xC3\x89");
  const auto text = g.Run("race-tables");
  EXPECT_NE(text.out.find("Poor f\xC3\xA9rmers \xC3\x89"), std::string::npos) << text.out;
}

TEST(Q3SaveRaces, RaceTablesThatCannotBeReadAreReported) {
  DemoGame g;
  const auto r = g.Run("race-tables", "Q3EDIT_GAME_DIR=" + g.dir.File("nothing"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(" file\n\nCheck Edit->Settings from the main menu"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace q3
