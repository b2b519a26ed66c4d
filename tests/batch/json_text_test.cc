/*
 * Checks the conversion between code page 437 bytes and JSON text both ways: jsonTextOf and
 * appendJsonString going out, cp437TextOf coming back. The JSON library is the reference for
 * quoting and escapes. Passes over all 256 byte values stand beside a few chosen characters.
 */
#include "batch/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tlw::batch {
namespace {

TEST(JsonTextTest, EveryByteComesBackThroughJson) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string written = nlohmann::json(jsonTextOf(all)).dump(-1, ' ', false);
  const Cp437Text back = cp437TextOf(nlohmann::json::parse(written).get<std::string>());
  EXPECT_EQ(back.unmapped, std::nullopt);
  EXPECT_EQ(back.bytes, all);
}

TEST(JsonTextTest, ControlBytesAreEscapedOtherBytesAreThePcsCharacters) {
  // The length 6 is needed because the text begins with a zero byte, which would otherwise end it
  // at once.
  EXPECT_EQ(nlohmann::json(jsonTextOf(std::string("\0\x01\x1B\x7F\x81\xFF", 6))).dump(-1, ' ', false),
            "\"\\u0000\\u0001\\u001b\u2302\u00FC\u00A0\"");
}

// The dump's strings were once written by the JSON library; each byte
// keeps the form it had there.
TEST(JsonTextTest, EachByteIsWrittenAsTheLibraryWroteIt) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::string ours;
    appendJsonString(ours, byte);
    EXPECT_EQ(ours, nlohmann::json(jsonTextOf(byte)).dump(-1, ' ', false)) << "byte " << b;
  }
}

TEST(JsonTextTest, ThePcsSymbolsAndLookAlikesAreTaken) {
  EXPECT_EQ(cp437TextOf("\u263A\u2302\u03B2\x7F").bytes, "\x01\x7F\xE1\x7F");
}

TEST(JsonTextTest, ACharacterWithoutAByteIsNamed) {
  const Cp437Text t = cp437TextOf("ab\u20AC\U0001F600");
  // Neither the euro sign nor the emoji has a byte; the first of them is reported.
  EXPECT_EQ(t.unmapped, U'\u20AC');
  EXPECT_EQ(codePointName(*t.unmapped), "U+20AC");
  EXPECT_EQ(codePointName(U'\U0001F600'), "U+1F600");
}

}  // namespace
}  // namespace tlw::batch
