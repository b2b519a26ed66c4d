// The terminal's restore on a pseudo-terminal that nobody reads: it must
// give up within its time limit rather than keep the process alive. Run in
// a child process (the terminal state is the process's), which the test
// kills should it hang.
#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tlw::platform {
namespace {

// In the child: 0 when the restore came back in time with the settings put
// back, else a number saying what went wrong.
int restoreOnAStalledTerminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 10;
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) return 11;
  termios before{};
  ::tcgetattr(slave, &before);
  if (!takeTerminal(slave, "", std::string(200, 'L'))) return 12;
  // Fill what the terminal's queue holds: nobody reads the master.
  const int flags = ::fcntl(slave, F_GETFL);
  ::fcntl(slave, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (::write(slave, block.data(), block.size()) > 0) {
  }
  ::fcntl(slave, F_SETFL, flags);
  ::raise(SIGTERM);  // recorded, as the program is asked to stop
  if (stopSignal() != SIGTERM) return 13;
  const auto start = std::chrono::steady_clock::now();
  restoreTerminal();
  const auto took = std::chrono::steady_clock::now() - start;
  if (terminalTaken()) return 14;
  termios after{};
  ::tcgetattr(slave, &after);
  if (after.c_lflag != before.c_lflag || after.c_iflag != before.c_iflag) return 15;
  return took < std::chrono::seconds(2) ? 0 : 16;
}

TEST(TerminalMode, RestoreGivesUpOnATerminalThatDoesNotRead) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(restoreOnAStalledTerminal());
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 100 && ended == 0; ++waited) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the restore did not come back within 5 seconds";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see restoreOnAStalledTerminal for what the number means";
}

}  // namespace
}  // namespace tlw::platform
