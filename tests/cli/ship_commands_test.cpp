// q3save design, edit-design and import-design on the demo savegame, end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

// Admiral Vance (slot 1): Lancer, Longbow, Old Scout (obsolete), Pathfinder. Pathfinder's
// lines: 0 Ion Drive, 1 Hyperwarp Drive, 2 Class III Shield, 3 Repair Drones (3), 4 Cloaking Field.
struct Demo {
  test::TempDir dir;
  std::string path = dir.File("Demo.GAM");
  std::string out = dir.File("out.GAM");
  Bytes bytes = test::DemoSave();
  Demo() { test::WriteFile(path, bytes); }

  test::CliRun Run(const std::string& args) { return test::RunQ3Save(dir, args); }
  nlohmann::json Design(const std::string& file, int design) {
    auto r = Run("design " + file + " --player 1 --design " + std::to_string(design) + " --json");
    EXPECT_EQ(r.code, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }
  std::vector<std::string> Lines(const nlohmann::json& design) {
    std::vector<std::string> lines;
    for (const auto& c : design["components"])
      if (!c["line"].is_null()) lines.push_back(c["line"]);
    return lines;
  }
};

TEST(Q3SaveShips, DesignShowsEveryComponentWithItsLineAndDetails) {
  Demo g;
  const auto d = g.Design(g.path, 3);
  EXPECT_EQ(d["name"], "Pathfinder");
  EXPECT_EQ(d["role_name"], "Reconnaissance");
  ASSERT_EQ(d["hull_parts"].size(), 4u);
  EXPECT_EQ(d["hull_parts"][0]["kind"], "ShipHull");
  EXPECT_EQ(d["hull_parts"][0]["key"], "HULLDEST");
  ASSERT_EQ(d["components"].size(), 6u);
  EXPECT_TRUE(d["components"][0]["line"].is_null());  // the empty component is never listed
  const auto& items = d["components"][4];
  EXPECT_EQ(items["line"], "03 Repair Drones");
  EXPECT_EQ(items["kind"], "ShpMItem");
  EXPECT_EQ(items["count"], 3);
  EXPECT_EQ(items["details"][0]["label"], "Cost:");
  const auto& shield = d["components"][3];
  EXPECT_EQ(shield["fields"]["generator_size"], "GENLARGE");
  EXPECT_EQ(shield["details"][2], (nlohmann::json{{"label", "Generator Size:"}, {"value", "Large Generator"}}));
  EXPECT_EQ(g.Run("design " + g.path + " --player 1 --design 9").code, 2);
}

TEST(Q3SaveShips, EditDesignRunsTheEditorsInCommandLineOrder) {
  Demo g;
  auto r = g.Run("edit-design " + g.path +
                 " --player 1 --design 3 --hull HULLFRIG --role 2 --edit-component 3:number=7"
                 " --add-component 'Shields:generator=genlarge,technology=SHDCLS03' --delete-component 0"
                 " --add-component shpmitem --name Pathfinder-II -o " +
                 g.out);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto d = g.Design(g.out, 3);
  EXPECT_EQ(d["name"], "Pathfinder-II");
  EXPECT_EQ(d["hull"], "HULLFRIG");
  EXPECT_EQ(d["role"], 2);
  EXPECT_EQ(g.Lines(d), (std::vector<std::string>{"01 Hyperwarp Drive", "01 Class III Shield", "07 Repair Drones",
                                                  "01 Cloaking Field", "01 Class III Shield",
                                                  "01 Cloaking Device"}));  // first by stored name
  EXPECT_EQ(d["components"][5]["fields"]["generator_size"], "GENLARGE");
  EXPECT_EQ(d["totals"]["system_speed"], 0.0);  // the system engine was deleted
  // Repair Drones: the three stored units' share left, seven at 2 space and 15 cost came in.
  EXPECT_EQ(d["components"][3]["unit_space"], 2.0);
  EXPECT_EQ(d["components"][3]["unit_cost"], 15.0);

  // Line 5 exists only after the add: the order on the command line decides.
  EXPECT_EQ(
      g.Run("edit-design " + g.path + " --player 1 --design 3 --add-component cloaks --delete-component 5 -o " + g.out)
          .code,
      0);
  EXPECT_EQ(
      g.Run("edit-design " + g.path + " --player 1 --design 3 --delete-component 5 --add-component cloaks -o " + g.out)
          .code,
      1);
}

TEST(Q3SaveShips, EditDesignRefusalsWriteNothing) {
  Demo g;
  const std::string base = "edit-design " + g.path + " --player 1 --design 3 -o " + g.out + " ";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"--hull NOTAHULL", "has the key \"NOTAHULL\""},
      {"--armor-class HULLFRIG", "category \"ArmorCls\""},  // a hull is not an armor class
      {"--edit-component 9", "no component line 9"},
      {"--delete-component x", "is not a number"},
      {"--add-component Lasers", "no component kind \"Lasers\""},
      {"--add-component Weapons:weapon=NOTAWEAP", "has the key \"NOTAWEAP\""},
      {"--edit-component 0:speed=fast", "\"fast\" is not a number"},
      {"--edit-component 3:speed=4", "unknown control \"speed\""},
      {"--edit-component 0:engine", "name=value"},
      {"--add-component 'Warp Engines:engine=ENGIONDR'", "has the key \"ENGIONDR\""},
  };
  for (const auto& [args, message] : refused) {
    const auto r = g.Run(base + args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(g.out)) << args;
  }
  EXPECT_EQ(g.Run(base + "--role 10").code, 2);
}

