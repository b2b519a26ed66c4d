#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace tlw::platform {
namespace {

const std::string kEsc = "\x1b";
std::string csi(const std::string& rest) { return kEsc + "[" + rest; }
std::string sgr(const std::string& params) { return csi(params + "m"); }

// A renderer that has shown its first frame of a screen in one attribute.
class RendererTest : public ::testing::Test {
 protected:
  void settle(std::uint8_t attr = 0x07, ColourDepth depth = ColourDepth::ansi16, bool mono = false,
              TerminalDialect dialect = TerminalDialect::xterm) {
    renderer = TerminalRenderer(depth, dialect);
    screen.clear(attr);
    screen.setMonochrome(mono);
    screen.setCursor(1, 1);
    renderer.render(screen);
  }
  // Puts a cell with the cursor behind it, as typing does.
  void type(int column, int row, Cell cell) {
    screen.put(column, row, cell);
    screen.setCursor(column + 1, row);
  }
  std::string render() { return renderer.render(screen); }

  ScreenBuffer screen;
  TerminalRenderer renderer;
};

TEST_F(RendererTest, NothingChangedWritesNothing) {
  settle();
  EXPECT_EQ(render(), "");
  screen.put(20, 20, Cell{' ', 0x07});  // the same cell again
  EXPECT_EQ(render(), "");
}

TEST_F(RendererTest, OneCellIsMoveAndCharacter) {
  settle();
  type(10, 5, Cell{0xCD, 0x07});
  EXPECT_EQ(render(), csi("5;10H") + "═");
}

TEST_F(RendererTest, SgrNamesOnlyWhatChanged) {
  struct Case {
    std::uint8_t from, to;
    ColourDepth depth;
    bool mono;
    std::string params;  // empty: no SGR at all
    TerminalDialect dialect = TerminalDialect::xterm;
  };
  const auto c16 = ColourDepth::ansi16;
  const auto rgb = ColourDepth::trueColour;
  const auto none = ColourDepth::none;
  const auto onLinux = TerminalDialect::linuxConsole;
  const Case cases[] = {
      // PC colour order, bright foregrounds as bright colours, blink.
      {0x07, 0x0F, c16, false, "97"},
      {0x07, 0x01, c16, false, "34"},
      {0x07, 0x04, c16, false, "31"},
      {0x07, 0x06, c16, false, "33"},
      {0x07, 0x03, c16, false, "36"},
      {0x07, 0x0E, c16, false, "93"},
      {0x07, 0x47, c16, false, "41"},
      {0x07, 0x97, c16, false, "5;44"},
      {0x87, 0x07, c16, false, "25"},
      {0x70, 0x1F, c16, false, "97;44"},
      {0x07, 0x07, c16, false, ""},
      // The VGA palette.
      {0x07, 0x06, rgb, false, "38;2;170;85;0"},
      {0x07, 0x6E, rgb, false, "38;2;255;255;85;48;2;170;85;0"},
      // Monochrome attributes; a reset when it is shorter than undoing.
      {0x07, 0x0F, c16, true, "1"},
      {0x07, 0x70, c16, true, "7"},
      {0x07, 0x01, c16, true, "4"},
      {0x0F, 0x07, c16, true, "0"},
      {0x0F, 0x09, c16, true, "4"},
      {0x70, 0x09, c16, true, "0;1;4"},
      {0x07, 0x87, c16, true, "5"},
      // A terminal without colours reads colour attributes the same way.
      {0x07, 0x1F, none, false, "1"},
      {0x07, 0x70, none, false, "7"},
      // The Linux console makes 90-97 bold as well, and a dark colour after
      // a bright one stays bright until the bold is taken away.
      {0x0E, 0x07, c16, false, "37"},
      {0x0E, 0x07, c16, false, "22;37", onLinux},
      {0x0E, 0x0F, c16, false, "97", onLinux},
      {0x07, 0x0E, c16, false, "93", onLinux},
      {0x1E, 0x71, c16, false, "0;34;47", onLinux},
  };
  for (const Case& c : cases) {
    settle(c.from, c.depth, c.mono, c.dialect);
    type(10, 5, Cell{'x', c.to});
    std::string expected = csi("5;10H") + (c.params.empty() ? "" : sgr(c.params)) + "x";
    EXPECT_EQ(render(), expected) << std::hex << "from " << int{c.from} << " to " << int{c.to}
                                  << (c.dialect == onLinux ? " on the Linux console" : "");
  }
}

TEST_F(RendererTest, InvisibleMonochromeCellIsWrittenBlank) {
  settle(0x07, ColourDepth::ansi16, true);
  type(10, 5, Cell{'S', 0x07});
  EXPECT_EQ(render(), csi("5;10H") + "S");
  screen.put(10, 5, Cell{'S', 0x00});
  EXPECT_EQ(render(), "\b ");
}

TEST_F(RendererTest, ShortGapIsRewrittenLongerGapSkipped) {
  settle();
  screen.put(10, 5, Cell{'a', 0x07});
  screen.put(12, 5, Cell{'b', 0x07});
  screen.put(40, 5, Cell{'c', 0x07});
  screen.setCursor(41, 5);
  EXPECT_EQ(render(), csi("5;10H") + "a b" + csi("40G") + "c");
}

TEST_F(RendererTest, GapInAnotherPenIsSkipped) {
  settle();
  screen.put(11, 5, Cell{' ', 0x70});
  render();
  screen.put(10, 5, Cell{'a', 0x07});
  screen.put(12, 5, Cell{'b', 0x07});
  screen.setCursor(13, 5);
  EXPECT_EQ(render(), csi("5;10H") + sgr("37;40") + "a" + csi("C") + "b");
}

TEST_F(RendererTest, LastCellLeavesTheColumnUnknown) {
  settle();
  screen.setCursor(79, 25);
  render();
  screen.put(80, 25, Cell{'z', 0x07});
  // After the last column terminals disagree on the cursor's place, so the
  // way back is absolute.
  EXPECT_EQ(render(), " z" + csi("79G"));
}

TEST_F(RendererTest, CursorShapeAndVisibility) {
  settle();
  screen.setCursorShape(CursorShape::fat);
  EXPECT_EQ(render(), csi("1 q"));
  screen.setCursorShape(CursorShape::hidden);
  EXPECT_EQ(render(), csi("?25l"));
  screen.setCursor(40, 10);  // a hidden cursor is not moved
  EXPECT_EQ(render(), "");
  screen.setCursorShape(CursorShape::fat);
  EXPECT_EQ(render(), csi("10;40H") + csi("?25h"));
  screen.setCursorShape(CursorShape::normal);
  EXPECT_EQ(render(), csi("3 q"));
  screen.setCursor(0, 99);  // off the screen: kept at its edge
  EXPECT_EQ(render(), csi("25H"));
  // A repaint while the cursor is hidden (after a stop the terminal has its
  // own cursor style again) still gives the cursor its shape when it shows.
  screen.setCursorShape(CursorShape::hidden);
  render();
  renderer.invalidate();
  render();
  screen.setCursorShape(CursorShape::normal);
  EXPECT_EQ(render(), csi("3 q") + "\r" + csi("?25h"));
}

TEST(TerminalRenderer, LinuxConsoleCursorShapes) {
  ScreenBuffer screen;
  TerminalRenderer renderer(ColourDepth::ansi16, TerminalDialect::linuxConsole);
  std::string first = renderer.render(screen);
  EXPECT_NE(first.find(csi("?2c")), std::string::npos);
  EXPECT_EQ(first.find(" q"), std::string::npos);  // no DECSCUSR
  screen.setCursorShape(CursorShape::fat);
  EXPECT_EQ(renderer.render(screen), csi("?3c"));
}

TEST_F(RendererTest, FirstFrameAndInvalidateRepaintEverything) {
  screen.clear(0x07);
  std::string first = render();
  const std::string prefix = sgr("0") + csi("2J");
  ASSERT_EQ(first.substr(0, prefix.size()), prefix);
  EXPECT_NE(first.find(csi("3 q")), std::string::npos);
  EXPECT_NE(first.find(csi("?25h")), std::string::npos);
  // Colour cells are all written (the cleared terminal has its own colours).
  EXPECT_GE(first.size(), 2000u);
  EXPECT_EQ(render(), "");
  renderer.invalidate();
  EXPECT_EQ(render(), first);
  renderer.setDepth(ColourDepth::trueColour);
  EXPECT_EQ(render().substr(0, prefix.size()), prefix);
}

TEST_F(RendererTest, MonochromeBlankScreenNeedsOnlyTheClear) {
  screen.clear(0x07);
  screen.setMonochrome(true);
  screen.put(1, 1, Cell{'A', 0x07});
  screen.setCursor(2, 1);
  EXPECT_EQ(render(), sgr("0") + csi("2J") + csi("H") + "A" + csi("3 q") + csi("?25h"));
}

TEST_F(RendererTest, SwitchingToMonochromeRewritesCellsThatLookDifferent) {
  settle();
  screen.put(10, 5, Cell{'u', 0x01});  // blue, or underlined
  screen.put(11, 5, Cell{'n', 0x07});
  screen.setCursor(12, 5);
  render();
  screen.setMonochrome(true);
  std::string bytes = render();
  // Every cell's pen changes (colours give way to the default), but the
  // text stays: nothing but pens and the same characters.
  EXPECT_EQ(bytes.substr(0, 10), csi("H") + sgr("0") + "   ");
  EXPECT_NE(bytes.find(sgr("4") + "u" + sgr("0") + "n"), std::string::npos);
}

struct Move {
  int fromColumn, fromRow, toColumn, toRow;
  std::string bytes;
};

// A changed run of one cell, as each terminal gets it: a line of 60 single
// frame lines and a blank run of 30 in another background.
TEST(TerminalRenderer, RunsUseTheSequencesTheTerminalHas) {
  struct RunCase {
    const char* name;
    OutputCharset charset;
    TerminalAbilities abilities;
    std::string line, blanks;  // expected in the output
    std::string absent;        // must not be in the output
  };
  const std::string kLine = "\xe2\x94\x80";  // U+2500 in UTF-8
  const RunCase cases[] = {
      {"xterm", OutputCharset::utf8, {RepeatSupport::all, true}, kLine + csi("59b"), " " + csi("29b"), kLine + kLine},
      // tmux repeats ASCII only: the line goes out in full, the blanks repeat.
      {"tmux", OutputCharset::utf8, {RepeatSupport::asciiOnly, false}, std::string(kLine) + kLine + kLine,
       " " + csi("29b"), kLine + csi("")},
      // ... unless its lines go out through the DEC set, whose letters it repeats.
      {"tmux, DEC lines", OutputCharset::utf8, {RepeatSupport::asciiOnly, false, true}, kEsc + "(0q" + csi("59b"),
       " " + csi("29b"), kLine},
      {"erase only", OutputCharset::utf8, {RepeatSupport::none, true}, kLine + kLine, csi("30X"), csi("59b")},
      {"plain", OutputCharset::utf8, {}, kLine + kLine, std::string(30, ' '), csi("30X")},
      {"7-bit", OutputCharset::ascii, {RepeatSupport::asciiOnly, false}, kEsc + "(0q" + csi("59b"),
       " " + csi("29b"), kLine},
      {"cp437", OutputCharset::cp437, {RepeatSupport::all, false}, "\xc4" + csi("59b"), " " + csi("29b"), kLine},
  };
  for (const RunCase& c : cases) {
    TerminalRenderer renderer(ColourDepth::ansi16, TerminalDialect::xterm, c.charset, c.abilities);
    ScreenBuffer screen;
    screen.clear(0x07);
    renderer.render(screen);
    for (int column = 1; column <= 60; ++column) screen.put(column, 2, Cell{0xC4, 0x07});
    for (int column = 41; column <= 70; ++column) screen.put(column, 3, Cell{' ', 0x1E});
    std::string out = renderer.render(screen);
    EXPECT_NE(out.find(c.line), std::string::npos) << c.name;
    EXPECT_NE(out.find(c.blanks), std::string::npos) << c.name;
    EXPECT_EQ(out.find(c.absent), std::string::npos) << c.name;
  }
}

// A framed window: its sides go down their columns in the frame's pen, the
// inside in its own, rather than the pen switching twice on every row.
TEST(TerminalRenderer, AFramesPensAreNotSwitchedOnEveryRow) {
  TerminalRenderer renderer(ColourDepth::ansi16, TerminalDialect::xterm, OutputCharset::utf8,
                            {RepeatSupport::all, true});
  ScreenBuffer screen;
  screen.clear(0x07);
  renderer.render(screen);
  for (int row = 5; row <= 15; ++row) {
    for (int column = 20; column <= 60; ++column) {
      const bool edge = row == 5 || row == 15 || column == 20 || column == 60;
      screen.put(column, row, Cell{static_cast<std::uint8_t>(edge ? (row == 5 || row == 15 ? 0xC4 : 0xB3) : ' '),
                                   static_cast<std::uint8_t>(edge ? 0x78 : 0x70)});
    }
  }
  screen.setCursorShape(CursorShape::hidden);
  std::string out = renderer.render(screen);
  std::size_t pens = 0;
  for (std::size_t at = out.find(kEsc + "["); at != std::string::npos; at = out.find(kEsc + "[", at + 1)) {
    const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && out[end] == 'm') ++pens;
  }
  EXPECT_LE(pens, 3u) << out;
}

