// Which character set the terminal speaks, and so which form the screen is
// sent in and typed characters arrive in.
//
// - TLW_CHARSET, when set and not empty: "utf8", "cp437", "ascii" or
//   "plain" (anything else is an error the program reports before it
//   starts).
// - otherwise what the terminal does, once it has shown it: the console
//   writes one UTF-8 character of two bytes and asks where the cursor went
//   (terminal_console.h). A UTF-8 terminal moves one column: utf8. One that
//   is not moves two (each byte a character of its own): then the form of
//   its line drawing characters, from TERM and its terminfo entry:
//   - code page 437 where it is a PC console or a BBS terminal program:
//     TERM "ansi", "ansi-m", "pc-ansi", "pcansi...", "scoansi...",
//     "cons25", "cons25-m", "syncterm", "ansi-bbs", "bbs", "ansi.sys...",
//     or an entry whose line characters (acs_chars) are the PC's bytes
//     (the horizontal line 0xC4, the vertical 0xB3, or those bytes less
//     their eighth bit with the PC font switched in, as "scoansi" has it);
//   - the 7-bit form with the DEC line drawing set where the entry's line
//     characters are the DEC letters ("xterm", "vt100", "screen", "tmux",
//     "linux", ...), or, without an entry, where TERM names one of those
//     families;
//   - plain ASCII otherwise ("dumb", an unknown terminal).
// - until then, and for a terminal that never answers: TERM naming a BBS
//   terminal program ("syncterm", "ansi-bbs", "bbs", "pcansi...",
//   "ansi.sys..."): cp437. Otherwise the locale's character set (LC_ALL,
//   LC_CTYPE, LANG): UTF-8 when it is UTF-8 or the locale is plain C or
//   POSIX (which says nothing about the terminal, and nearly every
//   terminal today is UTF-8); for any other character set the terminal's
//   line drawing form as above.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/environment.h"

namespace tlw::platform {

// utf8: UTF-8. cp437: the PC's own bytes. ascii: 7-bit, with the frames and
// blocks in the DEC special graphics set and other glyphs as their nearest
// ASCII character. plain: 7-bit ASCII alone, frames drawn with '-', '|' and
// '+', blocks with '#'.
enum class OutputCharset : std::uint8_t { utf8, cp437, ascii, plain };

// The charset named by a value of TLW_CHARSET; nullopt for an unknown name.
std::optional<OutputCharset> charsetNamed(std::string_view name);

// How a terminal that is not UTF-8 draws lines (see above). `acsChars` is
// the terminfo entry's acs_chars, nullopt when TERM has no entry or the
// entry has none.
enum class LineDrawing : std::uint8_t { pcConsole, dec, none };
LineDrawing lineDrawingFor(const char* term, std::optional<std::string_view> acsChars);

// True when TERM names a BBS terminal program's type (see above).
bool namesBbsTerminal(const char* term);

// How the bytes the sysop types are read.
struct InputCharset {
  enum class Kind : std::uint8_t { utf8, cp437, singleByte };
  Kind kind = Kind::utf8;
  // For singleByte: the character of each byte 0x80-0xFF in the terminal's
  // character set, 0 where it has none.
  std::array<char32_t, 128> high{};
};

struct TerminalCharsets {
  OutputCharset output = OutputCharset::utf8;
  InputCharset input;
};

// What the choice is made from, gathered once.
struct CharsetFacts {
  std::optional<OutputCharset> named;  // TLW_CHARSET
  bool bbsTerminal = false;
  LineDrawing lines = LineDrawing::none;
  // The locale's character set is UTF-8, or the locale is plain C or POSIX.
  bool utf8Locale = true;
  // For another character set of one byte a character: its characters of
  // the bytes 0x80-0xFF (see InputCharset).
  std::optional<std::array<char32_t, 128>> localeHigh;
};

// The facts of the environment described by these values: `tlwCharset` and
// `term` are null when unset; `localeName` is what setlocale(LC_CTYPE, "")
// gave and `codeset` its nl_langinfo(CODESET); `acsChars` as for
// lineDrawingFor. REQUIRES: tlwCharset unset, empty or a known name.
CharsetFacts charsetFactsFor(const char* tlwCharset, const char* term, std::string_view localeName,
                             std::string_view codeset, std::optional<std::string_view> acsChars);

// The charsets, before the terminal has said whether it is UTF-8 (and when
// it never does: nullopt), or after. Typed bytes above 127 are read as the
// output form has them: UTF-8, code page 437, or in the 7-bit forms as the
// locale's characters (single-byte sets only; in a multi-byte set that is
// not UTF-8 they are dropped), and where the locale names no such set (a
// UTF-8 or plain locale, a terminal that is not UTF-8) as ISO 8859-1, the
// set such terminals most often have.
TerminalCharsets charsetsFor(const CharsetFacts& facts, std::optional<bool> terminalIsUtf8 = std::nullopt);

// Whether the terminal is UTF-8, from the column the cursor stands in after
// one character of two bytes in UTF-8 was written from column 1: 2 for a
// UTF-8 terminal, 3 for one that shows each byte; nullopt for any other
// answer.
std::optional<bool> utf8FromProbe(int column);

// The facts of a terminal's environment (its TLW_CHARSET, TERM and locale)
// and of its terminfo entry's acs_chars (as for lineDrawingFor).
// REQUIRES: environment.charset empty or a known name.
CharsetFacts charsetFactsFor(const TerminalEnvironment& environment, std::optional<std::string_view> acsChars);

// True when the locale's character set is UTF-8 ("UTF-8", "utf8", ...), or
// the locale is plain C or POSIX: `name` is what setlocale(LC_CTYPE, "")
// gave, `codeset` its nl_langinfo(CODESET).
bool localeIsUtf8OrPlain(std::string_view name, std::string_view codeset);

}  // namespace tlw::platform
