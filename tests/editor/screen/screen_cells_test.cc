// The desktop's cells draw what is held before anything can write them or
// the console can show them, each hold once, in the order of the screen:
// windows drawn late bottom up, then what lies under them.
#include "editor/screen/screen_cells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/headless_console.h"

namespace tlw::screen {
namespace {

// Writes its letter into the next cell of row 1 when drawn, so the row
// tells what was drawn and in which order.
class Letter final : public HeldDrawing {
 public:
  Letter(ScreenCells& cells, char letter) : cells_(cells), letter_(letter) {}
  void drawHeld() override {
    platform::ScreenBuffer& screen = cells_.upToDate();
    int column = 1;
    while (screen.at(column, 1).ch != ' ') ++column;
    screen.put(column, 1, platform::Cell{static_cast<std::uint8_t>(letter_), 0x07});
  }

 private:
  ScreenCells& cells_;
  char letter_;
};

struct CellsFixture {
  platform::HeadlessConsole console;
  ScreenCells cells{console};
  Letter under{cells, 'U'};
  Letter lower{cells, 'a'};
  Letter upper{cells, 'b'};

  std::string drawn() const {
    std::string row = console.screen().rowBytes(1);
    return row.substr(0, row.find(' '));
  }
};

TEST(ScreenCellsTest, DrawsWhatIsHeldOnceBeforeAWriteOrASight) {
  const struct {
    const char* what;
    std::function<void(CellsFixture&)> trigger;
  } cases[] = {
      {"a write", [](CellsFixture& f) { f.cells.upToDate().put(80, 25, platform::Cell{'x', 0x07}); }},
      {"a flush", [](CellsFixture& f) { f.console.flush(); }},
      {"a pause", [](CellsFixture& f) { f.console.delay(10); }},
      {"a beep", [](CellsFixture& f) { f.console.beep(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CellsFixture f;
    f.cells.holdUnderWindows(f.under);
    f.cells.holdWindow(f.lower);
    f.cells.holdWindow(f.upper);
    EXPECT_TRUE(f.cells.anythingHeld());
    c.trigger(f);
    EXPECT_EQ(f.drawn(), "abU");
    EXPECT_FALSE(f.cells.anythingHeld());
    c.trigger(f);
    EXPECT_EQ(f.drawn(), "abU");
  }
}

TEST(ScreenCellsTest, TheCursorAndTheCellsSoFarLeaveWhatIsHeld) {
  CellsFixture f;
  f.cells.holdUnderWindows(f.under);
  f.cells.setCursor(10, 5);
  f.cells.setCursorShape(platform::CursorShape::fat);
  EXPECT_EQ(f.cells.drawnSoFar().cursorColumn(), 10);
  EXPECT_EQ(f.cells.drawnSoFar().at(1, 1).ch, ' ');
  EXPECT_TRUE(f.cells.anythingHeld());
}

TEST(ScreenCellsTest, AForgottenHoldIsNeverDrawn) {
  CellsFixture f;
  f.cells.holdUnderWindows(f.under);
  f.cells.holdWindow(f.lower);
  f.cells.holdWindow(f.upper);
  f.cells.forget(f.upper);
  f.cells.forget(f.under);
  f.cells.catchUp();
  EXPECT_EQ(f.drawn(), "a");
}

TEST(ScreenCellsTest, ANewHoldUnderTheWindowsDrawsTheOneBefore) {
  CellsFixture f;
  Letter again{f.cells, 'V'};
  f.cells.holdUnderWindows(f.under);
  f.cells.holdWindow(f.lower);
  f.cells.holdUnderWindows(again);
  EXPECT_EQ(f.drawn(), "aU");
  f.cells.catchUp();
  EXPECT_EQ(f.drawn(), "aUV");
}

}  // namespace
}  // namespace tlw::screen
