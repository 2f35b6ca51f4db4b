#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "q3save_runner.h"

namespace q3 {
namespace {

test::CliRun Q3Save(const test::TempDir& dir, const std::string& args) { return test::RunQ3Save(dir, args); }

TEST(Q3Save, InfoAsJson) {
  test::TempDir dir;
  auto plan = test::DefaultSave();
  plan.header.combatLimit = -1;
  test::WriteFile(dir.File("a.GAM"), test::BuildSave(plan));
  auto r = Q3Save(dir, "info " + dir.File("a.GAM") + " --json");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["settings"]["combat_limit"], -1);
  EXPECT_EQ(j["settings"]["combat_timer"], 120);
  EXPECT_EQ(j["players"].size(), 4u);
  EXPECT_EQ(j["players"][1]["name"], "Alice");
  EXPECT_EQ(j["players"][3]["id"], 0x20);
  EXPECT_EQ(j["races"][1]["key_name"], "SAURKEY");
}

TEST(Q3Save, SetWritesOnlyWhereTold) {
  test::TempDir dir;
  const auto game = dir.File("a.GAM");
  const auto original = test::BuildSave(test::DefaultSave());
  test::WriteFile(game, original);

  auto refused = Q3Save(dir, "set " + game + " --turn-length 9");
  EXPECT_EQ(refused.code, 2);

  auto r = Q3Save(dir, "set " + game + " -o " + dir.File("b.GAM") +
                           " --combat-timer 3 --combat-limit unlimited --difficulty Hard --senate-victory 1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(test::ReadAll(game), std::string(original.begin(), original.end()));
  auto j = nlohmann::json::parse(Q3Save(dir, "info " + dir.File("b.GAM") + " --json").out);
  EXPECT_EQ(j["settings"]["combat_timer"], 180);
  EXPECT_EQ(j["settings"]["combat_limit"], -1);
  EXPECT_EQ(j["settings"]["difficulty"], 2);
  EXPECT_EQ(j["settings"]["senate_victory"], 1);

  r = Q3Save(dir, "set " + game + " --in-place --turn-length 12");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(test::ReadAll(game + ".bak"), std::string(original.begin(), original.end()));
  j = nlohmann::json::parse(Q3Save(dir, "info " + game + " --json").out);
  EXPECT_EQ(j["settings"]["turn_length"], 12);
}

TEST(Q3Save, ReportsTheEditorsMessages) {
  test::TempDir dir;
  test::WriteFile(dir.File("bad.GAM"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
  // Each message names the file as the command line gave it, with the system's reason.
  auto r = Q3Save(dir, "info bad.GAM");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "q3save: bad.GAM: Incompatible savegame format\n");
  r = Q3Save(dir, "info missing.GAM");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "q3save: missing.GAM: Unable to open file (No such file or directory)\n");
  r = Q3Save(dir, "save " + dir.File("bad.GAM") + " -o " + dir.File("x.GAM"));
  EXPECT_EQ(r.code, 1);
}

}  // namespace
}  // namespace q3
