#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/portable_calls.h"

namespace tlw::platform {
namespace {

// The two that ask the program to stop, those that end the process (after
// the terminal is restored), then the two that do neither.
constexpr int kHandled[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV,
                            SIGBUS,  SIGFPE, SIGILL, SIGTSTP, SIGWINCH};
constexpr std::size_t kHandledCount = sizeof kHandled / sizeof kHandled[0];
constexpr int kDrainMs = 200;
// How long the terminal is given to take what puts it back (or takes it
// again after a stop): a terminal that no longer reads (a stalled line, a
// window nobody reads) must not keep the process from ending.
constexpr int kWriteMs = 300;

// Everything the signal handlers need lies here, written before a handler
// can run and read-only while the terminal is taken.
struct TakenTerminal {
  int fd = -1;
  termios original{};
  termios raw{};
  char enter[256] = {};
  std::size_t enterLength = 0;
  char leave[256] = {};
  std::size_t leaveLength = 0;
  struct sigaction previous[kHandledCount] = {};
  bool installed[kHandledCount] = {};
  int wake[2] = {-1, -1};
  std::terminate_handler previousTerminate = nullptr;
};

TakenTerminal g_terminal;
volatile std::sig_atomic_t g_taken = 0;
volatile std::sig_atomic_t g_resize = 0;
volatile std::sig_atomic_t g_replyOutstanding = 0;
volatile std::sig_atomic_t g_stopSignal = 0;
bool g_atexitRegistered = false;

std::int64_t monotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes the bytes within kWriteMs: the descriptor is non-blocking
// meanwhile, and poll waits for the terminal to take more. Returns false
// when the time ran out or the terminal is gone, with the rest unwritten.
// Async-signal-safe (fcntl, write, poll, clock_gettime).
bool writeAll(int fd, const char* bytes, std::size_t length) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool madeNonBlocking =
      flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  const std::int64_t deadline = monotonicMs() + kWriteMs;
  while (length > 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const std::int64_t left = deadline - monotonicMs();
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) break;  // gone, or not reading
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, static_cast<int>(left));
  }
  if (madeNonBlocking) ::fcntl(fd, F_SETFL, flags);
  return length == 0;
}

void wakePoll() {
  if (g_terminal.wake[1] >= 0) {
    char byte = 'w';
    // The result is ignored: when the non-blocking pipe is full it is already readable, so the
    // poll wakes anyway.
    [[maybe_unused]] ssize_t n = ::write(g_terminal.wake[1], &byte, 1);
  }
}

// The part of restoring that a signal handler may do.
void leaveTerminal() {
  writeAll(g_terminal.fd, g_terminal.leave, g_terminal.leaveLength);
  ::tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.original);
  ::tcflush(g_terminal.fd, TCIFLUSH);
}

void enterTerminal() {
  ::tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.raw);
  writeAll(g_terminal.fd, g_terminal.enter, g_terminal.enterLength);
}

int handledIndex(int signal) {
  for (std::size_t i = 0; i < kHandledCount; ++i) {
    if (kHandled[i] == signal) return static_cast<int>(i);
  }
  return -1;
}

// Restores the terminal, then lets the signal do what it did before the
// terminal was taken (usually: end the process).
void onEndingSignal(int signal) {
  if (g_taken) {
    // Cleared first, so that a later restoreTerminal, for example at exit, does not write `leave`
    // a second time.
    g_taken = 0;
    leaveTerminal();
  }
  int i = handledIndex(signal);
  ::sigaction(signal, &g_terminal.previous[i], nullptr);
  // The signal is blocked while its own handler runs, so raise alone would leave it pending until
  // the return. The previous disposition must be back by now, or this handler would be entered
  // again.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

// Only recorded: the program leaves its screens, saves and then ends by
// the signal (endBySignal).
void onStopRequest(int signal) {
  int savedErrno = errno;
  // The first request wins: SIGHUP followed by SIGTERM still reports SIGHUP.
  if (g_stopSignal == 0) g_stopSignal = signal;
  wakePoll();
  errno = savedErrno;
}

// SIGSTOP cannot be caught, so the process stops inside raise, and the lines after it run once the
// process is continued. g_taken stays 1 meanwhile, since the terminal is to be taken again.
void onStop(int) {
  int savedErrno = errno;
  if (g_taken) {
    leaveTerminal();
    ::raise(SIGSTOP);
    // Continued: take the terminal again and have the screen repainted.
    enterTerminal();
    g_resize = 1;
    wakePoll();
  }
  errno = savedErrno;
}

void onResize(int) {
  int savedErrno = errno;
  g_resize = 1;
  wakePoll();
  errno = savedErrno;
}

[[noreturn]] void onTerminate() {
  std::terminate_handler previous = g_terminal.previousTerminate;
  restoreTerminal();
  if (previous != nullptr) previous();
  std::abort();
}

// Serves as the mask of each handler and blocks signals while the terminal changes hands, which
// keeps handlers from interrupting one another or seeing g_terminal half written.
sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kHandled) sigaddset(&set, s);
  return set;
}

void install(std::size_t i, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handledSet();
  action.sa_flags = kHandled[i] == SIGWINCH ? SA_RESTART : 0;
  ::sigaction(kHandled[i], nullptr, &g_terminal.previous[i]);
  // A signal the program was started to ignore (nohup) stays ignored.
  if (kHandled[i] != SIGWINCH && g_terminal.previous[i].sa_handler == SIG_IGN) return;
  ::sigaction(kHandled[i], &action, nullptr);
  g_terminal.installed[i] = true;
}

