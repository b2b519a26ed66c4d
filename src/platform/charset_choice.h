// Which character set the terminal speaks, and so which form the screen is
// sent in and typed characters arrive in.
//
// - TLW_CHARSET, when set and not empty: "utf8", "cp437" or "ascii"
//   (anything else is an error the program reports before it starts).
// - otherwise TERM naming a BBS terminal program, which draws code page 437
//   itself ("syncterm", "ansi-bbs", "bbs", "pcansi...", "ansi.sys..."): cp437.
//   TERM is asked first because it describes the terminal, while the locale
//   describes the machine the program runs on.
// - otherwise the locale's character set (LC_ALL, LC_CTYPE, LANG): UTF-8
//   when it is UTF-8 or the locale is plain C or POSIX (which says nothing
//   about the terminal, and nearly every terminal today is UTF-8); the 7-bit
//   form for any other character set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tlw::platform {

// utf8: UTF-8. cp437: the PC's own bytes. ascii: 7-bit, with the frames and
// blocks in the DEC special graphics set and other glyphs as their nearest
// ASCII character.
enum class OutputCharset : std::uint8_t { utf8, cp437, ascii };

// The charset named by a value of TLW_CHARSET; nullopt for an unknown name.
std::optional<OutputCharset> charsetNamed(std::string_view name);

// The choice above. `tlwCharset` and `term` are null when unset;
// `localeName` is what setlocale(LC_CTYPE, "") gave and `codeset` its
// nl_langinfo(CODESET). REQUIRES: tlwCharset unset, empty or a known name.
OutputCharset chooseCharset(const char* tlwCharset, const char* term, std::string_view localeName,
                            std::string_view codeset);

// True when TERM names a BBS terminal program's type (see above).
bool namesBbsTerminal(const char* term);

// How the bytes the sysop types are read.
struct InputCharset {
  enum class Kind : std::uint8_t { utf8, cp437, singleByte };
  Kind kind = Kind::utf8;
  // For singleByte: the character of each byte 0x80-0xFF in the locale's
  // character set, 0 where it has none.
  std::array<char32_t, 128> high{};
};

// The terminal's charsets, worked out from this process's environment and
// locale. The locale is taken with setlocale(LC_CTYPE, "") and put back to
// "C" afterwards, so nothing else in the program reads characters the
// locale's way. REQUIRES: TLW_CHARSET unset, empty or a known name.
struct TerminalCharsets {
  OutputCharset output = OutputCharset::utf8;
  InputCharset input;
};
TerminalCharsets charsetsFromEnvironment();

}  // namespace tlw::platform
