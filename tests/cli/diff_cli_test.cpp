/*
 * Runs q3save diff end to end on the demo savegame and on copies made by save, explore and
 * edit-player. It checks the exit codes: 0 for equal files, 1 for different ones and 2 when a file
 * cannot be opened. It also checks the text and JSON listings, and that names come out as UTF-8.
 */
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

  // A file compared with itself is equal: exit code 0 and nothing printed.
  auto r = test::RunQ3Save(dir, "diff " + game + " " + game);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // A no-edit save differs only in the bytes every save sets: said, with where they are.
  r = test::RunQ3Save(dir, "diff " + game + " " + saved);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.out.find("bytes differ that every save sets (at 0x"), std::string::npos) << r.out;

  r = test::RunQ3Save(dir, "diff " + game + " " + explored);
  EXPECT_EQ(r.code, 1) << r.err;
  // rfind from position 0 checks that the listing starts with the Systems heading.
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

// Names are the game's 8-bit characters: the listing and the JSON give them as UTF-8.
TEST(DiffCli, NamesComeOutAsUtf8) {
  test::TempDir dir;
  const auto game = dir.File("Demo.GAM"), renamed = dir.File("Renamed.GAM");
  test::WriteFile(game, test::DemoSave());
  ASSERT_EQ(test::RunQ3Save(dir, "edit-player " + game + " --player 1 --name 'J\xC3\xB6rg' -o " + renamed).code, 0);

  auto r = test::RunQ3Save(dir, "diff " + game + " " + renamed);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.out.find("name: \"Admiral Vance\" -> \"J\xC3\xB6rg\""), std::string::npos) << r.out;
  // The name's 8-bit byte from the savegame must never appear raw in the output.
  EXPECT_EQ(r.out.find("J\xF6rg"), std::string::npos);

  r = test::RunQ3Save(dir, "diff " + game + " " + renamed + " --json");
  const auto j = nlohmann::json::parse(r.out);
  // In the JSON, the after value is the quoted display text, so the quotation marks are part of
  // the string.
  EXPECT_EQ(j["differences"][0]["after"], "\"J\xC3\xB6rg\"");
}

}  // namespace
}  // namespace q3
