// The one way out of a program after a failed ioCheck: shut down the screen
// and keyboard first (so the report is visible), then write the run-time
// error report to standard output and return the error number as the exit
// code.
#pragma once

#include <functional>
#include <string>

#include "platform/text_output.h"

namespace tlw::data {

// Thrown to end a program on purpose with a message of its own (for
// instance a sort that cannot hold the items): the single exit path shuts
// the screen down, writes `message` to standard output and exits with
// `exitCode`.
struct ProgramExit {
  int exitCode;
  std::string message;
};

// Runs `body` and returns its exit code. When body ends with a RuntimeError,
// `shutDown` runs, then the report is written to `out`, and the error number
// is returned; a ProgramExit likewise, with its own message and code; any
// other exception (no memory) likewise, with its text and exit code 1.
int runWithErrorReport(platform::TextOutput& out, const std::function<int()>& body,
                       const std::function<void()>& shutDown = {});

}  // namespace tlw::data
