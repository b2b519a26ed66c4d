/*
 * Forks a child whose standard output and error go into two pipes, restricts it as the options
 * ask, and replaces it with the program. The parent drains both pipes to their end and only then
 * waits for the child, so a program with much output cannot block on a full pipe.
 */
#include "support/run_program.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tlw::testing {

std::string builtProgram(const std::string& name) {
  const char* dir = std::getenv("TLW_BIN_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const RunOptions& options) {
  int outFds[2];
  int errFds[2];
  if (::pipe(outFds) != 0) return {};
  if (::pipe(errFds) != 0) {
    ::close(outFds[0]);
    ::close(outFds[1]);
    return {};
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFds[1], STDOUT_FILENO);
    ::dup2(errFds[1], STDERR_FILENO);
    for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]}) ::close(fd);
    // Both the ignored signal and the limit survive execv, so they can be set here for the
    // program.
    if (options.fileSizeLimit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Groups go first and the user last, because after setuid the process no longer has the right
    // to change its groups. If a step fails the child exits with 126 rather than run the program
    // as root.
    if (options.asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outFds[1]);
  ::close(errFds[1]);
  ProgramResult result;
  // Both pipes at once, so that a child filling one is never stuck while
  // the other is read.
  pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  std::string* into[2] = {&result.output, &result.errors};
  for (int open = 2; open > 0;) {
    // poll skips entries with a negative descriptor, which is how a finished pipe drops out. A
    // closed pipe may report only a hang-up, so any event leads to a read, and a read of 0 ends
    // it.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 137, as a shell reports it.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tlw::testing
