#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

TEST(DiffCli, ExitCodeSaysEqualDifferentOrTrouble) {
  test::TempDir dir;
  const auto game = dir.File("Demo.GAM"), saved = dir.File("Saved.GAM"), explored = dir.File("Explored.GAM");
  test::WriteFile(game, test::DemoSave());
  ASSERT_EQ(test::RunQ3Save(dir, "save " + game + " -o " + saved).code, 0);
  ASSERT_EQ(test::RunQ3Save(dir, "explore " + game + " --player 1 -o " + explored).code, 0);

  auto r = test::RunQ3Save(dir, "diff " + game + " " + saved);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");

  r = test::RunQ3Save(dir, "diff " + game + " " + explored);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.out.rfind("Systems:\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("  system 3 (Orun): explored by: nobody -> 1\n"), std::string::npos) << r.out;

  r = test::RunQ3Save(dir, "diff " + game + " " + explored + " --json");
  EXPECT_EQ(r.code, 1);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["equal"], false);
  EXPECT_EQ(j["differences"][0]["area"], "Systems");

  r = test::RunQ3Save(dir, "diff " + game + " " + dir.File("missing.GAM"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("Unable to open file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace q3
