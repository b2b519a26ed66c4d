#include "platform/charset_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace tlw::platform {
namespace {

// The line drawing characters (acs_chars) of some terminfo entries.
const std::string kXtermAcs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
const std::string kAnsiAcs =
    "+\x10,\x11-\x18.\x19" "0\xdb`\x04" "a\xb1" "f\xf8g\xf1h\xb0j\xd9k\xbfl\xdam\xc0n\xc5o~p\xc4q\xc4r\xc4s_t\xc3u\xb4"
    "v\xc1w\xc2x\xb3y\xf3z\xf2{\xe3|\xd8}\x9c~\xfe";
// The SCO console's: the PC's bytes less the eighth bit, drawn in its PC font.
const std::string kScoAcs = "+/,.-\x98.\x99" "0[5566778899::;;<<==>>FFGGHHIIJJKKLLMMNNOOPPQQRRSSTTUUVVWWXX`\x04" "a0fxgqh2jYk?lZm@nEqDtCu4vAwBx3yszr{c}\x1c~\x07";
// FreeBSD's Latin-1 console: lines in bytes of its own.
const std::string kLatin1ConsoleAcs = "+\xab,\xbb-\x18.\x19`\x81" "a\x82" "f\x87g\x88i\xa7j\x8bk\x8cl\x8dm\x8en\x8fq\x92x\x99";

TEST(CharsetChoice, NamesOfTlwCharset) {
  EXPECT_EQ(charsetNamed("utf8"), OutputCharset::utf8);
  EXPECT_EQ(charsetNamed("cp437"), OutputCharset::cp437);
  EXPECT_EQ(charsetNamed("ascii"), OutputCharset::ascii);
  EXPECT_EQ(charsetNamed("plain"), OutputCharset::plain);
  for (const char* unknown : {"UTF-8", "utf-8", "ASCII", "latin1", "cp850", " utf8", ""}) {
    EXPECT_FALSE(charsetNamed(unknown)) << unknown;
  }
}

TEST(CharsetChoice, LineDrawingFromTermAndTerminfo) {
  struct Case {
    const char* term;
    const std::string* acs;  // null: no entry
    LineDrawing want;
  };
  const auto pc = LineDrawing::pcConsole, dec = LineDrawing::dec, none = LineDrawing::none;
  const Case cases[] = {
      {"xterm", &kXtermAcs, dec},
      {"tmux-256color", &kXtermAcs, dec},
      {"ansi", &kAnsiAcs, pc},
      {"interix", &kAnsiAcs, pc},  // by its entry alone
      {"scoansi-new", &kScoAcs, pc},
      {"cons25l1", &kLatin1ConsoleAcs, none},
      {"dumb", nullptr, none},
      {nullptr, nullptr, none},
      // Without an entry: by name.
      {"syncterm", nullptr, pc},
      {"pc-ansi", nullptr, pc},
      {"cons25", nullptr, pc},
      {"xterm-kitty", nullptr, dec},
      {"vt220", nullptr, dec},
      {"screen.xterm-256color", nullptr, dec},
      {"xtermish", nullptr, none},
      {"unknown", nullptr, none},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> acs = c.acs ? std::optional<std::string_view>(*c.acs) : std::nullopt;
    EXPECT_EQ(lineDrawingFor(c.term, acs), c.want) << (c.term ? c.term : "(unset)");
  }
}

// Before the terminal has answered, or where it never does.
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
  const auto plain = OutputCharset::plain;
  const Case cases[] = {
      {"ascii", "xterm", "C.UTF-8", "UTF-8", ascii},
      {"cp437", "xterm", "C.UTF-8", "UTF-8", cp437},
      {"plain", "xterm", "C.UTF-8", "UTF-8", plain},
      {"utf8", "syncterm", "de_DE.ISO-8859-1", "ISO-8859-1", utf8},
      {"", "xterm", "de_DE.ISO-8859-1", "ISO-8859-1", ascii},  // empty counts as unset
      {nullptr, "xterm-256color", "en_US.UTF-8", "UTF-8", utf8},
      {nullptr, "xterm", "en_US.utf8", "utf8", utf8},
      // Plain C or POSIX names no character set: nearly every terminal is UTF-8.
      {nullptr, "xterm", "C", "ANSI_X3.4-1968", utf8},
      {nullptr, "xterm", "POSIX", "ANSI_X3.4-1968", utf8},
      {nullptr, nullptr, "C", "ANSI_X3.4-1968", utf8},
      // Any other character set named outright: the terminal's line drawing.
      {nullptr, "xterm", "de_DE.ISO-8859-1", "ISO-8859-1", ascii},
      {nullptr, "xterm", "ru_RU.KOI8-R", "KOI8-R", ascii},
      {nullptr, "xterm", "ja_JP.eucJP", "EUC-JP", ascii},
      {nullptr, "ansi", "de_DE.ISO-8859-1", "ISO-8859-1", cp437},
      {nullptr, "dumb", "de_DE.ISO-8859-1", "ISO-8859-1", plain},
      // A BBS terminal program draws code page 437 whatever the host's locale.
      {nullptr, "syncterm", "en_US.UTF-8", "UTF-8", cp437},
      {nullptr, "ansi-bbs", "C", "ANSI_X3.4-1968", cp437},
      {nullptr, "bbs", "de_DE.ISO-8859-1", "ISO-8859-1", cp437},
      {nullptr, "pcansi-25", "C", "ANSI_X3.4-1968", cp437},
      {nullptr, "ansi.sys", "C", "ANSI_X3.4-1968", cp437},
      {nullptr, "ansi", "C", "ANSI_X3.4-1968", utf8},  // until it has shown it is not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(charsetsFor(charsetFactsFor(c.tlwCharset, c.term, c.locale, c.codeset, std::nullopt)).output, c.want)
        << (c.tlwCharset ? c.tlwCharset : "(unset)") << " / " << (c.term ? c.term : "(unset)") << " / "
        << c.locale;
  }
}

