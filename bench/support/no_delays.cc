// Loaded into a program under a benchmark (LD_PRELOAD) so that its pauses
// take no time: the growing and shrinking effects still draw every step,
// but the waits between them, which are there for the eye, are left out of
// what the benchmark measures. The program itself is the one a sysop runs,
// unchanged.
//
// A pause is a sleep, or a poll with a timeout on no terminal (the program
// waits on its own wake-up pipe, so that a resize can cut a pause short;
// waits on the terminal are for keys and replies, and stay real). A pause
// returns at once when nothing is ready, and the program's monotonic clock
// is moved on by the time it asked for, so that to the program the pause
// has passed.
//
// When TLW_BENCH_PAUSES names a file, the time the pauses skipped so far
// is written there after each one, in nanoseconds (a line of digits), so a
// benchmark can tell the pauses a program takes by design from its work.
//
// It defines the C library's own poll, nanosleep and the like, so it takes
// the plain declarations: fortified ones are inline definitions of their own.
// It needs nothing of the C++ run-time library (see bench/CMakeLists.txt),
// so that a floor it is loaded into does not load that library.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {

std::atomic<std::int64_t> g_skippedNs{0};

std::int64_t nanosecondsOf(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

void skipped(std::int64_t ns) {
  const std::int64_t total = g_skippedNs += ns;
  static const char* file = ::getenv("TLW_BENCH_PAUSES");
  if (file == nullptr) return;
  char line[32];
  const int length = ::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(total));
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (length > 0) (void)!::write(fd, line, static_cast<size_t>(length));
  ::close(fd);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool movesWithPauses(clockid_t clock) {
  return clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_MONOTONIC_COARSE ||
         clock == CLOCK_BOOTTIME;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now) {
  static auto real = next<int (*)(clockid_t, timespec*)>("clock_gettime");
  int r = real(clock, now);
  if (r == 0 && movesWithPauses(clock)) {
    std::int64_t ns = nanosecondsOf(*now) + g_skippedNs.load();
    now->tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    now->tv_nsec = static_cast<long>(ns % 1'000'000'000);
  }
  return r;
}

int nanosleep(const timespec* wanted, timespec* remaining) {
  if (wanted != nullptr) skipped(nanosecondsOf(*wanted));
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* wanted, timespec* remaining) {
  if (wanted != nullptr) {
    std::int64_t ns = nanosecondsOf(*wanted);
    if (flags & TIMER_ABSTIME) {
      timespec now{};
      clock_gettime(clock, &now);
      ns -= nanosecondsOf(now);
    }
    if (ns > 0) skipped(ns);
  }
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

int poll(pollfd* fds, nfds_t count, int timeoutMs) {
  static auto real = next<int (*)(pollfd*, nfds_t, int)>("poll");
  bool onTerminal = false;
  for (nfds_t i = 0; i < count; ++i) onTerminal = onTerminal || ::isatty(fds[i].fd);
  if (timeoutMs <= 0 || onTerminal) return real(fds, count, timeoutMs);
  int ready = real(fds, count, 0);
  if (ready == 0) skipped(std::int64_t{timeoutMs} * 1'000'000);
  return ready;
}

}  // extern "C"
