// A code page 437 terminal for the end-to-end test, in the manner of a BBS
// terminal program: it runs a command on a pseudo-terminal of its own size
// and shows every byte above 127 the command writes as its PC glyph (in
// UTF-8, on the terminal it runs in); characters typed there reach the
// command as their code page 437 bytes. Ends with the command's exit code.
//
//   cp437_terminal COMMAND [ARGUMENTS...]
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"

namespace {

using tlw::platform::appendUtf8;
using tlw::platform::cp437ToUnicode;
using tlw::platform::unicodeToCp437;

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// UTF-8 typed on the outer terminal, decoded across reads.
class Utf8ToCp437 {
 public:
  std::string feed(const char* data, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
      auto b = static_cast<unsigned char>(data[i]);
      if (left_ > 0 && (b & 0xC0) == 0x80) {
        value_ = (value_ << 6) | (b & 0x3Fu);
        if (--left_ == 0) {
          if (auto pc = unicodeToCp437(value_)) out.push_back(static_cast<char>(*pc));
        }
        continue;
      }
      left_ = 0;
      if (b < 0x80) {
        out.push_back(static_cast<char>(b));
      } else if ((b & 0xE0) == 0xC0) {
        value_ = b & 0x1Fu;
        left_ = 1;
      } else if ((b & 0xF0) == 0xE0) {
        value_ = b & 0x0Fu;
        left_ = 2;
      } else if ((b & 0xF8) == 0xF0) {
        value_ = b & 0x07u;
        left_ = 3;
      }
    }
    return out;
  }

 private:
  char32_t value_ = 0;
  int left_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cp437_terminal COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  winsize size{};
  if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) size = {25, 80, 0, 0};
  termios saved{};
  bool isTty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  if (isTty) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  Utf8ToCp437 typed;
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the command closed its terminal
      std::string shown;
      for (ssize_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(buffer[i]);
        if (b < 0x80) {
          shown.push_back(static_cast<char>(b));
        } else {
          appendUtf8(shown, cp437ToUnicode(b));
        }
      }
      if (!writeAll(STDOUT_FILENO, shown)) break;
    }
    if (fds[1].revents & POLLIN) {
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) writeAll(master, typed.feed(buffer, static_cast<std::size_t>(n)));
    }
  }
  if (isTty) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
