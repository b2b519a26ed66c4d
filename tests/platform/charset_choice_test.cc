#include "platform/charset_choice.h"

#include <gtest/gtest.h>

namespace tlw::platform {
namespace {

TEST(CharsetChoice, NamesOfTlwCharset) {
  EXPECT_EQ(charsetNamed("utf8"), OutputCharset::utf8);
  EXPECT_EQ(charsetNamed("cp437"), OutputCharset::cp437);
  EXPECT_EQ(charsetNamed("ascii"), OutputCharset::ascii);
  for (const char* unknown : {"UTF-8", "utf-8", "ASCII", "latin1", "cp850", " utf8", ""}) {
    EXPECT_FALSE(charsetNamed(unknown)) << unknown;
  }
}

TEST(CharsetChoice, VariableThenBbsTerminalThenLocale) {
  struct Case {
    const char* tlwCharset;
    const char* term;
    const char* locale;
    const char* codeset;
    OutputCharset want;
  };
  const auto utf8 = OutputCharset::utf8;
  const auto cp437 = OutputCharset::cp437;
  const auto ascii = OutputCharset::ascii;
  const Case cases[] = {
      {"ascii", "xterm", "C.UTF-8", "UTF-8", ascii},
      {"cp437", "xterm", "C.UTF-8", "UTF-8", cp437},
      {"utf8", "syncterm", "de_DE.ISO-8859-1", "ISO-8859-1", utf8},
      {"", "xterm", "de_DE.ISO-8859-1", "ISO-8859-1", ascii},  // empty counts as unset
      {nullptr, "xterm-256color", "en_US.UTF-8", "UTF-8", utf8},
      {nullptr, "xterm", "en_US.utf8", "utf8", utf8},
      // Plain C or POSIX names no character set: nearly every terminal is UTF-8.
      {nullptr, "xterm", "C", "ANSI_X3.4-1968", utf8},
      {nullptr, "xterm", "POSIX", "ANSI_X3.4-1968", utf8},
      {nullptr, nullptr, "C", "ANSI_X3.4-1968", utf8},
      // Any other character set named outright: the 7-bit form.
      {nullptr, "xterm", "de_DE.ISO-8859-1", "ISO-8859-1", ascii},
      {nullptr, "xterm", "ru_RU.KOI8-R", "KOI8-R", ascii},
      {nullptr, "xterm", "ja_JP.eucJP", "EUC-JP", ascii},
      // A BBS terminal program draws code page 437 whatever the host's locale.
      {nullptr, "syncterm", "en_US.UTF-8", "UTF-8", cp437},
      {nullptr, "ansi-bbs", "C", "ANSI_X3.4-1968", cp437},
      {nullptr, "bbs", "de_DE.ISO-8859-1", "ISO-8859-1", cp437},
      {nullptr, "pcansi-25", "C", "ANSI_X3.4-1968", cp437},
      {nullptr, "ansi.sys", "C", "ANSI_X3.4-1968", cp437},
      {nullptr, "ansi", "C", "ANSI_X3.4-1968", utf8},  // not a BBS program's own type
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseCharset(c.tlwCharset, c.term, c.locale, c.codeset), c.want)
        << (c.tlwCharset ? c.tlwCharset : "(unset)") << " / " << (c.term ? c.term : "(unset)") << " / "
        << c.locale;
  }
}

}  // namespace
}  // namespace tlw::platform