// A window one step larger than the last, as the growing effect draws it:
// where lines can be moved, its frame's top and bottom lines are moved out
// (DL, IL) and only their ends drawn, rather than drawn again in full.
TEST(TerminalRenderer, AGrowingWindowMovesItsFrameLines) {
  auto window = [](ScreenBuffer& screen, int x1, int y1, int x2, int y2) {
    for (int row = y1; row <= y2; ++row) {
      for (int column = x1; column <= x2; ++column) {
        const bool across = row == y1 || row == y2, down = column == x1 || column == x2;
        const std::uint8_t ch = across && down ? 0xD5 : across ? 0xCD : down ? 0xB3 : ' ';
        screen.put(column, row, Cell{ch, static_cast<std::uint8_t>(across || down ? 0x78 : 0x70)});
      }
    }
  };
  std::size_t bytes[2] = {};
  for (bool moving : {false, true}) {
    TerminalRenderer renderer(ColourDepth::ansi16, TerminalDialect::xterm, OutputCharset::utf8,
                              {RepeatSupport::asciiOnly, false, true, true, moving});
    ScreenBuffer screen;
    screen.clear(0x07);
    screen.setCursorShape(CursorShape::hidden);
    window(screen, 10, 6, 70, 20);
    renderer.render(screen);
    window(screen, 4, 4, 77, 22);
    std::string out = renderer.render(screen);
    bytes[moving] = out.size();
    EXPECT_EQ(out.find(csi("2M")) != std::string::npos, moving) << out;
    EXPECT_EQ(out.find(csi("4L")) != std::string::npos, moving) << out;
  }
  EXPECT_LT(bytes[true] + 200, bytes[false]);
}

