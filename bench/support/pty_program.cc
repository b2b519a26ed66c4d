#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "support/process.h"

extern char** environ;

namespace tlw::bench {

namespace {

using std::chrono::milliseconds;

// The queries the editor sends on taking the terminal, and the answers of a
// terminal that speaks the kitty keyboard protocol (flags 0) and VT220.
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kKittyAnswer = "\x1b[?0u";
constexpr std::string_view kAttributesQuery = "\x1b[c";
constexpr std::string_view kAttributesAnswer = "\x1b[?62;22c";
// The editor asks where the cursor is after each half of its REP probe (a
// letter, then a line character, each repeated once from column 1): an
// xterm answers with columns 3 and 5; and after one letter of two bytes
// in UTF-8, written from column 1: column 2 on a UTF-8 terminal.
constexpr std::string_view kPositionQuery = "\x1b[6n";
constexpr std::string_view kUtf8Letter = "\xc3\xa9";

// The environment of a 16-colour xterm in a UTF-8 locale: the settings that
// choose the output are set, whatever the benchmark itself runs in.
std::vector<std::string> programEnvironment(bool withoutDelays, const std::string& pausesFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view v(*e);
    bool chooses = false;
    for (std::string_view name : {"TERM=", "COLORTERM=", "NO_COLOR=", "LANG=", "LC_", "TLW_", "LD_PRELOAD=",
                                  "ESCDELAY=", "TMUX=", "STY="})
      chooses = chooses || v.starts_with(name);
    if (!chooses) env.emplace_back(v);
  }
  env.emplace_back("TERM=xterm");
  env.emplace_back("LANG=C.UTF-8");
  if (withoutDelays) env.push_back("LD_PRELOAD=" + benchDirectory() + "/libtlw_no_delays.so");
  if (withoutDelays && !pausesFile.empty()) env.push_back("TLW_BENCH_PAUSES=" + pausesFile);
  return env;
}

int msLeft(Clock::time_point until) {
  auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left) + 1;
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const Options& options) {
  watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ < 0 || ::inotify_add_watch(watch_, options.directory.c_str(), IN_MOVED_TO) < 0) std::abort();
  kittyKeyboard_ = options.kittyKeyboard;
  pausesFile_ = options.pausesFile;
  if (!pausesFile_.empty()) ::unlink(pausesFile_.c_str());
  std::vector<std::string> env = programEnvironment(options.withoutDelays, options.pausesFile);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  started_ = Clock::now();
  lastActivity_ = started_;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    if (::chdir(options.directory.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  if (!exited_) {
    ::kill(pid_, SIGTERM);
    auto deadline = Clock::now() + milliseconds(2000);
    while (!exited_ && Clock::now() < deadline) {
      pump(20);
      reap(false);
    }
    if (!exited_) {
      ::kill(pid_, SIGKILL);
      reap(true);
    }
  }
  ::close(master_);
  ::close(watch_);
}

void PtyProgram::answerQueries(std::size_t from) {
  // A query counts once: when its last byte is among the new ones.
  for (auto [query, answer] : {std::pair{kKittyQuery, kKittyAnswer}, std::pair{kAttributesQuery, kAttributesAnswer}}) {
    if (query == kKittyQuery && !kittyKeyboard_) continue;
    std::size_t at = from >= query.size() ? from - query.size() + 1 : 0;
    while ((at = output_.find(query, at)) != std::string::npos) {
      pendingInput_.append(answer);
      at += query.size();
    }
  }
  std::size_t at = from >= kPositionQuery.size() ? from - kPositionQuery.size() + 1 : 0;
  while ((at = output_.find(kPositionQuery, at)) != std::string::npos) {
    if (at >= kUtf8Letter.size() && output_.compare(at - kUtf8Letter.size(), kUtf8Letter.size(), kUtf8Letter) == 0) {
      pendingInput_.append("\x1b[2;2R");
    } else {
      pendingInput_.append(positionsAnswered_++ == 0 ? "\x1b[2;3R" : "\x1b[2;5R");
    }
    at += kPositionQuery.size();
  }
}

void PtyProgram::readRenames(Clock::time_point now) {
  alignas(inotify_event) char events[4096];
  ssize_t n;
  while ((n = ::read(watch_, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0) renames_.push_back({std::string(e->name), now});
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

void PtyProgram::pump(int timeoutMs) {
  if (exited_) return readRenames(Clock::now());  // what came before the end
  pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (pendingInput_.empty() ? 0 : POLLOUT)), 0},
                   {watch_, POLLIN, 0}};
  int ready = ::poll(fds, 2, timeoutMs);
  if (ready <= 0) return;
  const Clock::time_point now = Clock::now();
  if (fds[1].revents & POLLIN) readRenames(now);
  if (fds[0].revents & POLLOUT) {
    ssize_t n = ::write(master_, pendingInput_.data(), pendingInput_.size());
    if (n > 0) pendingInput_.erase(0, static_cast<std::size_t>(n));
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      const std::size_t from = output_.size();
      output_.append(buffer, static_cast<std::size_t>(n));
      lastActivity_ = now;
      answerQueries(from);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      reap(true);  // the program closed the terminal: it is ending
    }
  }
}

Clock::time_point PtyProgram::type(std::string_view keys) {
  const Clock::time_point at = Clock::now();
  pendingInput_.append(keys);
  lastActivity_ = at;
  pump(0);
  return at;
}

Clock::time_point PtyProgram::waitUntilQuiet(milliseconds quiet) {
  while (!exited_) {
    int left = msLeft(lastActivity_ + quiet);
    if (left == 0 && pendingInput_.empty()) break;
    pump(left == 0 ? 1 : left);
  }
  return lastActivity_;
}

Clock::time_point PtyProgram::waitForRename(const std::string& name, milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  std::size_t seen = 0;
  for (;;) {
    for (; seen < renames_.size(); ++seen)
      if (renames_[seen].name == name) {
        Clock::time_point at = renames_[seen].at;
        renames_.erase(renames_.begin(), renames_.begin() + static_cast<std::ptrdiff_t>(seen) + 1);
        return at;
      }
    if (Clock::now() >= deadline) return {};
    if (exited_) {
      const std::size_t before = renames_.size();
      pump(0);  // the events that came before the end
      if (renames_.size() == before) return {};
      continue;
    }
    pump(msLeft(deadline));
  }
}

void PtyProgram::resize() {
  lastActivity_ = Clock::now();
  ::kill(pid_, SIGWINCH);
}

long PtyProgram::peakKilobytes() const { return peakKilobytesOfRunning(pid_); }

void PtyProgram::reap(bool wait) {
  if (exited_) return;
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid_, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (r != pid_) return;
  exitedAt_ = Clock::now();
  exited_ = true;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double PtyProgram::skippedPauseSeconds() const {
  if (pausesFile_.empty()) return 0;
  std::ifstream counted(pausesFile_);
  long long ns = 0;
  counted >> ns;
  return static_cast<double>(ns) / 1e9;
}

int PtyProgram::waitForExit() {
  // Reading on while waiting: a program whose last output finds the
  // terminal full would never end.
  while (!exited_) {
    pump(20);
    reap(false);
  }
  return exitCode_;
}

}  // namespace tlw::bench
