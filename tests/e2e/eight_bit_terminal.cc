// A terminal of one byte a character for the end-to-end tests: it runs a
// command on a pseudo-terminal of its own size and shows every byte above
// 127 the command writes as the character of its set (in UTF-8, on the
// terminal it runs in, which then answers the command's questions about
// the cursor as a terminal of that set would); characters typed there
// reach the command as their bytes in the set, those it lacks dropped.
// Ends with the command's exit code.
// - --cp437: code page 437, in the manner of a BBS terminal program.
// - --latin1: ISO 8859-1, as an xterm that is not in UTF-8 mode; the C1
//   control bytes 0x80-0x9F are dropped.
//
//   eight_bit_terminal --cp437|--latin1 COMMAND [ARGUMENTS...]
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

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

// The set's byte of a character, if it has one.
std::optional<std::uint8_t> byteOf(char32_t ch, bool latin1) {
  if (!latin1) return unicodeToCp437(ch);
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
  return std::nullopt;
}

// UTF-8 typed on the outer terminal, decoded across reads.
class Utf8ToEightBit {
 public:
  explicit Utf8ToEightBit(bool latin1) : latin1_(latin1) {}
  std::string feed(const char* data, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
      auto b = static_cast<unsigned char>(data[i]);
      if (left_ > 0 && (b & 0xC0) == 0x80) {
        value_ = (value_ << 6) | (b & 0x3Fu);
        if (--left_ == 0) {
          if (auto b8 = byteOf(value_, latin1_)) out.push_back(static_cast<char>(*b8));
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
  bool latin1_;
  char32_t value_ = 0;
  int left_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view set = argc > 1 ? argv[1] : "";
  if (argc < 3 || (set != "--cp437" && set != "--latin1")) {
    std::fprintf(stderr, "usage: eight_bit_terminal --cp437|--latin1 COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const bool latin1 = set == "--latin1";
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
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  if (isTty) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  Utf8ToEightBit typed(latin1);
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
        } else if (!latin1) {
          appendUtf8(shown, cp437ToUnicode(b));
        } else if (b >= 0xA0) {
          appendUtf8(shown, b);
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
