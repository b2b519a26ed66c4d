// Whether TLWITEMS.DAT, the list the door reads, holds what leaving the
// editor would write now: the export's text (save_and_export.h), made a line at
// a time, is compared with the file as it is read, a block at a time, so
// that neither stands in memory whole. The file is only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/io_error_policy.h"
#include "data/record_file.h"

namespace tlw::batch {

class ExportComparison {
 public:
  // Opens `name` for reading only. A file that does not exist is missing();
  // any other failure ends the run through ioCheck.
  ExportComparison(data::IoErrorPolicy& io, const std::string& name);
  ExportComparison(const ExportComparison&) = delete;
  ExportComparison& operator=(const ExportComparison&) = delete;

  bool missing() const { return missing_; }
  // The next line of the export, without its CR LF.
  void line(std::string_view text);
  // The next lines of the export, each with its CR LF: one comparison for
  // an item's eleven.
  void lines(std::string_view text);
  // After the last line: the number (from 1) of the first line the file
  // does not hold as the export has it (one beyond the last when the file
  // goes on behind it), or 0 when the file is the export byte for byte.
  // Closes the file.
  std::size_t firstDifference();

 private:
  // True when the file's next bytes are `bytes`.
  bool matches(std::string_view bytes);
  // Reads the next block; false at the end of the file.
  bool fill();

  data::IoErrorPolicy& io_;
  data::RecordFile file_;  // of one-byte records: the file's bytes
  bool missing_ = false;
  std::vector<std::uint8_t> block_;
  std::size_t at_ = 0;     // bytes of block_ compared
  // The file's lines compared: a name holding a line end makes two.
  std::size_t lines_ = 0;
  std::size_t differs_ = 0;
};

}  // namespace tlw::batch
