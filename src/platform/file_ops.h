#pragma once
// Writing the file the user pointed at. The file that changes is the one they meant (a link is
// followed, a hard-linked file is written where it is), its mode and owner stay, and a failed
// write never destroys what was there.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace q3 {

struct FileWriteResult {
  bool written = false;
  std::string reason;         // why nothing was written, in the system's words
  std::string backupProblem;  // why the requested backup could not be made (the write went ahead)
  explicit operator bool() const { return written; }
};

// Follows symbolic links to the file they finally name (which need not exist yet).
std::string ResolveLinks(const std::string& path);

// Whether two paths name one existing file, however each reaches it (a symbolic or hard link,
// "./", ".."). False when either does not exist.
bool SameFile(const std::string& a, const std::string& b);

// An export (a picture, a list, a design file) that would land on the savegame it was made from
// is refused with this message: the savegame would be lost with nothing to show for it.
inline constexpr std::string_view kExportIsTheSavegame = "That file is the savegame itself: choose another file";

// Makes bytes the contents of the file at path:
//  - a symbolic link is followed; the file it names changes, the link stays;
//  - an existing target must be a regular file the user may write; its mode, and where the
//    system allows it its owner and group, stay as they were;
//  - the bytes go to a temporary file beside the target, flushed, then renamed over it; a file
//    with other hard links, or one in a folder that takes no new files, is written in place,
//    and a failed in-place write puts the old contents back;
//  - with keepBackup, the old contents become path + ".bak" first, written under a temporary
//    name and renamed, so a link at that name is replaced, never followed, and an older backup
//    stays until the new one is whole; a backup that cannot be made does not stop the write;
//  - temporary files that a killed write left beside the target are removed.
FileWriteResult WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes, bool keepBackup);

// The whole of a small file the user named (a changes document), as bytes; null, with the
// system's reason, when it cannot be read. Only a regular file is read.
struct FileReadResult {
  std::optional<std::string> bytes;
  std::string reason;
};
FileReadResult ReadWholeFile(const std::string& path);

// An exclusive lock on a file, held while the object lives, so that two edits of one file run
// one after the other: the second waits, then sees the first one's result (a file replaced
// while waiting is locked afresh).
// On Windows the lock is the file held open with no other writer allowed, and an open file
// cannot be replaced: WriteFileSafely of a file this process holds locked hands the lock over
// to the new file, which is held from before it takes the name.
class FileLock {
 public:
  // Waits for the lock; null when the file cannot be opened.
  static std::unique_ptr<FileLock> Acquire(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  friend struct FileLockAccess;
  explicit FileLock(std::intptr_t handle);
  std::intptr_t handle_;
};

// What tells whether a file changed since it was last read or written.
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modified = 0;   // last write time, in the file system's clock ticks
  std::uint64_t identity = 0;  // the file's serial number where the system has one
  bool operator==(const FileStamp&) const = default;
};
// Empty when the file does not exist or cannot be examined.
std::optional<FileStamp> StampOf(const std::string& path);

// The system's text for an errno value ("Permission denied").
std::string ErrorText(int error);

}  // namespace q3
