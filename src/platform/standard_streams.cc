#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace tlw::platform {
namespace {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dosError(errno);
    if (n == 0) return err::kDiskWrite;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

int readStandardInput(std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dosError(errno);
    if (n == 0) return 0;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

int writeStandardOutput(std::string_view bytes) { return writeAll(STDOUT_FILENO, bytes); }

}  // namespace tlw::platform
