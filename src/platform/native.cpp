/*
 * Carries paths, arguments and environment values between UTF-8 text and the system: on Windows
 * through wide-character (UTF-16) calls and conversions, elsewhere through standard C and POSIX
 * calls, whose paths and argv are already UTF-8. Paths pass between UTF-8 text and
 * std::filesystem::path only as char8_t text, so no code page is involved.
 */
#include "platform/native.h"

#ifdef _WIN32
// windows.h first: the other Windows headers build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

namespace q3 {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  // u8string yields UTF-8 code units, which are copied byte for byte into a plain string.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void UseBinaryStandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

void UseParentConsole() {
#ifdef _WIN32
  const auto unattached = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    // A missing handle or one of unknown type counts as unattached; a handle redirected to a file
    // or pipe has a known type and is kept.
    return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
  };
  const bool out = unattached(STD_OUTPUT_HANDLE), err = unattached(STD_ERROR_HANDLE);
  // Only the unattached streams are reopened on the parent console, so the other keeps its
  // redirection; with no parent console nothing changes.
  if ((out || err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (out) std::freopen("CONOUT$", "w", stdout);
    if (err) std::freopen("CONOUT$", "w", stderr);
  }
#endif
}

std::FILE* FOpen(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  return _wfopen(path.c_str(), WideFromUtf8(mode).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  // std::filesystem::copy_file of this toolchain takes any two files of a drive for the same
  // one (Windows reports no inode numbers) and refuses to replace the target.
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
#else
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
#endif
}

bool SyncFile(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

#ifdef _WIN32

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call measures the result and the second fills it; a count of zero or less yields an
  // empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const std::wstring wideName = WideFromUtf8(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  // A zero size means either not set or set to empty; the last error tells them apart, so an empty
  // variable gives an empty string, not nullopt.
  if (size == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  // The first size counts the terminating null, so a good read returns fewer characters and the
  // null is dropped; a failed read, or a variable that grew between calls, leaves the value empty.
  value.resize(got < size ? got : 0);
  return Utf8FromWide(value);
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

#endif

}  // namespace q3
