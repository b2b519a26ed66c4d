/*
 * Checks the text and cell helpers against exact strings and cells. The string helpers run through
 * tables of inputs and expected results. The drawing helpers work on a screen first painted with a
 * pattern in which neighbouring cells differ, so a cell written by mistake, or put back wrongly,
 * fails the comparison. What must stay untouched is compared with patternCell or with a copy of
 * the screen taken beforehand.
 */
#include "editor/screen/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/screen/screen_text_fixture.h"

namespace tlw::screen {
namespace {

using platform::ScreenBuffer;
using testing::paintPattern;
using testing::patternCell;
using testing::textAt;

struct CentreCase {
  const char* text;
  char fill;
  int width;
  std::string expected;
};

TEST(CentreTest, PutsTheTextAfterHalfTheFill) {
  const std::string sysop = "Place the name of the Sysop here";
  const std::string rate = "Sales Tax Rate (if needed)";
  // The table keeps only pointers into sysop and rate, so both strings must outlive it. Sysop has
  // 32 characters: 76 - 32 leaves 44 blanks, 22 on each side.
  const CentreCase cases[] = {
      {sysop.c_str(), ' ', 76, std::string(22, ' ') + sysop + std::string(22, ' ')},
      {rate.c_str(), ' ', 70, std::string(22, ' ') + rate + std::string(22, ' ')},
      // An odd remainder goes behind the text.
      {"ab", '*', 5, "*ab**"},
      {"", '-', 3, "---"},
      // As long as the width or longer: unchanged, not cut.
      {"abcde", '*', 5, "abcde"},
      {"abcdefg", '*', 5, "abcdefg"},
      {"abc", '*', 0, "abc"},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" to " + std::to_string(c.width));
    EXPECT_EQ(centre(c.text, c.fill, c.width), c.expected);
  }
}

TEST(WrapTextTest, BreaksAtTheLastBlankThatFits) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // The blank at a break belongs to neither line: at width 8 it would still fit after "one two",
  // yet the line ends without it.
  const Case cases[] = {
      {"short", 10, {"short"}},
      {"", 10, {""}},
      {"exactly 10", 10, {"exactly 10"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},  // a word longer than a line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in " + std::to_string(c.width));
    EXPECT_EQ(wrapText(c.text, c.width), c.lines);
  }
}

TEST(FastWriteTest, WritesAtTheAbsolutePositionAndStopsAtTheScreenEdge) {
  ScreenBuffer screen;
  paintPattern(screen);
  // The row comes before the column here, while at() takes the column first. The text is 39
  // characters long, so column 40 is the first cell left alone.
  fastWrite(screen, "ERROR: 627002  Value not in valid range", 1, 1, 0x70);
  EXPECT_EQ(textAt(screen, 1, 1, 39), "ERROR: 627002  Value not in valid range");
  EXPECT_TRUE(testing::allAttrs(screen, {1, 1, 39, 1}, 0x70));
  EXPECT_EQ(screen.at(40, 1), patternCell(40, 1));

  // Nothing wraps onto the next row.
  fastWrite(screen, "0123456789", 25, 75, 0x1F);
  // Only six cells remain from column 75 to 80, so "6789" is dropped.
  EXPECT_EQ(textAt(screen, 25, 75, 80), "012345");
  EXPECT_EQ(screen.at(1, 25), patternCell(1, 25));

  const ScreenBuffer before = screen;
  fastWrite(screen, "off", 0, 5, 0x1F);
  fastWrite(screen, "off", 26, 5, 0x1F);
  fastWrite(screen, "off", 3, 81, 0x1F);
  EXPECT_TRUE(testing::sameScreen(before, screen));
}

TEST(DrawFrameTest, CornersWinOverLinesAndTheInsideIsLeftAlone) {
  ScreenBuffer screen;
  paintPattern(screen);
  drawFrame(screen, {5, 16, 76, 18}, kStandardFrame, 0x48);
  EXPECT_EQ(textAt(screen, 16, 5, 7), "\xD5\xCD\xCD");
  EXPECT_EQ(textAt(screen, 16, 75, 76), "\xCD\xB8");
  EXPECT_EQ(textAt(screen, 17, 5, 5), "\xB3");
  EXPECT_EQ(textAt(screen, 17, 76, 76), "\xB3");
  EXPECT_EQ(textAt(screen, 18, 5, 6), "\xD4\xCD");
  EXPECT_EQ(textAt(screen, 18, 76, 76), "\xBE");
  EXPECT_TRUE(testing::allAttrs(screen, {5, 16, 76, 16}, 0x48));
  EXPECT_EQ(screen.at(6, 17), patternCell(6, 17));
  EXPECT_EQ(screen.at(75, 17), patternCell(75, 17));
}

TEST(SavedCellsTest, PutsBackAllOrOnlyAPart) {
  ScreenBuffer screen;
  paintPattern(screen);
  const ScreenBuffer original = screen;
  SavedCells saved;
  saved.save(screen, {10, 5, 20, 8});
  fillRect(screen, {1, 1, 80, 25}, {'#', 0x1F});

  // Only the overlap of this part with the saved area comes back: columns 15 to 20, rows 6 to 8.
  // The '#' cells checked below are left of it, above it, and inside the part but never saved.
  saved.restore(screen, {15, 6, 30, 30});
  EXPECT_EQ(screen.at(15, 6), original.at(15, 6));
  EXPECT_EQ(screen.at(20, 8), original.at(20, 8));
  EXPECT_EQ(screen.at(14, 6).ch, '#');
  EXPECT_EQ(screen.at(15, 5).ch, '#');
  EXPECT_EQ(screen.at(21, 8).ch, '#');

  // The partial restore does not use up the saved cells.
  saved.restore(screen);
  for (int row = 5; row <= 8; ++row)
    for (int column = 10; column <= 20; ++column) EXPECT_EQ(screen.at(column, row), original.at(column, row));
  EXPECT_EQ(screen.at(9, 5).ch, '#');
}

}  // namespace
}  // namespace tlw::screen
