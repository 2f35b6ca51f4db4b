/*
 * Finds the game's install folder. A non-empty environment variable wins; otherwise Windows reads
 * the registry key from its 64-bit and then its 32-bit view, and other systems parse the text of a
 * Wine prefix's system.reg and map the stored Windows path to a host path through the prefix's
 * dosdevices links. Registry readers keep three outcomes apart: no key (nullopt), a key without a
 * usable string (empty string), and the text itself. InstallLookup's keyWithoutValue reports the
 * middle case.
 */
#include "platform/install_folder.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/native.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace q3 {

namespace fs = std::filesystem;

namespace {

// Compares byte by byte with ASCII case folding; strings of different lengths are never equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Encodes one code point as UTF-8 in one to three bytes, enough because \x takes at most four hex
// digits. Example: 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads a quoted string of the registry file starting at s[0] == '"'; sets end past the
// closing quote. Wine escapes backslash, quote and control characters; \x takes up to four
// hex digits.
std::optional<std::string> Unquote(std::string_view s, std::size_t& end) {
  // Yields nullopt when s does not open with a quote or never closes it; end is set only on
  // success.
  if (s.empty() || s[0] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      end = i + 1;
      return out;
    }
    // A backslash that is the last character is kept as a literal backslash.
    if (c != '\\' || i + 1 >= s.size()) {
      out.push_back(c);
      continue;
    }
    const char e = s[++i];
    switch (e) {
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '0':
        out.push_back('\0');
        break;
      case 'x': {
        unsigned cp = 0;
        int digits = 0;
        // Reads at most four hex digits and stops at the first non-hex character. Example: "\x41"
        // appends 'A'.
        while (digits < 4 && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
          const char h = s[++i];
          cp = cp * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
          ++digits;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        out.push_back(e);  // \\ and \" and anything else stand for themselves
    }
  }
  return std::nullopt;  // no closing quote
}

// Strips a trailing carriage return too, so a file with CRLF line ends parses like one with LF.
std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Finds the entry named like name (ignoring case) in folder; the exact name wins.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& name) {
  // The exact name is tried first. Only then is the folder scanned, because Windows names ignore
  // case while the host file system may not. A scan that fails partway finds nothing.
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (SameIgnoringCase(it->path().filename().string(), name)) return it->path();
  return std::nullopt;
}

}  // namespace

// Gives a fixed lower-case name for each source; None and any other value give "none".
std::string_view InstallSourceName(InstallSource source) {
  switch (source) {
    case InstallSource::Option:
      return "option";
    case InstallSource::Environment:
      return "environment";
    case InstallSource::Registry:
      return "registry";
    case InstallSource::WinePrefix:
      return "wine-prefix";
    case InstallSource::Profile:
      return "profile";
    case InstallSource::None:
      break;
  }
  return "none";
}

std::optional<std::string> ReadWineRegistryValue(std::string_view regText, std::string_view key,
                                                 std::string_view value) {
  // Key lines double their backslashes: [Software\\Halvorn\\Quorvane III] 1700000000
  std::string escapedKey;
  // Example: "Software\Halvorn" becomes "Software\\Halvorn", the form in which section headers
  // store it.
  for (char c : key) {
    escapedKey.push_back(c);
    if (c == '\\') escapedKey.push_back('\\');
  }
  bool inKey = false;
  bool keyFound = false;
  std::istringstream in{std::string(regText)};
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string_view line = TrimEnd(raw);
    // A section header switches inKey. Text after ']' is ignored, and a header without ']' leaves
    // inKey false.
    if (!line.empty() && line[0] == '[') {
      const auto close = line.find(']');
      inKey = close != std::string_view::npos && SameIgnoringCase(line.substr(1, close - 1), escapedKey);
      // Remembers that the key existed even when the value is absent, so the end returns an empty
      // string rather than nullopt.
      keyFound = keyFound || inKey;
      continue;
    }
    if (!inKey || line.empty() || line[0] != '"') continue;
    std::size_t end = 0;
    const auto name = Unquote(line, end);
    // The value name matches without regard to case and must be followed directly by '='.
    if (!name || !SameIgnoringCase(*name, value) || end >= line.size() || line[end] != '=') continue;
    std::string_view data = line.substr(end + 1);
    if (data.starts_with("str(2):")) data.remove_prefix(7);  // an expandable string
    std::size_t dataEnd = 0;
    if (auto text = Unquote(data, dataEnd)) return text;
    return std::string();  // a value of another type holds no folder
  }
  // Key present but value missing gives an empty string; key absent gives nullopt.
  if (keyFound) return std::string();
  return std::nullopt;
}

