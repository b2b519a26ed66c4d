/*
 * Checks the functions that work out from environment values what a terminal can do: its colours,
 * keyboard protocols, mouse, erasing, line moving, repeating and the Esc delay. The values of
 * TERM, TMUX, STY and the rest go in as plain arguments, with nullptr for a variable that is not
 * set, so no test depends on the terminal it runs in. Larger sets of combinations are tables, one
 * row a terminal with its expected answers, looped over by a single block of checks. The tests
 * share no state and can run in any order.
 */
#include "platform/terminal_traits.h"

#include <gtest/gtest.h>

#include <string>

namespace tlw::platform {
namespace {

TEST(TerminalTraits, DepthFromTermColortermAndNoColor) {
  struct Case {
    const char* term;
    const char* colorTerm;
    const char* noColor;
    ColourDepth depth;
  };
  const auto none = ColourDepth::none;
  const auto c16 = ColourDepth::ansi16;
  const auto rgb = ColourDepth::trueColour;
  // The rows fix an order of precedence. A non-empty NO_COLOR wins over COLORTERM:
  // "xterm-256color" with "truecolor" is rgb, and with NO_COLOR "1" added it is none. A TERM
  // without colour wins too, so "vt220" stays at none despite "truecolor". "-256color" in the name
  // alone gives no more than c16.
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, c16},
      {"xterm-256color", "truecolor", nullptr, rgb},
      {"tmux-256color", "24bit", nullptr, rgb},
      {"screen", "yes", nullptr, c16},
      // GNU screen shows no 24-bit colour; a COLORTERM seen inside it is
      // the outer terminal's.
      {"screen", "truecolor", nullptr, c16},
      {"screen.xterm-256color", "truecolor", nullptr, c16},
      {"screen-256color", "24bit", nullptr, c16},
      {"linux", nullptr, nullptr, c16},
      {"vte-256color", nullptr, nullptr, c16},  // not a DEC terminal
      {"xterm-256color", "truecolor", "1", none},
      {"xterm", nullptr, "", c16},  // an empty NO_COLOR does not count
      {"vt100", nullptr, nullptr, none},
      {"vt220", "truecolor", nullptr, none},
      {"dumb", nullptr, nullptr, none},
      {nullptr, nullptr, nullptr, none},
      {"", nullptr, nullptr, none},
      {"xterm-mono", nullptr, nullptr, none},
      {"linux-m1", nullptr, nullptr, none},
      {"ansi-m", nullptr, nullptr, none},
      {"st-meta-256color", nullptr, nullptr, c16},  // "-m" starting a longer word
  };
  for (const Case& c : cases) {
    // Printing "(unset)" for nullptr keeps a missing variable apart from an empty one in the
    // failure message; the table has rows for both.
    EXPECT_EQ(colourDepthFor(c.term, c.colorTerm, c.noColor), c.depth)
        << (c.term ? c.term : "(unset)") << " / " << (c.colorTerm ? c.colorTerm : "(unset)") << " / "
        << (c.noColor ? c.noColor : "(unset)");
  }
}

TEST(TerminalTraits, KeyboardProtocolsAreNotAskedOfTheLinuxConsole) {
  EXPECT_TRUE(mayAskForKeyboardProtocols("xterm-256color"));
  EXPECT_TRUE(mayAskForKeyboardProtocols("screen"));
  EXPECT_FALSE(mayAskForKeyboardProtocols("linux"));
  EXPECT_FALSE(mayAskForKeyboardProtocols("dumb"));
  EXPECT_FALSE(mayAskForKeyboardProtocols(nullptr));
  // "linux-16color" counts as well, so comparing the whole name with "linux" would not be enough.
  EXPECT_TRUE(isLinuxConsole("linux"));
  EXPECT_TRUE(isLinuxConsole("linux-16color"));
  EXPECT_FALSE(isLinuxConsole("xterm-256color"));
  EXPECT_FALSE(isLinuxConsole(nullptr));
}

TEST(TerminalTraits, TheMouseIsLeftToTheTerminalWhenAskedWithoutSequencesOrInScreen) {
  const char* const tmuxSocket = "/tmp/tmux-0/default,1,0";
  const char* const screenSession = "1234.pts-0.host";
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    // The value of TLW_MOUSE. "off" in small or capital letters gives the mouse up; unset, empty
    // and "on" leave the decision to the other three values.
    const char* setting;
    bool reported;
  };
  // TERM "screen" is ambiguous, since tmux may set it too. With TMUX alone it means tmux and the
  // mouse is reported; with STY as well, or with neither, it means GNU screen and the mouse is
  // not.
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, true},
      {"linux", nullptr, nullptr, "", true},
      {"tmux-256color", nullptr, nullptr, "on", true},
      {"screen", tmuxSocket, nullptr, nullptr, true},
      {"xterm-256color", nullptr, nullptr, "off", false},
      {"xterm-256color", nullptr, nullptr, "OFF", false},
      {"dumb", nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, nullptr, nullptr, false},
      // GNU screen holds a lone Esc while it reports the mouse: alone, over
      // ssh (TERM only), in tmux or with tmux in it.
      {"screen.xterm-256color", nullptr, screenSession, nullptr, false},
      {"screen-256color", nullptr, nullptr, nullptr, false},
      {"screen", tmuxSocket, screenSession, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mayReportMouse(c.term, c.tmux, c.sty, c.setting), c.reported)
        << (c.term ? c.term : "(unset)") << (c.tmux ? " in tmux" : "") << (c.sty ? " in screen" : "")
        << " TLW_MOUSE=" << (c.setting ? c.setting : "(unset)");
  }
}

