#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/native.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <mutex>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace q3 {

namespace fs = std::filesystem;

#ifdef _WIN32
// The handle of a lock of this process, for the save that replaces the locked file.
struct FileLockAccess {
  static std::intptr_t& Handle(FileLock& lock) { return lock.handle_; }
};
#endif

namespace {

// Temporary files are named "." + the name they stand in for + this + 6 letters, so the next
// write of the same file knows its own leftovers.
constexpr char kTempMarker[] = ".q3tmp-";
constexpr std::size_t kTempRandomLength = 6;
constexpr char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The few file calls that differ between systems, on plain descriptors.
#ifdef _WIN32
int OpenFd(const fs::path& p, int flags, int mode) { return _wopen(p.c_str(), flags | _O_BINARY, mode); }
int CloseFd(int fd) { return _close(fd); }
bool SyncFd(int fd) { return _commit(fd) == 0; }
bool TruncateFd(int fd, std::uint64_t size) { return _chsize_s(fd, std::int64_t(size)) == 0; }
bool SeekStart(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }
long WriteFd(int fd, const std::uint8_t* p, std::size_t n) {
  return _write(fd, p, unsigned(std::min<std::size_t>(n, 1u << 30)));
}
long ReadFd(int fd, std::uint8_t* p, std::size_t n) {
  return _read(fd, p, unsigned(std::min<std::size_t>(n, 1u << 30)));
}
// Windows keeps an open file from being removed, which is all the leftover cleanup needs.
bool TryLockFd(int) { return true; }
bool Writable(const fs::path& p) { return _waccess(p.c_str(), 2) == 0; }
std::string SystemText(DWORD error) { return std::system_category().message(int(error)); }

// How a lock holds its file: for reading and writing, other readers welcome, no other writer.
// Renaming stays allowed: that is how a save hands the lock over to the new file.
HANDLE OpenLocked(const fs::path& p) {
  return CreateFileW(p.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Which file a handle or a name stands for.
struct FileId {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}
// Opened asking for no access, which any lock lets through.
HANDLE OpenToExamine(const fs::path& p) {
  return CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
std::optional<FileId> IdOfFile(const fs::path& p) {
  const HANDLE h = OpenToExamine(p);
  const auto id = IdOfHandle(h);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return id;
}

// The locks this process holds, with the file each holds. The file is noted when it is taken:
// asked later, Wine no longer names the volume of a file renamed while open.
struct HeldLock {
  FileLock* lock;
  std::optional<FileId> id;
};
std::mutex locksMutex;
std::vector<HeldLock> locks;

// The lock this process holds on the file at p, if any; locksMutex is held by the caller.
HeldLock* HeldLockOn(const fs::path& p) {
  if (locks.empty()) return nullptr;
  const auto id = IdOfFile(p);
  if (!id) return nullptr;
  for (HeldLock& held : locks)
    if (held.id == id) return &held;
  return nullptr;
}

// Puts from in place of to, which a lock of this process holds, and moves the lock to the new
// file, which is held from before it takes the name. Windows replaces no open file: there the
// old one is let go for the moment of the replacement (Wine, and file systems with POSIX
// rename, replace it while it is held). A failed replacement leaves the old file as it was
// and takes its lock again.
bool HandOver(HeldLock& lock, const fs::path& from, const fs::path& to, std::string& reason) {
  const HANDLE fresh = OpenLocked(from);
  if (fresh == INVALID_HANDLE_VALUE) {
    reason = SystemText(GetLastError());
    return false;
  }
  const auto freshId = IdOfHandle(fresh);
  std::intptr_t& handle = FileLockAccess::Handle(*lock.lock);
  const auto replace = [&] {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  bool replaced = replace();
  DWORD error = replaced ? 0 : GetLastError();
  const bool refusedWhileOpen = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
  if (replaced || refusedWhileOpen) CloseHandle(reinterpret_cast<HANDLE>(handle));
  if (refusedWhileOpen) {
    replaced = replace();
    error = replaced ? 0 : GetLastError();
  }
  if (replaced) {
    handle = reinterpret_cast<std::intptr_t>(fresh);
    lock.id = freshId;
    return true;
  }
  reason = SystemText(error);
  CloseHandle(fresh);
  if (refusedWhileOpen) {
    const HANDLE old = OpenLocked(to);
    handle = reinterpret_cast<std::intptr_t>(old);
    lock.id = IdOfHandle(old);
  }
  return false;
}

bool RenameOver(const fs::path& from, const fs::path& to, std::string& reason) {
  {
    // Where the system replaces the locked file after all, the lock would stay on the old
    // one: it is handed over either way.
    std::lock_guard guard(locksMutex);
    if (HeldLock* held = HeldLockOn(to)) return HandOver(*held, from, to, reason);
  }
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  reason = SystemText(GetLastError());
  return false;
}

// A descriptor for rewriting the file in place. No other handle may write a file this process
// holds locked: it is written through a copy of the lock's own handle.
int OpenToRewrite(const fs::path& p) {
  {
    std::lock_guard guard(locksMutex);
    if (HeldLock* held = HeldLockOn(p)) {
      const HANDLE self = GetCurrentProcess();
      HANDLE copy = INVALID_HANDLE_VALUE;
      if (!DuplicateHandle(self, reinterpret_cast<HANDLE>(FileLockAccess::Handle(*held->lock)), self, &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        errno = EACCES;
        return -1;
      }
      const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(copy), 0);
      if (fd < 0) CloseHandle(copy);
      return fd;
    }
  }
  return OpenFd(p, _O_WRONLY, 0);
}
constexpr int kNewFileFlags = _O_WRONLY | _O_CREAT | _O_EXCL;
constexpr int kReadOnly = _O_RDONLY;
constexpr int kPrivateMode = _S_IREAD | _S_IWRITE;
#else
int OpenFd(const fs::path& p, int flags, int mode) { return ::open(p.c_str(), flags | O_CLOEXEC, mode); }
int CloseFd(int fd) { return ::close(fd); }
bool SyncFd(int fd) { return ::fsync(fd) == 0; }
bool TruncateFd(int fd, std::uint64_t size) { return ::ftruncate(fd, off_t(size)) == 0; }
bool SeekStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
long WriteFd(int fd, const std::uint8_t* p, std::size_t n) { return long(::write(fd, p, n)); }
long ReadFd(int fd, std::uint8_t* p, std::size_t n) { return long(::read(fd, p, n)); }
// A temporary file is locked by the write that owns it; a leftover whose lock can be taken
// belongs to no running write.
bool TryLockFd(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }
bool RenameOver(const fs::path& from, const fs::path& to, std::string& reason) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = ErrorText(errno);
  return false;
}
int OpenToRewrite(const fs::path& p) { return OpenFd(p, O_WRONLY, 0); }
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL;
constexpr int kReadOnly = O_RDONLY;
constexpr int kPrivateMode = 0600;
#endif

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // False when closing reported an error (data may not have reached the disk).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || CloseFd(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = WriteFd(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

bool ReadAllFrom(const fs::path& path, std::vector<std::uint8_t>& out) {
  Fd fd(OpenFd(path, kReadOnly, 0));
  if (!fd.Valid()) return false;
  out.clear();
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const long n = ReadFd(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.insert(out.end(), buffer, buffer + n);
  }
}

// What is known about the target before it is replaced.
struct Existing {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  std::uintmax_t links = 1;
#ifndef _WIN32
  struct stat st {};
#endif
};

// False (with the reason) when the target cannot be examined.
bool Examine(const fs::path& path, Existing& e, std::string& reason) {
#ifdef _WIN32
  std::error_code ec;
  const auto s = fs::status(path, ec);
  if (ec && s.type() != fs::file_type::not_found) {
    reason = ec.message();
    return false;
  }
  e.exists = fs::exists(s);
  e.regular = fs::is_regular_file(s);
  e.directory = fs::is_directory(s);
  // The C library's stat counts one name for every file: the system is asked.
  if (e.regular) {
    const HANDLE h = OpenToExamine(path);
    BY_HANDLE_FILE_INFORMATION info;
    if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info)) e.links = info.nNumberOfLinks;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
#else
  if (::stat(path.c_str(), &e.st) != 0) {
    if (errno == ENOENT) return true;
    reason = ErrorText(errno);
    return false;
  }
  e.exists = true;
  e.regular = S_ISREG(e.st.st_mode);
  e.directory = S_ISDIR(e.st.st_mode);
  e.links = e.st.st_nlink;
#endif
  return true;
}

bool IsTempName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTempRandomLength || name.compare(0, prefix.size(), prefix) != 0) return false;
  return name.find_first_not_of(kTempLetters, prefix.size()) == std::string::npos;
}

std::string TempPrefix(const fs::path& stand_in_for) {
  return "." + Utf8FromPath(stand_in_for.filename()) + kTempMarker;
}

// Removes the temporary files of killed writes of these names; a running write holds the lock
// on its own, so it keeps it.
void RemoveLeftovers(const fs::path& folder, const std::vector<fs::path>& names) {
  std::vector<std::string> prefixes;
  for (const auto& n : names) prefixes.push_back(TempPrefix(n));
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    bool ours = false;
    for (const auto& p : prefixes) ours = ours || IsTempName(name, p);
    std::error_code typeEc;
    if (!ours || !it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
    Fd fd(OpenFd(it->path(), kReadOnly, 0));
    if (fd.Valid() && TryLockFd(fd.Get())) {
      std::error_code removeEc;
      fs::remove(it->path(), removeEc);
    }
  }
}

// A new temporary file beside stand_in_for, created exclusively and locked; false with errno set.
bool CreateTemp(const fs::path& stand_in_for, int mode, Fd& fd, fs::path& temp) {
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kTempLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempPrefix(stand_in_for);
    for (std::size_t i = 0; i < kTempRandomLength; ++i) name += kTempLetters[letter(random)];
    temp = stand_in_for.parent_path() / PathFromUtf8(name);
    const int opened = OpenFd(temp, kNewFileFlags, mode);
    if (opened < 0 && errno == EEXIST) continue;
    if (opened < 0) return false;
    fd.Reset(opened);
    TryLockFd(fd.Get());
    return true;
  }
  errno = EEXIST;
  return false;
}

