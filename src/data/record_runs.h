// Reading a record file's whole records in large calls: the one loop every
// operation that walks a file uses (the export, packing, sorting, the
// commands without a screen, the item converter).
//
// Bytes at the end too few for a record fail with 100, as reading that
// record on its own does; ioCheck then ends the run, so whatever was being
// made of the records is never put in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "data/io_error_policy.h"
#include "data/record_file.h"

namespace tlw::data {

// Records moved per read and write call where a file is walked in runs:
// large calls, the same bytes on the disk.
inline constexpr std::size_t kRunRecords = 512;

// Reads as many whole records of `recordBytes` bytes as `into` has room for
// from the file's position; returns how many came, 0 at the end of the
// file. The file's own record size must divide `recordBytes` (a file of
// one-byte records reads any layout). Failures end the run through ioCheck;
// with no room for a record, only a partial record there is looked for.
std::size_t readWholeRecords(IoErrorPolicy& io, RecordFile& file, std::size_t recordBytes,
                             std::span<std::uint8_t> into);

// As readWholeRecords where `into` has room for every record left (a file
// read whole): a partial record after them fails with 100 too.
std::size_t readAllRecords(IoErrorPolicy& io, RecordFile& file, std::size_t recordBytes, std::span<std::uint8_t> into);

// Hands `each` the records from the file's position to its end, in runs of
// at most kRunRecords records of `recordBytes` bytes.
void forEachRecordRun(IoErrorPolicy& io, RecordFile& file, std::size_t recordBytes,
                      const std::function<void(std::span<const std::uint8_t> records)>& each);

}  // namespace tlw::data
