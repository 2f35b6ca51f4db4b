#pragma once
// Where the game is installed: an environment variable, then on Windows the registry and
// elsewhere the registry file of a Wine prefix.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace q3 {

inline constexpr std::string_view kRegistryKey = "Software\\Halvorn\\Quorvane III";
inline constexpr std::string_view kRegistryValue = "Program Location";
inline constexpr std::string_view kGameDirVariable = "Q3EDIT_GAME_DIR";

// Profile: the folder the user chose in Edit -> Settings, used when nothing else names one.
enum class InstallSource { None, Option, Environment, Registry, WinePrefix, Profile };
std::string_view InstallSourceName(InstallSource source);

struct InstallLookup {
  std::string folder;  // empty when not found
  InstallSource source = InstallSource::None;
  // The registry key exists but holds no usable location: the caller warns the user.
  bool keyWithoutValue = false;
};

// The full lookup of this system: Q3EDIT_GAME_DIR, then on Windows the local-machine
// registry (its 64-bit view, then its 32-bit one), elsewhere $WINEPREFIX or ~/.wine.
InstallLookup LookupInstallFolder();

// The key's value in a Wine prefix's system.reg, turned into a path of this system through
// the prefix's dosdevices drive links. Source None when the prefix has no such key.
InstallLookup LookupWinePrefix(const std::filesystem::path& prefix);

// Reads one string value from the text of a Wine registry file (keys relative to the
// local-machine root, compared without regard to case). Key missing: nullopt; key present but
// value missing or not a string: an empty string.
std::optional<std::string> ReadWineRegistryValue(std::string_view regText, std::string_view key,
                                                 std::string_view value);

// A Windows path ("C:\Games\Q3") as a path of this system, through prefix/dosdevices/c:.
// Components that differ only in case from what is on disk are matched as Windows would.
// Empty when the drive has no link.
std::string MapWindowsPath(const std::filesystem::path& prefix, std::string_view windowsPath);

}  // namespace q3
