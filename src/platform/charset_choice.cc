#include "platform/charset_choice.h"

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

// TERM names a PC console, whose own character set is code page 437.
bool namesPcConsole(std::string_view name) {
  return name == "ansi" || name == "ansi-m" || name == "pc-ansi" || name.starts_with("scoansi") ||
         name == "cons25" || name == "cons25-m";
}

// TERM names a terminal of a family that has the DEC line drawing set.
bool namesDecFamily(std::string_view name) {
  auto family = [name](std::string_view prefix) {
    return name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == '-');
  };
  const bool vt = name.size() >= 3 && name.starts_with("vt") && name[2] >= '1' && name[2] <= '9';
  return vt || family("xterm") || family("screen") || name.starts_with("screen.") || family("tmux") ||
         family("linux") || family("rxvt") || family("putty") || family("konsole") || family("gnome") ||
         family("st") || family("alacritty") || family("foot") || family("kitty") || family("wezterm");
}

// The character acs_chars draws the line drawing letter `letter` with,
// 0 when it names none. acs_chars is pairs: the DEC letter, then what the
// terminal sends for it.
unsigned char drawnFor(std::string_view acsChars, char letter) {
  for (std::size_t i = 0; i + 1 < acsChars.size(); i += 2) {
    if (acsChars[i] == letter) return static_cast<unsigned char>(acsChars[i + 1]);
  }
  return 0;
}

// Latin-1's letters and signs in the bytes 0xA0-0xFF; 0x80-0x9F are its
// control characters.
std::array<char32_t, 128> latin1High() {
  std::array<char32_t, 128> high{};
  for (int b = 0xA0; b <= 0xFF; ++b) high[static_cast<std::size_t>(b - 0x80)] = static_cast<char32_t>(b);
  return high;
}

}  // namespace

std::optional<OutputCharset> charsetNamed(std::string_view name) {
  if (name == "utf8") return OutputCharset::utf8;
  if (name == "cp437") return OutputCharset::cp437;
  if (name == "ascii") return OutputCharset::ascii;
  if (name == "plain") return OutputCharset::plain;
  return std::nullopt;
}

bool namesBbsTerminal(const char* term) {
  if (!isSet(term)) return false;
  std::string_view name = term;
  return name == "syncterm" || name == "ansi-bbs" || name == "bbs" || name.starts_with("pcansi") ||
         name.starts_with("ansi.sys");
}

LineDrawing lineDrawingFor(const char* term, std::optional<std::string_view> acsChars) {
  const std::string_view name = isSet(term) ? term : "";
  if (namesBbsTerminal(term) || namesPcConsole(name)) return LineDrawing::pcConsole;
  if (acsChars) {
    // The PC's horizontal and vertical lines, sent as themselves or, with
    // the PC font switched in, without their eighth bit.
    const unsigned char across = drawnFor(*acsChars, 'q'), down = drawnFor(*acsChars, 'x');
    if ((across | 0x80) == 0xC4 && (down | 0x80) == 0xB3) return LineDrawing::pcConsole;
    if (across == 'q' && down == 'x') return LineDrawing::dec;
    return LineDrawing::none;
  }
  return namesDecFamily(name) ? LineDrawing::dec : LineDrawing::none;
}

CharsetFacts charsetFactsFor(const char* tlwCharset, const char* term, std::string_view localeName,
                             std::string_view codeset, std::optional<std::string_view> acsChars) {
  CharsetFacts facts;
  if (isSet(tlwCharset)) facts.named = charsetNamed(tlwCharset);
  facts.bbsTerminal = namesBbsTerminal(term);
  facts.lines = lineDrawingFor(term, acsChars);
  facts.utf8Locale = localeIsUtf8OrPlain(localeName, codeset);
  return facts;
}

TerminalCharsets charsetsFor(const CharsetFacts& facts, std::optional<bool> terminalIsUtf8) {
  TerminalCharsets sets;
  if (facts.named) {
    sets.output = *facts.named;
  } else if (terminalIsUtf8) {
    sets.output = *terminalIsUtf8 ? OutputCharset::utf8 : OutputCharset::plain;
  } else if (facts.bbsTerminal) {
    sets.output = OutputCharset::cp437;
  } else {
    sets.output = facts.utf8Locale ? OutputCharset::utf8 : OutputCharset::plain;
  }
  if (sets.output == OutputCharset::plain && !facts.named) {
    if (facts.lines == LineDrawing::pcConsole) sets.output = OutputCharset::cp437;
    if (facts.lines == LineDrawing::dec) sets.output = OutputCharset::ascii;
  }
  switch (sets.output) {
    case OutputCharset::utf8:
      break;
    case OutputCharset::cp437:
      sets.input.kind = InputCharset::Kind::cp437;
      break;
    case OutputCharset::ascii:
    case OutputCharset::plain:
      // The terminal types in the locale's character set where it names
      // one; where it names none a terminal that is not UTF-8 most likely
      // types ISO 8859-1. A UTF-8 terminal told to take the 7-bit form
      // still types UTF-8.
      if (facts.localeHigh) {
        sets.input.kind = InputCharset::Kind::singleByte;
        sets.input.high = *facts.localeHigh;
      } else if (!facts.utf8Locale) {
        sets.input.kind = InputCharset::Kind::singleByte;  // multi-byte: the bytes above 127 dropped
      } else if (terminalIsUtf8 == false) {
        sets.input.kind = InputCharset::Kind::singleByte;
        sets.input.high = latin1High();
      }
      break;
  }
  return sets;
}

std::optional<bool> utf8FromProbe(int column) {
  if (column == 2) return true;
  if (column == 3) return false;
  return std::nullopt;
}

CharsetFacts charsetFactsFor(const TerminalEnvironment& environment, std::optional<std::string_view> acsChars) {
  const LocaleCharset& locale = environment.locale;
  CharsetFacts facts =
      charsetFactsFor(environment.charset.c_str(), environment.term.c_str(), locale.name, locale.codeset, acsChars);
  if (!facts.utf8Locale) facts.localeHigh = locale.high;
  return facts;
}

bool localeIsUtf8OrPlain(std::string_view name, std::string_view codeset) {
  return namesUtf8(codeset) || plainLocale(name);
}

}  // namespace tlw::platform
