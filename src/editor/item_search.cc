/*
 * Looks through the item file for a text without regard to letter case. findItem reads runs of
 * whole records into one buffer, matchIn goes through a run record by record, and TextMatch
 * compares a single field. The index found within a run is added to the number of the run's first
 * item to give the place in the file.
 */
#include "editor/item_search.h"

#include <algorithm>
#include <vector>

#include "data/counted_string.h"
#include "data/record_runs.h"
#include "data/number_text.h"

namespace tlw::editor {

using data::ItemRecord;

TextMatch::TextMatch(std::string_view text) : text_(text), upper_(data::upperCase(text)) {}

bool TextMatch::foundIn(std::span<const std::uint8_t> field) const {
  const std::span<const std::uint8_t> chars = data::CountedStringView(field).characters();
  if (upper_.size() > chars.size()) return false;
  auto same = [](std::uint8_t stored, char wanted) {
    // The cast matters for bytes above 0x7F: where char is signed, 0x90 would be compared as -112
    // with a stored 144.
    return data::upperCaseByte(stored) == static_cast<std::uint8_t>(wanted);
  };
  return std::search(chars.begin(), chars.end(), upper_.begin(), upper_.end(), same) != chars.end();
}

namespace {

// The first record of `records` (whole item records) that matches; its
// index in the run.
std::optional<std::size_t> matchIn(std::span<const std::uint8_t> records, std::span<const data::FieldAt> fields,
                                   const TextMatch& match) {
  for (std::size_t i = 0; i * ItemRecord::kSize < records.size(); ++i) {
    const auto record = records.subspan(i * ItemRecord::kSize, ItemRecord::kSize);
    for (const data::FieldAt& f : fields)
      if (match.foundIn(record.subspan(f.offset, f.size))) return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> findItem(data::IoErrorPolicy& io, data::RecordFile& file, std::int32_t from,
                                     std::span<const data::FieldAt> fields, const TextMatch& match) {
  const std::int32_t count = file.size();
  io.ioCheck();
  if (count <= 0) return std::nullopt;
  // With 10 items and a from of 7 the passes cover 7 to 9, then 0 to 6. A from of 10 becomes 0,
  // which leaves the second pass empty.
  if (from < 0 || from >= count) from = 0;
  std::vector<std::uint8_t> run(data::kRunRecords * ItemRecord::kSize);
  // From `from` to the end, then from the start up to `from`.
  for (const auto& [start, end] : {std::pair{from, count}, std::pair{0, from}}) {
    file.seek(start);
    io.ioCheck();
    for (std::int32_t at = start; at < end;) {
      const auto wanted = std::min(static_cast<std::size_t>(end - at), data::kRunRecords);
      const std::size_t got = data::readWholeRecords(io, file, ItemRecord::kSize,
                                                     std::span(run).first(wanted * ItemRecord::kSize));
      // When no record comes back, at would not move and the loop would never end; this gives up
      // the current pass only.
      if (got == 0) break;
      if (auto i = matchIn(std::span(run).first(got * ItemRecord::kSize), fields, match))
        return at + static_cast<std::int32_t>(*i);
      at += static_cast<std::int32_t>(got);
    }
  }
  return std::nullopt;
}

}  // namespace tlw::editor
