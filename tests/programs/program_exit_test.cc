/*
 * Runs a table of program endings through runWithErrorReport and compares the exit code, standard
 * output and standard error with what each row expects. The failure rows throw, each from its own
 * body, and the success row returns 0. String outputs take the place of the two streams, and the
 * shutdown callback records what both hold at that moment, which is how the order of shutdown and
 * message is checked.
 */
#include "programs/program_exit.h"

#include <new>

#include <gtest/gtest.h>

#include "data/io_error_policy.h"
#include "platform/failure.h"

namespace tlw::programs {
namespace {

using platform::ProgramExit;

// Every way a program ends with a failure leaves by the one path: the
// screen shut down first, then the message, then the exit code.
TEST(ProgramExitTest, EveryFailureLeavesByTheOnePath) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int exitCode;
    std::string console;      // standard output
    std::string diagnostics;  // standard error
  };
  const Case cases[] = {
      {"a failed file operation", [] () -> int { throw data::RuntimeError(101, "1A2B:0003"); }, 101,
       "Runtime error 101 at 1A2B:0003.\r\n", ""},
      {"a console line of the original program", [] () -> int { throw ProgramExit{1, "Stopped.\r\n", true}; }, 1,
       "Stopped.\r\n", ""},
      {"a refusal", [] () -> int { throw ProgramExit{1, "BBS.CFG is in use."}; }, 1, "",
       "tlwcfg: BBS.CFG is in use.\n"},
      {"a refusal with a line end of its own", [] () -> int { throw ProgramExit{1, "No.\r\n"}; }, 1, "",
       "tlwcfg: No.\n"},
      {"a failure of no kind of its own", [] () -> int { throw platform::Failure("the line was taken"); }, 1, "",
       "tlwcfg: stopped: the line was taken\n"},
      {"no memory", [] () -> int { throw std::bad_alloc(); }, 1, "", "tlwcfg: stopped: std::bad_alloc\n"},
      {"success", [] { return 0; }, 0, "", ""},
  };
  for (const Case& c : cases) {
    platform::StringOutput out;
    platform::StringOutput errors;
    // The starting text is not empty, so a failure row whose callback never runs also fails the
    // later comparison with "".
    std::string seenAtShutDown = "not shut down";
    int code = runWithErrorReport(out, {errors, "tlwcfg"}, c.body,
                                  [&] { seenAtShutDown = out.text() + errors.text(); });
    EXPECT_EQ(code, c.exitCode) << c.what;
    EXPECT_EQ(out.text(), c.console) << c.what;
    EXPECT_EQ(errors.text(), c.diagnostics) << c.what;
    // The row with exit code 0 expects no message, so there is no order to check.
    if (c.exitCode != 0) {
      EXPECT_EQ(seenAtShutDown, "") << c.what << ": the screen was shut down after the message";
    }
  }
}

}  // namespace
}  // namespace tlw::programs
