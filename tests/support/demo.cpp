#include "support/demo.h"

#include <filesystem>

#include "support/galaxy_builder.h"
#include "support/save_builder.h"

namespace q3::test {

Bytes DemoSave() {
  SaveSpec s = DefaultSave();
  s.header.text1 = "Demo Galaxy";
  s.header.combatTimer = 180;
  s.header.turnLength = 8;
  s.header.difficulty = 2;
  s.header.combatLimit = -1;
  s.header.players = {
      {0x00, 1, "HUMAN", "Terran Accord", "Admiral Vance"},
      {0x00, 2, "SAURIAN", "Saur Dominion", "Queen Ssith"},
      {0x00, 3, "MYCON", "Mycon Bloom", "The Sporefather"},
  };
  s.rules.senateVictory = 1;
  s.rules.antaranXVictory = 0;
  s.after.push_back(BuildGalaxy(DemoGalaxy()));
  return BuildSave(s);
}

void WriteDemo(const std::string& folder) {
  std::filesystem::create_directories(folder);
  WriteFile((std::filesystem::path(folder) / "Demo.GAM").string(), DemoSave());
}

}  // namespace q3::test
