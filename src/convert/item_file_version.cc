#include "convert/item_file_version.h"

#include <algorithm>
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

struct Layout {
  std::size_t recordSize;
  std::initializer_list<FieldAt> strings;
  std::initializer_list<FieldAt> amounts;
  std::size_t flagOffset;  // 0: none
};

// Adds what `records` (whole records of the layout) say to `sensible` and
// `amounts`: false once some record makes no sense in the layout, otherwise
// the count of non-zero amounts where the layout keeps them (the evidence
// that the amounts really are there).
void weigh(std::span<const std::uint8_t> records, const Layout& layout, bool& sensible, long& amounts) {
  for (std::size_t at = 0; sensible && at + layout.recordSize <= records.size(); at += layout.recordSize) {
    auto record = records.subspan(at, layout.recordSize);
    for (FieldAt f : layout.strings)
      if (!plausibleString(record, f)) sensible = false;
    if (layout.flagOffset != 0 && record[layout.flagOffset] > 1) sensible = false;
    for (FieldAt f : layout.amounts) {
      if (!plausibleReal(record, f)) sensible = false;
      if (record[f.offset] != 0) ++amounts;
    }
  }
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

ItemFileJudge::ItemFileJudge(std::uint64_t length)
    : fitsV10_(length % data::ItemRecordV10::kSize == 0),
      fitsV11_(length % data::ItemRecord::kSize == 0 && length > 0),
      left_(fitsV11_ ? length : 0) {
  asV10_.sensible = fitsV10_;
}

bool ItemFileJudge::wantsMore() const { return left_ > 0 && asV11_.sensible; }

void ItemFileJudge::take(std::span<const std::uint8_t> piece) {
  left_ -= std::min<std::uint64_t>(left_, piece.size());
  if (!fitsV11_) return;
  weigh(piece, kV11, asV11_.sensible, asV11_.amounts);
  if (asV10_.sensible) weigh(piece, kV10, asV10_.sensible, asV10_.amounts);
}

ItemFileVersion ItemFileJudge::verdict() const {
  if (fitsV11_ && asV11_.sensible && (!asV10_.sensible || asV11_.amounts > asV10_.amounts))
    return ItemFileVersion::v11;
  return fitsV10_ ? ItemFileVersion::v10 : ItemFileVersion::unknown;
}

ItemFileVersion judgeItemFile(std::span<const std::uint8_t> contents) {
  ItemFileJudge judge(contents.size());
  judge.take(contents);
  return judge.verdict();
}

}  // namespace tlw::convert