// What goes out while the DEC graphics set is in: tmux and the Linux console
// draw '+', ',', '-', '.' and '0' from it too (as arrows and a block), so
// nothing but the line letters and blanks may go out in it. The item
// screen's frame beside its position header, with a wrapped error window
// above, on both forms that use the set.
TEST(TerminalRenderer, TextBesideALineGoesOutInTheTextSet) {
  const OutputCharset forms[] = {OutputCharset::utf8, OutputCharset::ascii};
  for (OutputCharset form : forms) {
    TerminalRenderer renderer(ColourDepth::ansi16, TerminalDialect::xterm, form,
                              {RepeatSupport::asciiOnly, false, form == OutputCharset::utf8, true});
    ScreenBuffer screen;
    screen.clear(0x1F);
    screen.setCursorShape(CursorShape::hidden);
    for (int row = 1; row <= 25; ++row) {
      screen.put(1, row, Cell{0xB3, 0x1F});
      screen.put(80, row, Cell{0xB3, 0x1F});
    }
    for (int column = 2; column <= 79; ++column) {
      screen.put(column, 9, Cell{0xC4, 0x4F});
      screen.put(column, 13, Cell{0xC4, 0x4F});
    }
    auto write = [&screen](int column, int row, std::string_view text) {
      for (char c : text) screen.put(column++, row, Cell{static_cast<std::uint8_t>(c), 0x1F});
    };
    write(2, 10, "-,.+0 External Program C:\\PCB\\DOORS\\A-VERY-LONG-NAME.EXE not found!");
    write(2, 11, "0.5 + 1,000 -");
    write(32, 14, "TRX 0001 of 0001");
    write(2, 15, "0");
    const std::string out = renderer.render(screen);
    bool graphics = false;
    std::string inGraphics;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out.compare(i, 3, "\x1b(0") == 0 || out.compare(i, 3, "\x1b(B") == 0) {
        graphics = out[i + 2] == '0';
        i += 2;
      } else if (out.compare(i, 2, "\x1b[") == 0) {
        i = out.find_first_not_of("0123456789;?", i + 2);
      } else if (out[i] == kEsc[0]) {
        ++i;  // ESC M and the like
      } else if (graphics && static_cast<unsigned char>(out[i]) >= 0x20) {
        inGraphics.push_back(out[i]);
      }
    }
    EXPECT_EQ(inGraphics.find_first_not_of("qx "), std::string::npos)
        << (form == OutputCharset::utf8 ? "UTF-8 with DEC lines" : "7-bit") << ": " << inGraphics;
  }
}

