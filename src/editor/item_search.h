// Finding items by a piece of their text: a search text matches a counted
// string field that contains it in any letter case, letters compared through
// the code page 437 upper-case map the export uses (so "é" finds "É" and
// "E"). The item file is scanned forward from an item, wrapping round once,
// in runs of records: never held whole, and a scan ends at the first match.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/io_error_policy.h"
#include "data/record_file.h"
#include "data/records.h"

namespace tlw::editor {

class TextMatch {
 public:
  // `text` as typed, code page 437 bytes; an empty text matches everything.
  explicit TextMatch(std::string_view text);
  // True when the counted string field `field` (length byte included)
  // contains the text.
  bool foundIn(std::span<const std::uint8_t> field) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string upper_;
};

// The index (from 0) of the first item from `from` on, wrapping after the
// last, in whose record one of `fields` (counted strings) matches; nothing
// when no item of the file does. Every item is looked at once at most,
// `from` first; a `from` past the last item is the first. The file's position is left anywhere: the caller puts it
// where it must stand. Failures end the run through ioCheck.
std::optional<std::int32_t> findItem(data::IoErrorPolicy& io, data::RecordFile& file, std::int32_t from,
                                     std::span<const data::FieldAt> fields, const TextMatch& match);

}  // namespace tlw::editor
