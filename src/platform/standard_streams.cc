/*
 * Reads and writes whole streams through POSIX descriptors, or from a string behind the same
 * interface. Calls that a signal interrupts are made again, and other failures come back as the
 * numbers dosError gives for errno. A source keeps its own place, so callers read until `got` is
 * 0.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace tlw::platform {
namespace {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dosError(errno, Transfer::writing);
    // No errno comes with a count of 0, and trying again might never end.
    if (n == 0) return err::kDiskWrite;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

class DescriptorSource : public ByteSource {
 public:
  DescriptorSource(int fd, bool owned) : fd_(fd), owned_(owned) {
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      const off_t at = ::lseek(fd_, 0, SEEK_CUR);
      // Only what is left counts: a 100-byte file already read up to byte 40 gives 60. An offset
      // past the end leaves the size unknown, as the difference would wrap to a huge number.
      if (at >= 0 && at <= st.st_size) size_ = static_cast<std::uint64_t>(st.st_size - at);
    }
  }
  ~DescriptorSource() override {
    if (owned_) ::close(fd_);
  }
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;

  int read(std::span<char> buffer, std::size_t& got) override {
    got = 0;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return dosError(errno, Transfer::reading);
      got = static_cast<std::size_t>(n);
      return 0;
    }
  }
  std::optional<std::uint64_t> knownSize() const override { return size_; }

 private:
  int fd_;
  bool owned_;
  std::optional<std::uint64_t> size_;
};

}  // namespace

int openInputFile(const std::string& name, std::unique_ptr<ByteSource>& source) {
  if (name == "-") {
    // Not owned: descriptor 0 stays open when the source goes.
    source = std::make_unique<DescriptorSource>(STDIN_FILENO, false);
    return 0;
  }
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosError(errno, Transfer::reading);
  source = std::make_unique<DescriptorSource>(fd, true);
  return 0;
}

int StringSource::read(std::span<char> buffer, std::size_t& got) {
  // `at_` never passes the size, so the difference cannot wrap; at the end it is 0.
  got = std::min(buffer.size(), bytes_.size() - at_);
  std::memcpy(buffer.data(), bytes_.data() + at_, got);
  at_ += got;
  return 0;
}

int writeStandardOutput(std::string_view bytes) { return writeAll(STDOUT_FILENO, bytes); }

}  // namespace tlw::platform
