#pragma once
// Runs the built q3save from a test's temporary folder. The game lookup sees only what the
// test gives it: no Wine prefix, and the demo installation in dir/game as the install folder
// (written on first use). env: further assignments, "NAME=value" separated by spaces, which
// win over these; an empty value clears the variable.
// args: the arguments separated by blanks, an argument with blanks in '...' or "..." (as a
// POSIX shell takes them; on Windows that is all, a backslash is a plain character there).
#include <string>

#include "support/temp_dir.h"

namespace q3::test {

struct CliRun {
  int code;
  std::string out;  // standard output and error, with CR LF line ends read as LF
  std::string err;
};

CliRun RunQ3Save(const TempDir& dir, const std::string& args, const std::string& env = "");
// The same with standard input read from the file input of dir.
CliRun RunQ3SaveWithInput(const TempDir& dir, const std::string& input, const std::string& args,
                          const std::string& env = "");

// Runs another program the same way (no demo installation); program is found on the PATH.
CliRun RunProgram(const TempDir& dir, const std::string& program, const std::string& args, const std::string& env = "");

}  // namespace q3::test
