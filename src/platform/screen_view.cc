/*
 * Places the 24- or 25-row view: a shown cursor on an edge row decides first, and the text on rows
 * 1 and 25 only otherwise.
 */
#include "platform/screen_view.h"

#include <algorithm>

namespace tlw::platform {
namespace {

// Blanks, and the shades, lines, corners and blocks of code page 437, say
// nothing by themselves.
bool holdsText(std::span<const Cell, ScreenBuffer::kColumns> row) {
  return std::any_of(row.begin(), row.end(), [](Cell cell) {
    const std::uint8_t ch = cell.ch;
    return ch != 0x00 && ch != ' ' && ch != 0xFF && !(ch >= 0xB0 && ch <= 0xDF);
  });
}

}  // namespace

int firstRowShownOf24(const ScreenBuffer& screen) {
  constexpr int kLast = ScreenBuffer::kRows;
  if (screen.cursorShape() != CursorShape::hidden) {
    if (screen.cursorRow() >= kLast) return 2;
    if (screen.cursorRow() <= 1) return 1;
  }
  return holdsText(screen.row(kLast)) && !holdsText(screen.row(1)) ? 2 : 1;
}

void ScreenView::resize(int columns, int rows) {
  if (columns < kLeastColumns || rows < kLeastRows) {
    rows_ = 0;
  } else {
    rows_ = std::min(rows, ScreenBuffer::kRows);
  }
  // A top of 2 left over from 24 rows would, with 25 rows, make screenRow(25) give 26, a row the
  // screen lacks.
  if (rows_ != kLeastRows) top_ = 1;
}

}  // namespace tlw::platform
