#include "editor/message_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "editor/screen/screen_text_fixture.h"

namespace tlw::editor {
namespace {

using screen::testing::allAttrs;
using screen::testing::paintPattern;
using screen::testing::sameScreen;
using screen::testing::textAt;

// The members build on each other in declaration order, console, desktop, messages, so that order
// must stay. The pattern is painted last, in the constructor body, after all three exist.
class MessageWindowsTest : public ::testing::Test {
 protected:
  MessageWindowsTest() { paintPattern(console_.screen()); }
  platform::ScreenBuffer& screen() { return console_.screen(); }

  platform::HeadlessConsole console_;
  screen::Desktop desktop_{console_};
  MessageWindows messages_{desktop_};
};

TEST_F(MessageWindowsTest, PromptLineIsCentredInTheWindowText) {
  const platform::ScreenBuffer before = screen();
  messages_.showPrompt("Sales Tax Rate (if needed)");
  // Columns 6 to 75 are 70 cells; the 26 characters leave 44 blanks, 22 on each side.
  EXPECT_EQ(textAt(screen(), 17, 6, 75), std::string(22, ' ') + "Sales Tax Rate (if needed)" + std::string(22, ' '));
  EXPECT_TRUE(allAttrs(screen(), {6, 17, 75, 17}, 0x4E));
  EXPECT_EQ(screen().at(5, 16).ch, 0xD5);  // the standard frame
  // The frame spans columns 5 to 76 and rows 16 to 18, so this cell lies to the left of it and one
  // row below.
  EXPECT_EQ(screen().at(3, 19).attr, 0x07);  // the shadow
  messages_.closePrompt();
  EXPECT_TRUE(sameScreen(before, screen()));
  EXPECT_FALSE(messages_.promptOpen());
}

// A console whose key press can look at the screen first.
class LookingConsole : public platform::HeadlessConsole {
 public:
  std::function<void()> onKey;
  platform::KeyCode readKey() override {
    if (onKey) onKey();
    return HeadlessConsole::readKey();
  }
};

TEST(MessageWindowsLook, HelpLinesAreCentredAsStored) {
  struct Case {
    int helpIndex;
    int row;
    int firstColumn;  // interior column of the line's first character
    const char* begins;
  };
  // The interior is 76 cells wide and the stored length decides the centring, rounded down: 32
  // characters leave 44, so 22 blanks and a start in column 23; 73 leave 3, so one blank and
  // column 2.
  const Case cases[] = {
      {0, 3, 23, "Place the name"},   // stored with 32 characters
      {2, 2, 2, "Enter the code"},    // 73
      {2, 3, 2, "use their credit"},  // 74, a shorter text
      {6, 3, 8, "Press the ENTER"},   // 62
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("help index " + std::to_string(c.helpIndex));
    LookingConsole console;
    screen::Desktop desktop(console);
    MessageWindows messages(desktop);
    console.onKey = [&] {
      const int column = 2 + c.firstColumn;  // interior column 1 is screen column 3
      const std::string begins = c.begins;
      EXPECT_EQ(textAt(console.screen(), 9 + c.row, column, column + static_cast<int>(begins.size()) - 1), begins);
      EXPECT_EQ(textAt(console.screen(), 9 + c.row, 3, column - 1), std::string(static_cast<std::size_t>(c.firstColumn - 1), ' '));
    };
    console.press(platform::keys::kDown);  // a cursor key closes it too
    messages.fieldHelp(c.helpIndex);
    // The checks above run only when a key is read, so a used-up key proves that they ran.
    EXPECT_EQ(console.keysLeft(), 0u);
  }
}

// The External Program's help as the door's sysops have always read it,
// and the item list's, find's and the item commands' function keys on the
// top frame of every item field's help.
TEST(MessageWindowsLook, ItemFieldHelpNamesTheFunctionKeys) {
  LookingConsole console;
  screen::Desktop desktop(console);
  MessageWindows messages(desktop);
  const std::string keys = " F3=List  F7=Find  F5=Add copy (Alt-A)  F8=Delete (Alt-D)  F6=Sort (Alt-S) ";
  for (int helpIndex : {10, 20}) {
    SCOPED_TRACE(helpIndex);
    bool looked = false;
    console.onKey = [&] {
      looked = true;
      const platform::ScreenBuffer& s = console.screen();
      EXPECT_EQ(textAt(s, 9, 3, 77), keys);
      if (helpIndex != 20) return;
      const char* lines[] = {
          "Enter the complete path, filename and filename extension of the external",
          "program to run when a user purchases this item. You may only execute",
          "programs that have EXE or COM extensions. The program will run upon",
          "successful completion of the transaction. Leave this field blank if you",
          "do not wish to use this function.",
      };
      // Stored with 73 characters, then 74: from interior column 2.
      for (int row = 0; row < 5; ++row) {
        std::string line = lines[row];
        line.resize(row == 0 ? 73 : 74, ' ');
        EXPECT_EQ(textAt(s, 10 + row, 3, 78), screen::centre(line, ' ', 76)) << row;
      }
    };
    console.press('x');
    messages.fieldHelp(helpIndex);
    EXPECT_TRUE(looked);
  }
}

TEST(MessageWindowsLook, HelpWindowForSysopName) {
  LookingConsole console;
  paintPattern(console.screen());
  screen::Desktop desktop(console);
  MessageWindows messages(desktop);
  const platform::ScreenBuffer before = console.screen();
  bool looked = false;
  console.onKey = [&] {
    looked = true;
    const platform::ScreenBuffer& s = console.screen();
    for (int row : {10, 11, 13, 14}) EXPECT_EQ(textAt(s, row, 3, 78), std::string(76, ' ')) << row;
    EXPECT_EQ(textAt(s, 12, 3, 78), std::string(22, ' ') + "Place the name of the Sysop here" + std::string(22, ' '));
    EXPECT_TRUE(allAttrs(s, {3, 10, 78, 14}, 0x4F));
    EXPECT_EQ(textAt(s, 15, 34, 46), "Press Any Key");
    EXPECT_TRUE(allAttrs(s, {34, 15, 46, 15}, 0x4A));
    EXPECT_EQ(s.at(33, 15).ch, 0xCD);
    EXPECT_EQ(s.cursorShape(), platform::CursorShape::hidden);
    EXPECT_TRUE(allAttrs(s, {1, 10, 1, 15}, 0x07));
    EXPECT_TRUE(allAttrs(s, {1, 16, 77, 16}, 0x07));
  };
  console.press(platform::keys::kF1);
  messages.fieldHelp(0);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(sameScreen(before, console.screen()));

  looked = false;
  messages.fieldHelp(30);  // the card screen's fields have no help
  EXPECT_FALSE(looked);
}

TEST(MessageWindowsLook, ErrorWindowBeepsOnceAndWaitsForAKey) {
  LookingConsole console;
  screen::Desktop desktop(console);
  MessageWindows messages(desktop);
  console.onKey = [&] {
    const platform::ScreenBuffer& s = console.screen();
    EXPECT_EQ(console.beeps(), 1);
    EXPECT_EQ(textAt(s, 10, 3, 76), screen::centre("Disk is full", ' ', 74));
    EXPECT_EQ(textAt(s, 11, 3, 76), screen::centre("Press Any Key", ' ', 74));
    EXPECT_TRUE(allAttrs(s, {3, 10, 76, 11}, 0x4F));
    // The text lines are 74 cells wide in a 76-cell interior, so the last two columns keep a
    // different attribute.
    EXPECT_TRUE(allAttrs(s, {77, 10, 78, 11}, 0x4E));
  };
  console.press('x');
  messages.showError("Disk is full");
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(console.screen().cursorShape(), platform::CursorShape::normal);
}

// A text longer than a row goes on in the rows below, the window growing
// with it; nothing is cut at its edge.
TEST(MessageWindowsLook, ALongErrorTakesMoreRows) {
  LookingConsole console;
  screen::Desktop desktop(console);
  MessageWindows messages(desktop);
  const std::string name = "C:\\PCB\\DOORS\\A-LONG-DIRECTORY-NAME\\NOT-THERE.EXE";
  const std::string first = name + " not found! Include drive,";
  ASSERT_EQ(first.size(), 74u);
  console.onKey = [&] {
    const platform::ScreenBuffer& s = console.screen();
    EXPECT_EQ(textAt(s, 10, 3, 76), first);
    EXPECT_EQ(textAt(s, 11, 3, 76), screen::centre("path and filename with extension", ' ', 74));
    EXPECT_EQ(textAt(s, 12, 3, 76), screen::centre("Press Any Key", ' ', 74));
    EXPECT_EQ(s.at(2, 13).ch, 0xD4);  // the frame below the third row
  };
  console.press('x');
  messages.showError(first + " path and filename with extension");
}

TEST_F(MessageWindowsTest, ErrorLineRunsTheNumbersTogetherAndHoldsTwoSeconds) {
  messages_.showErrorLine(6, 27002, "Value not in valid range");
  const std::string text = "ERROR: 627002  Value not in valid range";
  EXPECT_EQ(textAt(screen(), 1, 1, static_cast<int>(text.size())), text);
  EXPECT_TRUE(allAttrs(screen(), {1, 1, static_cast<int>(text.size()), 1}, 0x70));
  // The text has 39 characters, so column 40 must still show the pattern: the rest of the row is
  // not cleared.
  EXPECT_EQ(screen().at(static_cast<int>(text.size()) + 1, 1), screen::testing::patternCell(40, 1));
  EXPECT_EQ(console_.nowMs(), 2000u);
  // In 16 bits -1 is 65535, which follows the 6 directly.
  messages_.showErrorLine(6, -1, "x");  // the code is taken as unsigned
  EXPECT_EQ(textAt(screen(), 1, 1, 16), "ERROR: 665535  x");
}

// The error line holds two seconds unless a key ends it; that key is read
// as usual afterwards. What was typed before the line opened is dropped
// (keys pressed before an error would only make more errors), but Ctrl-C.
TEST(ErrorLineHold, AKeyEndsItAndWhatWasTypedAheadIsDropped) {
  struct Case {
    const char* what;
    std::vector<platform::KeyCode> typedAhead;
    std::optional<std::pair<platform::KeyCode, int>> pressedDuring;  // the key, ms into the hold
    std::uint64_t held;
    std::vector<platform::KeyCode> readAfter;
  };
  const platform::KeyCode ctrlC = platform::keys::kCtrlBreak;
  const Case cases[] = {
      {"nothing pressed", {}, std::nullopt, 2000, {}},
      {"a key 300 ms into it", {}, std::pair{platform::KeyCode{'5'}, 300}, 300, {'5'}},
      {"Ctrl-C 10 ms into it", {}, std::pair{ctrlC, 10}, 10, {ctrlC}},
      {"keys typed ahead", {'1', platform::keys::kTab, '2'}, std::nullopt, 2000, {}},
      {"keys typed ahead, then a key during it", {'1', '2'}, std::pair{platform::KeyCode{'x'}, 700}, 700, {'x'}},
      {"Ctrl-C among keys typed ahead", {platform::keys::kTab, ctrlC, platform::keys::kTab}, std::nullopt, 0, {ctrlC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::HeadlessConsole console;
    screen::Desktop desktop(console);
    MessageWindows messages(desktop);
    console.setTypingAhead(true);
    for (platform::KeyCode k : c.typedAhead) console.press(k);
    console.setTypingAhead(false);
    if (c.pressedDuring) console.pressDuringPause(c.pressedDuring->first, c.pressedDuring->second);
    messages.showErrorLine(6, 27001, "Invalid number");
    EXPECT_EQ(console.nowMs(), c.held);
    EXPECT_EQ(textAt(console.screen(), 1, 1, 29), "ERROR: 627001  Invalid number");
    ASSERT_EQ(console.keysLeft(), c.readAfter.size());
    for (platform::KeyCode k : c.readAfter) EXPECT_EQ(console.readKey(), k);
  }
}

// Ctrl-C in a window that waits for a key closes it and is acted on next;
// in a question it is the answer N, and is acted on next too where the
// question is not the one Ctrl-C asked.
TEST(CtrlCInWindows, ClosesTheWindowAndIsReadAgain) {
  const platform::KeyCode ctrlC = platform::keys::kCtrlBreak;
  struct Case {
    const char* what;
    std::function<bool(MessageWindows&)> show;  // the answer, for a question
    bool readAgain;
  };
  const Case cases[] = {
      {"the help window", [](MessageWindows& m) { m.fieldHelp(0); return false; }, true},
      {"the error window", [](MessageWindows& m) { m.showError("Disk is full"); return false; }, true},
      {"a question it passes on", [](MessageWindows& m) { return m.askYesNo("Delete?", MessageWindows::CtrlC::passesOn); },
       true},
      {"the question Ctrl-C asked", [](MessageWindows& m) { return m.askYesNo("Leave?"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::HeadlessConsole console;
    paintPattern(console.screen());
    const platform::ScreenBuffer before = console.screen();
    screen::Desktop desktop(console);
    MessageWindows messages(desktop);
    console.press({ctrlC, 'x'});
    EXPECT_FALSE(c.show(messages));
    EXPECT_TRUE(sameScreen(before, console.screen()));
    if (c.readAgain) {
      EXPECT_EQ(console.readKey(), ctrlC);
    }
    EXPECT_EQ(console.readKey(), 'x');
  }
}

}  // namespace
}  // namespace tlw::editor
