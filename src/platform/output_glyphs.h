// What the terminal shows for each byte of the PC screen in each output
// form, and how the 7-bit form sends the glyphs of the DEC special graphics
// set.
//
// - utf8: every byte's PC glyph (cp437ToUnicode).
// - cp437: the byte itself, except the control bytes 0x01-0x1F and 0x7F,
//   which a terminal would obey instead of showing: those show their
//   nearest ASCII character, and 0x00 a blank.
// - ascii: printable ASCII as itself; single and double lines, crossings and
//   corners as the DEC set's single lines; the shades and blocks as its
//   checkerboard; the diamond, degree, plus-minus, middle dot, less/greater
//   or equal, pi and pound as the DEC glyphs; every other glyph as its
//   nearest ASCII character (accented letters without their accent, '?'
//   where nothing is near).
// - plain: every glyph as its nearest ASCII character: lines as '-' and
//   '|', corners and crossings as '+', shades and blocks as '#'.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/charset_choice.h"

namespace tlw::platform {

// The character the terminal shows for `byte` in `form`, as Unicode.
char32_t glyphFor(std::uint8_t byte, OutputCharset form);

// The final byte that selects the glyph `ch` in the DEC special graphics set
// (ESC ( 0), or nullopt when the set has no such glyph.
std::optional<char> decGraphicsLetter(char32_t ch);

}  // namespace tlw::platform
