/*
 * Gathers the process's variables and the locale's character set into one plain value that refers
 * to nothing in the process afterwards.
 */
#include "platform/environment.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>

#include "platform/charset_choice.h"

namespace tlw::platform {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

LocaleCharset readLocaleCharset() {
  LocaleCharset locale;
  // A null result means the locale is not available; the defaults of LocaleCharset then stay.
  const char* taken = std::setlocale(LC_CTYPE, "");
  if (taken != nullptr) {
    locale.name = taken;
    locale.codeset = nl_langinfo(CODESET);
  }
  // MB_CUR_MAX belongs to the locale in force, so this must run before the reset to "C".
  if (!localeIsUtf8OrPlain(locale.name, locale.codeset) && MB_CUR_MAX == 1) {
    std::array<char32_t, 128> high{};
    for (int b = 0x80; b <= 0xFF; ++b) {
      char byte = static_cast<char>(b);
      wchar_t wide = 0;
      std::mbstate_t state{};
      // A byte that does not decode keeps its 0, and the fresh state keeps it from affecting the
      // next. Under glibc with ISO-8859-15, byte 0xA4 puts U+20AC in high[0x24].
      if (std::mbrtowc(&wide, &byte, 1, &state) == 1) {
        high[static_cast<std::size_t>(b - 0x80)] = static_cast<char32_t>(wide);
      }
    }
    locale.high = high;
  }
  std::setlocale(LC_CTYPE, "C");
  return locale;
}

}  // namespace

Environment readProcessEnvironment() {
  Environment environment;
  TerminalEnvironment& t = environment.terminal;
  t.term = variable("TERM");
  t.colorTerm = variable("COLORTERM");
  t.noColor = variable("NO_COLOR");
  t.tmux = variable("TMUX");
  t.sty = variable("STY");
  t.escDelay = variable("ESCDELAY");
  t.terminfo = variable("TERMINFO");
  t.home = variable("HOME");
  t.terminfoDirs = variable("TERMINFO_DIRS");
  t.charset = variable("TLW_CHARSET");
  t.mouse = variable("TLW_MOUSE");
  t.locale = readLocaleCharset();
  environment.dosDrives = DosDrives::parse(variable(kDosDrivesVariable));
  return environment;
}

}  // namespace tlw::platform