// A design name with the characters 0xC9 and 0xE9 is stored as those character values and
// printed as the letters they are: UTF-8 in the listing and in the JSON.
TEST(Q3SaveShips, DesignNameWithHighBytesPrintsAsUtf8) {
  Demo g;
  ASSERT_EQ(g.Run("edit-design " + g.path + " --player 1 --design 3 --name '\xC3\x89toile \xC3\xA9' -o " + g.out).code,
            0);
  const Bytes saved = LoadImage(g.out).bytes;
  const std::string stored = "\xC9toile \xE9";
  Bytes storedBytes;  // 16-bit characters, big-endian
  for (const char c : stored) storedBytes.insert(storedBytes.end(), {0, static_cast<std::uint8_t>(c)});
  EXPECT_NE(std::search(saved.begin(), saved.end(), storedBytes.begin(), storedBytes.end()), saved.end());

  const auto text = g.Run("design " + g.out + " --player 1 --design 3");
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("\xC3\x89toile \xC3\xA9"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find(stored), std::string::npos);
  EXPECT_EQ(g.Design(g.out, 3)["name"], "\xC3\x89toile \xC3\xA9");  // parsing checks the UTF-8 too
}

TEST(Q3SaveShips, ImportDesignRoundTripAndRefusal) {
  Demo g;
  const std::string shp = g.dir.File("scout.shp");
  ASSERT_EQ(g.Run("export-design " + g.path + " --player 1 --design 2 -o " + shp).code, 0);
  auto r = g.Run("import-design " + g.path + " --player 1 --design 2 " + shp + " -o " + g.out);
  ASSERT_EQ(r.code, 0) << r.err;
  // Against the savegame saved without edits (saving rewrites the header's markers).
  const std::string saved = g.dir.File("saved.GAM");
  ASSERT_EQ(g.Run("save " + g.path + " -o " + saved).code, 0);
  const Bytes before = LoadImage(saved).bytes, after = LoadImage(g.out).bytes;
  ASSERT_EQ(after.size(), before.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
  EXPECT_EQ(differing, 1u);  // the obsolete flag
  EXPECT_EQ(g.Design(g.out, 2)["obsolete"], false);

  // A larger design in place of a smaller one: every later design still reads.
  const std::string big = g.dir.File("big.shp");
  ASSERT_EQ(g.Run("export-design " + g.path + " --player 1 --design 3 -o " + big).code, 0);
  ASSERT_EQ(g.Run("import-design " + g.path + " --player 1 --design 0 " + big + " -o " + g.out).code, 0);
  EXPECT_EQ(g.Design(g.out, 0)["name"], "Pathfinder");
  EXPECT_EQ(g.Design(g.out, 3)["name"], "Pathfinder");
  EXPECT_EQ(g.Run("designs " + g.out + " --player 4").code, 0);

  const std::string junk = g.dir.File("junk.shp");
  test::WriteFile(junk, Bytes(big.size(), 0x42));
  std::filesystem::remove(g.out);
  r = g.Run("import-design " + g.path + " --player 1 --design 0 " + junk + " -o " + g.out);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "q3save: " + junk + ": Not a ship design file\n");  // the file, not the savegame
  EXPECT_FALSE(std::filesystem::exists(g.out));
}

}  // namespace
}  // namespace q3
