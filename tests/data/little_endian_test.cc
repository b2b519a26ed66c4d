/*
 * Checks reading and writing of integers, booleans and Real48 values at byte offsets in a record.
 * Each write goes into a 12-byte array filled with a marker; the test then compares the bytes
 * written, looks for strays outside them and reads the value back. The same array serves for
 * offsets that reach past the end, which must throw before a byte is changed.
 */
#include "data/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <stdexcept>
#include <vector>

namespace tlw::data {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A record filled with a marker, so a write that strays shows.
class LittleEndianTest : public ::testing::Test {
 protected:
  // None of the values written in these tests contains this byte, so a stray write cannot look
  // like the marker.
  static constexpr std::uint8_t kMarker = 0xA5;
  std::array<std::uint8_t, 12> record_{};
  void SetUp() override { record_.fill(kMarker); }
  Bytes at(std::size_t offset, std::size_t size) const {
    return Bytes(record_.begin() + static_cast<std::ptrdiff_t>(offset),
                 record_.begin() + static_cast<std::ptrdiff_t>(offset + size));
  }
  // Every byte outside [offset, offset + size) still holds the marker.
  bool restUntouched(std::size_t offset, std::size_t size) const {
    // With size 0 no index is skipped, so the whole record is compared; the test of failing writes
    // relies on that.
    for (std::size_t i = 0; i < record_.size(); ++i) {
      if ((i < offset || i >= offset + size) && record_[i] != kMarker) return false;
    }
    return true;
  }
};

TEST_F(LittleEndianTest, Int16) {
  struct Case {
    std::int16_t value;
    Bytes bytes;
  };
  // The low byte comes first: 0x1234 is stored as 34 12. The negative cases are two's complement,
  // so -2 is 0xFFFE and is stored as FE FF.
  const Case cases[] = {{0, {0x00, 0x00}},      {1, {0x01, 0x00}},
                        {-1, {0xFF, 0xFF}},     {0x1234, {0x34, 0x12}},
                        {-2, {0xFE, 0xFF}},     {INT16_MIN, {0x00, 0x80}},
                        {INT16_MAX, {0xFF, 0x7F}}};
  for (const Case& c : cases) {
    // The marker is put back for each case, or bytes left by the case before would count as
    // strays.
    SetUp();
    // An odd offset, so the value need not lie on an address that suits its size.
    writeInt16(record_, 5, c.value);
    EXPECT_EQ(at(5, 2), c.bytes) << c.value;
    EXPECT_TRUE(restUntouched(5, 2)) << c.value;
    EXPECT_EQ(readInt16(record_, 5), c.value);
  }
}

TEST_F(LittleEndianTest, Int32) {
  struct Case {
    std::int32_t value;
    Bytes bytes;
  };
  // -32768 is 0xFFFF8000 in 32 bits: its low half has the bytes of INT16_MIN and its high half is
  // all sign bits, so a lost sign extension shows.
  const Case cases[] = {{0, {0, 0, 0, 0}},
                        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
                        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
                        {-32768, {0x00, 0x80, 0xFF, 0xFF}},
                        {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
                        {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const Case& c : cases) {
    SetUp();
    writeInt32(record_, 8, c.value);  // the last four bytes of the record
    EXPECT_EQ(at(8, 4), c.bytes) << c.value;
    EXPECT_TRUE(restUntouched(8, 4)) << c.value;
    EXPECT_EQ(readInt32(record_, 8), c.value);
  }
}

TEST_F(LittleEndianTest, AnyNonZeroByteReadsTrueAndWritesAreZeroOrOne) {
  // A test for 1 alone would take 0x02, 0x80 and 0xFF for false.
  for (std::uint8_t stored : std::initializer_list<std::uint8_t>{0x00, 0x01, 0x02, 0x80, 0xFF}) {
    record_[3] = stored;
    EXPECT_EQ(readBool(record_, 3), stored != 0) << int{stored};
  }
  writeBool(record_, 3, true);
  EXPECT_EQ(record_[3], 1);
  writeBool(record_, 3, false);
  EXPECT_EQ(record_[3], 0);
  EXPECT_TRUE(restUntouched(3, 1));
}

TEST_F(LittleEndianTest, Real48KeepsItsBytesAsTheyAre) {
  // The zero exponent byte makes this a zero, yet its other five bytes must come back as they
  // were; going through a double would lose them.
  const Real48 zeroWithTail{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}};
  writeReal48(record_, 6, zeroWithTail);
  EXPECT_EQ(at(6, 6), Bytes({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}));
  EXPECT_TRUE(restUntouched(6, 6));
  EXPECT_EQ(readReal48(record_, 6), zeroWithTail);
}

TEST_F(LittleEndianTest, ValuesReachingPastTheEndThrowAndTouchNothing) {
  // The first offset that no longer fits is 12 minus the size plus one: 11 for two bytes, 9 for
  // four, 7 for six and 12 for one.
  EXPECT_THROW(readInt16(record_, 11), std::out_of_range);
  EXPECT_THROW(readInt32(record_, 9), std::out_of_range);
  EXPECT_THROW(readBool(record_, 12), std::out_of_range);
  EXPECT_THROW(readReal48(record_, 7), std::out_of_range);
  // SIZE_MAX - 1 plus 4 wraps to 2, so a check written as offset + size <= 12 would let this read
  // through.
  EXPECT_THROW(readInt32(record_, SIZE_MAX - 1), std::out_of_range);  // no wrap-around
  EXPECT_THROW(writeInt16(record_, 11, 1), std::out_of_range);
  EXPECT_THROW(writeInt32(record_, 9, 1), std::out_of_range);
  EXPECT_THROW(writeBool(record_, 12, true), std::out_of_range);
  EXPECT_THROW(writeReal48(record_, 7, Real48{}), std::out_of_range);
  // An empty exception range: a write that stored its first bytes before it threw would show here.
  EXPECT_TRUE(restUntouched(0, 0));
}

}  // namespace
}  // namespace tlw::data
