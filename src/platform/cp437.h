// Code page 437, the character set of the PC text screen, and its mapping to
// Unicode. Every one of the 256 bytes has a glyph: the control bytes 0x01-0x1F
// and 0x7F show the PC's symbols (smileys, card suits, arrows, the house) and
// 0x00 shows as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tlw::platform {

// The Unicode character the PC shows for `byte`. 0x00 gives U+0020 (a blank),
// 0xFF (the non-breaking space) gives U+00A0.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph is `ch`, or nullopt when code page 437 has no such
// glyph. Printable ASCII (0x20-0x7E) maps to itself; U+0020 gives 0x20 (not
// 0x00) and U+0000 gives 0x00. Besides the exact reverse of cp437ToUnicode a
// few look-alikes that keyboards produce are accepted: Greek beta (0xE1, the
// sharp s), Greek mu (0xE6, the micro sign), the ohm sign (0xEA), the n-ary
// sum (0xE4), the empty set (0xED) and the element-of sign (0xEE).
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// Appends the UTF-8 encoding of `ch` to `out`. `ch` must be a valid code
// point (not a surrogate, at most U+10FFFF).
void appendUtf8(std::string& out, char32_t ch);

// `bytes` (code page 437) as UTF-8 text, every byte through cp437ToUnicode.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace tlw::platform
