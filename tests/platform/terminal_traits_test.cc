#include "platform/terminal_traits.h"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(isLinuxConsole("linux"));
  EXPECT_TRUE(isLinuxConsole("linux-16color"));
  EXPECT_FALSE(isLinuxConsole("xterm-256color"));
  EXPECT_FALSE(isLinuxConsole(nullptr));
}

TEST(TerminalTraits, TheMouseIsLeftToTheTerminalWhenAskedOrWithoutSequences) {
  EXPECT_TRUE(mayReportMouse("xterm-256color", nullptr));
  EXPECT_TRUE(mayReportMouse("linux", ""));
  EXPECT_TRUE(mayReportMouse("tmux-256color", "on"));
  EXPECT_FALSE(mayReportMouse("xterm-256color", "off"));
  EXPECT_FALSE(mayReportMouse("xterm-256color", "OFF"));
  EXPECT_FALSE(mayReportMouse("dumb", nullptr));
  EXPECT_FALSE(mayReportMouse(nullptr, nullptr));
}

TEST(TerminalTraits, RepeatAndEraseFollowTheTerminal) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    TerminalAbilities want;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, {RepeatSupport::all, true}},
      {"xterm", nullptr, nullptr, {RepeatSupport::all, true}},
      // tmux repeats ASCII only, whatever TERM it sets.
      {"tmux-256color", nullptr, nullptr, {RepeatSupport::asciiOnly, false}},
      {"screen-256color", "/tmp/tmux-0/default,1,0", nullptr, {RepeatSupport::asciiOnly, false}},
      {"xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, {RepeatSupport::asciiOnly, false}},
      // GNU screen has no REP and erases in the default colour unless "-bce".
      {"screen", nullptr, nullptr, {RepeatSupport::none, false}},
      {"screen-256color-bce", nullptr, nullptr, {RepeatSupport::none, true}},
      {"xterm-256color", nullptr, "1234.pts-0.host", {RepeatSupport::none, false}},
      {"linux", nullptr, nullptr, {RepeatSupport::none, true}},
      {"syncterm", nullptr, nullptr, {}},
      {"vt100", nullptr, nullptr, {}},
      {nullptr, nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(abilitiesFor(c.term, c.tmux, c.sty), c.want)
        << (c.term ? c.term : "(unset)") << (c.tmux ? " in tmux" : "") << (c.sty ? " in screen" : "");
  }
}

TEST(TerminalTraits, EscDelayInMilliseconds) {
  EXPECT_EQ(escTimeoutFor(nullptr), 50);
  EXPECT_EQ(escTimeoutFor(""), 50);
  EXPECT_EQ(escTimeoutFor("300"), 300);
  EXPECT_EQ(escTimeoutFor("0"), 0);
  EXPECT_EQ(escTimeoutFor("10000"), 10000);
  for (const char* bad : {"10001", "99999999999999999999", "-5", "25ms", " 25", "abc"}) {
    EXPECT_EQ(escTimeoutFor(bad), 50) << bad;
  }
}

}  // namespace
}  // namespace tlw::platform
