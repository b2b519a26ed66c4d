/*
 * Checks windows stacked on a desktop: what drawing one puts on the screen, what happens to those
 * it covers, where writes land, and that erasing or disposing gives back what lay beneath. Windows
 * are created off the display, come onto it with drawWindow as the current one, and go again with
 * eraseWindow, the last drawn first unless a test is about another order. Most checks compare
 * whole screens, cursor included, with a snapshot taken earlier or with a second stage that
 * reached the same state by a simpler way. The patterned background makes a misplaced or forgotten
 * cell visible.
 */
#include "editor/screen/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/screen/screen_text_fixture.h"

namespace tlw::screen {
namespace {

using platform::Cell;
using platform::CursorShape;
using platform::HeadlessConsole;
using platform::ScreenBuffer;
using testing::allAttrs;
using testing::patternCell;
using testing::sameScreen;
using testing::Stage;
using testing::textAt;
using namespace testing::windows;

// Gives each test its own patterned screen and desktop. Tests that run through a table of cases
// build a fresh Stage per case instead, so that one case cannot leave windows or cells behind for
// the next.
class WindowTest : public ::testing::Test {
 protected:
  Stage stage;
  ScreenBuffer& screen() { return stage.screen(); }
};

bool inAny(const std::vector<Rect>& rects, int column, int row) {
  for (const Rect& r : rects)
    if (r.contains(column, row)) return true;
  return false;
}

// The frame character expected at a cell on the border of `f`. Corners are tested first because a
// corner also lies on a top or bottom line. The cell must be on the border: one from the inside
// would be answered with the right-hand character.
std::uint8_t frameCharAt(const Rect& f, const FrameChars& chars, int column, int row) {
  if (row == f.y1 && column == f.x1) return chars.topLeft;
  if (row == f.y2 && column == f.x1) return chars.bottomLeft;
  if (row == f.y1 && column == f.x2) return chars.topRight;
  if (row == f.y2 && column == f.x2) return chars.bottomRight;
  if (row == f.y1) return chars.top;
  if (row == f.y2) return chars.bottom;
  return column == f.x1 ? chars.left : chars.right;
}

struct LayoutCase {
  const char* name;
  Rect interior;
  Rect frame;
  std::vector<Rect> shadow;  // the shadow's cells, written out by hand
};

// Every cell of the screen after one message window is drawn over the
// pattern: frame, blank interior, shadow (pattern characters in 0x07) or
// untouched.
TEST_F(WindowTest, FramedWindowCoversExactlyFrameInteriorAndShadow) {
  // The shadow falls to the left and below: two columns beside the frame, starting one row down,
  // and one row under it, ending two columns short of the right edge. For the prompt line's frame,
  // columns 5 to 76 and rows 16 to 18, that is columns 3 and 4 in rows 17 and 18, and columns 3 to
  // 74 in row 19. Parts that leave the screen are dropped: a frame ending in row 25 has no bottom
  // strip.
  const LayoutCase cases[] = {
      {"prompt line", kPromptLine, {5, 16, 76, 18}, {{3, 17, 4, 18}, {3, 19, 74, 19}}},
      // Column 0 of the side strip lies off the screen.
      {"help", kHelp, {2, 9, 79, 15}, {{1, 10, 1, 15}, {1, 16, 77, 16}}},
      {"error", kError, {2, 9, 79, 12}, {{1, 10, 1, 12}, {1, 13, 77, 13}}},
      {"top left corner", {2, 2, 10, 4}, {1, 1, 11, 5}, {{1, 6, 9, 6}}},
      {"bottom edge", {10, 23, 20, 24}, {9, 22, 21, 25}, {{7, 23, 8, 25}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto window = s.message(c.interior);
    EXPECT_EQ(window->frameRect(), c.frame);
    window->drawWindow();
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
        const Cell cell = s.screen().at(column, row);
        Cell expected = patternCell(column, row);
        // The interior has to be tested before the frame, since the frame rectangle contains it.
        if (c.interior.contains(column, row)) {
          expected = {' ', 0x4E};
        } else if (c.frame.contains(column, row)) {
          expected = {frameCharAt(c.frame, kStandardFrame, column, row), 0x48};
        } else if (inAny(c.shadow, column, row)) {
          expected.attr = 0x07;
        }
        ASSERT_EQ(cell, expected) << "at (" << column << "," << row << ")";
      }
  }
}

struct HeaderCase {
  const char* name;
  Rect interior;
  bool framed;
  std::string text;
  HeaderPlace place;
  int row;
  int firstColumn;
  int shown;  // characters left after the cut at FX2 - 1
};

TEST_F(WindowTest, HeadersStandWhereTheirPlaceSaysAndAreCutBeforeTheLastColumn) {
  const std::string longText(100, 'x');
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // A framed header stands on the frame line. The help frame spans columns 2 to 79, so 13 centred
  // characters start at 34, with 32 columns before them and 33 after. Text that is too long starts
  // at column 3 wherever it was meant to stand and is cut after column 78, which leaves 76
  // characters. Without a frame the header lies on the first or last interior row, and the cut
  // comes one column before the interior's last: at 29 for an interior ending in 30.
  const HeaderCase cases[] = {
      {"help bottom centre", kHelp, true, "Press Any Key", HeaderPlace::bottomCentre, 15, 34, 13},
      {"packing top centre", kPacking, true, " Pack TRX File ", HeaderPlace::topCentre, 11, 33, 15},
      {"packing bottom centre", kPacking, true, " Please Wait ", HeaderPlace::bottomCentre, 13, 34, 13},
      {"top left", kHelp, true, "Left", HeaderPlace::topLeft, 9, 3, 4},
      {"bottom left", kHelp, true, "Left", HeaderPlace::bottomLeft, 15, 3, 4},
      {"top right", kHelp, true, "Right", HeaderPlace::topRight, 9, 74, 5},
      {"bottom right", kHelp, true, "Right", HeaderPlace::bottomRight, 15, 74, 5},
      {"too long on the left", kHelp, true, longText, HeaderPlace::topLeft, 9, 3, 76},
      {"too long in the centre", kHelp, true, longText, HeaderPlace::topCentre, 9, 3, 76},
      {"too long on the right", kHelp, true, longText, HeaderPlace::bottomRight, 15, 3, 76},
      {"unframed top left", {11, 5, 30, 8}, false, "AB", HeaderPlace::topLeft, 5, 11, 2},
      {"unframed top centre", {11, 5, 30, 8}, false, "AB", HeaderPlace::topCentre, 5, 21, 2},
      {"unframed bottom right", {11, 5, 30, 8}, false, "AB", HeaderPlace::bottomRight, 8, 28, 2},
      {"unframed too long on the right", {11, 5, 30, 8}, false, alphabet, HeaderPlace::topRight, 5, 11, 19},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto window = s.make(c.interior, kMessageColours, {.framed = c.framed, .cleared = true});
    window->addHeader(c.text, c.place);
    window->drawWindow();
    const int last = c.firstColumn + c.shown - 1;
    EXPECT_EQ(textAt(s.screen(), c.row, c.firstColumn, last), c.text.substr(0, static_cast<std::size_t>(c.shown)));
    EXPECT_TRUE(allAttrs(s.screen(), {c.firstColumn, c.row, last, c.row}, 0x4A));
    // The neighbours are frame or interior, not header.
    EXPECT_NE(s.screen().at(c.firstColumn - 1, c.row).attr, 0x4A);
    EXPECT_NE(s.screen().at(last + 1, c.row).attr, 0x4A);
  }
}

TEST_F(WindowTest, HeaderReplacesTheFrameCharactersUnderIt) {
  auto help = stage.message(kHelp);
  help->addHeader("Press Any Key", HeaderPlace::bottomCentre);
  help->drawWindow();
  // The 13 characters take columns 34 to 46, so columns 32 to 48 show them with two line
  // characters on either side.
  EXPECT_EQ(textAt(screen(), 15, 32, 48), "\xCD\xCDPress Any Key\xCD\xCD");
  EXPECT_EQ(textAt(screen(), 15, 2, 2), "\xD4");
  EXPECT_EQ(textAt(screen(), 15, 79, 79), "\xBE");
}

TEST_F(WindowTest, AlternateFrameShownWhileCoveredAndMainFrameBackAfter) {
  auto help = stage.message(kHelp);
  help->addHeader("Press Any Key", HeaderPlace::bottomCentre);
  help->drawWindow();
  // Taken while help is current, with its main frame, header and shadow; erasing the prompt later
  // has to bring back exactly this.
  const ScreenBuffer withHelp = screen();

  auto prompt = stage.message(kPromptLine);
  prompt->drawWindow();
  EXPECT_FALSE(help->isCurrent());
  EXPECT_TRUE(prompt->isCurrent());
  // Second frame, no header.
  EXPECT_EQ(textAt(screen(), 9, 2, 4), "\xDA\xC4\xC4");
  EXPECT_EQ(textAt(screen(), 9, 79, 79), "\xBF");
  EXPECT_EQ(textAt(screen(), 15, 2, 2), "\xC0");
  EXPECT_EQ(textAt(screen(), 15, 79, 79), "\xD9");
  // Columns 33 to 47 take in the place of the header and one cell on either side, so a header left
  // standing would show here.
  EXPECT_EQ(textAt(screen(), 15, 33, 47), std::string(15, '\xC4'));
  EXPECT_TRUE(allAttrs(screen(), {2, 15, 79, 15}, 0x48));
  // No shadow: the side strip and the part of the bottom strip beside the
  // prompt line window show the pattern again.
  for (int row = 10; row <= 16; ++row) EXPECT_EQ(screen().at(1, row), patternCell(1, row)) << "row " << row;
  for (int column : {1, 2, 3, 4, 77}) EXPECT_EQ(screen().at(column, 16), patternCell(column, 16)) << column;
  // The interior is left as it was.
  EXPECT_TRUE(allAttrs(screen(), kHelp, 0x4E));

  // Uncovering has to undo the change of frame as well as put back the prompt's own cells: main
  // frame, header and shadow must all return, and the cursor with them.
  prompt->eraseWindow();
  EXPECT_TRUE(help->isCurrent());
  EXPECT_TRUE(sameScreen(withHelp, screen()));
}

TEST_F(WindowTest, WindowWithoutAlternateFrameKeepsFrameHeaderAndShadowWhileCovered) {
  // Made without .alternateFrame, this window has no second look to change to when another becomes
  // current. Its frame, header and shadow therefore have to stay as they are.
  auto packing = stage.make(kPacking, kMessageColours, {.framed = true, .cleared = true, .keepsContents = true});
  packing->addHeader(" Pack TRX File ", HeaderPlace::topCentre);
  packing->addShadow();
  packing->drawWindow();
  const ScreenBuffer withPacking = screen();

  auto error = stage.message({10, 12, 20, 12});  // over the middle of it
  error->drawWindow();
  const Rect errorFrame = error->frameRect();
  // The shadow worked out from the frame: with a frame over columns 9 to 21 and rows 11 to 13, it
  // takes columns 7 and 8 in rows 12 and 13, and columns 7 to 19 in row 14. These cells and the
  // frame's own are left out of the comparison; the rest must be unchanged.
  const std::vector<Rect> errorShadow = {{errorFrame.x1 - 2, errorFrame.y1 + 1, errorFrame.x1 - 1, errorFrame.y2},
                                         {errorFrame.x1 - 2, errorFrame.y2 + 1, errorFrame.x2 - 2, errorFrame.y2 + 1}};
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      if (errorFrame.contains(column, row) || inAny(errorShadow, column, row)) continue;
      ASSERT_EQ(screen().at(column, row), withPacking.at(column, row)) << "at (" << column << "," << row << ")";
    }
  error->eraseWindow();
  EXPECT_TRUE(sameScreen(withPacking, screen()));
}

TEST_F(WindowTest, StackedWindowsGiveBackEveryCellOnTheWayDown) {
  std::vector<std::unique_ptr<Window>> windows;
  windows.push_back(stage.entryScreen(kItemScreen));
  windows.push_back(stage.make({1, 1, 80, 3}, kMainScreenColours, {.cleared = true}));  // unframed
  windows.push_back(stage.entryScreen(kCardScreen));
  windows.push_back(stage.make(kPacking, kMessageColours, {.framed = true, .cleared = true, .keepsContents = true}));
  windows[3]->addHeader(" Pack TRX File ", HeaderPlace::topCentre);
  windows[3]->addShadow();
  windows.push_back(stage.message(kHelp));
  windows[4]->addHeader("Press Any Key", HeaderPlace::bottomCentre);
  windows.push_back(stage.message(kPromptLine));
  windows.push_back(stage.message({70, 16, 78, 20}));  // frame and shadow over the prompt line window

  // before[i] is the screen just before window i is drawn, so it already holds the text and cursor
  // that window i - 1 was given. Erasing window i must lead back to it, including any change of
  // frame in the window below.
  std::vector<ScreenBuffer> before;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    before.push_back(screen());
    windows[i]->drawWindow();
    windows[i]->writeAt("window " + std::to_string(i), 1, 1, 0x1F);
    windows[i]->setCursor(1, 3);
  }
  ASSERT_EQ(stage.desktop.windows().size(), windows.size());
  // Counts down with an unsigned index: the test comes before the decrement, so the body runs for
  // the last window down to 0 and then stops without wrapping round.
  for (std::size_t i = windows.size(); i-- > 0;) {
    SCOPED_TRACE("erasing window " + std::to_string(i));
    windows[i]->eraseWindow();
    ASSERT_TRUE(sameScreen(before[i], screen()));
  }
  EXPECT_EQ(stage.desktop.current(), nullptr);
}

struct WriteCase {
  const char* name;
  std::string text;
  int row;
  int column;
  int firstScreenColumn;  // where the first written character lands
  std::string written;    // what lands there; empty: nothing is written
};

TEST_F(WindowTest, WriteAtClipsAtTheInteriorEdges) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // The interior covers screen columns 2 to 79 and rows 2 to 24, so interior column 70 is screen
  // column 71 and leaves room for nine of the twenty letters. Text that starts at column 0 loses
  // its first character and goes on with the second in column 1. A row outside the interior drops
  // the whole text.
  const WriteCase cases[] = {
      {"20 characters at column 70 of 78", twenty, 1, 70, 71, "ABCDEFGHI"},
      {"ends in the last column", "xyz", 5, 76, 77, "xyz"},
      {"last row", "abc", 23, 1, 2, "abc"},
      {"row below the interior", "abc", 24, 1, 0, ""},
      {"row above the interior", "abc", 0, 1, 0, ""},
      {"column past the interior", "abc", 1, 79, 0, ""},
      {"starts left of the interior", "abc", 3, 0, 2, "bc"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto window = s.entryScreen(kItemScreen);
    window->drawWindow();
    ScreenBuffer expected = s.screen();
    for (std::size_t i = 0; i < c.written.size(); ++i)
      expected.put(c.firstScreenColumn + static_cast<int>(i), c.row + 1,
                   Cell{static_cast<std::uint8_t>(c.written[i]), 0x1F});
    // Clipping is no error: the status is kStatusOk even when nothing at all was written.
    EXPECT_EQ(window->writeAt(c.text, c.row, c.column, 0x1F), kStatusOk);
    EXPECT_TRUE(sameScreen(expected, s.screen()));
  }
}

TEST_F(WindowTest, WriteCharsAtKeepsTheAttributesOfTheCells) {
  auto window = stage.entryScreen(kItemScreen);
  window->drawWindow();
  // Gives two cells in the middle an attribute of their own, at screen columns 4 and 5. The six
  // characters written next run across them and must leave both attributes as they find them.
  window->writeAt("..", 1, 3, 0x1F);
  EXPECT_EQ(window->writeCharsAt("abcdef", 1, 1), kStatusOk);
  EXPECT_EQ(textAt(screen(), 2, 2, 7), "abcdef");
  EXPECT_TRUE(allAttrs(screen(), {2, 2, 3, 2}, 0x31));
  EXPECT_TRUE(allAttrs(screen(), {4, 2, 5, 2}, 0x1F));
  EXPECT_TRUE(allAttrs(screen(), {6, 2, 7, 2}, 0x31));
}

struct CentredCase {
  const char* name;
  Rect interior;
  std::string text;
  int firstColumn;  // interior column
  std::string shown;
};

TEST_F(WindowTest, WriteCentredStartsHalfTheRemainderIn) {
  // The prompt line is 70 columns wide and its text 26 long; half of the remaining 44 is 22, so
  // the text starts in column 23. An odd remainder is rounded down: 21 less 4 leaves 17, giving 8
  // blanks and a start in column 9. Text wider than the interior starts in column 1 and loses its
  // end.
  const CentredCase cases[] = {
      {"prompt line", kPromptLine, "Sales Tax Rate (if needed)", 23, "Sales Tax Rate (if needed)"},
      {"packing", kPacking, "Packing TRX File...", 7, "Packing TRX File..."},
      {"odd remainder", kCardScreen, "abcd", 9, "abcd"},
      {"as wide as the interior", kCardScreen, std::string(21, 'w'), 1, std::string(21, 'w')},
      {"wider than the interior", kCardScreen, "ABCDEFGHIJKLMNOPQRSTUVWXY", 1, "ABCDEFGHIJKLMNOPQRSTU"},
  };
  for (const CentredCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto window = s.make(c.interior, kMessageColours, kMessageOptions);
    window->drawWindow();
    ScreenBuffer expected = s.screen();
    const int start = c.interior.x1 + c.firstColumn - 1;
    for (std::size_t i = 0; i < c.shown.size(); ++i)
      expected.put(start + static_cast<int>(i), c.interior.y1, Cell{static_cast<std::uint8_t>(c.shown[i]), 0x4F});
    EXPECT_EQ(window->writeCentred(c.text, 1, 0x4F), kStatusOk);
    EXPECT_TRUE(sameScreen(expected, s.screen()));
  }
}

TEST_F(WindowTest, WritesToAWindowOffTheDisplayAreRefused) {
  auto never = stage.message(kHelp);
  auto erased = stage.message(kError);
  erased->drawWindow();
  erased->eraseWindow();
  auto onTop = stage.message(kPromptLine);
  onTop->drawWindow();
  const ScreenBuffer before = screen();

  // A window that was never drawn and one that has been erased must behave alike: each kind of
  // write is refused, the one behind other windows too.
  for (Window* window : {never.get(), erased.get()}) {
    EXPECT_EQ(window->errorStatus(), kStatusOk);
    EXPECT_EQ(window->writeAt("text", 1, 1, 0x1F), kErrorNotOnDisplay);
    EXPECT_EQ(window->writeCharsAt("text", 1, 1), kErrorNotOnDisplay);
    EXPECT_EQ(window->writeCentred("text", 1, 0x1F), kErrorNotOnDisplay);
    EXPECT_EQ(window->writeAtBehind("text", 1, 1, 0x1F), kErrorNotOnDisplay);
    // The refusal is also kept in the window that was written to. It belongs to that window alone,
    // as the status of onTop shows further down.
    EXPECT_EQ(window->errorStatus(), kErrorNotOnDisplay);
  }
  EXPECT_TRUE(sameScreen(before, screen()));
  EXPECT_EQ(onTop->errorStatus(), kStatusOk);
}

// The screen after writing behind one or two covering windows must be the
// screen that writing first and covering afterwards gives.
TEST_F(WindowTest, WriteAtBehindLandsInTheCoveredWindow) {
  // Screen row 16 runs under the help window's shadow and the prompt line
  // window's frame; row 17 under the prompt line's shadow, frame and
  // interior; row 19 under its bottom shadow strip.
  const std::string line(78, '=');
  struct Write {
    int row;
    std::string text;
  };
  // The entry screen's interior begins in screen row 2, so interior rows 15, 16 and 18 are screen
  // rows 16, 17 and 19.
  const Write writes[] = {{15, line}, {16, line}, {18, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}};

  for (bool withHelp : {false, true}) {
    SCOPED_TRACE(withHelp ? "under help and prompt line" : "under the prompt line");
    // Two stages with the same windows in the same order. On `behind` the text is written once the
    // covers are up, on `direct` before they are drawn; the results may not differ.
    Stage behind;
    Stage direct;

    auto item = behind.entryScreen(kItemScreen);
    item->drawWindow();
    auto prompt = behind.message(kPromptLine);
    prompt->drawWindow();
    prompt->writeCharsAt(centre("Sales Tax Rate (if needed)", ' ', 70), 1, 1);
    std::unique_ptr<Window> help;
    if (withHelp) {
      help = behind.message(kHelp);
      help->addHeader("Press Any Key", HeaderPlace::bottomCentre);
      help->drawWindow();
      help->writeAt("help text", 3, 10, 0x4F);
    }
    Window* top = withHelp ? help.get() : prompt.get();
    // Puts the cursor in a known place in the top window. Writing behind must neither move it nor
    // make the entry screen current, and the comparison of screens covers the cursor too.
    top->setCursor(1, 5);
    for (const Write& w : writes) EXPECT_EQ(item->writeAtBehind(w.text, w.row, 1, 0x1F), kStatusOk);
    EXPECT_TRUE(top->isCurrent());

    auto item2 = direct.entryScreen(kItemScreen);
    item2->drawWindow();
    for (const Write& w : writes) item2->writeAt(w.text, w.row, 1, 0x1F);
    auto prompt2 = direct.message(kPromptLine);
    prompt2->drawWindow();
    prompt2->writeCharsAt(centre("Sales Tax Rate (if needed)", ' ', 70), 1, 1);
    std::unique_ptr<Window> help2;
    if (withHelp) {
      help2 = direct.message(kHelp);
      help2->addHeader("Press Any Key", HeaderPlace::bottomCentre);
      help2->drawWindow();
      help2->writeAt("help text", 3, 10, 0x4F);
    }
    (withHelp ? help2.get() : prompt2.get())->setCursor(1, 5);

    EXPECT_TRUE(sameScreen(direct.screen(), behind.screen()));
    if (withHelp) {
      // Looking alike while covered is not enough. The text must also have reached the cells that
      // each cover puts back, and that shows only when the covers are taken off one by one.
      help->eraseWindow();
      help2->eraseWindow();
      EXPECT_TRUE(sameScreen(direct.screen(), behind.screen()));
    }
    prompt->eraseWindow();
    prompt2->eraseWindow();
    EXPECT_TRUE(sameScreen(direct.screen(), behind.screen()));
    EXPECT_EQ(textAt(behind.screen(), 17, 2, 79), line);
  }
}

struct CreationCase {
  Rect interior;
  bool framed;
  int status;
};

TEST(CreateWindowTest, RectanglesThatLeaveTheScreenGive8100) {
  // A frame needs one more cell on every side, so the whole screen is allowed unframed, while
  // (2,2)-(79,24) is the largest framed interior. Each edge is tried one step too far, with and
  // without a frame. A right edge left of the left one, or a bottom above the top, is refused as
  // well; a single cell is enough.
  const CreationCase cases[] = {
      {{1, 1, 80, 25}, false, kStatusOk},
      {{1, 1, 80, 25}, true, kStatusOutsideScreen},
      {{2, 2, 79, 24}, true, kStatusOk},
      {{0, 5, 10, 6}, false, kStatusOutsideScreen},
      {{5, 0, 10, 6}, false, kStatusOutsideScreen},
      {{5, 5, 81, 6}, false, kStatusOutsideScreen},
      {{5, 5, 10, 26}, false, kStatusOutsideScreen},
      {{1, 5, 10, 6}, true, kStatusOutsideScreen},
      {{5, 1, 10, 6}, true, kStatusOutsideScreen},
      {{5, 5, 80, 6}, true, kStatusOutsideScreen},
      {{5, 5, 10, 25}, true, kStatusOutsideScreen},
      {{10, 5, 9, 6}, false, kStatusOutsideScreen},
      {{5, 6, 10, 5}, false, kStatusOutsideScreen},
      {{80, 25, 80, 25}, false, kStatusOk},
  };
  HeadlessConsole console;
  Desktop desktop(console);
  for (const CreationCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.interior.x1 << "," << c.interior.y1 << ")-(" << c.interior.x2
                                      << "," << c.interior.y2 << ")" << (c.framed ? " framed" : ""));
    CreatedWindow created = createWindow(desktop, c.interior, kMessageColours, {.framed = c.framed});
    EXPECT_EQ(created.status, c.status);
    // There is a window exactly when the status is kStatusOk; otherwise the pointer is empty.
    EXPECT_EQ(created.window != nullptr, c.status == kStatusOk);
    if (created.window) {
      EXPECT_FALSE(created.window->onDisplay());
    }
  }
}

