// Which rows of the 80 x 25 PC screen a terminal shows, by its size.
//
// - 80 columns or more and 25 rows or more: all 25, in the top-left corner.
// - 80 columns or more and exactly 24 rows (xterm and most X terminals open
//   at 80 x 24): 24 of them. Rows 1-24 as a rule, and rows 2-25 while row 25
//   holds what the sysop must see and row 1 does not: the cursor is shown
//   on row 25, or row 25 holds text (a notice, a message, a key's label)
//   while row 1 holds none, only blanks and the line and block characters
//   that frames and boxes are made of. Text on row 1 (the error line) and
//   the cursor on row 1 keep rows 1-24. So the main settings screen shows
//   its notice line and loses the top line of its title box, and a framed
//   screen loses its bottom frame line. The choice is made from the frame
//   alone: it changes only when what rows 1 and 25 hold changes, never with
//   keys that leave them alone.
// - Smaller: no row; the terminal is too small (too_small_terminal.h).
#pragma once

#include "platform/screen_buffer.h"

namespace tlw::platform {

// The first row that a terminal of 24 rows shows of `screen`: 1 or 2.
int firstRowShownOf24(const ScreenBuffer& screen);

class ScreenView {
 public:
  static constexpr int kLeastColumns = ScreenBuffer::kColumns;
  static constexpr int kLeastRows = ScreenBuffer::kRows - 1;

  // A terminal of 80 x 25 until told otherwise.
  void resize(int columns, int rows);
  bool tooSmall() const { return rows_ == 0; }
  // Chooses the rows to show of `screen`, the frame about to be shown.
  void follow(const ScreenBuffer& screen) { top_ = rows_ == kLeastRows ? firstRowShownOf24(screen) : 1; }
  // The screen row on the terminal's first row.
  int top() const { return top_; }
  // How many rows of the screen the terminal shows: 25, 24, or 0 when it is
  // too small.
  int rows() const { return rows_; }
  // The screen row that the terminal's row `terminalRow` shows; 0 when it
  // shows none.
  int screenRow(int terminalRow) const {
    return terminalRow >= 1 && terminalRow <= rows_ ? terminalRow + top_ - 1 : 0;
  }

 private:
  int rows_ = ScreenBuffer::kRows;
  int top_ = 1;
};

}  // namespace tlw::platform
