/*
 * Creates a uniquely named folder under the system temporary directory on construction and removes
 * it on destruction; File joins a UTF-8 name onto that folder.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/native.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace q3::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id plus a per-process counter keeps folders apart across parallel test processes
  // and across TempDirs within one process.
  path_ =
      std::filesystem::temp_directory_path() / ("q3test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Uses the error_code overload so the destructor never throws.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return Utf8FromPath(path_ / PathFromUtf8(name)); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace q3::test
