/*
 * Checks how GameSettings and the settings form convert into each other. FillForm turns the
 * settings into text fields, a flag and a selection index, and ReadForm writes those fields back
 * into the settings. LeadingNumber reads the number at the start of typed text, and SaveAsTarget
 * names the file that Save As writes.
 */
#include "app/settings_form.h"

#include <gtest/gtest.h>

namespace q3 {
namespace {

TEST(SettingsForm, FillsFromTheSettings) {
  GameSettings s;
  s.combatTimer = 90;
  s.combatLimit = -1;
  s.turnLength = 4;
  s.difficulty = 2;
  auto f = FillForm(s);
  EXPECT_EQ(f.combatTimer, "1");  // whole minutes
  // An unlimited combat limit (-1) still fills the number field with 5 and ticks the Unlimited
  // box, so the 5 is what comes back once the box is unticked.
  EXPECT_EQ(f.combatLimit, "5");
  EXPECT_TRUE(f.combatLimitUnlimited);
  EXPECT_EQ(f.turnLength, "4");
  EXPECT_EQ(f.difficulty, 2);
  s.difficulty = 9;
  EXPECT_EQ(FillForm(s).difficulty, -1);
}

TEST(SettingsForm, ReadsBackAsTheMainWindowDoes) {
  GameSettings s;
  s.combatTimer = 90;
  s.combatLimit = -1;
  s.difficulty = 7;
  auto f = FillForm(s);
  ReadForm(f, s);
  EXPECT_EQ(s.combatTimer, 60u);
  EXPECT_EQ(s.combatLimit, -1);
  EXPECT_EQ(s.difficulty, 7);  // nothing selected: kept
  f.combatLimitUnlimited = false;
  f.turnLength = "abc";
  ReadForm(f, s);
  EXPECT_EQ(s.combatLimit, 5);
  // "abc" has no leading number, so the turn length reads back as 0 rather than keeping its old
  // value.
  EXPECT_EQ(s.turnLength, 0u);
}

TEST(SettingsForm, LeadingNumberAndSaveAsName) {
  EXPECT_EQ(LeadingNumber("  12abc"), 12);
  EXPECT_EQ(LeadingNumber("-3"), -3);
  EXPECT_EQ(LeadingNumber("x1"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(SaveAsTarget("game1"), "game1.gam");
  EXPECT_EQ(SaveAsTarget("Game1.GAM"), "Game1.GAM");
  EXPECT_EQ(SaveAsTarget("a.gamx"), "a.gamx");
  EXPECT_EQ(SaveAsTarget("/saves/old.games/slot1"), "/saves/old.games/slot1.gam");
  EXPECT_EQ(SaveAsTarget("C:\\Q3.GAM files\\Slot1"), "C:\\Q3.GAM files\\Slot1.gam");
}

}  // namespace
}  // namespace q3
