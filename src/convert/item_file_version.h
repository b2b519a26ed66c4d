// Telling a version 1.0 item file (87-byte records) from a version 1.1 one
// (145-byte records) by its length and, where the length fits both
// (multiples of 435 bytes), by whether its bytes make sense in each layout.
#pragma once

#include <cstdint>
#include <span>

namespace tlw::convert {

enum class ItemFileVersion {
  v10,        // convert it
  v11,        // already converted: refuse
  unknown,    // fits neither layout: converting stops at its partial record
};

// Judges the whole contents of an item file. A length of 435 x k bytes fits
// both layouts; then the file is version 1.1 only when every record makes
// sense as 1.1 and more non-zero amounts stand where version 1.1 keeps them
// than where version 1.0 does. A file that reads equally well both ways (an
// empty file, blank items) counts as version 1.0: the converter keeps the
// original as TLWTRX11.DAT, so nothing is lost.
ItemFileVersion judgeItemFile(std::span<const std::uint8_t> contents);

}  // namespace tlw::convert
