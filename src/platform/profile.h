#pragma once
// The application profile: small integers the program keeps between runs (the progress
// window's position). The desktop build keeps them with QSettings; tests keep them in memory.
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
};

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
  std::map<std::pair<std::string, std::string>, int> values;
};

}  // namespace q3
