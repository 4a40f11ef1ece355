// Running a program of the build as a user would, for the tests of the
// command-line tools: its exit code and what it wrote, optionally under a
// file size limit (a full disk), without root's powers (so that file
// permissions hold), or on a terminal.
#pragma once
#include <string>
#include <vector>

namespace MVTest {
struct ProgramOptions {
  std::string cwd;                 // the folder it runs in ("" for this program's)
  long long   fileSizeLimit = -1;  // RLIMIT_FSIZE: writes past it fail with "File too large"
  bool        unprivileged = false; // run as "nobody" when this program runs as root
  bool        terminal = false;    // standard output and error on a pseudo-terminal (both in `out`)
  std::vector<std::string> env;    // "NAME=value" entries set over this program's environment
};

struct ProgramRun {
  int         code = -1;  // the exit code; -1 when it did not exit
  int         signal = 0; // the signal that ended it
  std::string out, err;
};

// argv[0] is the program's path.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});
// Whether unprivileged runs drop root's powers (this program runs as root).
bool RunningAsRoot();
} // namespace MVTest
