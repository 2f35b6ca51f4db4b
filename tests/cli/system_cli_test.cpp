// q3save and the system around it: folders named outside the ANSI code page, and on Windows
// the registry's two views.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/native.h"
#include "q3save_runner.h"
#include "support/demo_game_data.h"
#include "support/native.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

namespace fs = std::filesystem;

// "存档" (savegames) and "Zoë": no single-byte code page spells both, so on Windows only the
// UTF-16 command line and UTF-8 paths reach these files.
TEST(Q3SaveOnThisSystem, EditsASavegameInAFolderNamedOutsideTheCodePage) {
  test::TempDir dir;
  const std::string folder = dir.File("存档-Zoë");
  // The zip writer of the tests takes narrow names: the game data is written in a plain
  // folder and moved.
  test::WriteDemoGameData(dir.File("plain"));
  fs::create_directories(PathFromUtf8(folder));
  fs::rename(PathFromUtf8(dir.File("plain")), PathFromUtf8(folder + test::Native("/Zoë-game")));
  const std::string env = "Q3EDIT_GAME_DIR=" + folder + test::Native("/Zoë-game");
  const std::string game = folder + test::Native("/存档.GAM");
  const auto original = test::BuildSave(test::DefaultSave());
  test::WriteFile(game, original);
  const auto quoted = [](const std::string& path) { return "\"" + path + "\""; };

  auto r = test::RunQ3Save(dir, "info " + quoted(game), env);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Player Count: 3"), std::string::npos) << r.out;

  r = test::RunQ3Save(dir, "set " + quoted(game) + " --in-place --turn-length 12", env);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(test::ReadAll(game + ".bak"), std::string(original.begin(), original.end()));
  const std::string copy = folder + test::Native("/Zoë.GAM");
  r = test::RunQ3Save(dir, "save " + quoted(game) + " -o " + quoted(copy), env);
  ASSERT_EQ(r.code, 0) << r.err;
  r = test::RunQ3Save(dir, "info --json " + quoted(copy), env);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["settings"]["turn_length"], 12);

  r = test::RunQ3Save(dir, "config --json", env);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["install_folder"], folder + test::Native("/Zoë-game"));
  for (const auto& s : j["slots"]) EXPECT_TRUE(s["present"].get<bool>()) << s.dump();
}

#ifdef _WIN32
// The game's 32-bit installer writes its key in the registry's 32-bit view; reg.exe writes it
// in either view, as `wine reg add ... /reg:32` would. One test, so that no other test
// changes the key meanwhile.
TEST(Q3SaveOnThisSystem, FindsTheInstallFolderInEitherRegistryView) {
  test::TempDir dir;
  const std::string key = "\"HKLM\\Software\\Halvorn\\Quorvane III\"";
  const auto reg = [&](const std::string& args) {
    const auto r = test::RunProgram(dir, "reg", args);
    return r.code;
  };
  const auto clear = [&] {
    for (const char* view : {" /reg:32", " /reg:64"}) reg("delete " + key + " /f" + view);
  };
  // A view's key: absent (nullptr), without the value (""), or with it.
  const auto write = [&](const char* view, const char* location) {
    if (!location) return;
    const std::string value = *location ? " /v \"Program Location\" /d \"" + std::string(location) + "\"" : "";
    ASSERT_EQ(reg("add " + key + value + " /f " + view), 0) << view;
  };
  struct Case {
    const char* view64;
    const char* view32;
    std::string env;
    std::string folder;
    std::string source;
    std::string err;
  } cases[] = {
      {nullptr, "C:\\Games\\Quorvane III", "", "C:\\Games\\Quorvane III", "registry", ""},
      {"D:\\Q3 64", nullptr, "", "D:\\Q3 64", "registry", ""},
      {"D:\\Q3 64", "C:\\Q3 32", "", "D:\\Q3 64", "registry", ""},
      {"", "C:\\Q3 32", "", "C:\\Q3 32", "registry", ""},
      {nullptr, "", "", "", "none", "Quorvane 3 Installation not found - Some features will not work\n"},
      {nullptr, nullptr, "", "", "none", ""},
      // The environment variable comes first, as on every system.
      {"D:\\Q3 64", "C:\\Q3 32", "D:\\elsewhere", "D:\\elsewhere", "environment", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " / " + c.source);
    clear();
    write("/reg:64", c.view64);
    write("/reg:32", c.view32);
    const auto r = test::RunQ3Save(dir, "config --json", "Q3EDIT_GAME_DIR=" + c.env);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["install_folder"], c.folder);
    EXPECT_EQ(j["source"], c.source);
    EXPECT_EQ(r.err, c.err);
  }
  clear();
}
#endif

}  // namespace
}  // namespace q3
