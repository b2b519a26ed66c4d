/*
 * Moves bytes through descriptors in loops, since one read or write may handle only part of the
 * data.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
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
    // If 60 of 100 bytes were taken, the next write sends the other 40.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

int readInputFile(const std::string& name, std::string& text) {
  const bool standardInput = name == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return dosError(errno);
  int result = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // errno is converted before close() can change it; text already appended stays.
    if (n < 0) result = dosError(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // Standard input is left open, as it was not opened here.
  if (!standardInput) ::close(fd);
  return result;
}

int writeStandardOutput(std::string_view bytes) { return writeAll(STDOUT_FILENO, bytes); }

}  // namespace tlw::platform
