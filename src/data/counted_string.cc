/*
 * Gives bounds-checked access to length-prefixed strings inside records. The bounds are checked
 * once, when a view is constructed, and the later reads and writes rely on that. The writable
 * class does its reading through the read-only one, so both treat an overlong length byte alike.
 */
#include "data/counted_string.h"

#include <algorithm>
#include <stdexcept>

namespace tlw::data {

namespace {

constexpr std::size_t kMaxCapacity = 255;  // what one length byte can count

// Templated so that const and writable bytes share one check. It returns the field so that it can
// run in a member initializer.
template <typename Byte>
std::span<Byte> checkedField(std::span<Byte> field) {
  if (field.size() < 2 || field.size() > kMaxCapacity + 1) {
    throw std::invalid_argument("counted string field of " + std::to_string(field.size()) +
                                " bytes; needs 2 to 256");
  }
  return field;
}

template <typename Byte>
std::span<Byte> fieldAt(std::span<Byte> record, std::size_t offset, std::size_t capacity) {
  if (capacity < 1 || capacity > kMaxCapacity) {
    throw std::invalid_argument("counted string capacity " + std::to_string(capacity) +
                                "; needs 1 to 255");
  }
  // The offset is tested first so that the unsigned subtraction cannot wrap. In a 10-byte record
  // at offset 6, capacity 3 needs 4 bytes and fits, while capacity 4 needs 5 and throws.
  if (offset > record.size() || capacity + 1 > record.size() - offset) {
    throw std::out_of_range("counted string of capacity " + std::to_string(capacity) +
                            " at offset " + std::to_string(offset) + " lies outside " +
                            std::to_string(record.size()) + " bytes");
  }
  return record.subspan(offset, capacity + 1);
}

}  // namespace

CountedStringView::CountedStringView(std::span<const std::uint8_t> field)
    : field_(checkedField(field)) {}

CountedStringView::CountedStringView(std::span<const std::uint8_t> record, std::size_t offset,
                                     std::size_t capacity)
    : field_(fieldAt(record, offset, capacity)) {}

std::uint8_t CountedStringView::length() const {
  // capacity() <= 255, so the smaller of the two fits a byte.
  return static_cast<std::uint8_t>(std::min<std::size_t>(field_[0], capacity()));
}

// A zero byte among the characters is copied like any other; it does not end the string.
std::string CountedStringView::text() const {
  const auto chars = characters();
  return std::string(chars.begin(), chars.end());
}

CountedStringRef::CountedStringRef(std::span<std::uint8_t> field) : field_(checkedField(field)) {}

CountedStringRef::CountedStringRef(std::span<std::uint8_t> record, std::size_t offset,
                                   std::size_t capacity)
    : field_(fieldAt(record, offset, capacity)) {}

// Storing "AB" over "HELLO" leaves the bytes 2, A, B, L, L, O, which read back as "AB". The
// capacity is at most 255, so the count fits the length byte.
void CountedStringRef::assign(std::string_view text) {
  const std::size_t n = std::min(text.size(), capacity());
  for (std::size_t i = 0; i < n; ++i) field_[1 + i] = static_cast<std::uint8_t>(text[i]);
  field_[0] = static_cast<std::uint8_t>(n);
}

std::strong_ordering operator<=>(const CountedStringView& a, const CountedStringView& b) {
  const auto x = a.characters();
  const auto y = b.characters();
  // uint8_t elements compare as unsigned bytes; a proper prefix is smaller.
  return std::lexicographical_compare_three_way(x.begin(), x.end(), y.begin(), y.end());
}

// Built on the ordering so that the two operators cannot disagree.
bool operator==(const CountedStringView& a, const CountedStringView& b) {
  return (a <=> b) == std::strong_ordering::equal;
}

}  // namespace tlw::data
