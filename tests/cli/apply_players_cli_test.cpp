// q3save dump and apply for players, their races and their designs, end to end on the demo
// savegame: a one-field document writes what the command for that field writes, an unchanged
// dump writes what save writes, and an edited dump comes back from the next dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using nlohmann::json;

// Holds a temporary folder with the demo savegame written in it as Demo.GAM, and runs q3save
// inside that folder. Each test builds its own Demo, so every test starts from the unchanged demo
// savegame.
struct Demo {
  test::TempDir dir;
  std::string path = dir.File("Demo.GAM");
  Demo() { test::WriteFile(path, test::DemoSave()); }
  test::CliRun Run(const std::string& args) const { return test::RunQ3Save(dir, args); }
  // Writes the text in binary mode, so line endings are not translated, and returns the full path
  // for use on a command line; writing the same name again overwrites the file.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.File(name), std::ios::binary) << text;
    return dir.File(name);
  }
  // When the dump fails, the expectation records the failure and a null json is returned instead
  // of parsing error text, which is why callers check is_object before indexing.
  json Dump(const std::string& game) const {
    const auto r = Run("dump " + game);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.code == 0 ? json::parse(r.out) : json();
  }
};

// Each case pairs a q3save editing command with the one-field document that makes the same change.
// Both run on the untouched demo and must write identical bytes that also differ from the demo.
TEST(Q3SaveApplyPlayers, OneFieldWritesWhatItsCommandWrites) {
  Demo g;
  const std::string applied = g.dir.File("applied.GAM"), commanded = g.dir.File("commanded.GAM");
  const std::string demo = test::ReadAll(g.path);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"edit-player --player 1 --name 'Admiral Vancelot'", R"({"players":[{"slot":1,"name":"Admiral Vancelot"}]})"},
      {"edit-player --player 2 --colour 31", R"({"players":[{"slot":2,"colour":31}]})"},
      {"edit-player --player 4 --flag 0", R"({"players":[{"slot":4,"flag":0}]})"},
      {"edit-race --player 1 --pick PGFARM00=POFARM04",
       R"({"players":[{"slot":1,"race":{"groups":[{"key":"PGFARM00","options":[{"key":"POFARM04","picked":true}]}]}}]})"},
      {"edit-race --player 3 --unpick PGSPEC00=POSPEC05",
       R"({"players":[{"slot":3,"race":{"groups":[{"key":"PGSPEC00","options":[{"key":"POSPEC05","picked":false}]}]}}]})"},
      // A new species also rewrites the galaxy's populations.
      {"edit-race --player 1 --race 2:0", R"({"players":[{"slot":1,"race":{"stock_race":{"species":2,"race":0}}}]})"},
      {"edit-design --player 1 --design 3 --name Pathfinder-II",
       R"({"designs":[{"slot":1,"design":3,"name":"Pathfinder-II"}]})"},
      {"edit-design --player 1 --design 3 --role 2", R"({"designs":[{"slot":1,"design":3,"role":2}]})"},
      {"edit-design --player 2 --design 1 --obsolete 1", R"({"designs":[{"slot":2,"design":1,"obsolete":true}]})"},
      {"edit-design --player 1 --design 3 --hull HULLFRIG", R"({"designs":[{"slot":1,"design":3,"hull":"HULLFRIG"}]})"},
      {"edit-design --player 1 --design 0 --hull-option HOPTHEVY",
       R"({"designs":[{"slot":1,"design":0,"hull_option":"HOPTHEVY"}]})"},
      {"edit-design --player 2 --design 1 --armor-class ARMNEUTR",
       R"({"designs":[{"slot":2,"design":1,"armor_class":"ARMNEUTR"}]})"},
      {"edit-design --player 1 --design 0 --armor-thickness THKMEDIM",
       R"({"designs":[{"slot":1,"design":0,"armor_thickness":"THKMEDIM"}]})"},
  };
  for (const auto& [command, changes] : cases) {
    SCOPED_TRACE(command);
    // Both outputs are removed first, so each comparison reads only files that this case wrote and
    // never those left by the previous case.
    std::filesystem::remove(applied);
    std::filesystem::remove(commanded);
    const auto a = g.Run("apply " + g.path + " " + g.Write("changes.json", changes) + " -o " + applied);
    ASSERT_EQ(a.code, 0) << a.err;
    // Puts the savegame path after the command name, so "edit-player --player 1 --name X" runs as
    // "edit-player PATH --player 1 --name X -o commanded".
    const auto c = g.Run(command.substr(0, command.find(' ')) + " " + g.path + command.substr(command.find(' ')) +
                         " -o " + commanded);
    ASSERT_EQ(c.code, 0) << c.err;
    const std::string bytes = test::ReadAll(applied);
    EXPECT_NE(bytes, demo);
    EXPECT_TRUE(bytes == test::ReadAll(commanded));  // not printed: whole savegames
  }
}

