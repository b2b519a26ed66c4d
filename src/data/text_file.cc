/*
 * Gathers text in a buffer and passes it to the file system in runs, with failures kept as the
 * pending error number. create() or beginReplacement() opens the file, and close() or
 * finishReplacement() ends it. used_ counts bytes waiting in the buffer, written_ those the file
 * has taken.
 */
#include "data/text_file.h"

#include <algorithm>

#include "data/file_replacement.h"

namespace tlw::data {

TextFile::~TextFile() {
  if (isOpen()) (void)io_.fileSystem().close(handle_);
}

void TextFile::create(const std::string& name) {
  if (isOpen()) close();
  name_ = name;
  shownName_ = name;
  used_ = 0;
  written_ = 0;
  platform::FileHandle h = -1;
  int r = io_.fileSystem().create(name, h);
  handle_ = r == 0 ? h : -1;
  if (r == 0) io_.markChanged();
  recordResult(r);
}

void TextFile::beginReplacement(FileReplacement& replacement) {
  if (isOpen()) close();
  used_ = 0;
  written_ = 0;
  handle_ = replacement.begin();
  name_ = replacement.writtenName();
  shownName_ = replacement.shownName();
}

void TextFile::finishReplacement(FileReplacement& replacement) {
  if (!isOpen()) return recordResult(platform::err::kFileNotOpen);
  writeOut();
  // The byte count marks where the new version ends, so it is passed on only when no error is
  // pending.
  if (io_.pending() == 0) replacement.flush(handle_, written_);
  close();
}

void TextFile::writeOut() {
  if (used_ == 0) return;
  int r = io_.fileSystem().write(handle_, std::span(buffer_).first(used_));
  if (r == 0) written_ += used_;
  // Emptied after a failed write too: that text is dropped, and the error number tells of it.
  used_ = 0;
  recordResult(r);
}

void TextFile::write(std::string_view text) {
  if (!isOpen()) return recordResult(platform::err::kFileNotOpen);
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), buffer_.size() - used_);
    std::copy_n(text.begin(), n, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += n;
    text.remove_prefix(n);
    if (used_ == buffer_.size()) writeOut();
  }
}

// The strict test leaves at least one byte free: with 128 bytes and 100 used, 25 characters bring
// it to 127, while 26 go through write(), which writes out the full buffer.
void TextFile::writeLine(std::string_view text) {
  // A line that fits the buffer is copied in one go, with its CR LF.
  if (isOpen() && buffer_.size() - used_ > text.size() + 2) {
    auto at = buffer_.begin() + static_cast<std::ptrdiff_t>(used_);
    at = std::copy(text.begin(), text.end(), at);
    *at++ = '\r';
    *at = '\n';
    used_ += text.size() + 2;
    return;
  }
  write(text);
  write("\r\n");
}

void TextFile::close() {
  if (!isOpen()) return recordResult(platform::err::kFileNotOpen);
  writeOut();
  int r = io_.fileSystem().close(handle_);
  handle_ = -1;
  recordResult(r);
}

void TextFile::sync() {
  if (!isOpen()) return recordResult(platform::err::kFileNotOpen);
  writeOut();
  recordResult(io_.fileSystem().sync(handle_));
}

}  // namespace tlw::data
