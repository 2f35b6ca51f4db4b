#include "q3save_runner.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "platform/native.h"
#include "support/demo_game_data.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>

#include <cstdlib>
#endif

namespace q3::test {

namespace {

std::string WithoutCR(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  return out;
}

#ifdef _WIN32

// Variable names compare without regard to case, as Windows does.
struct NameLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_LESS_THAN;
  }
};

// This process's environment with the assignments applied, as a block for CreateProcessW.
std::wstring EnvironmentBlock(const std::string& assignments) {
  std::map<std::wstring, std::wstring, NameLess> vars;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
      const std::wstring entry(p);
      const auto eq = entry.find(L'=', 1);  // names of per-drive folders start with '='
      if (eq != std::wstring::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(block);
  }
  std::istringstream words(assignments);
  for (std::string word; words >> word;) {
    const auto eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::wstring name = WideFromUtf8(word.substr(0, eq)), value = WideFromUtf8(word.substr(eq + 1));
    if (value.empty())
      vars.erase(name);
    else
      vars[name] = value;
  }
  std::wstring block;
  for (const auto& [name, value] : vars) block += name + L"=" + value + L'\0';
  block += L'\0';
  return block;
}

// The words of args as a POSIX shell splits them: at blanks, with '...' or "..." keeping
// blanks (and the other quote) inside a word. A backslash is an ordinary character here, as
// in Windows paths.
std::vector<std::string> Words(const std::string& args) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (const char c : args) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// One argument of a Windows command line, spelled so that the program's parser
// (CommandLineToArgvW, the C runtime's) gives it back as it is: in quotes when it has blanks or
// quotes or is empty, each quote after a backslash, the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L'"';
}

std::wstring CommandLine(const std::string& program, const std::string& args) {
  std::wstring line = Quoted(WideFromUtf8(program));
  for (const auto& word : Words(args)) line += L" " + Quoted(WideFromUtf8(word));
  return line;
}

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Run(const TempDir& dir, const std::wstring& commandLine, const std::string& env, const std::string& in,
        const std::string& out, const std::string& err) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = InheritableFile(in.empty() ? "NUL" : in, GENERIC_READ, OPEN_EXISTING);
  start.hStdOutput = InheritableFile(out, GENERIC_WRITE, CREATE_ALWAYS);
  start.hStdError = InheritableFile(err, GENERIC_WRITE, CREATE_ALWAYS);
  std::wstring command = commandLine;
  std::wstring environment = EnvironmentBlock(env);
  PROCESS_INFORMATION process{};
  DWORD code = DWORD(-1);
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                     environment.data(), dir.Path().c_str(), &start, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return int(code);
}

#endif

CliRun RunIn(const TempDir& dir, const std::string& program, const std::string& args, const std::string& env,
             const std::string& in = {}) {
  const auto out = dir.File("stdout"), err = dir.File("stderr");
#ifdef _WIN32
  const int code = Run(dir, CommandLine(program, args), env, in, out, err);
#else
  std::string assignments;
  std::istringstream words(env);
  for (std::string word; words >> word;) assignments += " '" + word + "'";
  const std::string cmd = "cd '" + dir.Path().string() + "' && env" + assignments + " '" + program + "' " + args +
                          " >'" + out + "' 2>'" + err + "'" + (in.empty() ? std::string() : " <'" + in + "'");
  const int status = std::system(cmd.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return {code, WithoutCR(ReadAll(out)), WithoutCR(ReadAll(err))};
}

}  // namespace

CliRun RunQ3Save(const TempDir& dir, const std::string& args, const std::string& env) {
  return RunQ3SaveWithInput(dir, {}, args, env);
}

CliRun RunQ3SaveWithInput(const TempDir& dir, const std::string& input, const std::string& args,
                          const std::string& env) {
  const std::string game = dir.File("game");
  if (!std::filesystem::exists(PathFromUtf8(game))) WriteDemoGameData(game);
  // Q3SAVE is the path in the build folder. A path from the root, it names the test's own
  // drive on Windows, the one the build folder is on: made absolute here, before the program
  // runs in the temporary folder.
  static const std::string q3save = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(Q3SAVE)));
  return RunIn(dir, q3save, args, "WINEPREFIX=/nonexistent Q3EDIT_GAME_DIR=" + game + " " + env,
               input.empty() ? std::string() : dir.File(input));
}

CliRun RunProgram(const TempDir& dir, const std::string& program, const std::string& args, const std::string& env) {
  return RunIn(dir, program, args, env);
}

}  // namespace q3::test
