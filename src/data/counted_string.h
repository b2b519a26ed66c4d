// A counted string stored inside a record: byte 0 is the length L, bytes 1 to
// L the characters, and bytes L+1 to N (the capacity) are not significant.
// Records keep every byte they were read with, so those tail bytes (zeros, or
// what an earlier, longer value left behind) stay as they are: assigning
// never touches the bytes behind the new length.
//
// The classes here are views over a field's N+1 bytes inside a record; they
// own nothing, and the record must outlive them. Nothing outside the field is
// ever read or written.
//
// A length byte above the capacity is never written by this system; when a
// record holds one anyway, it reads as the capacity (the field is taken as
// full) rather than rejecting the record.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tlw::data {

// Read-only view of a counted string field.
class CountedStringView {
 public:
  // `field` is the whole field, length byte included (N+1 bytes).
  // Throws std::invalid_argument unless 2 <= field.size() <= 256 (a capacity
  // from 1 to 255, which the length byte can count).
  explicit CountedStringView(std::span<const std::uint8_t> field);
  // The field of capacity `capacity` at `offset` in `record`. Throws
  // std::out_of_range when the field does not lie wholly inside the record,
  // and std::invalid_argument for a capacity outside 1 to 255.
  CountedStringView(std::span<const std::uint8_t> record, std::size_t offset,
                    std::size_t capacity);

  std::size_t capacity() const { return field_.size() - 1; }
  // The significant length: the length byte, or the capacity when the byte
  // is larger.
  std::uint8_t length() const;
  // The significant characters, one byte each, as stored.
  std::span<const std::uint8_t> characters() const { return field_.subspan(1, length()); }
  std::string text() const;

 private:
  std::span<const std::uint8_t> field_;
};

// Writable view of a counted string field.
class CountedStringRef {
 public:
  // As the CountedStringView constructors.
  explicit CountedStringRef(std::span<std::uint8_t> field);
  CountedStringRef(std::span<std::uint8_t> record, std::size_t offset, std::size_t capacity);

  std::size_t capacity() const { return view().capacity(); }
  std::uint8_t length() const { return view().length(); }
  std::span<const std::uint8_t> characters() const { return view().characters(); }
  std::string text() const { return view().text(); }

  // Stores the first min(text.size(), capacity) characters and sets the
  // length byte to their number. A longer text is cut without an error; the
  // bytes behind the new length keep what they held.
  void assign(std::string_view text);

  CountedStringView view() const { return CountedStringView(field_); }
  operator CountedStringView() const { return view(); }  // NOLINT: a Ref is a View

 private:
  std::span<std::uint8_t> field_;
};

// Compares byte by byte as unsigned bytes over the common length, with no
// folding of case; when that part is equal, the shorter string is smaller.
// Equal only when length and characters are the same (tails and capacities
// play no part).
std::strong_ordering operator<=>(const CountedStringView& a, const CountedStringView& b);
bool operator==(const CountedStringView& a, const CountedStringView& b);

}  // namespace tlw::data
