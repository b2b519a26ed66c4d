/*
 * Turns code page 437 bytes into UTF-8 or JSON strings, and UTF-8 back into bytes. Both outward
 * paths share one mapping: appendJsonString copies plain ASCII directly and takes other bytes from
 * a table that is filled through jsonTextOf. The way back decodes one character at a time and
 * stops at the first that has no byte.
 */
#include "batch/json_text.h"

#include <array>
#include <cstdio>

#include "platform/cp437.h"

namespace tlw::batch {
namespace {

// The next character of valid UTF-8 at `at`, which moves behind it.
char32_t nextCharacter(std::string_view utf8, std::size_t& at) {
  // The step through uint8_t matters where char is signed: 0xE2 would otherwise widen to a huge
  // value and pass as a four-byte lead.
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(utf8[i])); };
  const char32_t lead = byte(at);
  int extra = 0;
  char32_t ch = lead;
  // The lead byte gives the length and the top bits: E2 82 AC starts with 0x2, becomes 0x82, then
  // 0x20AC.
  if (lead >= 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  }
  ++at;
  // The size test keeps a sequence cut off at the end from reading past the view.
  for (int i = 0; i < extra && at < utf8.size(); ++i, ++at) ch = (ch << 6) | (byte(at) & 0x3F);
  return ch;
}

// What each byte becomes inside a JSON string.
struct JsonForms {
  std::array<std::string, 256> of;
  JsonForms() {
    for (int b = 0; b < 256; ++b) {
      std::string& form = of[static_cast<std::size_t>(b)];
      switch (b) {
        case '"': form = "\\\""; break;
        case '\\': form = "\\\\"; break;
        case '\b': form = "\\b"; break;
        case '\t': form = "\\t"; break;
        case '\n': form = "\\n"; break;
        case '\f': form = "\\f"; break;
        case '\r': form = "\\r"; break;
        default:
          if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(b));
            form = escaped;
          } else {
            form = jsonTextOf(std::string(1, static_cast<char>(b)));
          }
      }
    }
  }
};

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
  static const JsonForms forms;
  out.push_back('"');
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // 0x7F is left to the table because its form is a character of several UTF-8 bytes.
    if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
      out.push_back(c);
    } else {
      out += forms.of[b];
    }
  }
  out.push_back('"');
}

std::string jsonTextOf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    platform::appendUtf8(out, b < 0x20 ? char32_t{b} : platform::cp437ToUnicode(b));
  }
  return out;
}

Cp437Text cp437TextOf(std::string_view utf8) {
  Cp437Text result;
  result.bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t ch = nextCharacter(utf8, at);
    std::optional<std::uint8_t> b;
    // Taken before the table lookup, so control characters return as the bytes they came from.
    if (ch < 0x20 || ch == 0x7F) {
      b = static_cast<std::uint8_t>(ch);
    } else {
      b = platform::unicodeToCp437(ch);
    }
    if (!b) {
      // `bytes` then holds only the text before this character, so `unmapped` has to be checked
      // first.
      result.unmapped = ch;
      return result;
    }
    result.bytes.push_back(static_cast<char>(*b));
  }
  return result;
}

std::string codePointName(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

}  // namespace tlw::batch
