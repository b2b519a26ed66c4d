/*
 * Checks which part of a 25-row screen a terminal shows and how terminal rows map back to screen
 * rows. With 24 rows the view starts at row 1 or row 2, depending on the text in rows 1 and 25 and
 * on the cursor. The tests go from the bare choice of the top row, through a view that is given a
 * size and then follows a screen, to a headless console that draws and reads input through such a
 * view.
 */
#include "platform/screen_view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/headless_console.h"

namespace tlw::platform {
namespace {

// Columns count from 1, so text[0] lands in column 1. Nothing is clipped here, so callers pass
// text that fits the row.
void write(ScreenBuffer& screen, int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.put(static_cast<int>(i) + 1, row, Cell{static_cast<std::uint8_t>(text[i]), 0x4F});
}

// The rows 1 and 25 the editor's screens have.
constexpr std::string_view kBoxTop = "\xDA\xC4\xC4\xC4\xC4\xBF";
constexpr std::string_view kFrameBottom = "\xD4\xCD\xCD\xCD\xCD\xBE";
constexpr std::string_view kNotice = " Tillwright payment door configuration";
constexpr std::string_view kErrorLine = "ERROR: 61  Invalid number";

TEST(ScreenView, RowTwentyFiveIsShownWhenItAloneHoldsTextOrTheCursor) {
  struct Case {
    const char* what;
    std::string_view first, last;
    int cursorRow;  // 0: hidden, on row 10
    int top;
  };
  // A top of 1 shows rows 1-24, a top of 2 shows rows 2-25. Frame characters do not count as text,
  // so a notice beats a box line, but two frame lines leave the view at 1. A visible cursor on row
  // 1 or 25 outweighs the text on the other.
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
    // Row 10 is in both possible views, so the hidden cursor's place cannot decide the result.
    screen.setCursor(10, c.cursorRow == 0 ? 10 : c.cursorRow);
    if (c.cursorRow == 0) screen.setCursorShape(CursorShape::hidden);
    EXPECT_EQ(firstRowShownOf24(screen), c.top) << c.what;
  }
}

TEST(ScreenView, SizesAndTheRowsTheyShow) {
  struct Case {
    int columns, rows;
    int shown;  // 0: too small
  };
  const Case cases[] = {{80, 25, 25}, {132, 50, 25}, {80, 24, 24}, {100, 24, 24},
                        {79, 25, 0},  {80, 23, 0},   {60, 20, 0},  {0, 0, 0}};
  ScreenBuffer notice;
  notice.clear();
  notice.setCursor(10, 10);
  write(notice, 25, kNotice);
  for (const Case& c : cases) {
    ScreenView view;
    view.resize(c.columns, c.rows);
    view.follow(notice);
    const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    EXPECT_EQ(view.rows(), c.shown) << size;
    EXPECT_EQ(view.tooSmall(), c.shown == 0) << size;
    // The notice on row 25 pulls a 24-row view down to 2, while a full or too small view stays at
    // 1.
    EXPECT_EQ(view.top(), c.shown == 24 ? 2 : 1) << size;
    // A click on the terminal's first and last rows.
    EXPECT_EQ(view.screenRow(1), c.shown == 0 ? 0 : view.top()) << size;
    // One row past the view gives 0, even at 132 x 50, where the terminal does have a row 26.
    EXPECT_EQ(view.screenRow(c.shown + 1), 0) << size;
  }
}

// The headless console shows the screen as a terminal of its size does.
TEST(ScreenView, HeadlessConsoleOfTwentyFourRows) {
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
  // With the top at 2, the terminal's row 24 is the screen's row 2 + 24 - 1 = 25.
  EXPECT_EQ(console.shownRowBytes(24).substr(0, kNotice.size()), kNotice);
  EXPECT_EQ(console.shownRowBytes(25), std::string(80, ' '));
  Input click = console.readInput();
  EXPECT_EQ(click.kind, Input::Kind::click);
  EXPECT_EQ(click.row, 2) << "a click on the terminal's row 1 is on the screen's row 2";
  // The error line comes over the box: rows 1-24.
  write(screen, 1, kErrorLine);
  // Nothing flushes after the error line is written, so the checks below depend on this read
  // bringing the view up to date.
  EXPECT_EQ(console.readKey(), 'a');
  EXPECT_EQ(console.shownTop(), 1);
  EXPECT_EQ(console.shownRowBytes(1).substr(0, kErrorLine.size()), kErrorLine);
}

}  // namespace
}  // namespace tlw::platform
