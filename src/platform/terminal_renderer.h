// Turns states of the PC screen into the bytes that show them on a terminal.
// The renderer remembers the frame it last rendered and sends only what
// changed since: the changed cells, the cursor's position, shape and
// visibility. It writes nothing to any file; the caller sends the bytes in
// one write. The screen appears in the terminal's top-left corner; the
// terminal must have at least 80 columns and 25 rows (or as many rows as it
// is told to show of the screen's), and must have autowrap off
// (or wrap lazily, as xterm does) so that writing the last column never
// scrolls.
//
// The cells are sent in one of the output forms (see output_glyphs.h), in the
// order frame_painter.h chooses. Runs of one cell are sent with REP where
// the terminal repeats that character, and runs of blanks with ECH where it
// erases in the background colour (blanks that are underlined or reversed
// are never erased); each only when shorter than the plain cells.
#pragma once

#include <array>
#include <string>

#include "platform/frame_painter.h"
#include "platform/screen_buffer.h"
#include "platform/terminal_output.h"

namespace tlw::platform {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColourDepth depth = ColourDepth::ansi16,
                            TerminalDialect dialect = TerminalDialect::xterm,
                            OutputCharset charset = OutputCharset::utf8, TerminalAbilities abilities = {})
      : writer_(depth, dialect, charset, abilities) {
    prepareLooks();
  }

  ColourDepth depth() const { return writer_.depth(); }
  TerminalDialect dialect() const { return writer_.dialect(); }
  // Changes the colour depth; the next frame repaints everything.
  void setDepth(ColourDepth depth);
  // Changes the run sequences used from the next frame on (what is shown
  // stays as it is).
  void setAbilities(TerminalAbilities abilities) { writer_.setAbilities(abilities); }
  TerminalAbilities abilities() const { return writer_.abilities(); }

  // The terminal's contents are no longer known (the first frame, a resize,
  // other output): the next render clears the whole terminal and repaints
  // every cell, the cursor and its shape.
  void invalidate();

  // Returns the bytes that bring the terminal from the last rendered frame to
  // `screen`; nothing when nothing visible changed. Attributes are read as
  // monochrome ones while screen.monochrome() is set or the depth is none.
  // A cursor outside the screen is shown on the nearest cell of its edge.
  // The terminal shows `rows` rows of the screen from row `top` on (all 25
  // from the first by default, fewer on a terminal of fewer rows), and
  // nothing is written below them; the cursor is shown on them, on the
  // nearest row when it is on a row not shown. Another number of rows than
  // the last frame's repaints everything.
  std::string render(const ScreenBuffer& screen, int top = 1, int rows = ScreenBuffer::kRows);

 private:
  // The looks of every character and attribute byte in this output form
  // and colour depth, worked out once rather than for every cell.
  void prepareLooks();
  ShownCell look(Cell cell, bool monochrome) const;
  void renderCursor(CursorShape shape, int column, int row, bool full);

  TerminalWriter writer_;
  std::array<char32_t, 256> glyphs_{};
  std::array<Pen, 256> colourPens_{}, monochromePens_{};
  TerminalCells shown_{};
  // The frame being rendered: its changed rows are worked out afresh, the
  // others are as the last frame left them.
  TerminalCells want_{};
  // The buffer's cells as last rendered on each row of the terminal, so
  // unchanged rows are skipped without working out their looks.
  std::array<Cell, ScreenBuffer::kColumns * ScreenBuffer::kRows> rendered_{};
  bool renderedMonochrome_ = false;
  int shownRows_ = ScreenBuffer::kRows;
  bool valid_ = false;
  bool cursorVisible_ = false;
  CursorShape cursorShape_ = CursorShape::normal;
  bool cursorShapeKnown_ = false;  // the terminal shows cursorShape_
};

}  // namespace tlw::platform