// Gives the temporary file the target's mode, owner and group (owner and group only where the
// system lets us).
void CopyAttributes(int fd, const Existing& e) {
#ifdef _WIN32
  (void)fd;
  (void)e;
#else
  if (!e.exists) {
    // A new file gets the mode any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    return;
  }
  // Owner first: changing it may clear set-id bits, which the mode then puts back.
  if (::fchown(fd, e.st.st_uid, e.st.st_gid) != 0) (void)::fchown(fd, uid_t(-1), e.st.st_gid);
  (void)::fchmod(fd, e.st.st_mode & 07777);
#endif
}

void SyncFolder(const fs::path& folder) {
#ifdef _WIN32
  (void)folder;
#else
  Fd fd(OpenFd(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY, 0));
  if (fd.Valid()) (void)::fsync(fd.Get());
#endif
}

// Writes bytes to a new temporary file beside stand_in_for and renames it there. Empty on
// success, else the reason; the temporary file never outlives a failure.
std::string ReplaceThroughTemp(const fs::path& stand_in_for, std::span<const std::uint8_t> bytes, const Existing& e,
                               bool& couldNotCreate) {
  couldNotCreate = false;
  Fd fd;
  fs::path temp;
  if (!CreateTemp(stand_in_for, e.exists ? kPrivateMode : 0666, fd, temp)) {
    couldNotCreate = true;
    return ErrorText(errno);
  }
  std::string reason;
  if (!WriteAll(fd.Get(), bytes) || !SyncFd(fd.Get())) reason = ErrorText(errno);
  if (reason.empty()) CopyAttributes(fd.Get(), e);
  if (!fd.Close() && reason.empty()) reason = ErrorText(errno);
  if (reason.empty() && RenameOver(temp, stand_in_for, reason)) {
    SyncFolder(stand_in_for.parent_path());
    return {};
  }
  std::error_code ec;
  fs::remove(temp, ec);
  return reason;
}

