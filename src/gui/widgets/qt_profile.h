#pragma once
// The application profile kept with QSettings (per user, under the application's name).
#include "platform/profile.h"

namespace q3 {

class QtProfile : public Profile {
 public:
  std::optional<int> ReadInt(const std::string& section, const std::string& entry) const override;
  void WriteInt(const std::string& section, const std::string& entry, int value) override;
  std::optional<std::string> ReadString(const std::string& section, const std::string& entry) const override;
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;
};

}  // namespace q3
