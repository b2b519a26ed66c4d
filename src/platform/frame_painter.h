// How the cells of a frame that the terminal does not show yet go out.
//
// The changed cells of each row are cut into pieces: a piece is a stretch
// of one row in one pen, from the first to the last cell in it that needs
// painting. The pieces are painted in reading order, and again nearest
// first (the piece that the fewest bytes of pen change and cursor move
// reach next: a frame's vertical lines go down a column, its pens are not
// switched back and forth); the shorter of the two is sent. Within a
// piece, runs of one cell are sent with REP or ECH where that is shorter,
// and a short gap of cells already shown is written again rather than
// skipped with a move. The same is tried after moving rows the terminal
// already shows to where they are wanted (row_moves.h), and kept when that
// comes out shorter still.
#pragma once

#include <array>

#include "platform/screen_buffer.h"
#include "platform/terminal_output.h"

namespace tlw::platform {

// A cell as the terminal shows it: the character it draws and the pen.
struct ShownCell {
  char32_t ch = U' ';
  Pen pen;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};
using TerminalCells = std::array<ShownCell, ScreenBuffer::kColumns * ScreenBuffer::kRows>;
using ChangedRows = std::array<bool, ScreenBuffer::kRows>;

// Writes to `writer` what brings the terminal from `shown` to `want` (the
// whole frame; the terminal shows the rows not marked in `rows` already),
// and updates `shown`. The terminal has `shownRows` rows of the frame (25,
// or fewer when it is that short); the rows below them are never marked.
// The cursor is then to go to (cursorColumn, cursorRow): the move there
// counts when the orders are weighed, but is not written.
void paintChanges(TerminalWriter& writer, TerminalCells& shown, const TerminalCells& want, const ChangedRows& rows,
                  int cursorColumn, int cursorRow, int shownRows = ScreenBuffer::kRows);

}  // namespace tlw::platform