// A row of blanks in another colour: REP stops two columns short of the
// margin unless the terminal keeps autowrap off for certain.
TEST(TerminalRenderer, RepeatReachesTheMarginWhereAutowrapStaysOff) {
  struct Case {
    bool toTheMargin;
    std::string run;  // the row's blanks, up to the move to the cursor
  };
  const Case cases[] = {{false, csi("77b") + "  \r"}, {true, csi("79b") + "\r"}};
  for (const Case& c : cases) {
    TerminalRenderer renderer(ColourDepth::ansi16, TerminalDialect::xterm, OutputCharset::utf8,
                              {RepeatSupport::asciiOnly, false, false, c.toTheMargin});
    ScreenBuffer screen;
    screen.clear(0x07);
    renderer.render(screen);
    for (int column = 1; column <= 80; ++column) screen.put(column, 2, Cell{' ', 0x17});
    screen.setCursor(1, 2);
    std::string row = renderer.render(screen);
    EXPECT_NE(row.find(" " + c.run), std::string::npos) << (c.toTheMargin ? "to the margin" : "two short");
  }
}

TEST(TerminalWriter, ShortestCursorMove) {
  const Move moves[] = {
      {5, 5, 6, 5, csi("C")},
      {5, 5, 4, 5, "\b"},
      {5, 5, 3, 5, "\b\b"},
      {60, 5, 55, 5, csi("5D")},
      {10, 5, 1, 5, "\r"},
      {70, 5, 2, 5, csi("2G")},
      {10, 5, 10, 6, "\n"},
      {10, 5, 1, 6, "\n\r"},
      {10, 5, 10, 8, "\n\n\n"},
      {10, 5, 10, 15, csi("10B")},
      {10, 5, 10, 4, kEsc + "M"},
      {10, 5, 10, 1, csi("4A")},
      {10, 5, 30, 20, csi("20;30H")},
      {10, 5, 10, 5, ""},
  };
  for (const Move& m : moves) {
    TerminalWriter writer;
    writer.moveTo(m.fromColumn, m.fromRow);
    writer.take();
    writer.moveTo(m.toColumn, m.toRow);
    EXPECT_EQ(writer.take(), m.bytes) << m.fromColumn << "," << m.fromRow << " to " << m.toColumn << ","
                                      << m.toRow;
  }
}

