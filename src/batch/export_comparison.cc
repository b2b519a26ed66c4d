/*
 * Compares text handed over in order with a file's bytes, holding one block of the file at a time.
 * Both line and lines move at_ through the block, and matches calls fill when it is used up. The
 * first mismatch sets differs_ and later text is then skipped, so firstDifference, called last,
 * gives the earliest line.
 */
#include "batch/export_comparison.h"

#include <algorithm>
#include <cstring>

namespace tlw::batch {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

ExportComparison::ExportComparison(data::IoErrorPolicy& io, const std::string& name) : io_(io), file_(io, 1) {
  file_.openRead(name);
  const int opened = io_.ioResult();
  if (opened == platform::err::kFileNotFound) {
    missing_ = true;
    return;
  }
  io_.recordResult(opened, name);
  io_.ioCheck();
}

// Drops the old block, so call it only once at_ has reached its end.
bool ExportComparison::fill() {
  block_.resize(kBlock);
  const std::size_t got = file_.readRun(block_);
  io_.ioCheck();
  block_.resize(got);
  at_ = 0;
  return got > 0;
}

bool ExportComparison::matches(std::string_view bytes) {
  while (!bytes.empty()) {
    if (at_ == block_.size() && !fill()) return false;
    const std::size_t n = std::min(bytes.size(), block_.size() - at_);
    if (std::memcmp(bytes.data(), block_.data() + at_, n) != 0) return false;
    at_ += n;
    bytes.remove_prefix(n);
  }
  return true;
}

void ExportComparison::line(std::string_view text) {
  if (missing_ || differs_ != 0) return;
  const std::size_t first = lines_ + 1;
  lines_ += 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (!matches(text) || !matches("\r\n")) differs_ = first;
}

void ExportComparison::lines(std::string_view text) {
  if (missing_ || differs_ != 0) return;
  // A failed try leaves at_ and lines_ unmoved, so the loop below compares the same bytes again.
  if (at_ + text.size() <= block_.size() && std::memcmp(text.data(), block_.data() + at_, text.size()) == 0) {
    at_ += text.size();
    lines_ += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return;
  }
  // Across the block's end, or differing: line by line, to name the line.
  while (!text.empty() && differs_ == 0) {
    const std::size_t end = text.find("\r\n");
    const std::size_t length = end == std::string_view::npos ? text.size() : end;
    line(text.substr(0, length));
    text.remove_prefix(std::min(text.size(), length + 2));
  }
}

std::size_t ExportComparison::firstDifference() {
  if (missing_) return 0;
  // The file goes on behind the export.
  if (differs_ == 0 && (at_ < block_.size() || fill())) differs_ = lines_ + 1;
  file_.close();
  io_.ioCheck();
  return differs_;
}

}  // namespace tlw::batch
