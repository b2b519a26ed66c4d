#include "data/real48.h"

#include <cmath>

namespace tlw::data {

namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;

Real48 encode(int e, std::uint64_t fraction, bool negative) {
  Real48 r;
  r.bytes[0] = static_cast<std::uint8_t>(e);
  for (int i = 0; i < 4; ++i) {
    r.bytes[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(fraction >> (8 * i));
  }
  r.bytes[5] = static_cast<std::uint8_t>(((fraction >> 32) & 0x7F) | (negative ? 0x80u : 0u));
  return r;
}

}  // namespace

double toDouble(const Real48& r) {
  const int e = r.bytes[0];
  if (e == 0) return 0.0;
  std::uint64_t fraction = std::uint64_t{r.bytes[5] & 0x7Fu} << 32;
  for (int i = 3; i >= 0; --i) {
    fraction |= std::uint64_t{r.bytes[static_cast<std::size_t>(1 + i)]} << (8 * i);
  }
  // 40 significant bits and an exponent from -167 to 87 fit a double exactly.
  const double magnitude =
      std::ldexp(static_cast<double>(kHiddenBit | fraction), e - kBias - kFractionBits);
  return (r.bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}

Real48 fromDouble(double x) {
  if (std::isnan(x) || x == 0.0) return Real48{};
  const bool negative = std::signbit(x);
  if (std::isinf(x)) return encode(255, kHiddenBit - 1, negative);

  // |x| = m * 2^k with 1 <= m < 2 (frexp gives 0.5 <= half < 1; denormal
  // doubles come back normalised).
  int exponent = 0;
  const double half = std::frexp(std::fabs(x), &exponent);
  const double m = 2.0 * half;
  int k = exponent - 1;

  // (m - 1) * 2^39 is exact; std::round takes halves away from zero.
  double rounded = std::round(std::ldexp(m - 1.0, kFractionBits));
  if (rounded == static_cast<double>(kHiddenBit)) {
    rounded = 0.0;
    ++k;
  }
  const int e = k + kBias;
  if (e < 1) return Real48{};
  if (e > 255) return encode(255, kHiddenBit - 1, negative);
  return encode(e, static_cast<std::uint64_t>(rounded), negative);
}

}  // namespace tlw::data
