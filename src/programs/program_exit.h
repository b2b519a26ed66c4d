// The one way out of a program that failed: shut down the screen and
// keyboard first (so the report is visible), then write what the failure
// says, and return its exit code. Each program's main runs its work through
// it; the libraries below only throw (platform/failure.h).
#pragma once

#include <functional>
#include <string_view>

#include "platform/text_output.h"

namespace tlw::programs {

// Where the diagnostics of the exit path go, and the program's name they
// begin with ("tlwcfg: ...").
struct Diagnostics {
  platform::TextOutput& out;
  std::string_view program;
  void write(std::string_view message) const;
};

// Runs `body` and returns its exit code. When body ends with a RuntimeError,
// `shutDown` runs, then the report is written to `out` and the file and the
// reason to `diagnostics` (runtimeErrorDiagnostic), and the error number is
// returned; a ProgramExit likewise, with its own message (to `out` or to
// `diagnostics`) and code; any other Failure, or any other exception (no
// memory), likewise, with its text as a diagnostic and exit code 1.
int runWithErrorReport(platform::TextOutput& out, const Diagnostics& diagnostics,
                       const std::function<int()>& body, const std::function<void()>& shutDown = {});

}  // namespace tlw::programs
