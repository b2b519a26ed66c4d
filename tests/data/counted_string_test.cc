/*
 * Checks strings kept as a length byte followed by a field of fixed capacity inside a larger
 * record. The fixture puts a marker byte right behind a full field, so reading or writing too far
 * shows up. Later tests compare fields of different capacities, where bytes behind the length must
 * play no part.
 */
#include "data/counted_string.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace tlw::data {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A field of capacity 20 that holds a 20-character name, followed by a byte
// that belongs to the next field.
class CountedStringTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kNextField = 0xEE;
  // One length byte, 20 characters and the marker of the next field make 22.
  std::array<std::uint8_t, 22> record_{};
  void SetUp() override {
    const std::string name = "ABCDEFGHIJKLMNOPQRST";
    record_[0] = 20;
    for (std::size_t i = 0; i < name.size(); ++i) record_[1 + i] = static_cast<std::uint8_t>(name[i]);
    record_[21] = kNextField;
  }
  // The reference is made anew on each call but works on record_ itself, so the tests can check
  // the raw bytes after an assign.
  CountedStringRef name() { return CountedStringRef(record_, 0, 20); }
  // Ends before offset 21, leaving the marker out: tail(8) gives the 13 bytes from 8 to 20.
  Bytes tail(std::size_t from) const {
    return Bytes(record_.begin() + static_cast<std::ptrdiff_t>(from), record_.begin() + 21);
  }
};

TEST_F(CountedStringTest, AssignKeepsTheBytesBehindTheNewLength) {
  name().assign("DELETED");
  EXPECT_EQ(record_[0], 7);
  EXPECT_EQ(name().text(), "DELETED");
  EXPECT_EQ(tail(8), bytesOf("HIJKLMNOPQRST"));  // characters 8 to 20 of the old name

  name().assign("");
  EXPECT_EQ(record_[0], 0);
  EXPECT_EQ(name().text(), "");
  // Emptying changes just the length byte; the characters of both earlier values are still there.
  EXPECT_EQ(tail(1), bytesOf("DELETEDHIJKLMNOPQRST"));
  EXPECT_EQ(record_[21], kNextField);
}

TEST_F(CountedStringTest, AssignCutsALongTextToTheCapacity) {
  name().assign("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(record_[0], 20);
  EXPECT_EQ(name().text(), "abcdefghijklmnopqrst");
  EXPECT_EQ(record_[21], kNextField);
}

TEST_F(CountedStringTest, TextKeepsEveryByteValue) {
  // The braces build the string byte by byte, so the leading zero does not end it as it would in a
  // literal passed as a C string.
  const std::string text{'\x00', '\x81', '\xFF', '@', 'X'};
  name().assign(text);
  EXPECT_EQ(name().text(), text);
  EXPECT_EQ(name().length(), 5);
}

TEST_F(CountedStringTest, LengthByteAboveTheCapacityReadsAsTheCapacity) {
  // A stored 21 is the nearest case: taken at its word, it would add the marker at offset 21 to
  // the text.
  for (std::uint8_t stored : std::initializer_list<std::uint8_t>{21, 100, 255}) {
    record_[0] = stored;
    const CountedStringView view(std::span<const std::uint8_t>(record_), 0, 20);
    EXPECT_EQ(view.length(), 20) << int{stored};
    EXPECT_EQ(view.text(), "ABCDEFGHIJKLMNOPQRST") << int{stored};  // never the next field
  }
}

TEST_F(CountedStringTest, FieldsMustLieInsideTheRecordAndFitALengthByte) {
  // Offset 2 needs 1 + 20 more bytes and would end at 23, one past the record. Offset 23 starts
  // beyond it, where an unsigned "size minus offset" would wrap.
  EXPECT_THROW(CountedStringRef(record_, 2, 20), std::out_of_range);
  EXPECT_THROW(CountedStringRef(record_, 23, 1), std::out_of_range);
  EXPECT_THROW(CountedStringRef(record_, 0, 0), std::invalid_argument);
  // Large enough that 256 fails for not fitting a length byte, not for lack of room.
  std::array<std::uint8_t, 300> big{};
  EXPECT_THROW(CountedStringRef(big, 0, 256), std::invalid_argument);
  // Without an offset the whole span is the field and its capacity is the size less one: here 0,
  // and 257 on the next line.
  EXPECT_THROW(CountedStringRef(std::span(big).first(1)), std::invalid_argument);
  EXPECT_THROW(CountedStringRef(std::span(big).first(258)), std::invalid_argument);
  // The largest field, ending exactly at the end: 44 + 1 + 255 is 300.
  EXPECT_EQ(CountedStringRef(big, 44, 255).capacity(), 255);
}

// Each string in its own field of the given capacity, length byte first.
Bytes field(const std::string& text, std::size_t capacity, std::uint8_t tail = 0) {
  // The fill stays behind the text, because assign leaves those bytes alone.
  Bytes f(capacity + 1, tail);
  CountedStringRef(f).assign(text);
  return f;
}

TEST(CountedStringOrderTest, UnsignedBytesThenShorterFirst) {
  // Ascending: no case folding (upper case before lower), unsigned bytes
  // (0x81 after 'z'), and a proper beginning before the longer string.
  const std::string ascending[] = {"", "9", "B", "Ba", "a", "ab", "abc", "b", "z", "\x81",
                                   "\xFF"};
  // Each pair is tried in both orders and each string against itself; the positions in the sorted
  // list give the expected answer.
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    for (std::size_t j = 0; j < std::size(ascending); ++j) {
      // Different capacities and tails must not matter.
      const Bytes a = field(ascending[i], 10, 0x00);
      const Bytes b = field(ascending[j], 60, 0x7A);
      const CountedStringView x(a), y(b);
      EXPECT_EQ(x < y, i < j) << i << " vs " << j;
      EXPECT_EQ(x == y, i == j) << i << " vs " << j;
    }
  }
}

TEST(CountedStringOrderTest, RefsCompareLikeViews) {
  Bytes a = field("APPLE", 10), b = field("APPLES", 10);
  EXPECT_LT(CountedStringRef(a), CountedStringRef(b));
  // The old 'S' stays behind the new length of 5 and must not make the two differ.
  CountedStringRef(b).assign("APPLE");
  EXPECT_EQ(CountedStringRef(a), CountedStringRef(b));
}

}  // namespace
}  // namespace tlw::data
