/*
 * Checks how each CP437 byte becomes a character in the four output forms: UTF-8, CP437, 7-bit
 * ASCII with DEC graphics, and plain ASCII. One test sweeps all 256 bytes for what a form is able
 * to send, the other pins chosen bytes to exact characters. In the 7-bit form, a character outside
 * printable ASCII must have a DEC graphics letter.
 */
#include "platform/output_glyphs.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace tlw::platform {
namespace {

bool printableAscii(char32_t ch) { return ch >= 0x20 && ch < 0x7F; }

TEST(OutputGlyphs, EveryByteShowsSomethingEachFormCanSend) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(glyphFor(byte, OutputCharset::utf8), cp437ToUnicode(byte)) << b;
    char32_t cp = glyphFor(byte, OutputCharset::cp437);
    auto cpByte = unicodeToCp437(cp);
    // An ASSERT, since the next line reads the optional. Byte 0x01, for example, becomes '?',
    // which maps back to 0x3F and passes.
    ASSERT_TRUE(cpByte.has_value()) << b;
    EXPECT_TRUE(*cpByte >= 0x20 && *cpByte != 0x7F) << "a control byte sent for " << b;
    char32_t seven = glyphFor(byte, OutputCharset::ascii);
    EXPECT_TRUE(printableAscii(seven) || decGraphicsLetter(seven)) << b;
    EXPECT_TRUE(printableAscii(glyphFor(byte, OutputCharset::plain))) << b;
  }
  // Plain ASCII draws the frames with the nearest characters.
  EXPECT_EQ(glyphFor(0xCD, OutputCharset::plain), U'-');
  EXPECT_EQ(glyphFor(0xB3, OutputCharset::plain), U'|');
  EXPECT_EQ(glyphFor(0xD5, OutputCharset::plain), U'+');
  EXPECT_EQ(glyphFor(0xDB, OutputCharset::plain), U'#');
}

TEST(OutputGlyphs, SevenBitFormKeepsLinesBlocksAndLetters) {
  struct Case {
    std::uint8_t byte;
    char32_t cp437, ascii;
  };
  const Case cases[] = {
      {0xC4, U'\u2500', U'\u2500'},  // single line
      {0xCD, U'\u2550', U'\u2500'},  // double line: the DEC set has single ones
      {0xBA, U'\u2551', U'\u2502'},
      {0xC9, U'\u2554', U'\u250C'},  {0xBC, U'\u255D', U'\u2518'}, {0xD5, U'\u2552', U'\u250C'},
      {0xCE, U'\u256C', U'\u253C'},  {0xB5, U'\u2561', U'\u2524'},
      {0xB0, U'\u2591', U'\u2592'},  // shades and blocks: the checkerboard
      {0xDB, U'\u2588', U'\u2592'},  {0xDF, U'\u2580', U'\u2592'},
      {0xF8, U'\u00B0', U'\u00B0'},  {0x9C, U'\u00A3', U'\u00A3'}, {0xF3, U'\u2264', U'\u2264'},
      {0x82, U'\u00E9', U'e'},       // accents dropped
      {0x9A, U'\u00DC', U'U'},       {0xA5, U'\u00D1', U'N'},      {0x87, U'\u00E7', U'c'},
      {0xEC, U'\u221E', U'?'},       // nothing near
      {0x01, U'?', U'?'},            {0x10, U'>', U'>'},           {0x18, U'^', U'^'},
      {0x00, U' ', U' '},            {0xFF, U'\u00A0', U' '},      {'A', U'A', U'A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyphFor(c.byte, OutputCharset::cp437), c.cp437) << int{c.byte};
    EXPECT_EQ(glyphFor(c.byte, OutputCharset::ascii), c.ascii) << int{c.byte};
  }
  EXPECT_EQ(decGraphicsLetter(U'\u2500'), 'q');
  EXPECT_EQ(decGraphicsLetter(U'\u2502'), 'x');
  EXPECT_EQ(decGraphicsLetter(U'\u250C'), 'l');
  EXPECT_EQ(decGraphicsLetter(U'\u2592'), 'a');
  EXPECT_FALSE(decGraphicsLetter(U'q'));
  // The double line has no DEC letter, which is why 0xCD must already have become U+2500 in the
  // 7-bit form.
  EXPECT_FALSE(decGraphicsLetter(U'\u2550'));
}

}  // namespace
}  // namespace tlw::platform
