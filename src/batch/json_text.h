// The text of a field as it travels in JSON: the field's bytes are code page
// 437, JSON strings are UTF-8.
//
// The control bytes 0x00-0x1F become the control characters U+0000-U+001F
// (which the JSON writer escapes, \u0001 and so on) rather than the PC's
// symbols for them, so that every byte, 0x00 included, comes back as it was;
// every other byte becomes the character the PC shows for it (0x7F the house,
// 0xFF the no-break space).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tlw::batch {

// `bytes` (code page 437) as UTF-8.
std::string jsonTextOf(std::string_view bytes);

// Appends `bytes` (code page 437) to `out` as a JSON string in quotes, as
// the dump writes it: the text of jsonTextOf, with '"', '\\' and the
// control characters escaped (\n, \t, ... and \u001f, in lower case) and
// every other character as itself.
void appendJsonString(std::string& out, std::string_view bytes);

// The code page 437 bytes of `utf8`, or, when a character has no byte, that
// character (`unmapped`). Besides the exact reverse of jsonTextOf this takes
// the PC's symbols for the control bytes (U+263A for 0x01, ...), U+007F for
// 0x7F and the look-alikes platform::unicodeToCp437 accepts.
// REQUIRES: `utf8` is valid UTF-8 (the JSON reader checks it).
struct Cp437Text {
  std::string bytes;
  std::optional<char32_t> unmapped;
};
Cp437Text cp437TextOf(std::string_view utf8);

// "U+20AC" for a character.
std::string codePointName(char32_t ch);

}  // namespace tlw::batch
