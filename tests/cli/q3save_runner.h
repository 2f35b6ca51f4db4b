#pragma once
// Runs the built q3save from a test's temporary folder. The game lookup sees only what the
// test gives it: no Wine prefix, and the demo installation in dir/game as the install folder
// (written on first use). env: further assignments, which win over these.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/demo_game_data.h"
#include "support/temp_dir.h"

namespace q3::test {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun RunQ3Save(const TempDir& dir, const std::string& args, const std::string& env = "") {
  const std::string game = dir.File("game");
  if (!std::filesystem::exists(game)) WriteDemoGameData(game);
  const auto out = dir.File("stdout"), err = dir.File("stderr");
  const std::string cmd = "cd '" + dir.Path().string() + "' && env WINEPREFIX=/nonexistent 'Q3EDIT_GAME_DIR=" + game +
                          "' " + env + " " + std::string(Q3SAVE) + " " + args + " >" + out + " 2>" + err;
  const int status = std::system(cmd.c_str());
  return {WEXITSTATUS(status), ReadAll(out), ReadAll(err)};
}

}  // namespace q3::test