// Reads and drops input until the device attributes reply (ESC [ ? ... c)
// has come, for at most kDrainMs.
void drainReply() {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
  // For ESC [ ? 6 2 c the states run 1, 2, 3, 3, 3; the c then clears g_replyOutstanding, which
  // ends the outer loop. An ESC restarts the match from any state.
  int state = 0;  // 0 ground, 1 after ESC, 2 after ESC [, 3 in ESC [ ? params
  while (g_replyOutstanding) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd p{g_terminal.fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLIN) == 0) return;
    char buffer[256];
    ssize_t n = ::read(g_terminal.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t k = 0; k < n; ++k) {
      char c = buffer[k];
      if (c == '\x1b') {
        state = 1;
      } else if (state == 1) {
        state = c == '[' ? 2 : 0;
      } else if (state == 2) {
        state = c == '?' ? 3 : 0;
      } else if (state == 3) {
        if (c == 'c') g_replyOutstanding = 0;
        if (!((c >= '0' && c <= '9') || c == ';')) state = 0;
      }
    }
  }
}

void restoreAtExit() { restoreTerminal(); }

}  // namespace

bool takeTerminal(int fd, std::string_view enter, std::string_view leave) {
  if (g_taken || !::isatty(fd) || enter.size() > sizeof g_terminal.enter ||
      leave.size() > sizeof g_terminal.leave) {
    return false;
  }
  TakenTerminal t;
  t.fd = fd;
  if (::tcgetattr(fd, &t.original) != 0) return false;
  t.raw = t.original;
  t.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                          IXOFF | IXANY);
  t.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.raw.c_cflag |= CS8;
  t.raw.c_cc[VMIN] = 1;
  t.raw.c_cc[VTIME] = 0;
  std::memcpy(t.enter, enter.data(), enter.size());
  t.enterLength = enter.size();
  std::memcpy(t.leave, leave.data(), leave.size());
  t.leaveLength = leave.size();

  // No handler may run until the terminal is fully taken.
  sigset_t handled = handledSet(), previousMask;
  ::sigprocmask(SIG_BLOCK, &handled, &previousMask);
  if (::tcsetattr(fd, TCSANOW, &t.raw) != 0) {
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    return false;
  }
  if (calls::makePipe(t.wake) != 0) t.wake[0] = t.wake[1] = -1;
  g_terminal = t;
  for (std::size_t i = 0; i < kHandledCount; ++i) {
    const int signal = kHandled[i];
    install(i, signal == SIGWINCH                     ? onResize
               : signal == SIGTSTP                    ? onStop
               : signal == SIGHUP || signal == SIGTERM ? onStopRequest
                                                      : onEndingSignal);
  }
  g_terminal.previousTerminate = std::set_terminate(onTerminate);
  if (!g_atexitRegistered) g_atexitRegistered = std::atexit(restoreAtExit) == 0;
  g_resize = 0;
  g_replyOutstanding = 0;
  g_taken = 1;
  writeAll(fd, g_terminal.enter, g_terminal.enterLength);
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  return true;
}

bool terminalTaken() { return g_taken != 0; }

unsigned char terminalEraseByte() {
  return g_taken ? static_cast<unsigned char>(g_terminal.original.c_cc[VERASE]) : 0x7F;
}

void restoreTerminal() {
  sigset_t handled = handledSet(), previousMask;
  ::sigprocmask(SIG_BLOCK, &handled, &previousMask);
  if (g_taken) {
    drainReply();
    g_taken = 0;
    // Settings that wait for the output to drain would wait for ever on a
    // terminal that does not read; unread input is dropped all the same.
    if (writeAll(g_terminal.fd, g_terminal.leave, g_terminal.leaveLength)) {
      ::tcsetattr(g_terminal.fd, TCSAFLUSH, &g_terminal.original);
    } else {
      ::tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.original);
      ::tcflush(g_terminal.fd, TCIFLUSH);
    }
    for (std::size_t i = 0; i < kHandledCount; ++i) {
      if (g_terminal.installed[i]) ::sigaction(kHandled[i], &g_terminal.previous[i], nullptr);
      g_terminal.installed[i] = false;
    }
    std::set_terminate(g_terminal.previousTerminate);
    for (int& end : g_terminal.wake) {
      if (end >= 0) ::close(end);
      end = -1;
    }
  }
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

void noteReplyOutstanding(bool outstanding) { g_replyOutstanding = outstanding ? 1 : 0; }

bool resizePending() {
  // The pipe is emptied before the flag is read: a SIGWINCH in between costs at most one extra
  // wake-up, whereas the other order could swallow its byte. Bytes from a stop request are drained
  // too, so a woken caller must also ask stopSignal.
  if (g_terminal.wake[0] >= 0) {
    char buffer[64];
    while (::read(g_terminal.wake[0], buffer, sizeof buffer) > 0) {
    }
  }
  if (!g_resize) return false;
  g_resize = 0;
  return true;
}

int resizeWakeFd() { return g_taken ? g_terminal.wake[0] : -1; }

int stopSignal() { return g_stopSignal; }

void endBySignal(int signal) {
  restoreTerminal();
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // Reached when the signal was ignored or its handler returned; for SIGTERM (15) the exit code is
  // 143.
  std::exit(128 + signal);
}

}  // namespace tlw::platform
