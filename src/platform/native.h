#pragma once
// This system's text at the editor's edges: paths, the command line and the environment. The
// editor holds all of them as UTF-8. On Windows a std::filesystem::path built from plain char
// text reads it in the ANSI code page, where a folder such as "存档" has no spelling; char8_t
// text is read as UTF-8 everywhere.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q3 {

// The separator of this system's paths, the one place that asks which system it is.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A path written with '/' in the source, spelt with this system's separator at compile time:
//   static constexpr NativePath kFolder("/GameDataSets/Classic_01");  ... kFolder.View()
template <std::size_t N>
struct NativePath {
  char text[N]{};
  constexpr NativePath(const char (&path)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = path[i] == '/' ? kPathSeparator : path[i];
  }
  constexpr std::string_view View() const { return {text, N - 1}; }
};

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen for a path of this system (std::fopen's narrow name misses some on Windows).
std::FILE* FOpen(const std::filesystem::path& path, const char* mode);

// Copies a file, replacing the target when there is one. False when that fails.
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes an open file's data to the disk. False when that fails.
bool SyncFile(std::FILE* file);

// Standard output takes the bytes as they are from here on: on Windows a text-mode stream would
// add a CR before every LF. Flush what was written before.
void UseBinaryStandardOutput();

// A window program (the desktop editor on Windows) has no standard output of its own: its
// --help then goes to the console it was started from, where there is one. Output that was
// redirected stays where it goes. Does nothing elsewhere.
void UseParentConsole();

// The program's arguments as UTF-8 text. On Windows they are taken from the UTF-16 command
// line (argv holds them in the ANSI code page); elsewhere argv is UTF-8 already.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// An environment variable's value as UTF-8 text; nullopt when it is not set.
std::optional<std::string> EnvironmentVariable(std::string_view name);

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace q3
