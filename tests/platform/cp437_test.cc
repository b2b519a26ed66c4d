#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tlw::platform {
namespace {

struct Glyph {
  std::uint8_t byte;
  char32_t ch;
};

// The PC's glyphs for the control bytes, a sample of each block of the upper
// half, and the two special blanks.
constexpr Glyph kGlyphs[] = {
    {0x00, U' '},      {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x04, U'♦'}, {0x05, U'♣'},
    {0x06, U'♠'},      {0x07, U'•'}, {0x08, U'◘'}, {0x09, U'○'}, {0x0A, U'◙'}, {0x0B, U'♂'},
    {0x0C, U'♀'},      {0x0D, U'♪'}, {0x0E, U'♫'}, {0x0F, U'☼'}, {0x10, U'►'}, {0x11, U'◄'},
    {0x12, U'↕'},      {0x13, U'‼'}, {0x14, U'¶'}, {0x15, U'§'}, {0x16, U'▬'}, {0x17, U'↨'},
    {0x18, U'↑'},      {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1C, U'∟'}, {0x1D, U'↔'},
    {0x1E, U'▲'},      {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'}, {0x9A, U'Ü'},
    {0x9E, U'₧'},      {0x9F, U'ƒ'}, {0xA8, U'¿'}, {0xA9, U'⌐'}, {0xB0, U'░'}, {0xB2, U'▓'},
    {0xB3, U'│'},      {0xB8, U'╕'}, {0xBE, U'╛'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xC4, U'─'},
    {0xCD, U'═'},      {0xD4, U'╘'}, {0xD5, U'╒'}, {0xD9, U'┘'}, {0xDA, U'┌'}, {0xDB, U'█'},
    {0xDF, U'▀'},      {0xE0, U'α'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF9, U'∙'},
    {0xFA, U'·'},      {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
};

TEST(Cp437, GlyphsOfControlBytesAndUpperHalf) {
  for (const Glyph& g : kGlyphs) {
    EXPECT_EQ(cp437ToUnicode(g.byte), g.ch) << "byte " << int{g.byte};
  }
}

TEST(Cp437, PrintableAsciiIsItself) {
  for (int b = 0x20; b < 0x7F; ++b) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(unicodeToCp437(static_cast<char32_t>(b)), static_cast<std::uint8_t>(b));
  }
}

// Every byte has its own glyph (only 0x00 shares the blank with 0x20), none
// is a control character, and each glyph leads back to its byte.
TEST(Cp437, TableIsOneToOneAndReversible) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    char32_t ch = cp437ToUnicode(byte);
    EXPECT_GE(ch, U' ') << "byte " << b;
    EXPECT_FALSE(ch >= 0x7F && ch < 0xA0) << "byte " << b;
    EXPECT_TRUE(seen.insert(ch).second) << "byte " << b << " repeats a glyph";
    EXPECT_EQ(unicodeToCp437(ch), byte) << "byte " << b;
  }
  EXPECT_EQ(unicodeToCp437(U' '), 0x20);
  EXPECT_EQ(unicodeToCp437(U'\0'), 0x00);
}

TEST(Cp437, LookAlikesAndUnknownCharacters) {
  struct Case {
    char32_t ch;
    std::optional<std::uint8_t> byte;
  };
  const Case cases[] = {
      {U'β', 0xE1},      {U'μ', 0xE6},     {U'Ω', 0xEA},  // ohm sign
      {U'∑', 0xE4},      {U'∅', 0xED},     {U'∈', 0xEE},
      {U'€', std::nullopt}, {U'中', std::nullopt}, {U'\u0080', std::nullopt},
      {U'\U0001F600', std::nullopt}, {U'\t', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(unicodeToCp437(c.ch), c.byte) << "U+" << std::hex << static_cast<std::uint32_t>(c.ch);
}

TEST(Cp437, Utf8OfMixedBytes) {
  // One, two and three UTF-8 bytes per character, and the blank for 0x00.
  const std::string bytes = {'A', '\x00', '\x03', '\x82', '\xC9', '\xCD', '\xBB', '\xFF'};
  EXPECT_EQ(cp437ToUtf8(bytes), reinterpret_cast<const char*>(u8"A ♥é╔═╗\u00A0"));
  EXPECT_EQ(cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace tlw::platform
