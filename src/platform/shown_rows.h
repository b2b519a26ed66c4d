// Which rows of the 80 x 25 PC screen a terminal shows, by its size.
//
// - 80 columns or more and 25 rows or more: all 25, in the top-left corner.
// - 80 columns or more and 20 to 24 rows (xterm and most X terminals open at
//   80 x 24; tmux's status line takes one of them, GNU screen's caption
//   another): that many rows in a row, chosen from the frame about to be
//   shown so that what the sysop must see is on them:
//   - the cursor's row, while the cursor is shown (the field being edited:
//     the view follows it);
//   - then row 1 while it holds text (the error line comes there, over a
//     frame line or the top of a box);
//   - then as many rows holding text as there can be (a notice, a message,
//     a question, a key's label; blanks and the line and block characters
//     that frames and boxes are made of count for nothing), and of views
//     holding as many, the one nearest the top.
//   Rows 6 to 20 are on every view, so the windows the editor opens in the
//   middle of the screen (help, errors, questions, the prompt line) and
//   the item editor's position header are always seen whole. At 24 rows
//   the main settings screen shows rows 2-25 (its notice line, not the top
//   line of its title box) and a framed screen rows 1-24. The choice is
//   made from the frame alone: it changes only when what the rows hold or
//   the cursor's row changes.
// - Smaller: no row; the terminal is too small (too_small_terminal.h).
#pragma once

#include "platform/screen_buffer.h"

namespace tlw::platform {

// The first row that a terminal of `rows` rows (1-25) shows of `screen`.
int firstRowShown(const ScreenBuffer& screen, int rows);

class ShownRows {
 public:
  static constexpr int kLeastColumns = ScreenBuffer::kColumns;
  static constexpr int kLeastRows = 20;

  // A terminal of 80 x 25 until told otherwise.
  void resize(int columns, int rows);
  bool tooSmall() const { return rows_ == 0; }
  // Chooses the rows to show of `screen`, the frame about to be shown.
  void follow(const ScreenBuffer& screen) { top_ = rows_ == 0 ? 1 : firstRowShown(screen, rows_); }
  // The screen row on the terminal's first row.
  int top() const { return top_; }
  // How many rows of the screen the terminal shows: 20 to 25, or 0 when it
  // is too small.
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
