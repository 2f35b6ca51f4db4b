// q3save's player, design and technology commands, end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "q3save_runner.h"

namespace q3 {
namespace {

test::CliRun Q3Save(const test::TempDir& dir, const std::string& args) { return test::RunQ3Save(dir, args); }

nlohmann::json Json(const test::TempDir& dir, const std::string& args) {
  auto r = Q3Save(dir, args + " --json");
  EXPECT_EQ(r.code, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

struct Game {
  test::TempDir dir;
  std::string path = dir.File("a.GAM");
  Bytes bytes;
  test::PlayerSectionLayout layout;
  Game() {
    bytes = test::BuildSave(test::DefaultSave(), &layout);
    test::WriteFile(path, bytes);
  }
};

TEST(Q3SavePlayers, ListsPlayersDesignsAndTechnologies) {
  Game g;
  auto players = Json(g.dir, "players " + g.path);
  ASSERT_EQ(players.size(), 4u);
  EXPECT_EQ(players[1]["name"], "Alice");
  EXPECT_EQ(players[1]["colour"], 3);
  EXPECT_EQ(players[1]["flag"], 12);
  EXPECT_EQ(players[2]["species"], 1);
  EXPECT_EQ(players[2]["race_owner_id"], 2);
  EXPECT_EQ(players[3]["id"], 0x20);
  EXPECT_EQ(players[3]["record_start"], g.layout.players[3].recordStart);
  EXPECT_EQ(players[3]["record_length"], g.layout.players[3].recordLength);
  EXPECT_EQ(players[1]["designs"], 2);

  auto designs = Json(g.dir, "designs " + g.path + " --player 1");
  ASSERT_EQ(designs.size(), 2u);
  EXPECT_EQ(designs[0]["name"], "Everything");
  EXPECT_EQ(designs[0]["components"], 9);
  EXPECT_EQ(designs[0]["obsolete"], false);
  EXPECT_EQ(designs[1]["name"], "Frigate");
  EXPECT_EQ(designs[1]["obsolete"], true);
  EXPECT_EQ(designs[1]["hull"], "HULLKEY");
  EXPECT_EQ(designs[1]["armor_thickness"], "ARMTHICK");
  EXPECT_DOUBLE_EQ(designs[1]["totals"]["space_used"].get<double>(), 150.25);

  auto techs = Json(g.dir, "techs " + g.path + " --category ShHulOpt");
  ASSERT_EQ(techs.size(), 1u);
  EXPECT_EQ(techs[0]["index"], 1);
  EXPECT_EQ(techs[0]["key"], "HULLOPT");
  EXPECT_EQ(techs[0]["stored_name"], "Option");
  EXPECT_EQ(techs[0]["attributes"][0]["name"], "ShipWarp");
  EXPECT_EQ(techs[0]["attributes"][0]["operator"], "+");
  EXPECT_EQ(Json(g.dir, "techs " + g.path).size(), 3u);

  auto info = Json(g.dir, "info " + g.path);
  EXPECT_EQ(info["player_count"], 3);
  EXPECT_EQ(info["technology_count"], 3);

  EXPECT_EQ(Q3Save(g.dir, "designs " + g.path + " --player 4").code, 2);
}

TEST(Q3SavePlayers, ExportDesignWritesTheRecordWithItsLastByteZero) {
  Game g;
  const auto out = g.dir.File("frigate.SHP");
  auto r = Q3Save(g.dir, "export-design " + g.path + " --player 1 --design 1 -o " + out);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Ship design saved\n"), std::string::npos);
  const auto& loc = g.layout.players[1].designs[1];
  std::string expected(g.bytes.begin() + loc.offset, g.bytes.begin() + loc.offset + loc.length);
  ASSERT_EQ(expected.back(), '\x01');  // the design is obsolete
  expected.back() = 0;
  EXPECT_EQ(test::ReadAll(out), expected);

  r = Q3Save(g.dir, "export-design " + g.path + " --player 1 --design 1 -o " + g.dir.File("no/such/dir.SHP"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no/such/dir.SHP: Unable to open file (No such file or directory)\n"), std::string::npos);
  EXPECT_EQ(Q3Save(g.dir, "export-design " + g.path + " --player 0 --design 0 -o " + out).code, 2);
}

TEST(Q3SavePlayers, EditPlayerRenamesAndRecolours) {
  Game g;
  EXPECT_EQ(Q3Save(g.dir, "edit-player " + g.path + " 1 --name Alexand").code, 2);  // no -o, no --in-place
  EXPECT_EQ(Q3Save(g.dir, "edit-player " + g.path + " 1 --colour 32 -o " + g.dir.File("x.GAM")).code, 2);
  EXPECT_EQ(Q3Save(g.dir, "edit-player " + g.path + " 9 --flag 1 -o " + g.dir.File("x.GAM")).code, 2);
  // A name longer than the savegame keeps is refused, not cut.
  struct LongName {
    std::string command, error;
  };
  for (const LongName& c : {LongName{"edit-player " + g.path + " 1 --name " + std::string(255, 'n'),
                                     "q3save edit-player: --name: longer than 254 characters (255)\n"},
                            LongName{"edit-design " + g.path + " --player 1 --design 0 --name " + std::string(128, 'n'),
                                     "q3save edit-design: --name: longer than 127 characters (128)\n"}}) {
    const auto refused = Q3Save(g.dir, c.command + " -o " + g.dir.File("x.GAM"));
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, c.error);
    EXPECT_FALSE(std::filesystem::exists(g.dir.File("x.GAM")));
  }
  EXPECT_EQ(
      Q3Save(g.dir, "edit-player " + g.path + " 1 --name " + std::string(254, 'n') + " -o " + g.dir.File("x.GAM")).code,
      0);

  const auto out = g.dir.File("b.GAM");
  auto r = Q3Save(g.dir, "edit-player " + g.path + " 1 --name Alexand --colour 9 --flag 37 -o " + out);
  ASSERT_EQ(r.code, 0) << r.err;
  auto players = Json(g.dir, "players " + out);
  EXPECT_EQ(players[1]["name"], "Alexand");
  EXPECT_EQ(players[1]["colour"], 9);
  EXPECT_EQ(players[1]["flag"], 37);
  EXPECT_EQ(players[2]["record_start"], g.layout.players[2].recordStart + 4 + 4);  // header and record
  // The header entry grows by 4 as well: the image by 8 in all.
  EXPECT_EQ(test::ReadAll(out).size(), g.bytes.size() + 8);
}

TEST(Q3SavePlayers, EditDesignRenamesAndMarksObsolete) {
  Game g;
  const auto out = g.dir.File("b.GAM");
  auto r = Q3Save(g.dir, "edit-design " + g.path + " --player 1 --design 0 --name Everything-II --obsolete 1 -o " + out);
  ASSERT_EQ(r.code, 0) << r.err;
  auto designs = Json(g.dir, "designs " + out + " --player 1");
  EXPECT_EQ(designs[0]["name"], "Everything-II");
  EXPECT_EQ(designs[0]["obsolete"], true);
  EXPECT_EQ(designs[1]["name"], "Frigate");
  EXPECT_EQ(Json(g.dir, "designs " + out + " --player 3")[0]["name"], "Sentinel");
  EXPECT_EQ(test::ReadAll(out).size(), g.bytes.size() + 6);

  EXPECT_EQ(Q3Save(g.dir, "edit-design " + g.path + " --player 1 --design 5 --obsolete 0 -o " + out).code, 2);
  EXPECT_EQ(Q3Save(g.dir, "edit-design " + g.path + " --player 1 --design 0 --obsolete 2 -o " + out).code, 2);
}

}  // namespace
}  // namespace q3
