/*
 * Keeps the profile's integer and string entries in QSettings under the key "section/entry". Each
 * call opens its own QSettings, so the calls share no state in this code. A read returns nullopt
 * for a missing key.
 */
#include "gui/widgets/qt_profile.h"

#include <QSettings>

namespace q3 {

namespace {
QString Key(const std::string& section, const std::string& entry) {
  return QString::fromStdString(section + "/" + entry);
}
}  // namespace

std::optional<int> QtProfile::ReadInt(const std::string& section, const std::string& entry) const {
  QSettings settings;
  const QVariant value = settings.value(Key(section, entry));
  bool ok = false;
  const int number = value.toInt(&ok);
  // A stored value that exists but does not convert, such as "abc", leaves ok false and yields
  // nullopt, not 0.
  if (!value.isValid() || !ok) return std::nullopt;
  return number;
}

void QtProfile::WriteInt(const std::string& section, const std::string& entry, int value) {
  QSettings settings;
  settings.setValue(Key(section, entry), value);
}

std::optional<std::string> QtProfile::ReadString(const std::string& section, const std::string& entry) const {
  QSettings settings;
  const QVariant value = settings.value(Key(section, entry));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QtProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  QSettings settings;
  settings.setValue(Key(section, entry), QString::fromStdString(value));
}

}  // namespace q3