TEST_F(WindowTest, MonochromeDisplayUsesTheMonochromeAttributes) {
  screen().setMonochrome(true);
  auto card = stage.make(kCardScreen, kFramedScreenColours, {.framed = true, .cleared = true});
  card->addHeader("Cards", HeaderPlace::topCentre);
  card->addShadow();
  card->drawWindow();
  EXPECT_TRUE(allAttrs(screen(), kCardScreen, 0x0F));
  EXPECT_TRUE(allAttrs(screen(), {29, 15, 51, 15}, 0x07));  // bottom frame line
  // The frame spans columns 29 to 51, so the five letters of the header start at column 38 in its
  // top row, 7.
  EXPECT_EQ(screen().at(38, 7).attr, 0x70);                  // header
  EXPECT_TRUE(allAttrs(screen(), {27, 8, 28, 15}, 0x0F));    // shadow
  EXPECT_EQ(card->attribute(kPairInput), 0x07);
  // The attribute is looked up for the display mode in force at the time of the call, not fixed
  // when the window is made: the same window now answers with its colour value.
  screen().setMonochrome(false);
  EXPECT_EQ(card->attribute(kPairInput), 0x30);
}

TEST_F(WindowTest, CursorGoesWithTheCurrentWindowAndTheScreenStateComesBack) {
  auto item = stage.entryScreen(kItemScreen);
  item->drawWindow();
  EXPECT_EQ(screen().cursorColumn(), 2);
  EXPECT_EQ(screen().cursorRow(), 2);
  EXPECT_EQ(screen().cursorShape(), CursorShape::normal);

  // Set through the window, then moved straight on the screen as a field
  // editor may: the window remembers where the cursor really was.
  item->setCursor(3, 5);
  EXPECT_EQ(screen().cursorColumn(), 6);
  EXPECT_EQ(screen().cursorRow(), 4);
  screen().setCursor(20, 10);
  screen().setCursorShape(CursorShape::fat);

  auto help = stage.message(kHelp);
  help->drawWindow();
  EXPECT_EQ(screen().cursorColumn(), 3);
  EXPECT_EQ(screen().cursorRow(), 10);
  EXPECT_EQ(screen().cursorShape(), CursorShape::normal);
  // The position is read from the screen when the window is covered and turned back into interior
  // terms: screen row 10 and column 20 become row 9 and column 19.
  EXPECT_EQ(item->cursorRow(), 9);
  EXPECT_EQ(item->cursorColumn(), 19);
  EXPECT_EQ(item->cursorShape(), CursorShape::fat);
  help->setCursorShape(CursorShape::hidden);
  EXPECT_EQ(screen().cursorShape(), CursorShape::hidden);

  help->eraseWindow();
  EXPECT_EQ(screen().cursorColumn(), 20);
  EXPECT_EQ(screen().cursorRow(), 10);
  EXPECT_EQ(screen().cursorShape(), CursorShape::fat);

  item->eraseWindow();
  // With no window left, the cursor returns to where Stage had put it before the first one was
  // drawn.
  EXPECT_EQ(screen().cursorColumn(), 40);
  EXPECT_EQ(screen().cursorRow(), 12);
  EXPECT_EQ(screen().cursorShape(), CursorShape::fat);

  // Drawn again, the window's cursor is where it was left.
  item->drawWindow();
  EXPECT_EQ(screen().cursorColumn(), 20);
  EXPECT_EQ(screen().cursorRow(), 10);
}