// The renderer weighs moves by moveCost, which counts what moveTo writes.
TEST(TerminalWriter, MoveCostIsWhatTheMoveWrites) {
  struct From {
    int column, row;  // 0 for unknown: a column after the margin, or nothing known
  };
  const From froms[] = {{0, 0}, {1, 1}, {0, 7}, {80, 25}, {40, 12}, {9, 10}, {11, 100}};
  for (const From& from : froms) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        TerminalWriter writer;
        if (from.row > 0) writer.moveTo(from.column > 0 ? from.column : 80, from.row);
        if (from.column == 0 && from.row > 0) writer.put(U'x');  // past the margin: the column is unknown
        writer.take();
        const std::size_t cost = writer.moveCost(column, row);
        writer.moveTo(column, row);
        ASSERT_EQ(cost, writer.take().size()) << "from " << from.column << "," << from.row << " to " << column
                                              << "," << row;
      }
    }
  }
}

TEST(TerminalWriter, UnknownPositionMovesAbsolutely) {
  TerminalWriter writer;
  writer.moveTo(1, 1);
  EXPECT_EQ(writer.take(), csi("H"));
  writer.forget();
  writer.moveTo(1, 9);
  EXPECT_EQ(writer.take(), csi("9H"));
  writer.moveTo(80, 7);
  writer.put(U'x');  // the column is now unknown, the row is not
  writer.take();
  writer.moveTo(79, 7);
  EXPECT_EQ(writer.take(), csi("79G"));
  writer.moveTo(80, 8);
  writer.put(U'y');
  writer.take();
  writer.moveTo(1, 9);
  EXPECT_EQ(writer.take(), "\n\r");
}

}  // namespace
}  // namespace tlw::platform
