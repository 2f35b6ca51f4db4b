// q3save edit-design with the weapon-type kinds on the demo savegame, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

// Admiral Vance's Lancer (slot 1, design 0): lines 0 Nuclear Drive, 1 Class I Shield,
// 2 Laser Cannon.
constexpr const char* kLancer = "edit-design Demo.GAM --player 1 --design 0 -o out.GAM ";

// Writes the demo savegame as Demo.GAM in the temporary folder; kLancer's relative "Demo.GAM" and
// "out.GAM" name these files, as the existence check on `out` relies on.
struct Demo {
  test::TempDir dir;
  std::string out = dir.File("out.GAM");
  Demo() { test::WriteFile(dir.File("Demo.GAM"), test::DemoSave()); }
  // The environment is empty unless a case sets it; the refusal test uses it to point
  // Q3EDIT_GAME_DIR elsewhere.
  test::CliRun Run(const std::string& args, const std::string& env = "") { return test::RunQ3Save(dir, args, env); }
};

TEST(Q3SaveWeapons, EditAndAddWeaponFighterAndMissile) {
  Demo g;
  const auto r = g.Run(std::string(kLancer) +
                       "--edit-component 2:mount=MNTHEAVY,modifiers=WMAUTOFR+wmranged,number=3 "
                       "--add-component Missiles:warhead=MSLANTI1,chassis=MSLCHAS2,racks=2,rack-size=4,armor=ARMTITAN "
                       "--add-component ftrchass:weapon=FTRTORPD,chassis=FTRBOMBR,number=5,modifier=1");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto s = g.Run("design out.GAM --player 1 --design 0 --json");
  ASSERT_EQ(s.code, 0) << s.err;
  const auto d = nlohmann::json::parse(s.out);
  const auto& c = d["components"];
  // The empty component comes first, then the three stored lines, then the two added ones, so each
  // line's index here is its line number plus one.
  ASSERT_EQ(c.size(), 6u);

  const auto& weapon = c[3];
  EXPECT_EQ(weapon["line"], "03 Laser Cannon");
  EXPECT_EQ(weapon["fields"]["mount"], "MNTHEAVY");
  // The modifiers come back in upper case, in the order given, however they were typed.
  EXPECT_EQ(weapon["fields"]["modifiers"], (std::vector<std::string>{"WMAUTOFR", "WMRANGED"}));
  EXPECT_EQ(weapon["fields"]["values"][3], 18);  // near damage 12 × 1.5
  EXPECT_EQ(weapon["fields"]["multi_fire"], 2);
  // 25 × 1.5 × 1.25 = 46.875, a value a double holds exactly, so EXPECT_EQ is enough.
  EXPECT_EQ(weapon["unit_cost"], 25 * 1.5 * 1.25);

  const auto& missile = c[4];
  EXPECT_EQ(missile["line"], "02 Antimatter Warhead");
  EXPECT_EQ(missile["fields"]["rack_size"], 4);
  // (135 + 4) × 4 = 556.
  EXPECT_EQ(missile["unit_cost"], (90 * 1.5 + 4) * 4);  // the armor casing's cost, then the rack size
  // 25 × 0.75 × 4 = 75, again exact in a double.
  EXPECT_EQ(missile["unit_space"], 25 * 0.75 * 4);
  EXPECT_EQ(missile["fields"]["warhead_profile"]["defence"][0], 2.5);  // armor 10 × 0.25
  EXPECT_EQ(missile["fields"]["warhead_profile"]["options"], std::vector<std::string>{"MOARMORC"});

  const auto& fighter = c[5];
  EXPECT_EQ(fighter["line"], "05 Bomber Chassis");
  const auto& profile = fighter["fields"]["weapon_profile"];
  EXPECT_EQ(profile["technology"], "FTRTORPD");
  EXPECT_EQ(profile["modifiers"], std::vector<std::string>{"FMTORPAP"});
  EXPECT_EQ(profile["row_position"], 1);
  // 1.3 as the savegame stores it, in sixty-five-thousandths.
  EXPECT_NEAR(fighter["unit_cost"].get<double>(), 25 * 20 * 1.3, 0.01);
  EXPECT_EQ(fighter["details"][3]["value"], "Fighter Torpedo");
}

// Each case must exit 1, print its message on stderr and leave no output file.
TEST(Q3SaveWeapons, RefusalsWriteNothing) {
  Demo g;
  const struct {
    const char* args;
    const char* env;
    const char* error;
  } cases[] = {
      {"--edit-component 2:modifiers=WMPLSOVR", "",
       "line 2: modifiers: the weapon \"WPLASER1\" offers no modifier \"WMPLSOVR\""},
      {"--add-component Fighters:weapon=NOPE", "", "no technology of category \"FtrWeapn\" has the key \"NOPE\""},
      {"--add-component Missiles:warhead=MSLANTI1,modifier=1", "", "the warhead \"MSLANTI1\" offers no modifier"},
      {"--edit-component 2:number=1", "Q3EDIT_GAME_DIR=/nonexistent", "Unable to load "},
  };
  for (const auto& k : cases) {
    // The last case runs with a game folder that can't be loaded; the others use the default
    // environment.
    const auto r = g.Run(std::string(kLancer) + k.args, k.env);
    EXPECT_EQ(r.code, 1) << k.args;
    EXPECT_NE(r.err.find(k.error), std::string::npos) << k.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(g.out)) << k.args;
  }
}

}  // namespace
}  // namespace q3
