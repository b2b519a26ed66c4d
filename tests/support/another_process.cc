/*
 * Forks a child that runs the work and sends its text back through a pipe. The parent reads to end
 * of file, reaps the child and returns the text only if the exit status was 0.
 */
#include "support/another_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tlw::testing {

std::string inAnotherProcess(const std::function<std::string()>& work) {
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) std::abort();
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::close(answer[0]);
    std::string text;
    try {
      text = work();
    } catch (...) {
      text = "(the other process threw)";
    }
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(answer[1], text.data() + at, text.size() - at);
      if (n <= 0) ::_exit(1);
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(answer[0]);
  // The wait comes after the reading: a child with more text than the pipe holds would block in
  // write while the parent waited for it.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the other process failed)";
  return text;
}

}  // namespace tlw::testing
