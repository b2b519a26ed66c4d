// What the programs take from the surroundings they are started in: the
// variables that say which terminal the screen goes to and how it behaves,
// the sysop's own settings (TLW_CHARSET, TLW_MOUSE, TLW_DOS_DRIVES), and the
// locale's character set. readProcessEnvironment reads them once, in each
// program's main, and the value is handed down to what needs it: nothing
// else reads the process's environment, so a test builds the value it wants
// by hand.
//
// An unset variable is held as an empty one: every use treats the two alike.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/dos_path.h"

namespace tlw::platform {

// The locale's character set, as setlocale(LC_CTYPE, "") finds it from
// LC_ALL, LC_CTYPE and LANG (defaults: the plain C locale).
struct LocaleCharset {
  std::string name = "C";                  // what setlocale gave
  std::string codeset = "ANSI_X3.4-1968";  // its nl_langinfo(CODESET)
  // For a character set of one byte a character that is neither UTF-8 nor
  // the plain locale's: the character of each byte 0x80-0xFF, 0 where it has
  // none (see InputCharset).
  std::optional<std::array<char32_t, 128>> high;
};

// What the terminal console decides its output, keys and character set by
// (terminal_traits.h, charset_choice.h, terminfo_keys.h).
struct TerminalEnvironment {
  std::string term;          // TERM
  std::string colorTerm;     // COLORTERM
  std::string noColor;       // NO_COLOR
  std::string tmux;          // TMUX (set inside tmux)
  std::string sty;           // STY (set inside GNU screen)
  std::string escDelay;      // ESCDELAY
  std::string terminfo;      // TERMINFO
  std::string home;          // HOME (for ~/.terminfo)
  std::string terminfoDirs;  // TERMINFO_DIRS
  std::string charset;       // TLW_CHARSET
  std::string mouse;         // TLW_MOUSE
  LocaleCharset locale;
};

struct Environment {
  TerminalEnvironment terminal;
  // TLW_DOS_DRIVES: where the names of the items' external programs are
  // looked up (the editor's field and the commands without a screen).
  DosDrives dosDrives;
};

// This process's environment and locale. The locale is taken with
// setlocale(LC_CTYPE, "") and put back to "C" afterwards, so nothing in the
// program reads characters the locale's way.
Environment readProcessEnvironment();

}  // namespace tlw::platform
