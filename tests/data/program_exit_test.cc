#include "data/program_exit.h"

#include <new>

#include <gtest/gtest.h>

#include "data/io_state.h"

namespace tlw::data {
namespace {

// Every way a program ends with a failure leaves by the one path: the
// screen shut down first, then the message, then the exit code.
TEST(ProgramExitTest, EveryFailureLeavesByTheOnePath) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"a failed file operation", [] () -> int { throw RuntimeError(101, "1A2B:0003"); }, 101,
       "Runtime error 101 at 1A2B:0003.\r\n"},
      {"an end on purpose", [] () -> int { throw ProgramExit{1, "Stopped.\r\n"}; }, 1, "Stopped.\r\n"},
      {"no memory", [] () -> int { throw std::bad_alloc(); }, 1, "The program stopped: std::bad_alloc.\r\n"},
      {"success", [] { return 0; }, 0, ""},
  };
  for (const Case& c : cases) {
    platform::StringOutput out;
    std::string seenAtShutDown = "not shut down";
    int code = runWithErrorReport(out, c.body, [&] { seenAtShutDown = out.text(); });
    EXPECT_EQ(code, c.exitCode) << c.what;
    EXPECT_EQ(out.text(), c.message) << c.what;
    if (c.exitCode != 0) {
      EXPECT_EQ(seenAtShutDown, "") << c.what << ": the screen was shut down after the message";
    }
  }
}

}  // namespace
}  // namespace tlw::data
