#include "ships/ship_list.h"

#include <gtest/gtest.h>

#include "support/game_text.h"
#include "support/native.h"

namespace q3 {
namespace {

using test::operator""_gt;

// Export proposes the design's own name: high characters as the letters they are, and nothing
// that leads into another folder or that a file name cannot hold.
TEST(DesignFileName, IsTheNameAsTextWithoutSeparators) {
  const std::pair<GameText, std::string> cases[] = {
      {"J\xF6rg"_gt, "J\xC3\xB6rg.shp"},  {"../Up"_gt, ".._Up.shp"},      {"a\\b/c"_gt, "a_b_c.shp"},
      {"C:x*?\"<>|"_gt, "C_x______.shp"}, {"Tab\tEnd"_gt, "Tab_End.shp"}, {""_gt, ".shp"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(DesignFileName(name), file) << GameTextToUtf8(name);
  EXPECT_EQ(ExportFileName("", "J\xF6rg"_gt), "J\xC3\xB6rg.shp");
  EXPECT_EQ(ExportFileName(test::Native("/game"), "a/b"_gt),
            test::Native("/game/GameDataSets/Classic_01/GameData/Common/") + "a_b.shp");
}

}  // namespace
}  // namespace q3
