// The shape of q3save's command line: checked values, options for every index, --game-dir
// anywhere, --help and --version, headed listings and empty ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

// Gives each test a temporary folder in which the demo savegame is written as Demo.GAM before the
// test body runs, plus an output path that refused commands must never create.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(game, test::DemoSave()); }
  test::CliRun Q3Save(const std::string& args) { return test::RunQ3Save(dir, args); }
  test::TempDir dir;
  std::string game = dir.File("Demo.GAM");
  std::string out = dir.File("out.GAM");
};

// Each case is a command line, where G stands for the savegame, paired with the option the refusal
// must name; every case must exit with 2.
TEST_F(CommandLine, RefusesBadValuesNamingTheOption) {
  const struct {
    std::string args, option;
  } cases[] = {
      // Numbers that are not numbers, or carry a unit.
      {"set G --turn-length abc", "--turn-length"},
      {"set G --combat-timer 90s", "--combat-timer"},
      {"set G --combat-limit 3x", "--combat-limit"},
      {"edit-region G --system 3 --planet 0 --region 0 --owner Vance", "--owner"},
      {"edit-region G --system 3 --planet 0 --region 0 --population lots", "--population"},
      {"edit-system G 1 --x 1,5", "--x"},
      {"habitability G --species 1 --temperature hot --atmosphere 2", "--temperature"},
      // Outside the main window's spin ranges and the editors' lists.
      {"set G --turn-length 21", "--turn-length"},
      {"set G --combat-limit 11", "--combat-limit"},
      {"set G --combat-timer 0", "--combat-timer"},
      {"set G --difficulty extreme", "--difficulty"},
      {"edit-player G 1 --colour 32", "--colour"},
      {"edit-region G --system 3 --planet 0 --region 0 --base-ecosystem 3", "--base-ecosystem"},
      // Outside the loaded savegame.
      {"edit-player G --player 9 --flag 1", "--player"},
      {"designs G --player -1", "--player"},
      {"planets G --system 99", "--system"},
      {"edit-planet G --system 3 --planet 7 --gravity 1", "--planet"},
      {"edit-region G --system 3 --planet 0 --region 5 --terrain 1", "--region"},
      {"add-lane G --system 1 --to 99", "--to"},
      {"edit-region G --system 3 --planet 0 --region 0 --race 99", "--race"},
      // The old positional form and the option at once.
      {"edit-player G 1 --player 2 --name X", "--player"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    // Only the first " G" is replaced, so "set G --turn-length abc" runs as "set PATH
    // --turn-length abc".
    args.replace(args.find(" G"), 2, " " + game);
    // Only commands that write a savegame get -o; listings such as designs or planets take no
    // output, and the existence check below covers both kinds.
    const bool edits = args.find("set ") == 0 || args.find("edit-") == 0 || args.find("add-lane") == 0;
    auto r = Q3Save(args + (edits ? " -o " + out : ""));
    EXPECT_EQ(r.code, 2) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.option), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
  }
}

TEST_F(CommandLine, ChoicesIgnoreCaseAndEachIndexHasOneShape) {
  // Choice words match regardless of case: hARD is stored as difficulty 2 and UNLIMITED as combat
  // limit -1.
  auto r = Q3Save("set " + game + " -o " + out + " --difficulty hARD --combat-limit UNLIMITED");
  ASSERT_EQ(r.code, 0) << r.err;
  // The written file is read back through info --json rather than compared as bytes, which checks
  // both the stored number and its display name.
  auto info = nlohmann::json::parse(Q3Save("info " + out + " --json").out)["settings"];
  EXPECT_EQ(info["difficulty"], 2);
  EXPECT_EQ(info["difficulty_name"], "Hard");
  EXPECT_EQ(info["combat_limit"], -1);

  // The positional forms and the options write the same file.
  const struct {
    std::string positional, option;
  } forms[] = {
      {"edit-player G 1 --name Alexand", "edit-player G --player 1 --name Alexand"},
      {"edit-system G 1 --name Kessik", "edit-system G --system 1 --name Kessik"},
      {"add-lane G 4 3", "add-lane G --system 4 --to 3"},
      {"delete-lane G 0 1", "delete-lane --to 1 G --system 0"},
  };
  // Each pair must write byte-identical files. The delete-lane form shows that options may even
  // come before the savegame path.
  for (const auto& f : forms) {
    std::string a = f.positional, b = f.option;
    a.replace(a.find(" G"), 2, " " + game);
    b.replace(b.find(" G"), 2, " " + game);
    ASSERT_EQ(Q3Save(a + " -o " + dir.File("a.GAM")).code, 0) << a;
    ASSERT_EQ(Q3Save(b + " -o " + dir.File("b.GAM")).code, 0) << b;
    EXPECT_EQ(test::ReadAll(dir.File("a.GAM")), test::ReadAll(dir.File("b.GAM"))) << b;
  }

  // --game-dir before or after the command.
  for (const std::string args : {"--game-dir elsewhere config --json", "config --json --game-dir elsewhere"}) {
    r = Q3Save(args);
    ASSERT_EQ(r.code, 0) << args << ": " << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["install_folder"], "elsewhere") << args;
    EXPECT_EQ(j["source"], "option") << args;
  }
}