// After one character of two bytes, the cursor is in column 2 on a UTF-8
// terminal, in column 3 on one that is not.
TEST(CharsetChoice, WhatTheTerminalDoesDecides) {
  struct Case {
    const char* tlwCharset;
    const char* term;
    const std::string* acs;
    const char* locale;
    int column;
    OutputCharset output;
    InputCharset::Kind input;
    char32_t typedE9;  // what the byte 0xE9 is read as, for a single-byte input
  };
  const auto utf8 = OutputCharset::utf8, cp437 = OutputCharset::cp437, ascii = OutputCharset::ascii,
             plain = OutputCharset::plain;
  const auto inUtf8 = InputCharset::Kind::utf8, inCp437 = InputCharset::Kind::cp437,
             single = InputCharset::Kind::singleByte;
  const Case cases[] = {
      // A Latin-1 xterm with LANG=C: DEC lines, typed as ISO 8859-1.
      {nullptr, "xterm", &kXtermAcs, "C", 3, ascii, single, U'\u00E9'},
      {nullptr, "xterm", &kXtermAcs, "C", 2, utf8, inUtf8, 0},
      {nullptr, "ansi", &kAnsiAcs, "C.UTF-8", 3, cp437, inCp437, 0},
      {nullptr, "scoansi", &kScoAcs, "C", 3, cp437, inCp437, 0},
      // TERM=ansi set by hand in a UTF-8 terminal.
      {nullptr, "ansi", &kAnsiAcs, "C.UTF-8", 2, utf8, inUtf8, 0},
      {nullptr, "syncterm", nullptr, "C", 3, cp437, inCp437, 0},
      {nullptr, "dumb", nullptr, "C", 3, plain, single, U'\u00E9'},
      // A UTF-8 terminal on a host whose locale is Latin-1.
      {nullptr, "xterm", &kXtermAcs, "de_DE.ISO-8859-1", 2, utf8, inUtf8, 0},
      // Answers that say nothing keep the choice made before.
      {nullptr, "xterm", &kXtermAcs, "C", 1, utf8, inUtf8, 0},
      {nullptr, "ansi", &kAnsiAcs, "de_DE.ISO-8859-1", 5, cp437, inCp437, 0},
      // TLW_CHARSET wins over what the terminal does.
      {"utf8", "xterm", &kXtermAcs, "C", 3, utf8, inUtf8, 0},
      {"ascii", "xterm", &kXtermAcs, "C", 2, ascii, inUtf8, 0},
  };
  for (const Case& c : cases) {
    const char* locale = c.locale;
    const char* codeset = std::string_view(locale).ends_with("8859-1") ? "ISO-8859-1"
                          : std::string_view(locale) == "C"             ? "ANSI_X3.4-1968"
                                                                        : "UTF-8";
    const std::optional<std::string_view> acs = c.acs ? std::optional<std::string_view>(*c.acs) : std::nullopt;
    const TerminalCharsets sets =
        charsetsFor(charsetFactsFor(c.tlwCharset, c.term, locale, codeset, acs), utf8FromProbe(c.column));
    const std::string what = std::string(c.term) + " / " + locale + " / column " + std::to_string(c.column);
    EXPECT_EQ(sets.output, c.output) << what;
    EXPECT_EQ(sets.input.kind, c.input) << what;
    if (c.input == single) {
      EXPECT_EQ(sets.input.high[0xE9 - 0x80], c.typedE9) << what;
    }
  }
}

}  // namespace
}  // namespace tlw::platform
