#include "gamedata/game_archive.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/native.h"

namespace q3 {

namespace {
constexpr int kIgnoreCase = 2;  // unzLocateFile: compare names without regard to case

// minizip's own file functions take the name in the system's narrow encoding; the editor's
// paths are UTF-8, so the archive is opened here and minizip reads through the stream.
voidpf ZCALLBACK OpenForUnzip(voidpf, const void* name, int) {
  return FOpen(PathFromUtf8(static_cast<const char*>(name)), "rb");
}

unzFile OpenZip(const std::string& path) {
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = OpenForUnzip;
  return unzOpen2_64(path.c_str(), &functions);
}

}  // namespace

bool GameArchive::IsArchivePath(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext(path.data() + dot, path.size() - dot);
  static constexpr std::string_view kExt = ".qvd";
  return std::equal(ext.begin(), ext.end(), kExt.begin(), kExt.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  });
}

GameArchive::GameArchive(const std::string& path) : path_(path) {
  isArchive_ = IsArchivePath(path);
  if (isArchive_) {
    zip_ = OpenZip(path);
    failed_ = zip_ == nullptr;
    return;
  }
  // A folder is not a member: Windows refuses to open one as a file, so do we.
  std::error_code ec;
  const std::filesystem::path file = PathFromUtf8(path);
  if (std::filesystem::is_directory(file, ec)) return;
  file_ = FOpen(file, "rb");
  failed_ = file_ == nullptr;
}

GameArchive::~GameArchive() {
  if (zip_) {
    if (memberOpen_) unzCloseCurrentFile(zip_);
    unzClose(zip_);
  }
  if (file_) std::fclose(file_);
}

int GameArchive::OpenMember(const std::string& name) {
  if (!isArchive_) return 0;
  if (!zip_) return -1;
  if (memberOpen_) {
    unzCloseCurrentFile(zip_);
    memberOpen_ = false;
  }
  blockPos_ = blockEnd_ = 0;
  pendingError_ = 0;
  if (unzLocateFile(zip_, name.c_str(), kIgnoreCase) != UNZ_OK) return -1;
  if (unzOpenCurrentFile(zip_) != UNZ_OK) return -1;
  memberOpen_ = true;
  return 0;
}

int GameArchive::FillBuffer() {
  blockPos_ = blockEnd_ = 0;
  if (pendingError_ != 0) return pendingError_;
  if (isArchive_) {
    // Without a positioned member there is nothing to read: the caller's loop ends at once.
    if (!zip_ || !memberOpen_) return 0;
  } else if (!file_) {
    return 0;
  }
  if (!block_) block_ = std::make_unique_for_overwrite<unsigned char[]>(kBlock);
  if (isArchive_) {
    const ZPOS64_T before = unztell64(zip_);
    const int got = unzReadCurrentFile(zip_, block_.get(), kBlock);
    if (got >= 0) {
      blockEnd_ = got;
      return got;
    }
    // A failing read drops what it inflated before the fault; the reader's position still
    // counts those bytes, and a unit-by-unit read would have delivered them.
    pendingError_ = got;
    const ZPOS64_T after = unztell64(zip_);
    if (after > before && after - before <= static_cast<ZPOS64_T>(kBlock)) {
      blockEnd_ = static_cast<int>(after - before);
      return blockEnd_;
    }
    return got;
  }
  const std::size_t got = std::fread(block_.get(), 1, kBlock, file_);
  if (got == 0 && std::ferror(file_)) {
    pendingError_ = -1;
    return -1;
  }
  blockEnd_ = static_cast<int>(got);
  return blockEnd_;
}

int GameArchive::ReadUnit(unsigned char* unit, int size) {
  int got = 0;
  while (got < size) {
    if (blockPos_ == blockEnd_) {
      const int filled = FillBuffer();
      if (filled == 0) return got;  // end of the member: a partial unit is still a unit
      if (filled < 0) {
        // The zip reader fails the whole read in which its fault lies; a file read
        // delivers the bytes before a fault and fails the next one.
        return isArchive_ || got == 0 ? filled : got;
      }
    }
    const int take = std::min(size - got, blockEnd_ - blockPos_);
    std::memcpy(unit + got, block_.get() + blockPos_, static_cast<std::size_t>(take));
    got += take;
    blockPos_ += take;
  }
  return got;
}

int GameArchive::ReadLineUnits(std::string& line, int unitSize) {
  line.clear();
  if (unitSize > 254 || unitSize < 1) return kBadUnitSize;
  unsigned char unit[255] = {};
  for (;;) {
    int got = ReadUnit(unit, unitSize);
    if (got <= 0) {
      line.clear();  // a line begun but not ended by a line feed is not delivered
      return got;
    }
    if (unit[0] == 13) {
      got = ReadUnit(unit, unitSize);
      if (got <= 0) {
        line.clear();
        return got;
      }
    }
    if (unit[0] == 10) return 1;
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(unit[0]));
  }
}

}  // namespace q3
