#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/native.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace q3 {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

void Put(const std::string& path, const std::string& text) {
  std::ofstream(PathFromUtf8(path), std::ios::binary) << text;
}

// The names in a folder, so a test sees that no temporary file stayed behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileSafely, ReplacesAndKeepsTheOldContentsAsBackup) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  ASSERT_TRUE(WriteFileSafely(path, Bytes("one"), /*keepBackup=*/true));  // nothing to back up yet
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"G.GAM"}));
  const auto r = WriteFileSafely(path, Bytes("two"), true);
  ASSERT_TRUE(r) << r.reason;
  EXPECT_TRUE(r.backupProblem.empty());
  EXPECT_EQ(test::ReadAll(path), "two");
  EXPECT_EQ(test::ReadAll(path + ".bak"), "one");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"G.GAM", "G.GAM.bak"}));
}

TEST(WriteFileSafely, BackupThatCannotBeMadeDoesNotStopTheWrite) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "old");
  fs::create_directory(PathFromUtf8(path + ".bak"));
  const auto r = WriteFileSafely(path, Bytes("new"), true);
  ASSERT_TRUE(r) << r.reason;
  EXPECT_FALSE(r.backupProblem.empty());
  EXPECT_EQ(test::ReadAll(path), "new");
  EXPECT_TRUE(fs::is_directory(PathFromUtf8(path + ".bak")));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"G.GAM", "G.GAM.bak"}));
}

// The lock of an edit keeps the next edit waiting through the edit's own saves, which replace
// the file or write it where it is (Windows replaces no open file, nor lets another handle
// write a locked one); the next edit then holds what the last save wrote.
TEST(FileLock, KeepsTheNextEditWaitingThroughItsOwnSaves) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "one");
  auto lock = FileLock::Acquire(path);
  ASSERT_TRUE(lock);
  std::atomic<bool> done = false;
  std::string seen;
  // Expectations only from here on: the waiting thread is joined at the end.
  std::thread next([&] {
    auto second = FileLock::Acquire(path);
    if (second) seen = test::ReadAll(path);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);

  auto r = WriteFileSafely(path, Bytes("two"), true);
  EXPECT_TRUE(r) << r.reason;
  EXPECT_TRUE(r.backupProblem.empty()) << r.backupProblem;
  EXPECT_EQ(test::ReadAll(path), "two");
  EXPECT_EQ(test::ReadAll(path + ".bak"), "one");
#ifdef _WIN32
  // The new file is held as the old one was: no other writer gets at it.
  EXPECT_FALSE(std::ofstream(PathFromUtf8(path), std::ios::binary | std::ios::app).is_open());
#endif
  // A hard-linked file is written where it is, so that both names see the new contents.
  fs::create_hard_link(PathFromUtf8(path), PathFromUtf8(dir.File("other.GAM")));
  r = WriteFileSafely(path, Bytes("three"), false);
  EXPECT_TRUE(r) << r.reason;
  EXPECT_EQ(test::ReadAll(dir.File("other.GAM")), "three");
  fs::remove(PathFromUtf8(dir.File("other.GAM")));  // the next save replaces the file again
  r = WriteFileSafely(path, Bytes("four"), false);
  EXPECT_TRUE(r) << r.reason;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  lock.reset();
  next.join();
  EXPECT_EQ(seen, "four");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"G.GAM", "G.GAM.bak"}));
}

TEST(FileStamp, ChangesWhenTheFileIsReplaced) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  EXPECT_FALSE(StampOf(path));
  Put(path, "one");
  const auto before = StampOf(path);
  ASSERT_TRUE(before);
  EXPECT_EQ(StampOf(path), before);
  ASSERT_TRUE(WriteFileSafely(path, Bytes("two"), false));  // same size, new file
  EXPECT_NE(StampOf(path), before);
}

// The cases below use the POSIX file system's own calls (links, modes, owners, FIFOs, users,
// resource limits, fork).
#ifndef _WIN32

TEST(WriteFileSafely, ChangesTheFileALinkNamesNotTheLink) {
  test::TempDir dir;
  fs::create_directory(dir.Path() / "real");
  const auto real = dir.File("real/G.GAM");
  Put(real, "old");
  // A relative link to a link: both are followed, relative to where each lies.
  fs::create_symlink("real/G.GAM", dir.Path() / "step");
  fs::create_symlink("step", dir.Path() / "link.GAM");
  ASSERT_TRUE(WriteFileSafely(dir.File("link.GAM"), Bytes("new"), true));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.GAM"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "step"));
  EXPECT_EQ(test::ReadAll(real), "new");
  EXPECT_EQ(test::ReadAll(real + ".bak"), "old");  // the backup lies beside the real file
  EXPECT_EQ(Names(dir.Path() / "real"), (std::vector<std::string>{"G.GAM", "G.GAM.bak"}));
  // A dangling link makes the file it names.
  fs::create_symlink("real/New.GAM", dir.Path() / "dangling.GAM");
  ASSERT_TRUE(WriteFileSafely(dir.File("dangling.GAM"), Bytes("made"), false));
  EXPECT_EQ(test::ReadAll(dir.File("real/New.GAM")), "made");
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling.GAM"));
}