// An unchanged dump, when applied, must report no changes on standard error and still write the
// same bytes as a plain save of the demo.
TEST(Q3SaveApplyPlayers, UnchangedDumpWritesWhatSaveWrites) {
  Demo g;
  ASSERT_EQ(g.Run("dump " + g.path + " -o " + g.dir.File("dump.json")).code, 0);
  const auto a = g.Run("apply " + g.path + " " + g.dir.File("dump.json") + " -o " + g.dir.File("applied.GAM"));
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_NE(a.err.find("q3save apply: no changes\n"), std::string::npos) << a.err;
  ASSERT_EQ(g.Run("save " + g.path + " -o " + g.dir.File("saved.GAM")).code, 0);
  EXPECT_TRUE(test::ReadAll(g.dir.File("applied.GAM")) == test::ReadAll(g.dir.File("saved.GAM")));
}

// What follows from the edits (records that move, the key the race editor names, the design's
// hull re-applied by the Ship Editor) is the next dump's; everything else is the edited document.
TEST(Q3SaveApplyPlayers, EditedDumpComesBackFromTheNextDump) {
  Demo g;
  json edited = g.Dump(g.path);
  ASSERT_TRUE(edited.is_object());
  auto& vance = edited["players"][1];
  vance["name"] = "Admiral Vancelot";
  vance["colour"] = 31;
  vance["flag"] = 0;
  auto& farming = vance["race"]["groups"][0]["options"];  // POFARM02 picked, POFARM04 not
  // Option 1 is unpicked and option 3 is picked. The race total is adjusted by hand below so that
  // the document stays consistent with its picks.
  farming[1]["picked"] = false;
  farming[3]["picked"] = true;
  // The total gains the cost that is freed and loses the cost that is taken: for example, a total
  // of 10 with costs 3 and 5 becomes 10 + 3 - 5 = 8.
  vance["race"]["total"] =
      vance["race"]["total"].get<int>() + farming[1]["cost"].get<int>() - farming[3]["cost"].get<int>();
  edited["players"][3]["name"] = "Sporefather";
  // Finds the index of slot 1's design 3 in the flat designs list. If nothing matches it stays 0,
  // and the name check below then fails.
  std::size_t pathfinder = 0;
  for (std::size_t i = 0; i < edited["designs"].size(); ++i)
    if (edited["designs"][i]["slot"] == 1 && edited["designs"][i]["design"] == 3) pathfinder = i;
  auto& design = edited["designs"][pathfinder];
  ASSERT_EQ(design["name"], "Pathfinder");
  design["name"] = "Pathfinder-II";
  design["role"] = 2;
  design["obsolete"] = true;

  const std::string out = g.dir.File("edited.GAM");
  const auto r = g.Run("apply " + g.path + " " + g.Write("edited.json", edited.dump()) + " -o " + out);
  ASSERT_EQ(r.code, 0) << r.err;
  const json next = g.Dump(out);
  json expected = edited;
  // These are the fields that the tool itself recomputes after the edits. Each is copied from the
  // next dump into the expectation, so the final comparison covers only what the document chose.
  std::vector<std::string> follow = {"/players/1/key", "/players/1/record_length", "/players/3/record_length"};
  for (std::size_t i = 0; i < edited["players"].size(); ++i)
    follow.push_back("/players/" + std::to_string(i) + "/record_start");
  for (const char* key : {"role_name", "hull_graphic", "totals", "hull_parts"})
    follow.push_back("/designs/" + std::to_string(pathfinder) + "/" + key);
  for (const auto& pointer : follow) expected[json::json_pointer(pointer)] = next[json::json_pointer(pointer)];
  // The galaxy shows the players' new names as its owners' names: it follows too.
  expected["systems"] = next["systems"];
  // Since the whole systems section was copied from next, this is the only check that the renamed
  // player really shows up as an owner.
  EXPECT_NE(next["systems"].dump().find("\"owner_name\":\"Sporefather\""), std::string::npos);
  EXPECT_EQ(next, expected);
  // role_name was taken from the next dump, so this line pins the name that role 2 is given.
  EXPECT_EQ(next["designs"][pathfinder]["role_name"], "Planet Destroyer");

  // The next dump, applied to the written savegame, must find nothing to change; --dry-run keeps
  // the run from writing anything.
  const auto again = g.Run("apply " + out + " " + g.Write("next.json", next.dump()) + " --dry-run");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.err.find("q3save apply: no changes\n"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace q3
