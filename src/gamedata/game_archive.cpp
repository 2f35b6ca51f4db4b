#include "gamedata/game_archive.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace q3 {

namespace {
constexpr int kIgnoreCase = 2;  // unzLocateFile: compare names without regard to case
}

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
    zip_ = unzOpen(path.c_str());
    failed_ = zip_ == nullptr;
    return;
  }
  // A folder is not a member: Windows refuses to open one as a file, so do we.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return;
  file_ = std::fopen(path.c_str(), "rb");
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
  if (unzLocateFile(zip_, name.c_str(), kIgnoreCase) != UNZ_OK) return -1;
  if (unzOpenCurrentFile(zip_) != UNZ_OK) return -1;
  memberOpen_ = true;
  return 0;
}

int GameArchive::ReadUnit(unsigned char* unit, int size) {
  if (isArchive_) {
    // Without a positioned member there is nothing to read: the caller's loop ends at once.
    if (!zip_ || !memberOpen_) return 0;
    return unzReadCurrentFile(zip_, unit, static_cast<unsigned>(size));
  }
  if (!file_) return 0;
  const std::size_t got = std::fread(unit, 1, static_cast<std::size_t>(size), file_);
  if (got == 0 && std::ferror(file_)) return -1;
  return static_cast<int>(got);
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
