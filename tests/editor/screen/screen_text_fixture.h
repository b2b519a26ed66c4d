// Helpers for screen tests: a background that makes every cell tell where it
// came from, row text as a person reads it, a whole-screen comparison that
// names the cells that differ, and a stage of windows over a headless
// console.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/screen/screen_text.h"
#include "editor/screen/window.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/screen_buffer.h"

namespace tlw::screen::testing {

using platform::Cell;
using platform::CursorShape;
using platform::HeadlessConsole;
using platform::ScreenBuffer;

// A character and an attribute that depend on the position, so that a cell
// put back in the wrong place or not put back at all shows. The attributes
// avoid every attribute the editor's colour sets use.
inline Cell patternCell(int column, int row) {
  return Cell{static_cast<std::uint8_t>('a' + (column * 7 + row * 3) % 26),
              static_cast<std::uint8_t>(0x90 + (column + row) % 5)};
}

inline void paintPattern(ScreenBuffer& screen) {
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
      screen.put(column, row, patternCell(column, row));
}

// The characters of screen row `row` from `from` to `to`, as bytes.
inline std::string textAt(const ScreenBuffer& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) text.push_back(static_cast<char>(screen.at(column, row).ch));
  return text;
}

// A cell as a failure message names it: the character as it shows, its
// code page 437 byte, and the attribute.
inline std::string describeCell(Cell cell) {
  char text[48];
  std::snprintf(text, sizeof text, "'%s' (0x%02X) attribute 0x%02X", platform::cp437ToUtf8(std::string(1, static_cast<char>(cell.ch))).c_str(),
                cell.ch, cell.attr);
  return text;
}

inline std::string cellPlace(int column, int row) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// True when every cell of `area` has attribute `attr`.
inline ::testing::AssertionResult allAttrs(const ScreenBuffer& screen, const Rect& area, std::uint8_t attr) {
  for (int row = area.y1; row <= area.y2; ++row)
    for (int column = area.x1; column <= area.x2; ++column)
      if (screen.at(column, row).attr != attr) {
        char expected[24];
        std::snprintf(expected, sizeof expected, "attribute 0x%02X", attr);
        return ::testing::AssertionFailure() << cellPlace(column, row) << ": expected " << expected << ", found "
                                             << describeCell(screen.at(column, row));
      }
  return ::testing::AssertionSuccess();
}

inline const char* shapeName(platform::CursorShape shape) {
  switch (shape) {
    case platform::CursorShape::normal:
      return "normal";
    case platform::CursorShape::fat:
      return "fat";
    case platform::CursorShape::hidden:
      return "hidden";
  }
  return "?";
}

// Cells, cursor and display mode all equal; otherwise names up to eight
// differing cells by row and column, with the characters and attributes
// expected and found.
inline ::testing::AssertionResult sameScreen(const ScreenBuffer& expected, const ScreenBuffer& actual) {
  std::string diff;
  int differing = 0;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      const Cell e = expected.at(column, row);
      const Cell a = actual.at(column, row);
      if (e == a) continue;
      if (++differing <= 8)
        diff += "\n  " + cellPlace(column, row) + ": expected " + describeCell(e) + ", found " + describeCell(a);
    }
  if (differing > 8) diff += "\n  ... " + std::to_string(differing) + " cells differ";
  if (expected.cursorColumn() != actual.cursorColumn() || expected.cursorRow() != actual.cursorRow())
    diff += "\n  cursor: expected at " + cellPlace(expected.cursorColumn(), expected.cursorRow()) + ", found at " +
            cellPlace(actual.cursorColumn(), actual.cursorRow());
  if (expected.cursorShape() != actual.cursorShape())
    diff += std::string("\n  cursor shape: expected ") + shapeName(expected.cursorShape()) + ", found " +
            shapeName(actual.cursorShape());
  if (expected.monochrome() != actual.monochrome()) diff += "\n  monochrome differs";
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff;
}

// An attribute on a colour display and on a monochrome one.
struct Attrs {
  std::uint8_t colour;
  std::uint8_t mono;
  std::uint8_t on(bool monochrome) const { return monochrome ? mono : colour; }
};

