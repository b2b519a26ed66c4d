// The one way out of a program after a failed ioCheck: shut down the screen
// and keyboard first (so the report is visible), then write the run-time
// error report to standard output and return the error number as the exit
// code.
#pragma once

#include <functional>

#include "platform/text_output.h"

namespace tlw::data {

// Runs `body` and returns its exit code. When body ends with a RuntimeError,
// `shutDown` runs, then the report is written to `out`, and the error number
// is returned.
int runWithErrorReport(platform::TextOutput& out, const std::function<int()>& body,
                       const std::function<void()>& shutDown = {});

}  // namespace tlw::data
