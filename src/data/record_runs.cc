#include "data/record_runs.h"

#include <vector>

namespace tlw::data {

std::size_t readWholeRecords(IoErrorPolicy& io, RecordFile& file, std::size_t recordBytes,
                             std::span<std::uint8_t> into) {
  const std::size_t room = into.size() / recordBytes * recordBytes;
  const std::size_t bytes = file.readRun(into.first(room)) * file.recordSize();
  io.ioCheck();
  if (bytes == room && room > 0) return room / recordBytes;
  // A short read (or no room): the end of the file, or a last record cut
  // short there (which a file of larger records leaves unread).
  bool partial = bytes % recordBytes != 0;
  if (!partial) {
    partial = !file.atEnd();
    io.ioCheck();
  }
  if (partial) {
    io.recordFailure(platform::err::kDiskRead, file.shownName(), errorText(platform::err::kDiskRead));
    io.ioCheck();
  }
  return bytes / recordBytes;
}

std::size_t readAllRecords(IoErrorPolicy& io, RecordFile& file, std::size_t recordBytes, std::span<std::uint8_t> into) {
  const std::size_t got = readWholeRecords(io, file, recordBytes, into);
  // With no room left, only what follows the records is looked at.
  if (got * recordBytes == into.size() / recordBytes * recordBytes) (void)readWholeRecords(io, file, recordBytes, {});
  return got;
}

void forEachRecordRun(IoErrorPolicy& io, RecordFile& file, std::size_t recordBytes,
                      const std::function<void(std::span<const std::uint8_t> records)>& each) {
  std::vector<std::uint8_t> run(kRunRecords * recordBytes);
  for (;;) {
    const std::size_t got = readWholeRecords(io, file, recordBytes, run);
    if (got > 0) each(std::span<const std::uint8_t>(run).first(got * recordBytes));
    if (got < kRunRecords) return;
  }
}

}  // namespace tlw::data
