// The one way out of a program after a failed ioCheck: shut down the screen
// and keyboard first (so the report is visible), then write the run-time
// error report to standard output and return the error number as the exit
// code.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/text_output.h"

namespace tlw::data {

// Thrown to end a program on purpose with a message of its own: the single
// exit path shuts the screen down, writes the message and exits with
// `exitCode`. A message is a diagnostic unless it is one of the original
// programs' own console lines (the sort's abort): a diagnostic is one line
// for standard error, written after the program's name (a line end it
// brings is dropped); a console line goes to standard output as it is.
struct ProgramExit {
  int exitCode;
  std::string message;
  bool consoleLine = false;
};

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
// `diagnostics`) and code; any other exception (no memory) likewise, with its
// text as a diagnostic and exit code 1.
int runWithErrorReport(platform::TextOutput& out, const Diagnostics& diagnostics,
                       const std::function<int()>& body, const std::function<void()>& shutDown = {});

}  // namespace tlw::data
