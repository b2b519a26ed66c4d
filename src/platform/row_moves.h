// Rows the terminal already shows, moved with IL and DL to where the next
// frame wants them, when that saves drawing them again: a window that grows
// one step moves its frame's top line up and its bottom line down, and only
// the ends of those lines are then drawn.
//
// The shown rows are aligned with the wanted ones in order (each shown row
// is kept for one wanted row or deleted, each wanted row not kept is
// inserted blank), at the least estimated painting cost, as editors' screen
// updates have long done. The lines are deleted first, top down, which
// brings blank lines up from the bottom, then inserted top down, which
// pushes those out again: the lines below the 25th (on a taller terminal)
// stay blank; on a terminal of 20 to 24 rows, which shows that many of the
// 25, its bottom lies right below the last row shown. Both are done in the default
// pen, so that the lines that come in are blank in the terminal's own
// colours, on every terminal alike.
//
// Where the terminal repeats every character (xterm), a row drawn again
// costs little more than a moved one: moves are not weighed there.
#pragma once

#include <vector>

#include "platform/frame_painter.h"
#include "platform/terminal_output.h"

namespace tlw::platform {

struct RowMove {
  bool insert = false;  // IL; else DL
  int row = 1;          // where the cursor stands for it
  int count = 1;
  friend bool operator==(const RowMove&, const RowMove&) = default;
};

// The moves that are expected to save bytes when `shown` is to become
// `want`, painted by `writer`; empty when none would. Only the first
// `rows` rows are on the terminal (25, or fewer on a shorter terminal).
std::vector<RowMove> planRowMoves(const TerminalCells& shown, const TerminalCells& want,
                                  const TerminalWriter& writer, int rows = ScreenBuffer::kRows);

// Writes the moves (in the default pen) and applies them to the first
// `rows` rows of `shown`.
void makeRowMoves(TerminalWriter& writer, TerminalCells& shown, const std::vector<RowMove>& moves,
                  int rows = ScreenBuffer::kRows);

}  // namespace tlw::platform
