#pragma once
// The archive reader opens paths, so each input goes to a file first: one per process, reused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace q3::fuzz {

// Removes the process's input files when the fuzzer ends.
struct InputFileCleanup {
  ~InputFileCleanup() {
    std::error_code ec;
    for (const char* ext : {".txt", ".qvd"})
      std::filesystem::remove(std::filesystem::temp_directory_path(ec) / ("q3fuzz-" + std::to_string(getpid()) + ext),
                              ec);
  }
};

inline std::string InputFile(const char* extension, const std::uint8_t* data, std::size_t size) {
  static InputFileCleanup cleanup;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("q3fuzz-" + std::to_string(getpid()) + extension)).string();
  // A fresh file each time: rewriting one in place makes the file system flush it on close
  // (ext4 does so for a file truncated to nothing), which cost milliseconds per input.
  std::remove(path.c_str());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace q3::fuzz
