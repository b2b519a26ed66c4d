#include "data/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <stdexcept>
#include <vector>

namespace tlw::data {

namespace {

// ---------------------------------------------------------------------------
// Exact decimal expansion of a Real48.

// The value's significant decimal digits, exactly, and the decimal exponent
// of the first one: value = 0.d0d1d2... * 10^(exponent + 1).
struct Decimal {
  std::string digits;  // no leading zero
  int exponent = 0;
};

// A non-negative integer in base 10^9, least significant limb first.
class BigDecimal {
 public:
  explicit BigDecimal(std::uint64_t v) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
      v /= kBase;
    } while (v != 0);
  }

  // REQUIRES: factor < 2^32 (limb * factor + carry stays below 2^64).
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  std::string toString() const {
    std::string out = std::to_string(limbs_.back());
    for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
      const std::string part = std::to_string(*it);
      out.append(9 - part.size(), '0');
      out += part;
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// REQUIRES: value is not zero.
Decimal exactDecimal(const Real48& value) {
  // |value| = significand * 2^shift with a 40-bit significand.
  std::uint64_t significand = std::uint64_t{1} << 39 | std::uint64_t{value.bytes[5] & 0x7Fu} << 32;
  for (std::size_t i = 0; i < 4; ++i) significand |= std::uint64_t{value.bytes[1 + i]} << (8 * i);
  int shift = value.bytes[0] - 129 - 39;

  // With shift < 0, significand * 2^shift = significand * 5^-shift * 10^shift:
  // only integers need to be expanded. Multiply in chunks that keep a limb
  // product below 2^64 (2^28 and 5^12 are both below 2^32).
  BigDecimal n(significand);
  int tenPower = 0;
  if (shift >= 0) {
    for (; shift >= 28; shift -= 28) n.multiply(std::uint32_t{1} << 28);
    n.multiply(std::uint32_t{1} << shift);
  } else {
    tenPower = shift;
    int fives = -shift;
    for (; fives >= 12; fives -= 12) n.multiply(244'140'625);  // 5^12
    std::uint32_t rest = 1;
    for (; fives > 0; --fives) rest *= 5;
    n.multiply(rest);
  }
  Decimal d;
  d.digits = n.toString();
  d.exponent = static_cast<int>(d.digits.size()) - 1 + tenPower;
  return d;
}

// The first twelve digits of the exact value without the heap, where the
// exact value fits 128 bits: |value| = significand * 2^shift with a 40-bit
// significand is the integer significand * 5^-shift times 10^shift (for
// 0 > shift >= -37) or significand * 2^shift (for 0 <= shift <= 88). The
// amounts of an export (prices, percentages, whole numbers) lie there; the
// double's seventeen digits cannot tell the cut for whole and other exact
// values, which would otherwise all take the long expansion.
bool exactLeadingDigits(const Real48& value, std::string& digits, int& exponent) {
  __extension__ using Wide = unsigned __int128;
  std::uint64_t significand = std::uint64_t{1} << 39 | std::uint64_t{value.bytes[5] & 0x7Fu} << 32;
  for (std::size_t i = 0; i < 4; ++i) significand |= std::uint64_t{value.bytes[1 + i]} << (8 * i);
  int shift = value.bytes[0] - 129 - 39;
  // Whole numbers and other short binary fractions get short integers.
  const int zeros = std::countr_zero(significand);
  significand >>= zeros;
  shift += zeros;
  if (shift < -37 || shift > 88) return false;
  static constexpr auto kFives = [] {
    std::array<Wide, 38> fives{};
    fives[0] = 1;
    for (std::size_t i = 1; i < fives.size(); ++i) fives[i] = fives[i - 1] * 5;
    return fives;
  }();
  Wide n = significand;
  if (shift >= 0) {
    n <<= shift;
  } else {
    n *= kFives[static_cast<std::size_t>(-shift)];
  }
  // Decimal digits in chunks of nineteen, most significant first; the wide
  // division only where the value needs it.
  constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000u;
  std::array<std::uint64_t, 3> chunks{};
  std::size_t count = 0;
  while (n > kChunk) {
    chunks[count++] = static_cast<std::uint64_t>(n % kChunk);
    n /= kChunk;
  }
  chunks[count++] = static_cast<std::uint64_t>(n);
  std::array<char, 60> text{};
  char* end = std::to_chars(text.data(), text.data() + 20, chunks[count - 1]).ptr;
  for (std::size_t i = count - 1; i-- > 0;) {
    std::uint64_t chunk = chunks[i];
    for (std::size_t k = 19; k-- > 0; chunk /= 10) end[k] = static_cast<char>('0' + chunk % 10);
    end += 19;
  }
  const auto length = static_cast<std::size_t>(end - text.data());
  digits.assign(12, '0');
  std::copy_n(text.data(), std::min<std::size_t>(length, 12), digits.begin());
  exponent = static_cast<int>(length) - 1 + std::min(shift, 0);
  return true;
}

// The first twelve digits from the shortest route: the double (which holds
// every Real48 exactly) printed to seventeen significant digits, correctly
// rounded. Rounding at the seventeenth digit reaches the twelfth only through
// a run of nines or zeros behind it; then the exact expansion decides.
bool quickLeadingDigits(const Real48& value, std::string& digits, int& exponent) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, std::abs(toDouble(value)),
                                    std::chars_format::scientific, 16);
  // "d.dddddddddddddddde+XX"
  const std::string_view all(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t e = all.find('e');
  if (e != 18) return false;
  // The seventeen digits without the point; held here, not on the heap, as
  // this runs for every amount of the export.
  std::array<char, 17> seventeen{};
  seventeen[0] = all[0];
  std::copy_n(all.begin() + 2, 16, seventeen.begin() + 1);
  const std::string_view tail = std::string_view(seventeen.data(), seventeen.size()).substr(12);
  if (tail.find_first_not_of('9') == std::string_view::npos ||
      tail.find_first_not_of('0') == std::string_view::npos)
    return false;
  digits.assign(seventeen.data(), 12);
  int parsed = 0;
  const std::string_view power = all.substr(e + 1);
  std::from_chars(power.data() + (power[0] == '+' ? 1 : 0), power.data() + power.size(), parsed);
  exponent = parsed;
  return true;
}

// ---------------------------------------------------------------------------
// Upper case.

constexpr std::array<std::uint8_t, 256> makeUpperMap() {
  std::array<std::uint8_t, 256> map{};
  for (std::size_t c = 0; c < map.size(); ++c) map[c] = static_cast<std::uint8_t>(c);
  for (std::size_t c = 'a'; c <= 'z'; ++c) map[c] = static_cast<std::uint8_t>(c - 0x20);
  constexpr std::uint8_t kAccented[][2] = {
      {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
      {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
      {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
      {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
      {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
  };
  for (const auto& pair : kAccented) map[pair[0]] = pair[1];
  return map;
}

constexpr std::array<std::uint8_t, 256> kUpperMap = makeUpperMap();

}  // namespace

std::string formatInteger(std::int32_t value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string formatFixed(const Real48& value, int decimals) {
  if (decimals < 0) throw std::invalid_argument("formatFixed: negative number of decimals");

  // Twelve significant digits, cut off without rounding.
  constexpr int kDigits = 12;
  std::string digits(kDigits, '0');
  int exponent = 0;
  if (!isZero(value) && !exactLeadingDigits(value, digits, exponent) &&
      !quickLeadingDigits(value, digits, exponent)) {
    const Decimal exact = exactDecimal(value);
    std::copy_n(exact.digits.begin(), std::min<std::size_t>(exact.digits.size(), kDigits),
                digits.begin());
    exponent = exact.exponent;
  }

  // Keep the k digits that reach the last decimal place, at most eleven, and
  // round on the next one.
  std::string kept;
  const int reach = decimals + exponent + 1;
  if (reach >= 0) {
    const auto k = static_cast<std::size_t>(std::min(reach, kDigits - 1));
    kept = digits.substr(0, k);
    if (digits[k] >= '5') {
      std::size_t i = k;
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) {
        kept.assign(1, '1');
        ++exponent;
      } else {
        ++kept[i - 1];
      }
    }
  }
  auto digitAt = [&kept](int position) {
    return position >= 0 && static_cast<std::size_t>(position) < kept.size()
               ? kept[static_cast<std::size_t>(position)]
               : '0';
  };

  std::string out;
  if (isNegative(value)) out += '-';
  if (exponent < 0) {
    out += '0';
  } else {
    for (int i = 0; i <= exponent; ++i) out += digitAt(i);
  }
  if (decimals > 0) {
    out += '.';
    if (exponent < 0) {
      const int zeros = std::min(decimals, -exponent - 1);
      out.append(static_cast<std::size_t>(zeros), '0');
      for (int i = 0; i < decimals - zeros; ++i) out += digitAt(i);
    } else {
      for (int i = 1; i <= decimals; ++i) out += digitAt(exponent + i);
    }
  }
  return out;
}

std::string padLeft(std::string_view text, char fill, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), fill);
  out += text;
  return out;
}

std::uint8_t upperCaseByte(std::uint8_t c) { return kUpperMap[c]; }

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upperCaseByte(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace tlw::data
