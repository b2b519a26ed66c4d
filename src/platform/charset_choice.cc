/*
 * Decides from TLW_CHARSET, TERM and the locale which form output is sent in and how typed bytes
 * are read. charsetsFromEnvironment gathers these values, lets chooseCharset pick the output, and
 * derives the input kind from that result. It switches the process's LC_CTYPE meanwhile, so
 * whatever depends on the locale must happen before it is set back to "C".
 */
#include "platform/charset_choice.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace tlw::platform {
namespace {

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// "UTF-8", "utf8", "UTF8" all name UTF-8.
bool namesUtf8(std::string_view codeset) {
  std::string plain;
  for (char c : codeset) {
    // Upper-cased by ASCII arithmetic, so the result does not depend on the LC_CTYPE in force.
    if (c != '-' && c != '_') plain.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  return plain == "UTF8";
}

bool plainLocale(std::string_view name) { return name.empty() || name == "C" || name == "POSIX"; }

}  // namespace

std::optional<OutputCharset> charsetNamed(std::string_view name) {
  if (name == "utf8") return OutputCharset::utf8;
  if (name == "cp437") return OutputCharset::cp437;
  if (name == "ascii") return OutputCharset::ascii;
  return std::nullopt;
}

bool namesBbsTerminal(const char* term) {
  if (!isSet(term)) return false;
  std::string_view name = term;
  return name == "syncterm" || name == "ansi-bbs" || name == "bbs" || name.starts_with("pcansi") ||
         name.starts_with("ansi.sys");
}

OutputCharset chooseCharset(const char* tlwCharset, const char* term, std::string_view localeName,
                            std::string_view codeset) {
  if (isSet(tlwCharset)) {
    if (auto named = charsetNamed(tlwCharset)) return *named;
  }
  if (namesBbsTerminal(term)) return OutputCharset::cp437;
  // The C locale reports a 7-bit codeset, so it needs its own test to get UTF-8; an ISO-8859-1
  // locale fails both tests and ends as ascii.
  if (namesUtf8(codeset) || plainLocale(localeName)) return OutputCharset::utf8;
  return OutputCharset::ascii;
}

TerminalCharsets charsetsFromEnvironment() {
  const char* taken = std::setlocale(LC_CTYPE, "");
  // Copied at once, since the later setlocale call may overwrite the returned text. Null means the
  // locale could not be set, and "C" stands in for it.
  std::string localeName = taken != nullptr ? taken : "C";
  std::string codeset = taken != nullptr ? nl_langinfo(CODESET) : "ANSI_X3.4-1968";
  TerminalCharsets sets;
  sets.output = chooseCharset(std::getenv("TLW_CHARSET"), std::getenv("TERM"), localeName, codeset);
  if (sets.output == OutputCharset::cp437) {
    sets.input.kind = InputCharset::Kind::cp437;
  } else if (sets.output == OutputCharset::ascii && !namesUtf8(codeset) && !plainLocale(localeName)) {
    // The terminal types in the locale's character set. Only single-byte
    // sets are read; in a multi-byte one that is not UTF-8 the bytes above
    // 127 are dropped.
    sets.input.kind = InputCharset::Kind::singleByte;
    if (MB_CUR_MAX == 1) {
      for (int b = 0x80; b <= 0xFF; ++b) {
        char byte = static_cast<char>(b);
        wchar_t wide = 0;
        std::mbstate_t state{};
        // Only a result of 1 is a whole character; an error or an unfinished sequence leaves the 0
        // in place. Byte 0xE9 goes to index 105.
        if (std::mbrtowc(&wide, &byte, 1, &state) == 1) {
          sets.input.high[static_cast<std::size_t>(b - 0x80)] = static_cast<char32_t>(wide);
        }
      }
    }
  }
  std::setlocale(LC_CTYPE, "C");
  return sets;
}

}  // namespace tlw::platform
