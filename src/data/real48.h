// The 6-byte floating-point number of the stored records.
//
// Byte 0 is the exponent e, biased by 129; e = 0 means zero whatever the
// other bytes hold. Bytes 1-4 and bits 0-6 of byte 5 are the 39-bit fraction
// f, least significant byte first; bit 7 of byte 5 is the sign. For e >= 1
// the value is (-1)^s * (1 + f/2^39) * 2^(e-129), so magnitudes run from
// 2^-128 to (2 - 2^-39) * 2^126 with 40 significant bits. There are no
// infinities, no NaNs and no denormals. Zero is written as six zero bytes.
#pragma once

#include <array>
#include <cstdint>

namespace tlw::data {

struct Real48 {
  std::array<std::uint8_t, 6> bytes{};

  // Equal when the six bytes are equal: two zeros with different tail bytes
  // are not equal here, although both read as zero (see isZero).
  friend bool operator==(const Real48&, const Real48&) = default;
};

// The largest magnitude, (2 - 2^-39) * 2^126.
inline constexpr Real48 kReal48Max{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};

// True when the exponent byte is 0, whatever the other bytes hold.
inline bool isZero(const Real48& r) { return r.bytes[0] == 0; }

// True when the sign bit is set and the value is not zero.
inline bool isNegative(const Real48& r) { return r.bytes[0] != 0 && (r.bytes[5] & 0x80) != 0; }

// The exact value. Every Real48 is a normal double, so nothing is lost; a
// zero (with any tail bytes, any sign bit) gives +0.0.
double toDouble(const Real48& r);

// The Real48 nearest to x: the 40-bit significand is rounded with halves
// away from zero, and a rounding up to 2 moves on to the next exponent.
// Zero (either sign) and any magnitude that rounds below 2^-128 give six zero
// bytes; a NaN gives six zero bytes too. A magnitude that rounds above the
// largest one (infinities included) gives the largest magnitude with x's
// sign: no field admits such a value, and the nearest finite value is the
// least surprising thing to store.
Real48 fromDouble(double x);

}  // namespace tlw::data