// Writes bytes over the file itself; on failure tries to put the old contents back. Empty on
// success, else the reason.
std::string WriteInPlace(const fs::path& path, std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> old) {
  Fd fd(OpenToRewrite(path));
  if (!fd.Valid()) return ErrorText(errno);
#if !defined(_WIN32) && defined(__linux__)
  // Claim the room first, so that a full disk is found before a byte of the file changes.
  if (bytes.size() > old.size()) {
    const int err = ::posix_fallocate(fd.Get(), 0, off_t(bytes.size()));
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
      (void)TruncateFd(fd.Get(), old.size());
      return ErrorText(err);
    }
  }
#endif
  if (SeekStart(fd.Get()) && WriteAll(fd.Get(), bytes) && TruncateFd(fd.Get(), bytes.size()) && SyncFd(fd.Get()))
    return fd.Close() ? std::string() : ErrorText(errno);
  const std::string reason = ErrorText(errno);
  if (SeekStart(fd.Get()) && WriteAll(fd.Get(), old)) (void)TruncateFd(fd.Get(), old.size());
  (void)SyncFd(fd.Get());
  return reason;
}

}  // namespace

std::string ErrorText(int error) { return std::generic_category().message(error); }

std::string ResolveLinks(const std::string& path) {
  fs::path p = PathFromUtf8(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) break;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return Utf8FromPath(p);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec) && !ec;
}