TEST_F(WindowTest, KeptContentsComeBackAndClearedWindowsStartBlank) {
  const std::string text = "Packing TRX File...";
  struct Case {
    const char* name;
    WindowOptions options;
    std::string secondTime;
  } cases[] = {
      {"keeps its contents", {.framed = true, .cleared = true, .keepsContents = true}, centre(text, ' ', 31)},
      {"cleared", {.framed = true, .cleared = true}, std::string(31, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto window = s.make(kPacking, kMessageColours, c.options);
    window->drawWindow();
    EXPECT_EQ(textAt(s.screen(), 12, 25, 55), std::string(31, ' '));  // the first time blank either way
    window->writeCentred(text, 1, 0x4E);
    window->eraseWindow();
    EXPECT_EQ(s.screen().at(30, 12), patternCell(30, 12));
    // No window is on the display now, so this changes the real background. The second drawing
    // must save these cells afresh; putting back those of the first would bring up the pattern
    // again.
    fillRect(s.screen(), {1, 1, 80, 25}, {'#', 0x1F});  // what lies under it changed meanwhile
    window->drawWindow();
    // With keepsContents the text comes back, 19 characters between 6 blanks on either side; a
    // window that is merely cleared shows 31 blanks.
    EXPECT_EQ(textAt(s.screen(), 12, 25, 55), c.secondTime);
    EXPECT_TRUE(allAttrs(s.screen(), kPacking, 0x4E));
    window->eraseWindow();
    EXPECT_EQ(s.screen().at(30, 12), (Cell{'#', 0x1F}));
  }
}

TEST_F(WindowTest, RedrawingTheCurrentWindowSavesNothingTwice) {
  const ScreenBuffer original = screen();
  auto help = stage.message(kHelp);
  help->addHeader("Press Any Key", HeaderPlace::bottomCentre);
  help->drawWindow();
  const ScreenBuffer once = screen();
  help->writeAt("to be cleared", 2, 2, 0x1F);
  // Drawing the current window again clears its interior but must not save what lies under it a
  // second time. That would store the window's own cells as background, and the erase below would
  // leave it standing.
  help->drawWindow();
  EXPECT_EQ(stage.desktop.windows().size(), 1u);
  EXPECT_TRUE(sameScreen(once, screen()));
  help->eraseWindow();
  EXPECT_TRUE(sameScreen(original, screen()));
}

TEST_F(WindowTest, DisposingACoveredWindowLeavesTheStackAsIfItHadNeverBeenDrawn) {
  // The stage for comparison, on which the help window is never drawn.
  Stage without;
  auto item = stage.entryScreen(kItemScreen);
  auto help = stage.message(kHelp);
  auto prompt = stage.message(kPromptLine);
  item->drawWindow();
  help->drawWindow();
  prompt->drawWindow();

  auto item2 = without.entryScreen(kItemScreen);
  auto prompt2 = without.message(kPromptLine);
  item2->drawWindow();
  prompt2->drawWindow();

  // Takes help out from between the other two. The prompt had saved cells that showed help, so
  // these need correcting as well as the visible screen. The pointer is emptied by the call.
  disposeWindow(help);
  EXPECT_EQ(help, nullptr);
  EXPECT_TRUE(prompt->isCurrent());
  EXPECT_TRUE(sameScreen(without.screen(), screen()));

  disposeWindow(prompt);
  // Erasing the prompt on both stages brings up what it had saved. A trace of help left in those
  // cells would show now, though the comparison before could not see it.
  prompt2->eraseWindow();
  EXPECT_TRUE(item->isCurrent());
  EXPECT_TRUE(sameScreen(without.screen(), screen()));
}

TEST_F(WindowTest, DisposingTheCurrentWindowErasesIt) {
  const ScreenBuffer original = screen();
  auto help = stage.message(kHelp);
  help->drawWindow();
  disposeWindow(help);
  EXPECT_TRUE(sameScreen(original, screen()));
  disposeWindow(help);  // empty: nothing
  {
    // Leaving this block destroys the window while it is on the display, which has to erase it
    // just as disposeWindow does.
    auto error = stage.message(kError);
    error->drawWindow();
  }  // released without disposeWindow
  EXPECT_TRUE(sameScreen(original, screen()));
}

// A growing effect draws shrinking rectangles before the window is drawn;
// a shrinking one draws them again while it goes. Neither may end up in what
// the window puts back.
TEST_F(WindowTest, RevealAndConcealStepsDoNotLeakIntoTheSavedCells) {
  const ScreenBuffer original = screen();
  Stage plain;
  auto plainCard = plain.entryScreen(kCardScreen);
  plainCard->addShadow();
  plainCard->drawWindow();

  auto card = stage.entryScreen(kCardScreen);
  card->addShadow();
  const Rect frame = card->frameRect();
  int steps = 0;
  // The steps run inside drawWindow, while the cursor is hidden. With i from 3 down to 0 the
  // rectangle grows from (32,10)-(48,12) to the full frame, (29,7)-(51,15). The count of four
  // afterwards shows that the callback ran exactly once.
  card->drawWindow([&] {
    EXPECT_EQ(screen().cursorShape(), CursorShape::hidden);
    for (int i = 3; i >= 0; --i) {
      card->clearAndFrame({frame.x1 + i, frame.y1 + i, frame.x2 - i, frame.y2 - i});
      ++steps;
    }
  });
  EXPECT_EQ(steps, 4);
  // The effect may leave no mark: the cursor must show again, and the cells must match those of a
  // window drawn without steps.
  EXPECT_TRUE(sameScreen(plain.screen(), screen()));

  card->eraseWindow([&] {
    for (int i = 0; i <= 3; ++i) {
      // Each rectangle is smaller than the one before, so the background has to be put back first;
      // otherwise the rim of the larger one would stay on the screen around it.
      card->putBackSaved(frame);
      card->clearAndFrame({frame.x1 + i, frame.y1 + i, frame.x2 - i, frame.y2 - i});
    }
    // Mid-way, the frame's corner shows what lay under it.
    card->putBackSaved({frame.x1, frame.y1, frame.x1, frame.y1});
    EXPECT_EQ(screen().at(frame.x1, frame.y1), original.at(frame.x1, frame.y1));
  });
  EXPECT_TRUE(sameScreen(original, screen()));
}

}  // namespace
}  // namespace tlw::screen