TEST(WriteFileSafely, RefusesWhatIsNotARegularFileAndLeavesItAlone) {
  test::TempDir dir;
  const auto fifo = dir.File("pipe.GAM");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(dir.Path() / "folder.GAM");
  fs::create_symlink("pipe.GAM", dir.Path() / "to-pipe.GAM");
  for (const std::string name : {"pipe.GAM", "folder.GAM", "to-pipe.GAM"}) {
    const auto r = WriteFileSafely(dir.File(name), Bytes("x"), true);
    EXPECT_FALSE(r) << name;
    EXPECT_FALSE(r.reason.empty()) << name;
  }
  EXPECT_EQ(WriteFileSafely(dir.File("folder.GAM"), Bytes("x"), false).reason, "Is a directory");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(dir.Path() / "folder.GAM"));
  EXPECT_TRUE(fs::is_empty(dir.Path() / "folder.GAM"));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"folder.GAM", "pipe.GAM", "to-pipe.GAM"}));
}

TEST(WriteFileSafely, WritesAHardLinkedFileWhereItIs) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "old contents");
  fs::create_hard_link(path, dir.File("other-name.GAM"));
  ASSERT_TRUE(WriteFileSafely(path, Bytes("new"), true));
  EXPECT_EQ(test::ReadAll(dir.File("other-name.GAM")), "new");
  EXPECT_EQ(fs::hard_link_count(path), 2u);
  EXPECT_EQ(test::ReadAll(path + ".bak"), "old contents");
}

TEST(WriteFileSafely, KeepsModeOwnerAndGroup) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_TRUE(WriteFileSafely(path, Bytes("new"), true));
  for (const auto& name : {path, path + ".bak"}) {
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    if (!root) continue;
    EXPECT_EQ(st.st_uid, 65534u) << name;
    EXPECT_EQ(st.st_gid, 65534u) << name;
  }
}

TEST(WriteFileSafely, BackupReplacesALinkAtItsNameInsteadOfWritingThroughIt) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "old");
  Put(dir.File("victim"), "precious");
  fs::create_symlink("victim", path + ".bak");
  ASSERT_TRUE(WriteFileSafely(path, Bytes("new"), true));
  EXPECT_EQ(test::ReadAll(dir.File("victim")), "precious");
  EXPECT_FALSE(fs::is_symlink(path + ".bak"));
  EXPECT_EQ(test::ReadAll(path + ".bak"), "old");
}

TEST(WriteFileSafely, AFailedWriteKeepsTheFileAndTheOldBackupAndLeavesNoPartialFile) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  const std::string old(4000, 'o');
  Put(path, old);
  Put(path + ".bak", "older");
  // A file size limit stands in for a full disk: every write past 1000 bytes fails.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto r = WriteFileSafely(path, std::vector<std::uint8_t>(4000, 'n'), true);
    _exit(!r && !r.reason.empty() && !r.backupProblem.empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::ReadAll(path), old);
  EXPECT_EQ(test::ReadAll(path + ".bak"), "older");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"G.GAM", "G.GAM.bak"}));
}

TEST(WriteFileSafely, RemovesWhatAKilledWriteLeftButNotWhatARunningOneHolds) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "old");
  Put(dir.File(".G.GAM.q3tmp-abc123"), "left by a killed save");
  Put(dir.File(".G.GAM.bak.q3tmp-XYZ789"), "left by a killed backup");
  Put(dir.File(".G.GAM.q3tmp-running"), "not ours: the name is too long");
  Put(dir.File(".G.GAM.q3tmp-held00"), "a save still running");
  const int held = open(dir.File(".G.GAM.q3tmp-held00").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(WriteFileSafely(path, Bytes("new"), false));
  close(held);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{".G.GAM.q3tmp-held00", ".G.GAM.q3tmp-running", "G.GAM"}));
}

TEST(FileLock, ASecondLockWaitsAndFollowsAReplacedFile) {
  test::TempDir dir;
  const auto path = dir.File("G.GAM");
  Put(path, "first");
  EXPECT_FALSE(FileLock::Acquire(dir.File("missing.GAM")));
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Once the parent holds the lock, wait for it; then the file that replaced the locked
    // one must be the one held.
    char c;
    if (read(locked[0], &c, 1) != 1) _exit(2);
    auto second = FileLock::Acquire(path);
    _exit(second && test::ReadAll(path) == "second" ? 0 : 1);
  }
  // Locked after the fork, so the child does not share our descriptor.
  auto lock = FileLock::Acquire(path);
  ASSERT_TRUE(lock);
  ASSERT_EQ(write(locked[1], "x", 1), 1);
  usleep(100 * 1000);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);  // still waiting
  ASSERT_TRUE(WriteFileSafely(path, Bytes("second"), false));
  lock.reset();
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(locked[0]);
  close(locked[1]);
}

#endif  // _WIN32

}  // namespace
}  // namespace q3