FileWriteResult WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup) {
  FileWriteResult result;
  const fs::path target = PathFromUtf8(ResolveLinks(path));
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    result.reason = ErrorText(ELOOP);
    return result;
  }
  Existing e;
  if (!Examine(target, e, result.reason)) return result;
  if (e.exists && !e.regular) {
    // A device, a pipe or a folder is not a savegame to replace; it stays as it is.
    result.reason = e.directory ? ErrorText(EISDIR) : "Not a regular file";
    return result;
  }
  if (e.exists && !Writable(target)) {
    result.reason = ErrorText(errno);
    return result;
  }
  fs::path backup = target;
  backup += ".bak";
  RemoveLeftovers(target.parent_path(), {target, backup});

  // The old contents are needed for the backup and to undo a failed in-place write.
  std::vector<std::uint8_t> old;
  const bool needOld = e.exists && (keepBackup || e.links > 1);
  if (needOld && !ReadAllFrom(target, old)) {
    result.reason = ErrorText(errno);
    return result;
  }
  if (keepBackup && e.exists) {
    // The rename replaces whatever has the backup's name (a link itself, not what it names);
    // a folder of that name refuses it.
    bool couldNotCreate = false;
    result.backupProblem = ReplaceThroughTemp(backup, old, e, couldNotCreate);
  }

  // Every name of a hard-linked file must see the new contents, so it is written where it is.
  if (e.exists && e.links > 1) {
    result.reason = WriteInPlace(target, bytes, old);
  } else {
    bool couldNotCreate = false;
    result.reason = ReplaceThroughTemp(target, bytes, e, couldNotCreate);
    // A folder that takes no new files still lets a writable file in it be rewritten.
    if (couldNotCreate && e.exists) {
      if (!needOld && !ReadAllFrom(target, old)) {
        result.reason = ErrorText(errno);
        return result;
      }
      result.reason = WriteInPlace(target, bytes, old);
    }
  }
  result.written = result.reason.empty();
  return result;
}

FileLock::FileLock(std::intptr_t handle) : handle_(handle) {
#ifdef _WIN32
  std::lock_guard guard(locksMutex);
  locks.push_back({this, IdOfHandle(reinterpret_cast<HANDLE>(handle))});
#endif
}

FileLock::~FileLock() {
#ifdef _WIN32
  std::lock_guard guard(locksMutex);
  std::erase_if(locks, [this](const HeldLock& held) { return held.lock == this; });
  // A hand-over that failed twice leaves no file held.
  if (reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE) CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
  ::close(int(handle_));
#endif
}

std::unique_ptr<FileLock> FileLock::Acquire(const std::string& path) {
  const fs::path target = PathFromUtf8(ResolveLinks(path));
#ifdef _WIN32
  // Another editor holding the file for writing makes the open fail with a sharing violation:
  // wait for it. The file stays readable; our own save replaces it (see HandOver).
  for (;;) {
    HANDLE h = OpenLocked(target);
    if (h != INVALID_HANDLE_VALUE) return std::unique_ptr<FileLock>(new FileLock(reinterpret_cast<std::intptr_t>(h)));
    if (GetLastError() != ERROR_SHARING_VIOLATION) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
#else
  for (;;) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat held {
    }, now{};
    // The holder before us may have replaced the file: then the lock is on the old one.
    if (locked == 0 && ::fstat(fd, &held) == 0 && ::stat(target.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
      return std::unique_ptr<FileLock>(new FileLock(fd));
    ::close(fd);
    if (locked != 0) return nullptr;
  }
#endif
}

std::optional<FileStamp> StampOf(const std::string& path) {
  std::error_code ec;
  const fs::path target = PathFromUtf8(ResolveLinks(path));
  FileStamp stamp;
  stamp.size = fs::file_size(target, ec);
  if (ec) return std::nullopt;
  const auto time = fs::last_write_time(target, ec);
  if (ec) return std::nullopt;
  stamp.modified = std::int64_t(time.time_since_epoch().count());
#ifdef _WIN32
  const HANDLE h = OpenToExamine(target);
  BY_HANDLE_FILE_INFORMATION info;
  if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info))
    stamp.identity = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
#else
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) stamp.identity = std::uint64_t(st.st_ino);
#endif
  return stamp;
}

FileReadResult ReadWholeFile(const std::string& path) {
  FileReadResult result;
  std::error_code ec;
  const auto native = PathFromUtf8(path);
  if (std::filesystem::exists(native, ec) && !std::filesystem::is_regular_file(native, ec)) {
    result.reason = ErrorText(EISDIR);
    return result;
  }
  std::FILE* file = FOpen(native, "rb");
  if (!file) {
    result.reason = ErrorText(errno);
    return result;
  }
  std::string bytes;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) {
    result.reason = ErrorText(error);
    return result;
  }
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace q3
