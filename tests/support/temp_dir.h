#pragma once
// A fresh folder per test under the build tree, removed afterwards.
#include <filesystem>
#include <string>

namespace q3::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // name and the result are UTF-8 text.
  std::string File(const std::string& name) const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file given by its UTF-8 path (empty when it cannot be read).
std::string ReadAll(const std::string& path);

}  // namespace q3::test
