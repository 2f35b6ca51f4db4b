// Saving from the command line on real files: where the bytes go, what is refused, and what
// the messages say.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/file_ops.h"
#include "platform/native.h"
#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace q3 {
namespace {

namespace fs = std::filesystem;

std::string Demo() {
  const auto bytes = test::DemoSave();
  return {bytes.begin(), bytes.end()};
}

#ifndef _WIN32
// Runs q3save as the unprivileged user "nobody" (root may write anything, so the permission
// cases need another user). Empty when that cannot be arranged.
std::optional<test::CliRun> AsNobody(const test::TempDir& dir, const std::string& args) {
  if (geteuid() != 0) return test::RunQ3Save(dir, args);  // already unprivileged
  if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0) return std::nullopt;
  // env runs setpriv, which runs q3save (the runner puts q3save and its arguments last).
  return test::RunQ3Save(dir, args, "setpriv --reuid=65534 --regid=65534 --clear-groups");
}
#endif

TEST(SavingCli, OutputNamingTheSavegameItselfIsInPlace) {
  test::TempDir dir;
  const auto game = dir.File("G.GAM");
  test::WriteFile(game, test::DemoSave());
#ifdef _WIN32
  // The same file by another name: in other letter case, with a folder step in the path.
  const std::vector<std::string> names = {"G.GAM", "g.gam", "./G.GAM", ".\\G.GAM"};
#else
  fs::create_symlink("G.GAM", dir.Path() / "link.GAM");
  // The same file by another name: through a link, and with a folder step in the path.
  const std::vector<std::string> names = {"G.GAM", "link.GAM", "./G.GAM"};
#endif
  for (const std::string& out : names) {
    fs::remove(PathFromUtf8(game + ".bak"));
    const auto before = test::ReadAll(game);
    const auto r = test::RunQ3Save(dir, "set G.GAM --turn-length 7 -o " + out);
    ASSERT_EQ(r.code, 0) << out << ": " << r.err;
    EXPECT_EQ(test::ReadAll(game + ".bak"), before) << out;
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.GAM"));
#endif
  }
  // Another savegame is not this one: it is replaced, and this one stays as it was.
  test::WriteFile(dir.File("other.GAM"), test::DemoSave());
  fs::remove(PathFromUtf8(game + ".bak"));
  const auto before = test::ReadAll(game);
  const auto r = test::RunQ3Save(dir, "set G.GAM --turn-length 5 -o other.GAM");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(test::ReadAll(game), before);
  EXPECT_FALSE(fs::exists(PathFromUtf8(game + ".bak")));
  EXPECT_FALSE(fs::exists(PathFromUtf8(dir.File("other.GAM.bak"))));
  const auto j = nlohmann::json::parse(test::RunQ3Save(dir, "info other.GAM --json").out);
  EXPECT_EQ(j["settings"]["turn_length"], 5);
}

#ifndef _WIN32
TEST(SavingCli, SavingThroughALinkChangesTheRealSavegame) {
  test::TempDir dir;
  fs::create_directory(dir.Path() / "saves");
  test::WriteFile(dir.File("saves/G.GAM"), test::DemoSave());
  fs::create_symlink("saves/G.GAM", dir.Path() / "link.GAM");
  const auto r = test::RunQ3Save(dir, "set link.GAM --turn-length 9 --in-place");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "q3save: link.GAM: File saved successfully\n");
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.GAM"));
  EXPECT_EQ(test::ReadAll(dir.File("saves/G.GAM.bak")), Demo());
  const auto j = nlohmann::json::parse(test::RunQ3Save(dir, "info saves/G.GAM --json").out);
  EXPECT_EQ(j["settings"]["turn_length"], 9);
}
#endif

TEST(SavingCli, TargetsThatAreNoRegularFileAreRefusedAndLeftAlone) {
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  std::vector<std::string> targets = {"folder"};
  fs::create_directory(dir.Path() / "folder");
#ifndef _WIN32
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
  targets.push_back("pipe");
#endif
  for (const std::string& out : targets) {
    const auto r = test::RunQ3Save(dir, "set G.GAM --turn-length 9 -o " + out);
    EXPECT_EQ(r.code, 1) << out;
    EXPECT_NE(r.err.find("q3save: " + out + ": Unable to write file ("), std::string::npos) << r.err;
  }
#ifndef _WIN32
  EXPECT_TRUE(fs::is_fifo(dir.File("pipe")));
#endif
  EXPECT_TRUE(fs::is_empty(dir.Path() / "folder"));
}