std::string MapWindowsPath(const fs::path& prefix, std::string_view windowsPath) {
  // Only drive-letter paths such as "C:\Games" are mapped; anything else gives an empty string.
  if (windowsPath.size() < 2 || windowsPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(windowsPath[0])))
    return {};
  // "C:" becomes "c:", the entry name used under dosdevices.
  const std::string drive = std::string(1, static_cast<char>(std::tolower(windowsPath[0]))) + ":";
  const fs::path devices = prefix / "dosdevices";
  std::error_code ec;
  const fs::path link = devices / drive;
  if (!fs::exists(link, ec)) return {};
  fs::path root = link;
  if (fs::is_symlink(link, ec)) {
    const fs::path target = fs::read_symlink(link, ec);
    if (ec) return {};
    // A relative link target is taken from dosdevices, e.g. "../drive_c" gives prefix/drive_c.
    root = (target.is_absolute() ? target : devices / target).lexically_normal();
  }
  fs::path result = root;
  std::string_view rest = windowsPath.substr(2);
  // Parts are split at either slash kind, and empty parts and "." are skipped. ".." is passed on
  // and removed by the normalization below.
  while (!rest.empty()) {
    const auto sep = rest.find_first_of("\\/");
    const std::string part(rest.substr(0, sep));
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    if (part.empty() || part == ".") continue;
    // A part that matches no entry is appended as written, so a folder that does not exist still
    // maps to a path.
    if (auto found = FindEntry(result, part))
      result = *found;
    else
      result /= part;
  }
  std::string s = result.lexically_normal().string();
  // Removes a trailing slash, but keeps a bare "/".
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

InstallLookup LookupWinePrefix(const fs::path& prefix) {
  InstallLookup r;
  std::ifstream in(prefix / "system.reg", std::ios::binary);
  // Without a readable system.reg the default lookup is returned unchanged.
  if (!in) return r;
  std::ostringstream text;
  text << in.rdbuf();
  // A 32-bit game in a 64-bit prefix writes under Wow6432Node.
  std::optional<std::string> value = ReadWineRegistryValue(text.str(), kRegistryKey, kRegistryValue);
  // Falls back to Wow6432Node when the main key is missing or empty. The fallback replaces the
  // value only if the main key was absent or the fallback holds text, so an empty main key is not
  // lost to a missing fallback.
  if (!value || value->empty()) {
    auto wow = ReadWineRegistryValue(text.str(), "Software\\Wow6432Node\\Halvorn\\Quorvane III", kRegistryValue);
    if (wow && (!value || !wow->empty())) value = wow;
  }
  if (!value) return r;
  r.source = InstallSource::WinePrefix;
  // A key with no folder, or a drive that cannot be mapped, marks keyWithoutValue and resets the
  // source to None.
  r.folder = value->empty() ? std::string() : MapWindowsPath(prefix, *value);
  r.keyWithoutValue = r.folder.empty();
  if (r.keyWithoutValue) r.source = InstallSource::None;
  return r;
}

#ifdef _WIN32
namespace {

// Reads the location from one view of the local-machine registry (KEY_WOW64_64KEY or
// KEY_WOW64_32KEY). nullopt when the key does not open there; an empty string when it holds
// no string value.
std::optional<std::string> ReadRegistryView(REGSAM view) {
  HKEY key = nullptr;
  // A key that does not open in this view gives nullopt.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(kRegistryKey).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring name = WideFromUtf8(kRegistryValue);
  std::string folder;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The first query reports a size in bytes. One extra wide character leaves room for a string
    // stored without its terminator.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = DWORD(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) ==
        ERROR_SUCCESS) {
      // Trims to the bytes actually returned, then cuts at the first NUL.
      text.resize(std::min<std::size_t>(got / sizeof(wchar_t), text.size()));
      text.resize(std::min(text.find(L'\0'), text.size()));  // stored with or without its NUL
      folder = Utf8FromWide(text);
    }
  }
  // The key is closed on every path once it has been opened.
  RegCloseKey(key);
  return folder;
}

}  // namespace
#endif

InstallLookup LookupInstallFolder() {
  InstallLookup r;
  // A non-empty variable overrides every other source; an empty one counts as unset.
  if (auto env = EnvironmentVariable(kGameDirVariable); env && !env->empty()) {
    r.folder = *env;
    r.source = InstallSource::Environment;
    return r;
  }
#ifdef _WIN32
  // The game's installer is 32-bit and writes to the 32-bit view; a 64-bit program sees the
  // other one unless it asks. The 64-bit view first, then the 32-bit one.
  bool keyFound = false;
  // The first view holding a non-empty string wins.
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    const std::optional<std::string> folder = ReadRegistryView(view);
    keyFound = keyFound || folder.has_value();
    if (folder && !folder->empty()) {
      r.folder = *folder;
      r.source = InstallSource::Registry;
      return r;
    }
  }
  // Set when either view had the key but neither gave a folder.
  r.keyWithoutValue = keyFound;
  return r;
#else
  fs::path prefix;
  // Uses WINEPREFIX first, then ~/.wine; with neither variable set, nothing is found.
  if (auto wp = EnvironmentVariable("WINEPREFIX"); wp && !wp->empty())
    prefix = PathFromUtf8(*wp);
  else if (auto home = EnvironmentVariable("HOME"); home && !home->empty())
    prefix = PathFromUtf8(*home) / ".wine";
  else
    return r;
  return LookupWinePrefix(prefix);
#endif
}

}  // namespace q3
