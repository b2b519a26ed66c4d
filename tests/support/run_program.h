// Runs a built program as a child process in the current directory and
// collects what it wrote to standard output and to standard error.
#pragma once

#include <string>
#include <vector>

namespace tlw::testing {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

struct RunOptions {
  // When > 0: the largest file the child may write (RLIMIT_FSIZE), with
  // SIGXFSZ ignored, so a write past it fails as on a full disk.
  long fileSizeLimit = 0;
  // Run as the user and group "nobody" (65534) when the tests run as root,
  // so that rights are checked as they are for a sysop; the program is run
  // from where runnableByNobody finds it (exit code 127 when it finds none).
  bool asNobody = false;
};

// The id the child runs under with asNobody.
inline constexpr unsigned kNobody = 65534;

// The path of a built program: $TLW_BIN_DIR/name.
std::string builtProgram(const std::string& name);

// Where "nobody" can run the program at `path`, for asNobody when the tests
// run as root: `path` itself when nobody may reach and execute it, otherwise a
// copy in a private directory (mode 0755) under a temporary folder nobody can
// enter, made once per program and removed when the tests end. A build under
// /root (mode 0700) is out of nobody's reach; its copy is not. Empty, with
// the reason in `whyNot`, when no such place is found. Not root: `path`.
std::string runnableByNobody(const std::string& path, std::string* whyNot = nullptr);

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const RunOptions& options = {});

}  // namespace tlw::testing
