#include "platform/text_output.h"

#include "platform/terminal_mode.h"

#include <unistd.h>

#include <cerrno>

namespace tlw::platform {
namespace {

class StandardOutput final : public TextOutput {
 public:
  explicit StandardOutput(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override {
    // Whatever a program prints goes to the shell's screen, never onto the
    // editor's alternate screen, where it would vanish on exit.
    restoreTerminal();
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // A closed or broken standard output has nobody to tell.
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void clearScreen() override {
    if (::isatty(fd_)) write("\x1b[H\x1b[2J");
  }

 private:
  int fd_;
};

}  // namespace

TextOutput& standardOutput() {
  static StandardOutput out(STDOUT_FILENO);
  return out;
}

TextOutput& standardError() {
  static StandardOutput err(STDERR_FILENO);
  return err;
}

}  // namespace tlw::platform