#ifndef _WIN32
TEST(SavingCli, ReadOnlySavegameIsRefusedAndKeepsItsBytesAndMode) {
  test::TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  const auto game = dir.File("G.GAM");
  test::WriteFile(game, test::DemoSave());
  ASSERT_EQ(chmod(game.c_str(), 0444), 0);
  const auto r = AsNobody(dir, "set " + game + " --turn-length 9 --in-place");
  if (!r) GTEST_SKIP() << "cannot run q3save as user nobody (setpriv is missing or refused)";
  EXPECT_EQ(r->code, 1);
  EXPECT_EQ(r->err, "q3save: " + game + ": Unable to write file (Permission denied)\n");
  EXPECT_EQ(test::ReadAll(game), Demo());
  struct stat st {};
  ASSERT_EQ(stat(game.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_FALSE(fs::exists(game + ".bak"));
}

TEST(SavingCli, FolderThatTakesNoNewFilesIsWrittenInPlaceAndSaysTheBackupIsMissing) {
  test::TempDir dir;
  const auto game = dir.File("G.GAM");
  test::WriteFile(game, test::DemoSave());
  ASSERT_EQ(chmod(game.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);  // nobody may change the file, not the folder
  const auto r = AsNobody(dir, "set " + game + " --turn-length 9 --in-place");
  chmod(dir.Path().c_str(), 0755);
  if (!r) GTEST_SKIP() << "cannot run q3save as user nobody (setpriv is missing or refused)";
  ASSERT_EQ(r->code, 0) << r->err;
  EXPECT_NE(r->err.find("q3save: " + game + ": Unable to keep a backup copy of the file (.bak) (Permission denied)\n"),
            std::string::npos)
      << r->err;
  EXPECT_NE(r->err.find("File saved successfully"), std::string::npos);
  EXPECT_FALSE(fs::exists(game + ".bak"));
  const auto j = nlohmann::json::parse(test::RunQ3Save(dir, "info " + game + " --json").out);
  EXPECT_EQ(j["settings"]["turn_length"], 9);
}
#endif

TEST(SavingCli, InPlaceEditWaitsForTheOneBeforeItAndEditsItsResult) {
  test::TempDir dir;
  const auto game = dir.File("G.GAM");
  test::WriteFile(game, test::DemoSave());
  test::RunQ3Save(dir, "set G.GAM --turn-length 3 -o first.GAM");  // what the first edit makes
  auto held = FileLock::Acquire(game);                             // the first edit is running
  ASSERT_TRUE(held);
  std::atomic<bool> done = false;
  test::CliRun second;
  std::thread waiting([&] {
    second = test::RunQ3Save(dir, "set G.GAM --combat-timer 4 --in-place");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  EXPECT_EQ(test::ReadAll(game), Demo());
  // The first edit replaces the savegame, as every save does, and lets go.
  const auto first = test::ReadAll(dir.File("first.GAM"));
  EXPECT_TRUE(WriteFileSafely(game, {reinterpret_cast<const std::uint8_t*>(first.data()), first.size()}, false));
  held.reset();
  waiting.join();
  ASSERT_EQ(second.code, 0) << second.err;
  const auto j = nlohmann::json::parse(test::RunQ3Save(dir, "info G.GAM --json").out);
  EXPECT_EQ(j["settings"]["turn_length"], 3);
  EXPECT_EQ(j["settings"]["combat_timer"], 240);
}

TEST(SavingCli, ExportsWriteToStandardOutput) {
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  const auto designs = nlohmann::json::parse(test::RunQ3Save(dir, "designs G.GAM --player 1 --json").out);
  ASSERT_FALSE(designs.empty());
  auto toFile = test::RunQ3Save(dir, "export-design G.GAM --player 1 --design 0 -o d.SHP");
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  auto toOut = test::RunQ3Save(dir, "export-design G.GAM --player 1 --design 0 -o -");
  ASSERT_EQ(toOut.code, 0) << toOut.err;
  EXPECT_EQ(toOut.out, test::ReadAll(dir.File("d.SHP")));
  EXPECT_FALSE(fs::exists(dir.File("-")));

  toFile = test::RunQ3Save(dir, "export-coordinates G.GAM -o c.log");
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  toOut = test::RunQ3Save(dir, "export-coordinates G.GAM -o -");
  ASSERT_EQ(toOut.code, 0) << toOut.err;
  EXPECT_FALSE(toOut.out.empty());
  // The file keeps the game's CR LF line ends; standard output has the terminal's.
  std::string file = test::ReadAll(dir.File("c.log"));
  std::erase(file, '\r');
  EXPECT_EQ(toOut.out, file);
}

// No export lands on the savegame it was made from, by whatever path the output reaches it.
TEST(SavingCli, ExportsNeverReplaceTheSavegame) {
  test::TempDir dir;
  fs::create_directory(dir.Path() / "saves");
  const auto game = dir.File("saves/G.GAM");
  test::WriteFile(game, test::DemoSave());
  std::vector<std::string> outputs = {"saves/G.GAM", "saves/./G.GAM", "saves/../saves/G.GAM"};
#ifndef _WIN32
  fs::create_symlink("saves/G.GAM", dir.Path() / "link.GAM");
  outputs.push_back("link.GAM");
#endif
  for (const std::string command : {"map saves/G.GAM -o ", "export-coordinates saves/G.GAM -o ",
                                    "export-design saves/G.GAM --player 1 --design 0 -o "})
    for (const auto& out : outputs) {
      const auto r = test::RunQ3Save(dir, command + out);
      EXPECT_EQ(r.code, 2) << command << out;
      EXPECT_EQ(r.err, "q3save: " + out + ": That file is the savegame itself: choose another file\n")
          << command << out;
      EXPECT_EQ(test::ReadAll(game), Demo()) << command << out;
      EXPECT_FALSE(fs::exists(PathFromUtf8(game + ".bak")));
    }
  // Beside it is fine.
  EXPECT_EQ(test::RunQ3Save(dir, "map saves/G.GAM -o saves/G.svg").code, 0);
}

// Every name a user can type goes into the savegame in its 8-bit characters and comes back out
// as typed; a character the savegame cannot hold is refused.
TEST(SavingCli, NamesAreStoredInTheGamesCharacterSet) {
  struct Case {
    std::string edit;     // the editing command, before --name
    std::string listing;  // the listing that shows the name, before --json
    int index;
  };
  const Case cases[] = {
      {"edit-player G.GAM 1", "players G.GAM", 1},
      {"edit-design G.GAM --player 1 --design 0", "designs G.GAM --player 1", 0},
      {"edit-system G.GAM 0", "systems G.GAM", 0},
      {"edit-planet G.GAM --system 3 --planet 0", "planets G.GAM --system 3", 0},
  };
  // "Jörg" is 4 characters: the count, then 16-bit characters with a zero high byte.
  const std::string stored("\0\0\0\x04\0J\0\xF6\0r\0g", 12);
  for (const auto& c : cases) {
    test::TempDir dir;
    test::WriteFile(dir.File("G.GAM"), test::DemoSave());
    auto r = test::RunQ3Save(dir, c.edit + " --name 'Jörg' -o out.GAM");
    ASSERT_EQ(r.code, 0) << c.edit << ": " << r.err;
    EXPECT_NE(test::ReadAll(dir.File("out.GAM")).find(stored), std::string::npos) << c.edit;
    std::string listing = c.listing;
    listing.replace(listing.find("G.GAM"), 5, "out.GAM");
    const auto j = nlohmann::json::parse(test::RunQ3Save(dir, listing + " --json").out);
    EXPECT_EQ(j[std::size_t(c.index)]["name"], "Jörg") << c.edit;

    r = test::RunQ3Save(dir, c.edit + " --name 'Łukasz' -o refused.GAM");
    EXPECT_EQ(r.code, 2) << c.edit;
    EXPECT_NE(r.err.find("\"Ł\" (U+0141) cannot be stored"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.File("refused.GAM"))) << c.edit;
  }
}

}  // namespace
}  // namespace q3
