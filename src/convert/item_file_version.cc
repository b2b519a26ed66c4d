#include "convert/item_file_version.h"

#include <cmath>
#include <initializer_list>

#include "data/records.h"

namespace tlw::convert {
namespace {

using data::FieldAt;

// A real the system wrote: zero is six zero bytes, and every other amount is
// one typed on a screen: positive, below ten million, and a whole number of
// thousandths. Bytes of text or of other fields almost never pass.
bool plausibleReal(std::span<const std::uint8_t> record, FieldAt f) {
  data::Real48 r = data::readReal48(record, f.offset);
  if (r.bytes[0] == 0) {
    for (std::uint8_t b : r.bytes)
      if (b != 0) return false;
    return true;
  }
  double v = data::toDouble(r);
  if (!(v > 0 && v < 1e7)) return false;
  return data::fromDouble(std::round(v * 1000) / 1000) == r;
}

bool plausibleString(std::span<const std::uint8_t> record, FieldAt f) {
  return record[f.offset] <= f.size - 1;
}

// How well the contents read in one layout: -1 when some record makes no
// sense in it, otherwise the number of non-zero amounts found where that
// layout keeps them (the evidence that the amounts really are there).
struct Layout {
  std::size_t recordSize;
  std::initializer_list<FieldAt> strings;
  std::initializer_list<FieldAt> amounts;
  std::size_t flagOffset;  // 0: none
};

long score(std::span<const std::uint8_t> contents, const Layout& layout) {
  long evidence = 0;
  for (std::size_t at = 0; at + layout.recordSize <= contents.size(); at += layout.recordSize) {
    auto record = contents.subspan(at, layout.recordSize);
    for (FieldAt f : layout.strings)
      if (!plausibleString(record, f)) return -1;
    if (layout.flagOffset != 0 && record[layout.flagOffset] > 1) return -1;
    for (FieldAt f : layout.amounts) {
      if (!plausibleReal(record, f)) return -1;
      if (record[f.offset] != 0) ++evidence;
    }
  }
  return evidence;
}

const Layout kV10{data::ItemRecordV10::kSize,
                  {data::item_v10::itemName},
                  {data::item_v10::price, data::item_v10::markupPercent,
                   data::item_v10::markupPerUnit, data::item_v10::markupPerOrder},
                  0};
const Layout kV11{data::ItemRecord::kSize,
                  {data::item::itemName, data::item::externalProgram},
                  {data::item::price, data::item::markupPercent, data::item::markupPerUnit,
                   data::item::markupPerOrder},
                  data::item::promptForQuantity.offset};

}  // namespace

ItemFileVersion judgeItemFile(std::span<const std::uint8_t> contents) {
  const std::size_t n = contents.size();
  const bool fitsV10 = n % data::ItemRecordV10::kSize == 0;
  const bool fitsV11 = n % data::ItemRecord::kSize == 0;
  if (fitsV11 && n > 0) {
    long asV11 = score(contents, kV11);
    long asV10 = fitsV10 ? score(contents, kV10) : -1;
    if (asV11 >= 0 && asV11 > asV10) return ItemFileVersion::v11;
  }
  return fitsV10 ? ItemFileVersion::v10 : ItemFileVersion::unknown;
}

}  // namespace tlw::convert