TEST(TerminalTraits, EraseInTheBackgroundColourFollowsTheTerminal) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    // True when cells cleared by an erase sequence take the background colour in force, so that a
    // coloured blank run may be erased instead of written out.
    bool erases;
  };
  // TMUX or STY outweighs a TERM that would do on its own: "xterm-256color" is true alone and
  // false with either of them set. Unset and unfamiliar names give false, the answer that does not
  // rely on the terminal.
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, true},
      {"linux", nullptr, nullptr, true},
      // tmux erases in the default foreground, whatever TERM it sets.
      {"tmux-256color", nullptr, nullptr, false},
      {"screen-256color", "/tmp/tmux-0/default,1,0", nullptr, false},
      {"xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, false},
      // GNU screen erases in the default colours unless "-bce".
      {"screen", nullptr, nullptr, false},
      {"screen-256color-bce", nullptr, nullptr, true},
      {"xterm-256color", nullptr, "1234.pts-0.host", false},
      {"syncterm", nullptr, nullptr, false},
      {"vt100", nullptr, nullptr, false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(erasesInBackgroundColour(c.term, c.tmux, c.sty), c.erases)
        << (c.term ? c.term : "(unset)") << (c.tmux ? " in tmux" : "") << (c.sty ? " in screen" : "");
  }
}

TEST(TerminalTraits, TmuxAndScreenWhateverTermSays) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    // tmuxed says that tmux is somewhere around, tmuxDraws that it is the program drawing this
    // screen. They differ when TMUX is only inherited, so a choice that depends on how tmux draws
    // needs the second.
    bool tmuxed, tmuxDraws, movesLines;
    bool knownWithoutRepeat;  // no REP probe needed: GNU screen has none
  };
  // An empty TMUX counts as unset. When TMUX and STY are both set, TERM tells which program is the
  // inner one: "screen" means GNU screen draws, "tmux-256color" means tmux does.
  const Case cases[] = {
      {"tmux-256color", nullptr, nullptr, true, true, true, false},
      {"screen-256color", "/tmp/tmux-0/default,1,0", nullptr, true, true, true, false},
      // An X terminal started from a tmux shell inherits TMUX.
      {"xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, true, false, true, false},
      // GNU screen run in tmux: TMUX inherited, screen draws.
      {"screen", "/tmp/tmux-0/default,1,0", "1234.pts-0.host", true, false, true, true},
      {"tmux-256color", "/tmp/tmux-0/default,1,0", "1234.pts-0.host", true, true, true, false},
      {"screen-256color", nullptr, nullptr, false, false, true, true},
      {"xterm-256color", nullptr, "1234.pts-0.host", false, false, true, true},
      {"xterm-256color", "", nullptr, false, false, true, false},
      {"linux", nullptr, nullptr, false, false, true, false},
      {"syncterm", nullptr, nullptr, false, false, false, false},
      {"dumb", nullptr, nullptr, false, false, false, true},
      {nullptr, nullptr, nullptr, false, false, false, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.term ? c.term : "(unset)") + (c.tmux ? " in tmux" : "") +
                             (c.sty ? " in screen" : "");
    EXPECT_EQ(insideTmux(c.term, c.tmux), c.tmuxed) << name;
    EXPECT_EQ(tmuxDrawsTheScreen(c.term, c.tmux, c.sty), c.tmuxDraws) << name;
    EXPECT_EQ(movesLines(c.term, c.tmux, c.sty), c.movesLines) << name;
    // RepeatSupport::none is a definite answer and nullopt means that the environment does not
    // tell. "dumb" gets the first, an unset TERM the second, so the two must not be merged.
    EXPECT_EQ(knownRepeatSupport(c.term, c.tmux, c.sty),
              c.knownWithoutRepeat ? std::optional(RepeatSupport::none) : std::nullopt)
        << name;
  }
}

// Both numbers count. After a 3, the second number separates all (5) from asciiOnly (4); after a
// 2, the same 4 gives none, so the second number must not be judged alone.
TEST(TerminalTraits, RepeatFromTheProbesAnswers) {
  EXPECT_EQ(repeatSupportFromProbe(3, 5), RepeatSupport::all);        // xterm
  EXPECT_EQ(repeatSupportFromProbe(3, 4), RepeatSupport::asciiOnly);  // tmux 3.3
  EXPECT_EQ(repeatSupportFromProbe(2, 3), RepeatSupport::none);       // no REP
  EXPECT_EQ(repeatSupportFromProbe(0, 0), RepeatSupport::none);       // no answer
  EXPECT_EQ(repeatSupportFromProbe(2, 4), RepeatSupport::none);
}

// The accepted range is 0 to 10000 with both ends included, and 0 is a real setting, not a request
// for the default of 50.
TEST(TerminalTraits, EscDelayInMilliseconds) {
  EXPECT_EQ(escTimeoutFor(nullptr), 50);
  EXPECT_EQ(escTimeoutFor(""), 50);
  EXPECT_EQ(escTimeoutFor("300"), 300);
  EXPECT_EQ(escTimeoutFor("0"), 0);
  EXPECT_EQ(escTimeoutFor("10000"), 10000);
  // Bad values fall back to 50 and are not clamped: "10001" does not become 10000. The whole text
  // has to be a number, where atoi would read 25 from both "25ms" and " 25". The twenty nines do
  // not fit in 64 bits, so overflow has to be caught as well.
  for (const char* bad : {"10001", "99999999999999999999", "-5", "25ms", " 25", "abc"}) {
    EXPECT_EQ(escTimeoutFor(bad), 50) << bad;
  }
}

}  // namespace
}  // namespace tlw::platform
