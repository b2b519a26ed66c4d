#include "platform/output_glyphs.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace tlw::platform {
namespace {

// The nearest ASCII character of every byte's glyph (ASCII as itself).
constexpr std::string_view kNearAscii =
    // 0x00-0x1F: blank, smileys, suits, bullets, notes, arrows, triangles
    " ?\?\?****?o?\?\?\?\?*><|!PS-|^v><L-^v"
    // 0x20-0x7E ASCII, 0x7F the house
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~?"
    // 0x80-0x9F: accented letters, currencies
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    // 0xA0-0xBF: accented letters, ordinals, fractions, shades, lines
    "aiounNao?--?\?!<>###||||++||+++++"
    // 0xC0-0xDF: lines (the horizontal ones at 0xC4 and 0xCD), blocks
    "++++-++++++++-+++++++++++++#####"
    // 0xE0-0xFF: Greek, mathematics, the filled square, the no-break space
    "as?\?\?out?\?\?d?\?e?=+><?\?/~o..?n2# ";
static_assert(kNearAscii.size() == 256);

// The DEC special graphics glyphs as Unicode, with the letter that selects each.
struct DecGlyph {
  char32_t ch;
  char letter;
};
constexpr std::array<DecGlyph, 20> kDecGlyphs = {{
    {U'\u25C6', '`'}, {U'\u2592', 'a'}, {U'\u00B0', 'f'}, {U'\u00B1', 'g'}, {U'\u2518', 'j'},
    {U'\u2510', 'k'}, {U'\u250C', 'l'}, {U'\u2514', 'm'}, {U'\u253C', 'n'}, {U'\u2500', 'q'},
    {U'\u251C', 't'}, {U'\u2524', 'u'}, {U'\u2534', 'v'}, {U'\u252C', 'w'}, {U'\u2502', 'x'},
    {U'\u2264', 'y'}, {U'\u2265', 'z'}, {U'\u03C0', '{'}, {U'\u00A3', '}'}, {U'\u00B7', '~'},
}};

// The DEC glyph that stands for a byte's glyph in the 7-bit form, 0 for none.
char32_t decStandIn(std::uint8_t byte) {
  switch (byte) {
    case 0xC4: case 0xCD:
      return U'\u2500';  // horizontal lines
    case 0xB3: case 0xBA:
      return U'\u2502';  // vertical lines
    case 0xDA: case 0xC9: case 0xD5: case 0xD6:
      return U'\u250C';
    case 0xBF: case 0xBB: case 0xB7: case 0xB8:
      return U'\u2510';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4:
      return U'\u2514';
    case 0xD9: case 0xBC: case 0xBD: case 0xBE:
      return U'\u2518';
    case 0xC3: case 0xCC: case 0xC6: case 0xC7:
      return U'\u251C';
    case 0xB4: case 0xB9: case 0xB5: case 0xB6:
      return U'\u2524';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2:
      return U'\u252C';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0:
      return U'\u2534';
    case 0xC5: case 0xCE: case 0xD7: case 0xD8:
      return U'\u253C';
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
      return U'\u2592';  // shades and blocks
    case 0x04:
      return U'\u25C6';
    case 0xF8:
      return U'\u00B0';
    case 0xF1:
      return U'\u00B1';
    case 0xF9: case 0xFA:
      return U'\u00B7';
    case 0xF3:
      return U'\u2264';
    case 0xF2:
      return U'\u2265';
    case 0xE3:
      return U'\u03C0';
    case 0x9C:
      return U'\u00A3';
    default:
      return 0;
  }
}

bool isControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

char32_t glyphFor(std::uint8_t byte, OutputCharset form) {
  switch (form) {
    case OutputCharset::utf8:
      return cp437ToUnicode(byte);
    case OutputCharset::cp437:
      return isControl(byte) ? static_cast<char32_t>(kNearAscii[byte]) : cp437ToUnicode(byte);
    case OutputCharset::ascii:
      if (char32_t dec = decStandIn(byte)) return dec;
      return static_cast<char32_t>(kNearAscii[byte]);
    case OutputCharset::plain:
      return static_cast<char32_t>(kNearAscii[byte]);
  }
  return U'?';
}

std::optional<char> decGraphicsLetter(char32_t ch) {
  for (const DecGlyph& g : kDecGlyphs) {
    if (g.ch == ch) return g.letter;
  }
  return std::nullopt;
}

}  // namespace tlw::platform
