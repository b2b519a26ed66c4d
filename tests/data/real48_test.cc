/*
 * Checks the conversion between six-byte Real48 values and doubles. Byte 0 holds the exponent with
 * a bias of 129, bytes 1 to 5 hold 39 fraction bits from the lowest up, and the top bit of byte 5
 * is the sign. Known pairs are checked both ways, random values must survive a round trip, and
 * values between two neighbours must round to the nearer one. The last table covers what does not
 * fit: overflow, underflow, infinities and NaN.
 */
#include "data/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace tlw::data {
namespace {

// Two digits and a space for each byte, with the last space taken off, so a failed comparison
// shows the bytes in storage order.
std::string hex(const Real48& r) {
  std::string out;
  char buf[4];
  for (std::uint8_t b : r.bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  out.pop_back();
  return out;
}

// The distance from r to the next larger magnitude, 2^(e-168), for r with a
// fraction below its maximum.
double stepOf(const Real48& r) { return std::ldexp(1.0, r.bytes[0] - 129 - 39); }

// Exponent byte 1 is the lowest that is not zero: 2^(1-129) = 2^-128 with an empty fraction.
constexpr Real48 kSmallest{{0x01, 0, 0, 0, 0, 0}};

TEST(Real48Test, KnownEncodingsBothWays) {
  struct Case {
    Real48 bytes;
    double value;
  };
  // To read an entry, take 5.25: 0x83 is 131, so the power is 2^2; 0x28 is 40 in the top seven
  // fraction bits, 40/128 = 0.3125; and 1.3125 * 4 = 5.25. The leading 1 is not stored, which
  // leaves its place to the sign.
  const Case cases[] = {
      {{{0x87, 0xAE, 0x47, 0xE1, 0xFA, 0x47}}, 99.98999999999068677425384521484375},
      {{{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}}, 1.0},
      {{{0x81, 0x00, 0x00, 0x00, 0x00, 0x80}}, -1.0},
      {{{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}}, 0.5},
      {{{0x83, 0x00, 0x00, 0x00, 0x00, 0x28}}, 5.25},
      {{{0x81, 0x00, 0x00, 0x00, 0x00, 0xC0}}, -1.5},
      {{{0x87, 0x00, 0x00, 0x00, 0x00, 0x48}}, 100.0},
      // Fraction bits 0 and 32 sit in bytes 1 and 5: catches a byte order slip.
      {{{0x81, 0x01, 0x00, 0x00, 0x00, 0x00}}, 1.0 + std::ldexp(1.0, -39)},
      {{{0x81, 0x00, 0x00, 0x00, 0x00, 0x01}}, 1.0 + std::ldexp(1.0, -7)},
      {kSmallest, std::ldexp(1.0, -128)},
      {kReal48Max, std::ldexp(2.0 - std::ldexp(1.0, -39), 126)},
      {{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, -std::ldexp(2.0 - std::ldexp(1.0, -39), 126)},
      {{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toDouble(c.bytes), c.value) << hex(c.bytes);
    EXPECT_EQ(hex(fromDouble(c.value)), hex(c.bytes)) << c.value;
  }
  // The decimal constant has no exact form in 39 fraction bits, so this rounds to the value in the
  // first entry, a little below it.
  EXPECT_EQ(hex(fromDouble(99.99)), "87 AE 47 E1 FA 47");
}

TEST(Real48Test, ExponentZeroIsZeroWhateverTheOtherBytes) {
  const Real48 junk{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}};
  EXPECT_EQ(toDouble(junk), 0.0);
  EXPECT_FALSE(std::signbit(toDouble(junk)));  // the sign bit of a zero is ignored
  EXPECT_TRUE(isZero(junk));
  EXPECT_FALSE(isNegative(junk));
  EXPECT_NE(junk, Real48{});  // equality is on the bytes
  // A negative zero loses its sign on the way in, so there is one encoding that fromDouble gives
  // for zero.
  EXPECT_EQ(hex(fromDouble(-0.0)), "00 00 00 00 00 00");
}

TEST(Real48Test, EveryValueSurvivesARoundTrip) {
  // The fixed seed makes each run draw the same values, so a failure can be repeated.
  std::mt19937_64 random(48);
  std::uniform_int_distribution<int> byte(0, 255);
  // Exponent 0 is left out: it reads as zero whatever follows, and the other bytes could not come
  // back.
  std::uniform_int_distribution<int> exponent(1, 255);
  for (int i = 0; i < 100000; ++i) {
    Real48 r;
    r.bytes[0] = static_cast<std::uint8_t>(exponent(random));
    for (std::size_t j = 1; j < 6; ++j) r.bytes[j] = static_cast<std::uint8_t>(byte(random));
    ASSERT_EQ(hex(fromDouble(toDouble(r))), hex(r));
  }
  // The random draw may miss the ends of the range, so the lowest and highest exponents are tried
  // here with both signs.
  for (const Real48& r : {kSmallest, kReal48Max, Real48{{0x01, 0, 0, 0, 0, 0x80}},
                          Real48{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                          Real48{{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}}) {
    EXPECT_EQ(hex(fromDouble(toDouble(r))), hex(r));
  }
}

TEST(Real48Test, BetweenTwoValuesRoundsToNearestWithHalvesAwayFromZero) {
  std::mt19937_64 random(39);
  std::uniform_int_distribution<int> byte(0, 255);
  // The outermost exponents are left to the table of edges.
  std::uniform_int_distribution<int> exponent(2, 254);
  for (int i = 0; i < 20000; ++i) {
    Real48 r;
    r.bytes[0] = static_cast<std::uint8_t>(exponent(random));
    for (std::size_t j = 1; j < 6; ++j) r.bytes[j] = static_cast<std::uint8_t>(byte(random));
    if (r.bytes[1] == 0xFF) r.bytes[1] = 0xFE;  // keep the next value's carry in byte 1
    Real48 next = r;
    // Byte 1 holds the lowest fraction bits, so one more there is the next larger magnitude with
    // the same sign.
    ++next.bytes[1];
    const double x = toDouble(r);
    // The step takes the sign of x, so that for negative values too it leads away from zero,
    // towards next.
    const double step = std::copysign(stepOf(r), x);
    // A double has 13 fraction bits more, so one step is 8192 of its units. Half a step is 4096
    // and exact; 0.4999 comes to 4095 and 0.5001 to 4097 after rounding, so both stay on their own
    // side of the middle.
    ASSERT_EQ(hex(fromDouble(x + step / 2)), hex(next)) << hex(r) << " half way";
    ASSERT_EQ(hex(fromDouble(x + step * 0.4999)), hex(r)) << hex(r) << " below half";
    ASSERT_EQ(hex(fromDouble(x + step * 0.5001)), hex(next)) << hex(r) << " above half";
  }
}

TEST(Real48Test, RoundingEdges) {
  const double tiny = std::ldexp(1.0, -128);
  struct Case {
    const char* what;
    double x;
    const char* bytes;
  };
  // 2 - 2^-40 lies half way between 2 - 2^-39 and 2 and goes up, from exponent 0x81 to 0x82.
  // Rounding comes before the range check: the value just under 2^-128 rounds up to it and is
  // kept, while 1.5 * 2^-129 is still too small afterwards and becomes zero, not the nearest
  // value.
  const Case cases[] = {
      // Rounding the significand up to 2 moves to the next exponent.
      {"2 - 2^-40", 2.0 - std::ldexp(1.0, -40), "82 00 00 00 00 00"},
      {"-(2 - 2^-40)", -(2.0 - std::ldexp(1.0, -40)), "82 00 00 00 00 80"},
      {"2 - 2^-41", 2.0 - std::ldexp(1.0, -41), "82 00 00 00 00 00"},
      {"2 - 2^-39", 2.0 - std::ldexp(1.0, -39), "81 FF FF FF FF 7F"},
      // Below the smallest magnitude.
      {"2^-129", std::ldexp(1.0, -129), "00 00 00 00 00 00"},
      {"1.5 * 2^-129", 1.5 * std::ldexp(1.0, -129), "00 00 00 00 00 00"},
      {"-2^-200", -std::ldexp(1.0, -200), "00 00 00 00 00 00"},
      {"smallest denormal", std::ldexp(1.0, -1074), "00 00 00 00 00 00"},
      {"just under 2^-128, rounds up to it", tiny - tiny * std::ldexp(1.0, -41),
       "01 00 00 00 00 00"},
      // Above the largest magnitude: clamped to it, with the sign kept.
      {"2^127", std::ldexp(1.0, 127), "FF FF FF FF FF 7F"},
      {"rounds up past the largest", std::ldexp(2.0 - std::ldexp(1.0, -40), 126),
       "FF FF FF FF FF 7F"},
      {"-1e300", -1e300, "FF FF FF FF FF FF"},
      {"infinity", HUGE_VAL, "FF FF FF FF FF 7F"},
      {"-infinity", -HUGE_VAL, "FF FF FF FF FF FF"},
      {"NaN", std::nan(""), "00 00 00 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(fromDouble(c.x)), c.bytes) << c.what;
}

}  // namespace
}  // namespace tlw::data
