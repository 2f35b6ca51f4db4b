/*
 * Tests finding the game's install folder on systems other than Windows. A temporary Wine prefix
 * holds a system.reg and dosdevices links for drives C and Z. LookupWinePrefix reads the game's
 * registry path and maps it through those links to a folder on disk. Other tests check that
 * ReadWineRegistryValue matches and unescapes strings, and that LookupInstallFolder tries the
 * environment variable before WINEPREFIX.
 */
#include "platform/install_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32  // Wine prefixes and their drive links exist on the other systems only

// Prepended to every system.reg the tests write.
constexpr std::string_view kRegHead = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n";

// A Wine prefix in a temporary folder: system.reg, drive_c and the dosdevices links.
struct WinePrefix {
  test::TempDir dir;
  // c: links to drive_c and z: to the root. The game folder is created in lowercase, so lookups
  // must find the case that is on disk.
  WinePrefix(std::string_view reg) {
    test::WriteText((dir.Path() / "system.reg").string(), std::string(kRegHead) + std::string(reg));
    fs::create_directories(dir.Path() / "dosdevices");
    fs::create_directories(dir.Path() / "drive_c" / "Games" / "quorvane iii");
    fs::create_symlink("../drive_c", dir.Path() / "dosdevices" / "c:");
    fs::create_symlink("/", dir.Path() / "dosdevices" / "z:");
  }
  std::string Game() const { return (dir.Path() / "drive_c" / "Games" / "quorvane iii").string(); }
};

TEST(WinePrefix, FindsTheLocationThroughTheDriveLinks) {
  WinePrefix p(
      "[Software\\\\Classes\\\\Other] 1700000000\n\"Program Location\"=\"D:\\\\Wrong\"\n\n"
      "[Software\\\\Halvorn\\\\Quorvane III] 1700000000\n#time=1d9a\n"
      "\"Version\"=dword:00000001\n"
      "\"Program Location\"=\"C:\\\\GAMES\\\\Quorvane III\\\\\"\n\n");
  // The earlier unrelated key has its own Program Location, which must be ignored. The trailing
  // backslash and uppercase path must still resolve to the lowercase folder.
  const InstallLookup r = LookupWinePrefix(p.dir.Path());
  EXPECT_EQ(r.source, InstallSource::WinePrefix);
  EXPECT_FALSE(r.keyWithoutValue);
  EXPECT_EQ(r.folder, p.Game());  // case of the folders as they are on disk
}

TEST(WinePrefix, ReadsTheKeysOfA64BitPrefixAndOtherDrives) {
  WinePrefix p(
      "[Software\\\\Wow6432Node\\\\Halvorn\\\\Quorvane III] 1700000000\n"
      "\"Program Location\"=str(2):\"Z:\\\\tmp\"\n");
  // The key under Wow6432Node is found, the str(2) typed value is read, and Z: maps through its
  // link to "/", giving "/tmp".
  const InstallLookup r = LookupWinePrefix(p.dir.Path());
  EXPECT_EQ(r.source, InstallSource::WinePrefix);
  EXPECT_EQ(r.folder, "/tmp");
}

TEST(WinePrefix, TellsAMissingKeyFromAMissingValue) {
  struct Case {
    std::string reg;
    bool keyWithoutValue;
  } cases[] = {
      {"[Software\\\\Halvorn\\\\Other] 1\n\"Program Location\"=\"C:\\\\Games\"\n", false},
      {"[Software\\\\Halvorn\\\\Quorvane III] 1\n\"Other\"=\"C:\\\\Games\"\n", true},
      {"[software\\\\halvorn\\\\quorvane iii] 1\n\"Program Location\"=dword:00000003\n", true},
      {"[Software\\\\Halvorn\\\\Quorvane III] 1\n\"Program Location\"=\"Q:\\\\NoSuchDrive\"\n", true},
  };
  // keyWithoutValue is false only when the key itself is missing. The key is set, but no usable
  // folder results, when the value is absent, is a dword, or names a drive with no link.
  for (const auto& c : cases) {
    WinePrefix p(c.reg);
    const InstallLookup r = LookupWinePrefix(p.dir.Path());
    EXPECT_EQ(r.source, InstallSource::None) << c.reg;
    EXPECT_TRUE(r.folder.empty());
    EXPECT_EQ(r.keyWithoutValue, c.keyWithoutValue) << c.reg;
  }
  EXPECT_EQ(LookupWinePrefix("/nonexistent/prefix").source, InstallSource::None);
}

TEST(WinePrefix, UnescapesRegistryStrings) {
  const std::string reg = "[A\\\\B] 1\n\"Program Location\"=\"C:\\\\a \\\"q\\\" \\x00e9\"\n";
  // Value names match regardless of case, escaped quotes and backslashes are unescaped, and a \x
  // escape becomes its UTF-8 bytes.
  EXPECT_EQ(ReadWineRegistryValue(reg, "A\\B", "program location"), "C:\\a \"q\" \xC3\xA9");
  // A key that is only a prefix of the section name is no match.
  EXPECT_EQ(ReadWineRegistryValue(reg, "A", "Program Location"), std::nullopt);
  // An unterminated string yields an empty value rather than no value.
  EXPECT_EQ(ReadWineRegistryValue("[A\\\\B] 1\n\"Program Location\"=\"unterminated\n", "A\\B", "Program Location"), "");
}

// The order of this system's lookup: the environment variable first, then the Wine prefix.
TEST(InstallLookup, PrefersTheEnvironmentThenTheWinePrefix) {
  WinePrefix p("[Software\\\\Halvorn\\\\Quorvane III] 1\n\"Program Location\"=\"C:\\\\Games\\\\Quorvane III\"\n");
  const char* oldEnv = std::getenv("Q3EDIT_GAME_DIR");
  const char* oldPrefix = std::getenv("WINEPREFIX");
  // The previous values are copied now and restored at the end, so later tests see the environment
  // as it was.
  const std::string savedEnv = oldEnv ? oldEnv : "", savedPrefix = oldPrefix ? oldPrefix : "";

  setenv("Q3EDIT_GAME_DIR", "/opt/q3", 1);
  setenv("WINEPREFIX", p.dir.Path().c_str(), 1);
  InstallLookup r = LookupInstallFolder();
  EXPECT_EQ(r.source, InstallSource::Environment);
  EXPECT_EQ(r.folder, "/opt/q3");

  unsetenv("Q3EDIT_GAME_DIR");
  r = LookupInstallFolder();
  EXPECT_EQ(r.source, InstallSource::WinePrefix);
  EXPECT_EQ(r.folder, p.Game());

  oldEnv ? setenv("Q3EDIT_GAME_DIR", savedEnv.c_str(), 1) : unsetenv("Q3EDIT_GAME_DIR");
  oldPrefix ? setenv("WINEPREFIX", savedPrefix.c_str(), 1) : unsetenv("WINEPREFIX");
}
#endif

}  // namespace
}  // namespace q3
