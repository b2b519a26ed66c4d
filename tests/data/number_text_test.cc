/*
 * Checks the conversion of integers and six-byte Real48 values to decimal text, the padding of
 * text on the left, and the upper-casing of code page 437 bytes. Most tests walk a table of inputs
 * and exact expected texts; the Real48 tables go through expectFixed, which adds the row's reason
 * to a failure. A Real48 comes from fromDouble where the nearest stored value will do, and from
 * six raw bytes where the exact bits matter.
 */
#include "data/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace tlw::data {
namespace {

TEST(FormatIntegerTest, PlainDecimalWithMinus) {
  struct Case {
    std::int32_t value;
    const char* text;
  };
  // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates first and then
  // writes digits would overflow on that row.
  const Case cases[] = {{0, "0"},           {7, "7"},           {-1, "-1"},
                        {-32768, "-32768"}, {32767, "32767"},   {65535, "65535"},
                        {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
  for (const Case& c : cases) EXPECT_EQ(formatInteger(c.value), c.text);
  // A narrower type must keep its sign on the way in: INT16_MIN gives "-32768", not the 32768 its
  // bits would mean unsigned.
  const std::int16_t level = INT16_MIN;
  EXPECT_EQ(formatInteger(level), "-32768");
}

TEST(PadLeftTest, FillsUpToTheWidthOnly) {
  struct Case {
    const char* text;
    char fill;
    std::size_t width;
    const char* padded;
  };
  // The width is a minimum. "12345" at width 4 comes back uncut, "1234" gets no fill, and an empty
  // text becomes nothing but fill.
  const Case cases[] = {{"7", '0', 4, "0007"},   {"12345", '0', 4, "12345"},
                        {"1234", '0', 4, "1234"}, {"", '0', 4, "0000"},
                        {"ab", ' ', 5, "   ab"},  {"ab", ' ', 0, "ab"}};
  for (const Case& c : cases) EXPECT_EQ(padLeft(c.text, c.fill, c.width), c.padded) << c.text;
}

// --- formatFixed -----------------------------------------------------------

struct FixedCase {
  // The first byte holds the exponent, and 0 there makes the value zero whatever the other five
  // hold. The top bit of the last byte is the sign.
  Real48 value;
  int decimals;
  const char* text;
  // May be empty, since expectFixed prints the value and the decimals as well.
  const char* why;
};

void expectFixed(const FixedCase& c) {
  EXPECT_EQ(formatFixed(c.value, c.decimals), c.text)
      << c.why << " (" << toDouble(c.value) << ", " << c.decimals << " decimals)";
}

TEST(FormatFixedTest, OrdinaryValues) {
  // Halves tell the rounding rule apart: 2.5 with no decimals gives "3" and 0.125 with two gives
  // "0.13", where rounding to even would give 2 and 0.12. For 0.5 with no decimals, the rounding
  // has to produce a digit in front of the first one stored.
  const FixedCase cases[] = {
      {Real48{}, 2, "0.00", "zero"},
      {Real48{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}}, 2, "0.00", "zero with tail bytes"},
      {Real48{{0x00, 0, 0, 0, 0, 0x80}}, 2, "0.00", "a zero with the sign bit is not negative"},
      {fromDouble(99.99), 2, "99.99", "nearest value lies below 99.99"},
      {fromDouble(0.125), 2, "0.13", "half rounds away from zero"},
      {fromDouble(-0.125), 2, "-0.13", "half rounds away from zero"},
      {fromDouble(0.0625), 3, "0.063", ""},
      {fromDouble(-1.5), 2, "-1.50", ""},
      {fromDouble(5.25), 3, "5.250", ""},
      {fromDouble(100), 2, "100.00", ""},
      {fromDouble(7.25), 0, "7", "no decimals, no point"},
      {fromDouble(2.5), 0, "3", ""},
      {fromDouble(0.5), 0, "1", "only the first digit reaches, and it rounds up"},
      {fromDouble(0.05), 2, "0.05", "a zero between point and digits"},
      {fromDouble(0.0625), 2, "0.06", ""},
      {fromDouble(9.995), 2, "9.99", "9.995 is stored as 9.99499999999534..."},
  };
  for (const FixedCase& c : cases) expectFixed(c);
}

TEST(FormatFixedTest, CarriesThroughNines) {
  // Rounding up turns each trailing 9 into 0 and moves on to the left. 9.996 with two decimals
  // drops the 6, turns 9.99 into zeros and needs a new leading 1, so the text grows to "10.00".
  const FixedCase cases[] = {
      {fromDouble(9.996), 2, "10.00", "carry past the first digit"},
      {fromDouble(999.9999), 3, "1000.000", ""},
      {fromDouble(-99.9951), 2, "-100.00", ""},
      {fromDouble(0.0996), 2, "0.10", "carry out of a fraction"},
      {fromDouble(0.995001), 2, "1.00", "carry into the integer part"},
      {fromDouble(19.996), 2, "20.00", "carry stops at a digit below 9"},
      {fromDouble(99999999999.5), 0, "100000000000", "eleventh digit carries"},
  };
  for (const FixedCase& c : cases) expectFixed(c);
}

TEST(FormatFixedTest, ValuesBelowTheLastPlace) {
  // Here the first significant digit lies at or behind the last printed place. The sign follows
  // the stored value, not the printed digits, so -0.001 gives "-0.00" although a zero with its
  // sign bit set prints without a minus. The smallest magnitude is about 2.938736e-39: its first
  // digit is the 39th decimal, so 45 decimals show seven digits.
  const FixedCase cases[] = {
      {fromDouble(0.004), 2, "0.00", "first digit is the one behind the last place"},
      {fromDouble(0.005), 2, "0.01", "stored a little above 0.005"},
      {fromDouble(0.0004), 2, "0.00", "no digit reaches the last place"},
      {fromDouble(-0.001), 2, "-0.00", "negative even when it prints as zero"},
      {fromDouble(-0.004), 0, "-0", ""},
      {kReal48Max, 0, "170141183460000000000000000000000000000", "largest magnitude"},
      {Real48{{0x01, 0, 0, 0, 0, 0}}, 2, "0.00", "smallest magnitude"},
      {Real48{{0x01, 0, 0, 0, 0, 0}}, 45, "0.000000000000000000000000000000000000002938736",
       "smallest magnitude, seven digits reach"},
  };
  for (const FixedCase& c : cases) expectFixed(c);
}

TEST(FormatFixedTest, ElevenSignificantDigitsAtMost) {
  // Digits after the eleventh print as zeros, however many places are asked for: 1234567890123
  // keeps 12345678901, and the 2 and 3 behind it become 00.
  const FixedCase cases[] = {
      {fromDouble(1234567890123.0), 2, "1234567890100.00", "then zeros"},
      {fromDouble(0.123456789012345), 15, "0.123456789010000", "then zeros in the fraction"},
      {fromDouble(1.7e38), 2, "170000000000000000000000000000000000000.00", "huge"},
      {fromDouble(-1.7e38), 3, "-170000000000000000000000000000000000000.000", "huge"},
      {Real48{{0xFF, 0xF5, 0xBB, 0x6A, 0xD8, 0xE1}}, 2,
       "-150100000000000000000000000000000000000.00", "the no-value marker"},
  };
  for (const FixedCase& c : cases) expectFixed(c);
}

// The twelve digits come from the exact binary value and are cut, never
// rounded: each of these values has a 4 as twelfth digit followed by nines,
// so any rounding before the cut turns it into a 5 and rounds the result up.
TEST(FormatFixedTest, DigitsAreCutFromTheExactValue) {
  // In the last row the twelve digits are 123456789.114, and the 4 rounds down to .11. Rounded to
  // twelve digits first, they would end in .115 and then give .12.
  const FixedCase cases[] = {
      // 0.12345702501499999925727...
      {Real48{{0x7D, 0x35, 0x67, 0x09, 0xD7, 0x7C}}, 11, "0.12345702501", "six nines"},
      // 12.00008821549999993294...
      {Real48{{0x84, 0x2B, 0x80, 0x5C, 0x00, 0x40}}, 9, "12.000088215", "six nines"},
      // 123456789.11499023437...
      {Real48{{0x9B, 0xAE, 0xA3, 0xA2, 0x79, 0x6B}}, 2, "123456789.11", "two nines"},
  };
  for (const FixedCase& c : cases) expectFixed(c);
}

TEST(FormatFixedTest, RejectsNegativeDecimals) {
  // A negative count is refused with an exception, not taken as 0.
  EXPECT_THROW(formatFixed(fromDouble(1.0), -1), std::invalid_argument);
}

// --- upperCase ---------------------------------------------------------------

std::string bytes(std::initializer_list<std::uint8_t> list) {
  // Copying by iterators keeps zero bytes, which a C string would end at.
  return std::string(list.begin(), list.end());
}

TEST(UpperCaseTest, MapsLettersAndKeepsTheLength) {
  // 0x81 becomes 0x9A, one byte for one byte, so the length stays the same.
  EXPECT_EQ(upperCase(bytes({0x6D, 0x81, 0x6C, 0x6C, 0x65, 0x72})),
            bytes({0x4D, 0x9A, 0x4C, 0x4C, 0x45, 0x52}));
  EXPECT_EQ(upperCase(""), "");
  EXPECT_EQ(upperCase("abcdefghijklmnopqrstuvwxyz"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The explicit length of 3 puts the zero byte inside the string; the letter behind it must still
  // be converted.
  EXPECT_EQ(upperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(UpperCaseTest, AccentedLettersOfEachKind) {
  struct Case {
    std::uint8_t from, to;
  };
  // Capitals where code page 437 has them, plain capitals where it has none.
  const Case cases[] = {{0x81, 0x9A}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92},
                        {0x94, 0x99}, {0xA4, 0xA5}, {0x82, 0x45}, {0x83, 0x41}, {0x8B, 0x49},
                        {0x8D, 0x49}, {0x93, 0x4F}, {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41},
                        {0xA3, 0x55}};
  for (const Case& c : cases) EXPECT_EQ(upperCaseByte(c.from), c.to) << std::hex << int{c.from};
}

TEST(UpperCaseTest, EveryOtherByteStays) {
  // Twenty-six ASCII letters and twenty-five accented ones change; nothing
  // else does, capitals and the bytes next to 'a'..'z' included.
  int changed = 0;
  // The counter is an int because a std::uint8_t wraps from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    if (upperCaseByte(static_cast<std::uint8_t>(c)) != c) ++changed;
  }
  EXPECT_EQ(changed, 26 + 25);
  // The count alone would miss one letter left out and one other byte changed in its place, so
  // these bytes are also checked by value. 0x60 and 0x7B are the neighbours of 'a' and 'z'.
  for (std::uint8_t c : std::initializer_list<std::uint8_t>{0x00, 0x40, 0x41, 0x5A, 0x60, 0x7B, 0x7F, 0x80, 0x8E, 0x8F, 0x90,
                         0x92, 0x99, 0x9A, 0xA5, 0xA6, 0xE1, 0xFF}) {
    // Cast to int, because a std::uint8_t would be printed as a character.
    EXPECT_EQ(upperCaseByte(c), c) << std::hex << int{c};
  }
}

}  // namespace
}  // namespace tlw::data
