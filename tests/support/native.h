#pragma once
// How the editor's paths and text files are spelled on this system, for tests that write them
// out: the folder separator, and the line end of a file written in text mode.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace q3::test {

#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

// The path with each '/' turned into this system's separator.
inline std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', char(std::filesystem::path::preferred_separator));
  return path;
}

}  // namespace q3::test
