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
  // so that rights are checked as they are for a sysop.
  bool asNobody = false;
};

// The id the child runs under with asNobody.
inline constexpr unsigned kNobody = 65534;

// The path of a built program: $TLW_BIN_DIR/name.
std::string builtProgram(const std::string& name);

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const RunOptions& options = {});

}  // namespace tlw::testing