TEST_F(CommandLine, VersionAndEveryCommandsHelp) {
  auto r = Q3Save("--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "q3save 0.51\n");

  // An unknown command is named as one, wherever --game-dir stands.
  for (const std::string args : {"explroe x.GAM", "--game-dir game explroe x.GAM", "--game-dir=game explroe"}) {
    r = Q3Save(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.err, "q3save: unknown command 'explroe'; q3save --help lists the commands\n") << args;
  }

  // Every command listed in the main help mentions --game-dir in its own.
  r = Q3Save("--help");
  ASSERT_EQ(r.code, 0);
  // Reads the help text from the Subcommands: heading on. The first getline skips the heading;
  // after that, each line up to the first blank one names a command, taken from column 2 up to the
  // next space.
  std::istringstream lines(r.out.substr(r.out.find("Subcommands:")));
  std::string line;
  std::getline(lines, line);
  int commands = 0;
  while (std::getline(lines, line) && !line.empty()) {
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    auto help = Q3Save(name + " --help");
    EXPECT_EQ(help.code, 0) << name;
    EXPECT_NE(help.out.find("--game-dir DIR"), std::string::npos) << name;
    ++commands;
  }
  // Requiring more than 20 commands guards against the loop parsing nothing, which would let every
  // expectation inside it pass unseen.
  EXPECT_GT(commands, 20);
  EXPECT_NE(Q3Save("set --help").out.find("Combat timer in minutes"), std::string::npos);
}

TEST_F(CommandLine, ListingsHaveHeadingsAndSayWhenEmpty) {
  const struct {
    std::string args, heading;
  } listings[] = {
      {"players G", "SLOT  NAME"},   {"designs G --player 1", "DESIGN  NAME"}, {"techs G", "TECH  KEY"},
      {"systems G", "SYSTEM  NAME"}, {"planets G --system 3", "PLANET  ROW"},  {"config", "SLOT  DATA FILE"},
  };
  for (const auto& l : listings) {
    std::string args = l.args;
    // config takes no savegame, so it runs as written.
    if (args.find(" G") != std::string::npos) args.replace(args.find(" G"), 2, " " + game);
    auto r = Q3Save(args);
    ASSERT_EQ(r.code, 0) << l.args << ": " << r.err;
    // The heading line starts the listing (config prints its folders first).
    EXPECT_TRUE(r.out.rfind(l.heading, 0) == 0 || r.out.find("\n" + l.heading) != std::string::npos) << r.out;
  }
  // info lists the players under its own heading, indented by two spaces.
  EXPECT_NE(Q3Save("info " + game).out.find("\n  SLOT  NAME"), std::string::npos);

  // Nothing found: a line on standard error, nothing on standard output, success.
  auto plan = test::DefaultSave();
  // Slot 1 gets no designs, and the galaxy comes from a default GalaxySpec; this savegame gives
  // the empty designs and systems listings below.
  plan.players.records[1].designs.clear();
  plan.after.push_back(test::BuildGalaxy(test::GalaxySpec{}));
  const auto bare = dir.File("bare.GAM");
  test::WriteFile(bare, test::BuildSave(plan));
  const struct {
    std::string args, said;
  } empty[] = {
      {"techs " + game + " --category NoSuchKey", "q3save techs: no technologies in category NoSuchKey\n"},
      {"planets " + game + " --system 2", "q3save planets: system 2 has no planets\n"},
      {"designs " + bare + " --player 1", "q3save designs: player slot 1 has no ship designs\n"},
      {"systems " + bare, "q3save systems: the galaxy has no systems\n"},
  };
  // An empty result is not an error: it exits with 0 and prints nothing on standard output, so
  // scripts see no rows, with one message on standard error.
  for (const auto& e : empty) {
    auto r = Q3Save(e.args);
    EXPECT_EQ(r.code, 0) << e.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << e.args;
    EXPECT_EQ(r.err, e.said);
  }
}

TEST_F(CommandLine, SaysWhyAndWhatToDo) {
  // The Guardian (slot 4 of the demo) explores nothing.
  auto r = Q3Save("explore " + game + " --player 4 -o " + out);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err,
            "q3save explore: --player 4: Guardian (player number 32) has no exploration data; only player numbers "
            "0..31 explore\n");
  // Missing game data: the message, then how to point the tool at the game, once.
  r = Q3Save("strings missing.qvd wStrings/wsUIElem.txt");
  // A failed load of game data exits with 1, unlike the 2 that these tests expect for refused
  // arguments.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Unable to load missing.qvd file\n" +
                       std::string(
                           "q3save: tell it where the game is installed with --game-dir DIR or Q3EDIT_GAME_DIR=DIR\n"));
}

}  // namespace
}  // namespace q3
