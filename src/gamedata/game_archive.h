#pragma once
// Reads one member of the game's reference data line by line: a member of a ".qvd" zip
// archive, or (any other path) a plain file that is itself the one member.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace q3 {

class GameArchive {
 public:
  explicit GameArchive(const std::string& path);
  virtual ~GameArchive();
  GameArchive(const GameArchive&) = delete;
  GameArchive& operator=(const GameArchive&) = delete;

  // True when the path could not be opened; callers test it right after construction.
  bool Failed() const { return failed_; }
  bool IsArchive() const { return isArchive_; }
  const std::string& Path() const { return path_; }

  // Positions on a member (names compared without regard to case). 0 on success, -1 when it
  // is missing or cannot be opened. Plain-file mode ignores the name and returns 0.
  int OpenMember(const std::string& name);

  // 1: a line was delivered; 0: end of the member; negative: a read error; -100: unit size
  // above 254. Carriage returns are dropped; the last line arrives only with its line feed.
  // When no line is delivered, line is left empty.
  int ReadLine(std::string& line) { return ReadLineUnits(line, 1); }
  // 16-bit units, keeping the low byte of each.
  int ReadWideLine(std::string& line) { return ReadLineUnits(line, 2); }
  int ReadLineUnits(std::string& line, int unitSize);

  // Line length cap (characters); the rest of a longer line is read and dropped.
  static constexpr std::size_t kMaxLine = 65535;
  static constexpr int kBadUnitSize = -100;

  // True when the path names an archive: its text from the last "." on is ".qvd" in any case.
  static bool IsArchivePath(const std::string& path);

 private:
  int ReadUnit(unsigned char* unit, int size);
  int FillBuffer();
  std::string path_;
  bool failed_ = true;
  bool isArchive_ = false;
  bool memberOpen_ = false;
  void* zip_ = nullptr;  // unzFile
  std::FILE* file_ = nullptr;
  // Units are served from a block read ahead, so a line costs one call per block rather
  // than one per unit. The bytes, and where a read error falls among them, are those that
  // reading unit by unit would give.
  static constexpr int kBlock = 16384;
  std::unique_ptr<unsigned char[]> block_;
  int blockPos_ = 0;
  int blockEnd_ = 0;
  int pendingError_ = 0;  // a read error met behind the block's last byte
};

}  // namespace q3