// A run of cells of a screen's layout: its text from (column, row) on, in
// one attribute.
struct CellRun {
  std::string what;
  int column;
  int row;
  std::string text;
  Attrs attrs;
};

// What a screen shows: runs of cells and where the cursor stands. With
// `rest` set, every cell outside the runs is a blank in that attribute and
// the whole screen is compared, the cursor's shape included.
struct Layout {
  struct Rest {
    Attrs attrs;
    CursorShape cursorShape;
  };
  std::vector<CellRun> runs;
  int cursorColumn = 1;
  int cursorRow = 1;
  std::optional<Rest> rest = std::nullopt;
};

// Checks that `shown` (on a monochrome display when `monochrome`) shows
// `layout`: each run's text and attribute and the cursor, or, with
// layout.rest, the whole screen.
inline void expectLayout(const ScreenBuffer& shown, const Layout& layout, bool monochrome) {
  if (layout.rest) {
    ScreenBuffer expected;
    expected.setMonochrome(monochrome);
    expected.clear(layout.rest->attrs.on(monochrome));
    for (const CellRun& run : layout.runs) {
      int column = run.column;
      for (char c : run.text) expected.put(column++, run.row, {static_cast<std::uint8_t>(c), run.attrs.on(monochrome)});
    }
    expected.setCursor(layout.cursorColumn, layout.cursorRow);
    expected.setCursorShape(layout.rest->cursorShape);
    EXPECT_TRUE(sameScreen(expected, shown));
    return;
  }
  for (const CellRun& run : layout.runs) {
    SCOPED_TRACE(run.what);
    const int last = run.column + static_cast<int>(run.text.size()) - 1;
    EXPECT_EQ(textAt(shown, run.row, run.column, last), run.text);
    EXPECT_TRUE(allAttrs(shown, {run.column, run.row, last, run.row}, run.attrs.on(monochrome)));
  }
  EXPECT_EQ(shown.cursorColumn(), layout.cursorColumn);
  EXPECT_EQ(shown.cursorRow(), layout.cursorRow);
}

namespace windows {
inline constexpr WindowOptions kMessageOptions{.framed = true, .cleared = true, .alternateFrame = true};

// The windows the editor puts up, by their interiors.
inline constexpr Rect kPromptLine{6, 17, 75, 17};
inline constexpr Rect kHelp{3, 10, 78, 14};
inline constexpr Rect kError{3, 10, 78, 11};
inline constexpr Rect kPacking{25, 12, 55, 12};
inline constexpr Rect kItemScreen{2, 2, 79, 24};
inline constexpr Rect kCardScreen{30, 8, 50, 14};
}  // namespace windows

// A Desktop over a headless console whose screen shows the pattern and whose
// cursor stands somewhere no window puts it.
struct Stage {
  HeadlessConsole console;
  Desktop desktop{console};
  Stage() {
    paintPattern(console.screen());
    console.screen().setCursor(40, 12);
    console.screen().setCursorShape(CursorShape::fat);
  }
  ScreenBuffer& screen() { return console.screen(); }

  std::unique_ptr<Window> make(const Rect& interior, const ColourSet& colours, const WindowOptions& options) {
    CreatedWindow created = createWindow(desktop, interior, colours, options);
    EXPECT_EQ(created.status, kStatusOk);
    return std::move(created.window);
  }
  // A message window as the editor makes it: message colours, framed,
  // cleared, shadow, single-line second frame.
  std::unique_ptr<Window> message(const Rect& interior) {
    auto window = make(interior, kMessageColours, windows::kMessageOptions);
    window->addShadow();
    window->setAlternateFrame(kSingleLineFrame);
    return window;
  }
  // A framed entry screen's window with the same characters in both frames.
  std::unique_ptr<Window> entryScreen(const Rect& interior) {
    return make(interior, kFramedScreenColours, {.framed = true, .cleared = true, .alternateFrame = true});
  }
};

}  // namespace tlw::screen::testing
