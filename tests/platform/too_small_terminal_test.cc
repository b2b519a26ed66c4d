/*
 * Checks what happens while the terminal is too small to show the screen. The hidden ScreenBuffer
 * still matters: a "(Y/N)" question found on it decides whether Y and N get through, and its text
 * is repeated in the message shown instead. The first tests take key filter, message and question
 * search one by one; the last runs a HeadlessConsole through several sizes to see them act on
 * queued input.
 */
#include "platform/too_small_terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_console.h"

namespace tlw::platform {
namespace {

// The text starts at column 20 of row 12, so up to 61 characters fit in the 80 columns.
ScreenBuffer screenShowing(const std::string& text) {
  ScreenBuffer screen;
  screen.clear();
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.put(static_cast<int>(i) + 20, 12, Cell{static_cast<std::uint8_t>(text[i]), 0x4F});
  return screen;
}

TEST(TooSmallTerminal, OnlyTheKeysThatLeaveAreTaken) {
  const ScreenBuffer asking = screenShowing("Leave without saving? (Y/N)");
  const ScreenBuffer editing = screenShowing("Sysop Name  Marta");
  struct Case {
    KeyCode key;
    BlindKey onAQuestion, elsewhere;
  };
  const auto d = BlindKey::dropped, p = BlindKey::passed, l = BlindKey::leaves;
  // Esc and Ctrl-Break act the same on both screens; only the plain letters Y and N depend on the
  // question. Enter is dropped even there, so an answer nobody sees cannot be confirmed by it, and
  // Ctrl-Y does not pass for a Y.
  const Case cases[] = {
      {keys::kEsc, l, l},       {keys::kCtrlBreak, p, p}, {'Y', p, d}, {'y', p, d},  {'N', p, d},
      {'n', p, d},              {'x', d, d},              {keys::kEnter, d, d},       {keys::kF1, d, d},
      {keys::kPgDn, d, d},      {keys::alt('d'), d, d},   {keys::ctrl('y'), d, d},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blindKey(c.key, asking), c.onAQuestion) << "key " << c.key;
    EXPECT_EQ(blindKey(c.key, editing), c.elsewhere) << "key " << c.key;
  }
}

// At 20 x 7 the wrapped text needs nine lines. Without the blank one it is eight, so the last,
// "saving.", is lost.
TEST(TooSmallTerminal, MessageFitsTheTerminal) {
  EXPECT_EQ(tooSmallMessage(60, 20), (std::vector<std::string>{"Please make the terminal at least 80 x 20.",
                                                                "It is 60 x 20 now.", "", "Esc: save and leave.",
                                                                "Ctrl-C, then Y if asked: leave without saving."}));
  // Narrow: broken at blanks, a word longer than the line cut; short: what
  // fits, the blank line given up first.
  EXPECT_EQ(tooSmallMessage(20, 7),
            (std::vector<std::string>{"Please make the", "terminal at least 80", "x 20.", "It is 20 x 7 now.",
                                      "Esc: save and leave.", "Ctrl-C, then Y if", "asked: leave without"}));
  // The "e" cut from "Please" is dropped, not carried over to the next line.
  EXPECT_EQ(tooSmallMessage(5, 2), (std::vector<std::string>{"Pleas", "make"}));
  EXPECT_TRUE(tooSmallMessage(80, 0).empty());
}

// The question Ctrl-C asks while the terminal is too small is named in the
// message, or the sysop cannot tell that Y is awaited.
TEST(TooSmallTerminal, MessageNamesTheQuestionAsked) {
  ScreenBuffer framed = screenShowing("Sysop Name  Marta");
  // A blank has to follow \xB3: a hex escape takes in every hex digit behind it, and the D of
  // "Delete" is one.
  const std::string row = "\xB3\xB3   Delete this item? (Y/N)   \xB3\xB3";
  for (std::size_t i = 0; i < row.size(); ++i)
    framed.put(static_cast<int>(i) + 2, 11, Cell{static_cast<std::uint8_t>(row[i]), 0x4F});
  EXPECT_EQ(askedQuestion(framed), "Delete this item? (Y/N)");
  EXPECT_EQ(askedQuestion(screenShowing("Leave without saving? (Y/N)")), "Leave without saving? (Y/N)");
  // An empty string means that no question is asked.
  EXPECT_EQ(askedQuestion(screenShowing("Sysop Name  Marta")), "");
  EXPECT_EQ(tooSmallMessage(60, 20, "Leave without saving? (Y/N)"),
            (std::vector<std::string>{"Please make the terminal at least 80 x 20.", "It is 60 x 20 now.", "",
                                      "Asked: Leave without saving? (Y/N)", "Esc: save and leave.",
                                      "Ctrl-C, then Y if asked: leave without saving."}));
  // Short of rows, the question goes before the ways out.
  EXPECT_EQ(tooSmallMessage(60, 3, "Leave without saving? (Y/N)"),
            (std::vector<std::string>{"Please make the terminal at least 80 x 20.", "It is 60 x 3 now.",
                                      "Asked: Leave without saving? (Y/N)"}));
}

// The headless console of a terminal too small: what is typed goes blind,
// Esc becomes the end request of the sysop.
TEST(TooSmallTerminal, HeadlessConsoleTakesOnlyTheKeysThatLeave) {
  // Keys and sizes are given in advance, and each key is judged by the size in force at its place
  // in the sequence. Moving a resize therefore changes which keys come through.
  HeadlessConsole console(60, 20);
  console.type("ab");
  console.click(5, 5);
  console.press(keys::kCtrlBreak);
  console.type("y");
  console.resize(80, 25);
  console.type("c");
  // One column short is already too small, so the 'd' that follows is dropped.
  console.resize(79, 25);
  console.press({'d', keys::kEsc});
  EXPECT_EQ(console.readKey(), keys::kCtrlBreak);
  EXPECT_TRUE(console.tooSmall());
  EXPECT_EQ(console.shownRows(), 0);
  EXPECT_EQ(console.readInput().key, 'c') << "the 'y' asked nothing; once large enough, keys count again";
  // Esc has been pressed by now but not read; the end request appears only once readKey reaches
  // it.
  EXPECT_FALSE(console.endRequest());
  EXPECT_EQ(console.readKey(), keys::kEsc);
  const EndRequest end = console.endRequest();
  EXPECT_TRUE(end);
  EXPECT_EQ(end.exitCode(), 0);
  EXPECT_FALSE(end.delivered);
  EXPECT_EQ(console.readKey(), keys::kEsc) << "every key after the end is Esc";
}

}  // namespace
}  // namespace tlw::platform
