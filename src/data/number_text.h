// The text forms in which numbers and names are written to the item list
// export, the entry fields and the item editor's header. Text is one byte per
// character in code page 437; a std::string here holds those bytes as they
// are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/real48.h"

namespace tlw::data {

// The decimal digits of |value|, with '-' in front when it is negative; no
// padding, no leading zeros, no grouping. 16-bit values convert implicitly.
// INT32_MIN gives "-2147483648".
std::string formatInteger(std::int32_t value);

// Fixed-point text of `value` with `decimals` digits behind the point (none
// and no point when decimals is 0). The value's first twelve significant
// decimal digits are taken from its exact binary value, cut off without
// rounding; at most eleven of them reach the output, rounded at the last
// decimal place with halves away from zero; digit positions behind those are
// '0'. A negative value starts with '-', even when it prints as zero
// ("-0.00"); a zero with the sign bit set is not negative. No padding, no
// exponent: the largest magnitude prints 39 integer digits.
// Throws std::invalid_argument when decimals < 0.
std::string formatFixed(const Real48& value, int decimals);

// `text` with copies of `fill` in front until it is `width` characters long;
// a text of `width` characters or more comes back unchanged.
std::string padLeft(std::string_view text, char fill, std::size_t width);

// The code page 437 upper case of one byte: 'a'-'z' become 'A'-'Z'; the
// accented small letters from 0x81 to 0xA4 become their capitals where code
// page 437 has them (0x81 -> 0x9A, 0x84 -> 0x8E, ...) and the plain capital
// letter where it has none (0x82 -> 'E', 0xA0 -> 'A', ...). Every other byte
// stays as it is.
//
// This is the built-in map only: the platforms this runs on offer no
// country-specific upper-case map for code page 437, so none is consulted.
std::uint8_t upperCaseByte(std::uint8_t c);

// Each byte of `text` through upperCaseByte; the length is kept.
std::string upperCase(std::string_view text);

}  // namespace tlw::data
