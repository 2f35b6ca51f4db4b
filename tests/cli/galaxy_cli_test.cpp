/*
 * Runs the q3save tool on saves in a temporary folder and checks its exit code, its standard
 * output and error, and the JSON listings of systems and planets after each galaxy command. Q3Save
 * runs one command line, and Systems parses the "systems --json" listing as seen from one player
 * slot. The codes the tests expect are 0 on success, 1 when the save's content stops the command
 * (a corrupt galaxy, a duplicate lane, a lane that is not there), and 2 when an argument is
 * refused. Editing commands write only to the file named by -o or, with --in-place, to the game
 * itself, and each check reads the written file back through the tool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/galaxy_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

// Binds the runner to the test's folder so that each call only has to name the arguments.
test::CliRun Q3Save(const test::TempDir& dir, const std::string& args) { return test::RunQ3Save(dir, args); }

// The slot defaults to 1, so "explored" flags come from player slot 1 unless another slot is asked
// for.
nlohmann::json Systems(const test::TempDir& dir, const std::string& game, int slot = 1) {
  const auto r = Q3Save(dir, "systems " + game + " --json --player " + std::to_string(slot));
  // EXPECT rather than ASSERT: a failed run still reaches the parse, which throws on output that
  // is not JSON, so the test stops there with the stderr already reported.
  EXPECT_EQ(r.code, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

TEST(GalaxyCli, ListsSystemsAndPlanets) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  auto j = Systems(dir, game);
  // The demo has 50 systems, indexed 0 to 49, which is why --system 50 is refused below.
  ASSERT_EQ(j.size(), 50u);  // six named systems and the spiral around them
  EXPECT_EQ(j[0]["name"], "Aldebaran");
  EXPECT_EQ(j[0]["explored"], true);  // slot 1 carries player number 1
  EXPECT_EQ(j[1]["explored"], false);
  EXPECT_EQ(j[2]["kind"], "N");
  EXPECT_EQ(j[3]["x"], -8.0);
  EXPECT_EQ(j[3]["planets"], 3);
  EXPECT_EQ(j[0]["lanes"], nlohmann::json::parse(R"([{"system":1,"type":"Starlane"},{"system":3,"type":"Starlane"}])"));
  // Exploration is kept per player: system 1 is unexplored for slot 1 but explored for slot 2.
  EXPECT_EQ(Systems(dir, game, 2)[1]["explored"], true);

  auto r = Q3Save(dir, "planets " + game + " --system 3 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  auto p = nlohmann::json::parse(r.out);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1]["row"], "Orun II");
  EXPECT_EQ(p[1]["name"], "Orun II");
  EXPECT_EQ(p[0]["regions"].size(), 2u);
  r = Q3Save(dir, "planets " + game + " --system 0 --json");
  const auto owned = nlohmann::json::parse(r.out)[0];
  // An owned planet carries the owner's player name in two fields, beside a numeric owner.
  EXPECT_EQ(owned["owner_name"], "Admiral Vance");
  EXPECT_EQ(owned["owner_column"], "Admiral Vance");
  EXPECT_TRUE(owned["owner"].is_number()) << owned.dump();

  // One past the last index is an argument error (2), not a save error (1).
  EXPECT_EQ(Q3Save(dir, "planets " + game + " --system 50").code, 2);
  // There is no slot 7; the explore refusal below shows the valid slots as 0..3.
  EXPECT_EQ(Q3Save(dir, "systems " + game + " --player 7").code, 2);
}

// Savegames are shared between players: a name that holds terminal controls is shown escaped
// in every text listing (C0 and C1 controls as \xNN, a tab as \t) and kept exact in JSON.
TEST(GalaxyCli, NamesWithControlCharactersAreEscapedInTextAndExactInJson) {
  test::TempDir dir;
  auto plan = test::SampleGalaxy();
  const std::string title = "\x1B]0;title\x07\x1B[2J";  // sets the window title, clears the screen
  plan.systems[0].name = title;
  plan.systems[0].planets[0].name = "Tab\there\x9B";  // 0x9B: CSI in C1
  // G.GAM holds the control-laden names. H.GAM differs only in system 0's name, so the diff case
  // shows exactly that one rename.
  test::WriteFile(dir.File("G.GAM"), test::SaveWithGalaxy(plan));
  plan.systems[0].name = "Sol";
  test::WriteFile(dir.File("H.GAM"), test::SaveWithGalaxy(plan));

  struct Case {
    std::string args, shown;
  };
  // Each case names a command and the escaped text its plain listing must contain.
  for (const Case& c :
       {Case{"systems G.GAM", "\\x1B]0;title\\x07\\x1B[2J"}, Case{"planets G.GAM --system 0", "Tab\\there\\x9B"},
        Case{"diff G.GAM H.GAM", "\"\\x1B]0;title\\x07\\x1B[2J\" -> \"Sol\""}}) {
    const auto r = Q3Save(dir, c.args);
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.args << ":\n" << r.out;
    // A raw tab is 0x09, below 0x20, so it counts here: the tab in the planet name must appear as
    // the two characters \t. Only newline is let through.
    const bool controls = std::any_of(r.out.begin(), r.out.end(), [](char ch) {
      const auto u = static_cast<unsigned char>(ch);
      return (u < 0x20 && ch != '\n') || u == 0x7F;
    });
    EXPECT_FALSE(controls) << c.args;
    // The C1 byte must not slip through as its UTF-8 form either.
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << c.args;
  }
  // JSON keeps the name byte for byte, with no escaping of the controls.
  EXPECT_EQ(Systems(dir, dir.File("G.GAM"))[0]["name"], title);
  const auto planets = nlohmann::json::parse(Q3Save(dir, "planets G.GAM --system 0 --json").out);
  // The single stored byte 0x9B comes back in JSON as its UTF-8 encoding C2 9B.
  EXPECT_EQ(planets[0]["name"], "Tab\there\xC2\x9B");
}

TEST(GalaxyCli, EditingCommandsWriteOnlyWhereTold) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  const auto original = test::DemoSave();
  test::WriteFile(game, original);
  // Without -o or --in-place an editing command is refused with 2 and writes nothing.
  EXPECT_EQ(Q3Save(dir, "flatten " + game).code, 2);

  const auto out = dir.File("out.GAM");
  struct Case {
    std::string args;
    std::function<void(const nlohmann::json&)> check;
  };
  // Each case is a command with its extra arguments, plus a check on the systems listing of the
  // file it writes.
  const std::vector<Case> cases = {
      {"explore --player 1", [](const nlohmann::json& j) { EXPECT_EQ(j[1]["explored"], true); }},
      {"flatten", [](const nlohmann::json& j) { EXPECT_EQ(j[1]["z"], 0.0); }},
      {"remove-wormholes", [](const nlohmann::json& j) { EXPECT_EQ(j[3]["lanes"].size(), 1u); }},
      {"edit-system 1 --name Kessik-Prime --y 2.5",
       [](const nlohmann::json& j) {
         EXPECT_EQ(j[1]["name"], "Kessik-Prime");
         EXPECT_EQ(j[1]["y"], 2.5);
         // Only the options given are changed: x keeps its old value, and the neighbouring system
         // keeps its name.
         EXPECT_EQ(j[1]["x"], 12.5);
         EXPECT_EQ(j[2]["name"], "Veil Nebula");
       }},
      {"add-lane 4 3", [](const nlohmann::json& j) { EXPECT_EQ(j[3]["lanes"].size(), 3u); }},
      {"delete-lane 0 1", [](const nlohmann::json& j) { EXPECT_EQ(j[0]["lanes"].size(), 1u); }},
      {"toggle-explored --player 1 --system 3", [](const nlohmann::json& j) { EXPECT_EQ(j[3]["explored"], true); }},
  };
  for (const auto& c : cases) {
    // Removing the output first means a file left by the previous case cannot pass this case's
    // check.
    std::filesystem::remove(out);
    // find gives npos when there is no space, and min clamps it to the length. For "flatten"
    // (space 7) the line becomes "flatten GAME -o OUT". For "explore --player 1" it becomes
    // "explore GAME --player 1 -o OUT".
    const auto space = std::min(c.args.find(' '), c.args.size());
    const auto r = Q3Save(dir, c.args.substr(0, space) + " " + game + c.args.substr(space) + " -o " + out);
    ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
    c.check(Systems(dir, out));
    // Loading and saving the edited file again shows that the tool can still open it.
    EXPECT_EQ(Q3Save(dir, "save " + out + " -o " + dir.File("again.GAM")).code, 0) << c.args;
  }
  // No case touched the source save, since every write went to -o.
  EXPECT_EQ(test::ReadAll(game), std::string(original.begin(), original.end()));

  // System 0 already has a lane to 1, and the lane given the other way round, 1 to 0, still counts
  // as a duplicate.
  auto r = Q3Save(dir, "add-lane " + game + " 1 0 -o " + out);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "q3save: " + game + ": Error: Duplicate starlane detected\n");
  // A coordinate the file cannot hold is refused, the range named; its ends are taken.
  for (const auto& [x, code] : std::vector<std::pair<std::string, int>>{
           {"-0.5", 2}, {"1099511627776.001", 2}, {"-280375465082881.1", 2}, {"-1", 0}, {"1099511627776", 0}}) {
    std::filesystem::remove(out);
    // Only z is edited, so every other value of system 1 stays as it was.
    r = Q3Save(dir, "edit-system " + game + " 1 --z " + x + " -o " + out);
    EXPECT_EQ(r.code, code) << x << ": " << r.err;
    // A refused value reports the allowed ranges and must leave no output file. -0.5 falls in the
    // gap between -1 and 0, and the other two rejects lie just past the ends.
    if (code == 2) {
      EXPECT_EQ(r.err,
                "q3save edit-system: Error: A coordinate must be from -280375465082881 to -1, or from 0 to "
                "1099511627776\n");
      EXPECT_FALSE(std::filesystem::exists(out));
    } else {
      // An accepted end value is stored exactly and listed as the same double.
      EXPECT_EQ(Systems(dir, out)[1]["z"], std::stod(x));
    }
  }
  // System 2 is listed with kind "N", and toggling its exploration fails with 1.
  r = Q3Save(dir, "toggle-explored " + game + " --player 1 --system 2 -o " + out);
  EXPECT_EQ(r.code, 1);
  r = Q3Save(dir, "explore " + game + " --player 5 -o " + out);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "q3save explore: --player 5: no player slot 5 (0..3)\n");
}

TEST(GalaxyCli, ExploreWritesEveryPlanetAndTheLength) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  // --systems and --starlanes are given together with --in-place, so the game file itself is
  // rewritten.
  auto r = Q3Save(dir, "explore " + game + " --player 2 --systems --starlanes --in-place");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "q3save: " + game + ": File saved successfully\n");
  // --in-place keeps the previous bytes in a .bak file beside the game.
  EXPECT_TRUE(std::filesystem::exists(game + ".bak"));
  auto j = Systems(dir, game, 2);
  EXPECT_EQ(j[0]["explored"], true);
  EXPECT_EQ(j[2]["explored"], false);  // 'N'
  EXPECT_EQ(j[5]["explored"], false);  // 'B'
  const auto bytes = test::ReadAll(game);
  // The galaxy section starts with this 8-byte tag, followed by a 4-byte length.
  const auto tag = bytes.find("VSYXALAG");
  ASSERT_NE(tag, std::string::npos);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + tag + 8);
  // The length is read big-endian, most significant byte first.
  const std::uint32_t length = (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  // The length counts everything after its own 4 bytes. For example, a tag at offset 100 in a
  // 1000-byte file should store 1000 - 100 - 12 = 888.
  EXPECT_EQ(length, bytes.size() - tag - 12);  // the galaxy is the demo's last section
}

TEST(GalaxyCli, PlanetRegionExportAndHabitability) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  // The natural atmosphere is set to 55 and the terraformed one to 50.5; the listing's
  // "atmosphere" field reports the terraformed value.
  auto r = Q3Save(dir, "edit-planet " + game +
                           " --system 3 --planet 0 --name Orun-Alpha --gravity 2 --temperature 255 --atmosphere 55 "
                           "--terraformed-atmosphere 50.5 --in-place");
  ASSERT_EQ(r.code, 0) << r.err;
  r = Q3Save(dir, "edit-region " + game +
                      " --system 3 --planet 0 --region 1 --owner 2 --population 12.25 --race 1 --terrain 4 "
                      "--base-ecosystem -1 --in-place");
  ASSERT_EQ(r.code, 0) << r.err;
  auto p = nlohmann::json::parse(Q3Save(dir, "planets " + game + " --system 3 --json").out)[0];
  EXPECT_EQ(p["name"], "Orun-Alpha");
  EXPECT_EQ(p["gravity"], 2);
  // A natural temperature of 255 sits at the top of the byte range that edit-planet accepts.
  EXPECT_EQ(p["natural_temperature"], 255);
  EXPECT_EQ(p["temperature"], 255.0);
  EXPECT_EQ(p["atmosphere"], 50.5);
  const auto region = p["regions"][1];
  EXPECT_EQ(region["owner"], 2);  // slot 2, whose player number it stores
  EXPECT_EQ(region["owner_name"], "Queen Ssith");
  EXPECT_EQ(region["population"], 12.25);
  EXPECT_EQ(region["species"], 1);
  // --race 1 appears as species 1, and the region also reports a separate race code of 2.
  EXPECT_EQ(region["race_code"], 2);
  EXPECT_EQ(region["terrain"], 4);
  EXPECT_EQ(region["base_ecosystem"], -1);
  EXPECT_EQ(region["ecosystem"], -1);
  // An unowned region gives null for both the slot and the name.
  EXPECT_TRUE(p["regions"][0]["owner"].is_null());
  EXPECT_TRUE(p["regions"][0]["owner_name"].is_null());
  // The stored player number beside the slot: 255 unowned, the slot's number when owned.
  EXPECT_EQ(p["regions"][0]["owner_number"], 255);
  const auto players = nlohmann::json::parse(Q3Save(dir, "players " + game + " --json").out);
  // The stored owner number equals the "id" that the players listing gives for slot 2.
  EXPECT_EQ(region["owner_number"], players[2]["id"]);
  // The systems listing still loads after both in-place edits.
  EXPECT_EQ(Q3Save(dir, "systems " + game + " --json").code, 0);

  // The export is written as export.log in the working folder, the test folder here.
  r = Q3Save(dir, "export-coordinates " + game);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto text = test::ReadAll(dir.File("export.log"));
  // Each line holds name, x, y and z, separated by tabs, with six decimals and CRLF line ends. The
  // first line belongs to system 0.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Aldebaran\t0.000000\t0.000000\t0.000000\r\n");
  EXPECT_NE(text.find("Orun\t-8.000000\t7.250000\t1.500000\r\n"), std::string::npos);

  // One habitability row, for species 1, holding 20 and 60. In the cases below, atmosphere 20 with
  // temperature 60 rates as Ideal.
  const std::string table = "TableStart\tPlanetHabitability\n1\t20\t60\nTableEnd\n";
  test::WriteFile(dir.File("habitability.txt"), Bytes(table.begin(), table.end()));
  // Counted as the habitability dialog and target-climate count: 0 the best, with its name.
  for (const auto& [climate, rated] : {std::pair{"--temperature 60 --atmosphere 20", "0 Ideal\n"},
                                       {"--temperature 61 --atmosphere 20", "1 Excellent\n"},
                                       {"--temperature 60 --atmosphere 68", "7 Deadly\n"}}) {
    r = Q3Save(dir, "habitability " + game + " --species 1 " + climate + " --archive " + dir.File("habitability.txt"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, rated) << climate;
  }
  // A missing archive fails with 1. The game's own message is followed by the tool's hint about
  // --game-dir.
  r = Q3Save(
      dir, "habitability " + game + " --species 1 --temperature 61 --atmosphere 20 --archive " + dir.File("none.qvd"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Unable to load " + dir.File("none.qvd") +
                       " file\n\nCheck Edit->Settings from the main menu\nq3save: tell it where the game is installed "
                       "with --game-dir DIR or Q3EDIT_GAME_DIR=DIR\n");
}

TEST(GalaxyCli, DamagedGalaxyStillOpensButGalaxyCommandsReportIt) {
  test::TempDir dir;
  auto bytes = test::DemoSave();
  // The galaxy section is the last in the demo, so cutting the file's end damages only the galaxy.
  bytes.resize(bytes.size() - 40);  // the galaxy is the last section: cut into its last planet
  const auto game = dir.File("cut.GAM");
  test::WriteFile(game, bytes);
  // info does not read the galaxy, so it still succeeds.
  EXPECT_EQ(Q3Save(dir, "info " + game).code, 0);
  auto r = Q3Save(dir, "systems " + game);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "q3save: " + game + ": Corrupt save file\n");
  // A galaxy edit on the damaged file fails before anything is written.
  r = Q3Save(dir, "flatten " + game + " -o " + dir.File("x.GAM"));
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.GAM")));
}

// The commands of the starlane, region and habitability dialogs, and the refusal of options
// that are not numbers in range.
TEST(GalaxyCli, LaneRegionAndClimateCommands) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  const auto out = dir.File("out.GAM");
  // Each run removes the output first, so the existence check at the end shows whether this very
  // run wrote it.
  auto run = [&](const std::string& args) {
    std::filesystem::remove(out);
    return Q3Save(dir, args + " -o " + out);
  };

  auto r = run("toggle-lane " + game + " 3 1");  // the wormhole between Orun and Kessik
  ASSERT_EQ(r.code, 0) << r.err;
  // The new lane type is printed on standard output.
  EXPECT_EQ(r.out, "Starlane\n");
  EXPECT_EQ(Systems(dir, out)[3]["lanes"][1]["type"], "Starlane");
  // There is no lane between 2 and 3 to toggle.
  EXPECT_EQ(run("toggle-lane " + game + " 2 3").code, 1);

  r = run("edit-lane " + game + " 3 0 2");  // the far end moves below the origin: kept in place
  ASSERT_EQ(r.code, 0) << r.err;
  // Lane 0 of system 3 now leads to system 2.
  EXPECT_EQ(Systems(dir, out)[3]["lanes"][0]["system"], 2);
  r = run("edit-lane " + game + " 3 0 1");  // 3-1 exists already
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "q3save: " + game + ": Error: Duplicate starlane detected\n");
  EXPECT_EQ(run("edit-lane " + game + " 3 4 2").code, 1);  // no lane 3-4 to move
  r = run("edit-lane " + game + " 3 1 1");                 // left where it is: no duplicate of itself
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("Duplicate"), std::string::npos) << r.err;

  // --all applies the owner and population to every region of the planet, starting from region 1's
  // settings.
  r = run("edit-region " + game + " --system 0 --planet 0 --region 1 --all --owner 2 --population 3.5");
  ASSERT_EQ(r.code, 0) << r.err;
  auto planet = nlohmann::json::parse(Q3Save(dir, "planets " + out + " --system 0 --json").out)[0];
  for (const auto& region : planet["regions"]) {
    EXPECT_EQ(region["owner"], 2);
    EXPECT_EQ(region["population"], 3.5);
    EXPECT_EQ(region["race_code"], 1);  // from the pre-set region
    // Every region also gets ecosystem 1.
    EXPECT_EQ(region["ecosystem"], 1);
  }

  // This run starts again from the original game, not from the previous output.
  r = run("replace-populations " + game + " --species 9 --code 1");
  ASSERT_EQ(r.code, 0) << r.err;
  planet = nlohmann::json::parse(Q3Save(dir, "planets " + out + " --system 0 --json").out)[0];
  EXPECT_EQ(planet["regions"][0]["species"], 9);

  // The row for species 0 holds 50 and 60, and rating 0 sets the planet to exactly those values.
  const std::string table = "TableStart\tPlanetHabitability\n0\t50\t60\nTableEnd\n";
  test::WriteFile(dir.File("habitability.txt"), Bytes(table.begin(), table.end()));
  r = run("target-climate " + game + " --system 3 --planet 1 --species 0 --rating 0 --archive " +
          dir.File("habitability.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  planet = nlohmann::json::parse(Q3Save(dir, "planets " + out + " --system 3 --json").out)[1];
  // Both the natural and the current temperature become 60.
  EXPECT_EQ(planet["natural_temperature"], 60);
  EXPECT_EQ(planet["temperature"], 60.0);
  EXPECT_EQ(planet["atmosphere"], 50.0);
  EXPECT_EQ(run("target-climate " + game + " --system 3 --planet 1 --species 4 --rating 0 --archive " +
                dir.File("habitability.txt"))
                .code,
            1);  // no entry for species 4
  // The dialog lists every habitability name from the second on: 0..7 on the demo data.
  r = run("target-climate " + game + " --system 3 --planet 1 --species 0 --rating 7 --archive " +
          dir.File("habitability.txt"));
  EXPECT_EQ(r.code, 0) << r.err;

  // Each refused run must exit with 2, name the offending option in stderr and write no file.
  struct Refused {
    std::string args, option;
  };
  for (const Refused& c : std::vector<Refused>{
           {"edit-region " + game + " --system 0 --planet 0 --region 0 --owner Vance", "--owner"},
           {"edit-region " + game + " --system 0 --planet 0 --region 0 --population lots", "--population"},
           {"edit-region " + game + " --system 0 --planet 0 --region 0 --all --terrain 2", "--terrain"},
           {"target-climate " + game + " --system 0 --planet 0 --species 0 --rating 8", "--rating"},
           {"target-climate " + game + " --system 0 --planet 0 --species 300 --rating 0", "--species"},
           {"toggle-lane " + game + " 1 x", "B"},
           // Natural values are bytes: 300 would be stored as 44.
           {"edit-planet " + game + " --system 0 --planet 0 --temperature 300", "--temperature: 300 is outside 0..255"},
           {"edit-planet " + game + " --system 0 --planet 0 --atmosphere -1", "--atmosphere: -1 is outside 0..255"},
           {"replace-populations " + game + " --species 1 --code -1", "--code"},
       }) {
    r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.option), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
  }
}

}  // namespace
}  // namespace q3
