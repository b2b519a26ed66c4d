#include "platform/shown_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/headless_console.h"

namespace tlw::platform {
namespace {

void write(ScreenBuffer& screen, int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.put(static_cast<int>(i) + 1, row, Cell{static_cast<std::uint8_t>(text[i]), 0x4F});
}

// The rows 1 and 25 the editor's screens have.
constexpr std::string_view kBoxTop = "\xDA\xC4\xC4\xC4\xC4\xBF";
constexpr std::string_view kFrameBottom = "\xD4\xCD\xCD\xCD\xCD\xBE";
constexpr std::string_view kNotice = " Tillwright payment door configuration";
constexpr std::string_view kErrorLine = "ERROR: 61  Invalid number";

TEST(ShownRows, RowTwentyFiveIsShownWhenItAloneHoldsTextOrTheCursor) {
  struct Case {
    const char* what;
    std::string_view first, last;
    int cursorRow;  // 0: hidden, on row 10
    int top;
  };
  const Case cases[] = {
      {"the main screen: a box's top line, the notice line", kBoxTop, kNotice, 5, 2},
      {"the error line over the box", kErrorLine, kNotice, 5, 1},
      {"a framed screen", kFrameBottom, kFrameBottom, 3, 1},
      {"the error line over a frame", kErrorLine, kFrameBottom, 3, 1},
      {"a notice below a frame", kFrameBottom, kNotice, 3, 2},
      {"blank rows", "", "", 10, 1},
      {"text on row 1 only", "Title", "", 10, 1},
      {"the cursor on row 25 below text on row 1", kErrorLine, "", 25, 2},
      {"the cursor on row 1 above a notice", kBoxTop, kNotice, 1, 1},
      {"a notice, the cursor hidden", "", kNotice, 0, 2},
  };
  for (const Case& c : cases) {
    ScreenBuffer screen;
    screen.clear();
    write(screen, 1, c.first);
    write(screen, 25, c.last);
    screen.setCursor(10, c.cursorRow == 0 ? 10 : c.cursorRow);
    if (c.cursorRow == 0) screen.setCursorShape(CursorShape::hidden);
    EXPECT_EQ(firstRowShown(screen, 24), c.top) << c.what;
  }
}

// The two screens' shapes: the main settings screen (a title box on rows
// 1-3, fields on rows 5-11, the prompt line on row 17, the notice on row
// 25) and the item editor (a frame on rows 1 and 25, fields on rows 3-11,
// the position header on row 14, key labels on rows 22-24).
ScreenBuffer mainScreen() {
  ScreenBuffer screen;
  screen.clear();
  write(screen, 1, kBoxTop);
  write(screen, 2, "\xB3  ESC=Exit       Tillwright Configuration v1.2");
  write(screen, 3, kFrameBottom);
  for (int row : {5, 7, 9, 11}) write(screen, row, "  Field");
  write(screen, 17, "    \xB3   Sysop's Name");
  write(screen, 25, kNotice);
  return screen;
}
ScreenBuffer itemScreen() {
  ScreenBuffer screen;
  screen.clear();
  write(screen, 1, kFrameBottom);
  for (int row : {3, 4, 5, 7, 9, 11}) write(screen, row, "\xB3  Field");
  write(screen, 14, "\xB3     TRX 0001 of 0005");
  write(screen, 17, "\xB3   \xB3   Description of transaction item");
  for (int row : {22, 23, 24}) write(screen, row, "\xB3 F1=Help");
  write(screen, 25, kFrameBottom);
  return screen;
}

// Fewer rows: the cursor's row first, then the error line, then as many
// rows of text as fit, the view nearest the top among equals.
TEST(ShownRows, FewerRowsShowTheCursorTheErrorLineAndTheMostText) {
  struct Case {
    const char* what;
    bool items;
    int rows;
    int cursorRow;  // 0: hidden
    bool errorLine;
    int top;
  };
  const Case cases[] = {
      {"main screen, Sysop Name", false, 20, 5, false, 1},
      {"main screen, Acceptable Cards", false, 20, 11, false, 1},
      {"main screen at 23 rows: the title before the notice", false, 23, 5, false, 1},
      {"main screen, cursor hidden (a help window)", false, 20, 0, false, 1},
      {"item editor, Item Name: the key labels from row 22", true, 20, 3, false, 3},
      {"item editor, External Program", true, 20, 11, false, 3},
      {"item editor at 23 rows: every row of text", true, 23, 4, false, 2},
      {"item editor at 24 rows", true, 24, 4, false, 1},
      {"item editor, the error line", true, 20, 11, true, 1},
      {"the cursor on row 24", true, 20, 24, false, 5},
      {"the cursor on row 24 over the error line: the cursor wins", true, 20, 24, true, 5},
  };
  for (const Case& c : cases) {
    ScreenBuffer screen = c.items ? itemScreen() : mainScreen();
    if (c.errorLine) write(screen, 1, kErrorLine);
    screen.setCursor(20, c.cursorRow == 0 ? 10 : c.cursorRow);
    if (c.cursorRow == 0) screen.setCursorShape(CursorShape::hidden);
    EXPECT_EQ(firstRowShown(screen, c.rows), c.top) << c.what;
  }
}

TEST(ShownRows, SizesAndTheRowsTheyShow) {
  struct Case {
    int columns, rows;
    int shown;  // 0: too small
  };
  const Case cases[] = {{80, 25, 25}, {132, 50, 25}, {80, 24, 24}, {100, 24, 24}, {80, 23, 23},
                        {80, 20, 20}, {79, 25, 0},   {80, 19, 0},  {60, 20, 0},   {0, 0, 0}};
  ScreenBuffer notice;
  notice.clear();
  notice.setCursor(10, 10);
  write(notice, 25, kNotice);
  for (const Case& c : cases) {
    ShownRows view;
    view.resize(c.columns, c.rows);
    view.follow(notice);
    const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    EXPECT_EQ(view.rows(), c.shown) << size;
    EXPECT_EQ(view.tooSmall(), c.shown == 0) << size;
    // The notice is on the last row shown.
    EXPECT_EQ(view.top(), c.shown == 0 ? 1 : ScreenBuffer::kRows + 1 - c.shown) << size;
    // A click on the terminal's first and last rows.
    EXPECT_EQ(view.screenRow(1), c.shown == 0 ? 0 : view.top()) << size;
    EXPECT_EQ(view.screenRow(c.shown + 1), 0) << size;
  }
}

// The headless console shows the screen as a terminal of its size does.
TEST(ShownRows, HeadlessConsoleOfTwentyFourRows) {
  HeadlessConsole console(80, 24);
  ScreenBuffer& screen = console.screen();
  write(screen, 1, kBoxTop);
  write(screen, 2, "Row two");
  write(screen, 25, kNotice);
  screen.setCursor(15, 5);
  console.clickShown(3, 1);
  console.press('a');
  console.flush();
  EXPECT_EQ(console.shownRows(), 24);
  EXPECT_EQ(console.shownTop(), 2);
  EXPECT_EQ(console.shownRowBytes(1).substr(0, 7), "Row two");
  EXPECT_EQ(console.shownRowBytes(24).substr(0, kNotice.size()), kNotice);
  EXPECT_EQ(console.shownRowBytes(25), std::string(80, ' '));
  Input click = console.readInput();
  EXPECT_EQ(click.kind, Input::Kind::click);
  EXPECT_EQ(click.row, 2) << "a click on the terminal's row 1 is on the screen's row 2";
  // The error line comes over the box: rows 1-24.
  write(screen, 1, kErrorLine);
  EXPECT_EQ(console.readKey(), 'a');
  EXPECT_EQ(console.shownTop(), 1);
  EXPECT_EQ(console.shownRowBytes(1).substr(0, kErrorLine.size()), kErrorLine);
}

}  // namespace
}  // namespace tlw::platform
