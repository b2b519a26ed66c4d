// Standard input and output as streams of data (JSON in and out). Unlike
// standardOutput(), a failed write here is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tlw::platform {

// Bytes read in pieces, front to back, never held whole.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads the next bytes into `buffer` and sets `got` to how many came (0
  // at the end, and only there). Returns 0 or the error number.
  virtual int read(std::span<char> buffer, std::size_t& got) = 0;
  // How many bytes there are, where that is known before reading (a
  // regular file); nothing for a pipe, a terminal or a device.
  virtual std::optional<std::uint64_t> knownSize() const { return std::nullopt; }
};

// Opens the file `name` for reading only; "-" is standard input. Returns 0
// with the file in `source`, or the error number (dosError).
int openInputFile(const std::string& name, std::unique_ptr<ByteSource>& source);

// Bytes held in memory, as a source.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int read(std::span<char> buffer, std::size_t& got) override;
  std::optional<std::uint64_t> knownSize() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// Writes all of `bytes` to standard output. Returns 0 or the error number.
int writeStandardOutput(std::string_view bytes);

}  // namespace tlw::platform
