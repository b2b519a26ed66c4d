#include "batch/export_comparison.h"

#include <algorithm>

namespace tlw::batch {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

ExportComparison::ExportComparison(data::IoState& io, const std::string& name) : io_(io), file_(io, 1) {
  file_.openRead(name);
  const int opened = io_.ioResult();
  if (opened == platform::err::kFileNotFound) {
    missing_ = true;
    return;
  }
  io_.recordResult(opened, name);
  io_.ioCheck();
}

bool ExportComparison::fill() {
  block_.resize(kBlock);
  const std::size_t got = file_.readRun(block_);
  io_.ioCheck();
  block_.resize(got);
  at_ = 0;
  return got > 0;
}

void ExportComparison::compare(std::string_view bytes) {
  while (!bytes.empty()) {
    if (at_ == block_.size() && !fill()) {
      differs_ = lines_;  // the file ends before the export
      return;
    }
    const std::size_t n = std::min(bytes.size(), block_.size() - at_);
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                    block_.begin() + static_cast<std::ptrdiff_t>(at_))) {
      differs_ = lines_;
      return;
    }
    at_ += n;
    bytes.remove_prefix(n);
  }
}

void ExportComparison::line(std::string_view text) {
  ++lines_;
  if (missing_ || differs_ != 0) return;
  compare(text);
  if (differs_ == 0) compare("\r\n");
}

std::size_t ExportComparison::firstDifference() {
  if (missing_) return 0;
  if (differs_ == 0 && (at_ < block_.size() || fill())) differs_ = lines_ + 1;
  file_.close();
  io_.ioCheck();
  return differs_;
}

}  // namespace tlw::batch
