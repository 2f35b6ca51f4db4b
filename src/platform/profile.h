#pragma once
// The application profile: what the program keeps between runs (the progress window's
// position, the game folder chosen in Edit -> Settings). The desktop build keeps them with QSettings; tests keep them
// in memory.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace q3 {

class Profile {
 public:
  virtual ~Profile() = default;
  virtual std::optional<int> ReadInt(const std::string& section, const std::string& entry) const = 0;
  virtual void WriteInt(const std::string& section, const std::string& entry, int value) = 0;
  virtual std::optional<std::string> ReadString(const std::string& section, const std::string& entry) const = 0;
  virtual void WriteString(const std::string& section, const std::string& entry, const std::string& value) = 0;
};

// Where the game folder chosen in Edit -> Settings is kept.
inline constexpr char kProfileSection[] = "Settings";
inline constexpr char kGameFolderEntry[] = "GameFolder";

class MemoryProfile : public Profile {
 public:
  std::optional<int> ReadInt(const std::string& section, const std::string& entry) const override {
    auto it = values.find({section, entry});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void WriteInt(const std::string& section, const std::string& entry, int value) override {
    values[{section, entry}] = value;
  }
  std::optional<std::string> ReadString(const std::string& section, const std::string& entry) const override {
    auto it = texts.find({section, entry});
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override {
    texts[{section, entry}] = value;
  }
  std::map<std::pair<std::string, std::string>, int> values;
  std::map<std::pair<std::string, std::string>, std::string> texts;
};

}  // namespace q3
