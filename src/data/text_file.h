// A file written as lines of text, each ended by CR LF. Output collects in a
// buffer (128 bytes unless the owner asks for more) that is written out in
// one call whenever it is full, and when the file is synced or closed.
// Closing writes the remaining text and nothing else: there is no end-of-file
// mark.
//
// Failures go to the pending I/O error number, as for RecordFile; writing to
// a file that is not open fails with 103.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/io_error_policy.h"

namespace tlw::data {

class FileReplacement;

class TextFile {
 public:
  static constexpr std::size_t kBufferSize = 128;

  // REQUIRES: bufferSize > 0. A larger buffer changes only how many write
  // calls the text takes, never the bytes in the file.
  explicit TextFile(IoErrorPolicy& io, std::size_t bufferSize = kBufferSize) : io_(io), buffer_(bufferSize) {}
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Creates the file, or truncates an existing one. An open file is closed
  // first.
  void create(const std::string& name);
  // Opens where `replacement` puts the new version of its file (see
  // FileReplacement::begin); otherwise as create.
  void beginReplacement(FileReplacement& replacement);
  // Writes out the buffer, ends the new version there, flushes it to the
  // disk and closes the file; replacement.replace() then puts it in place.
  void finishReplacement(FileReplacement& replacement);
  void write(std::string_view text);
  void writeLine(std::string_view text);
  // Writes out the buffer and closes the file.
  void close();
  // Writes out the buffer and flushes the file to the disk (open file).
  void sync();

  bool isOpen() const { return handle_ >= 0; }
  const std::string& name() const { return name_; }
  // The name messages give: the replaced file's for a work file.
  const std::string& shownName() const { return shownName_; }

 private:
  void writeOut();
  void recordResult(int errorNumber) { io_.recordResult(errorNumber, shownName_); }

  IoErrorPolicy& io_;
  platform::FileHandle handle_ = -1;
  std::string name_;
  std::string shownName_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;  // bytes written out since the file was opened
};

}  // namespace tlw::data
