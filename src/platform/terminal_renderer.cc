#include "platform/terminal_renderer.h"

#include <algorithm>

#include "platform/glyph_forms.h"

namespace tlw::platform {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

// Cursor shapes: the PC's cursor blinks; its normal shape is the bottom two
// scan lines of the cell and its fat one the bottom three. DECSCUSR offers
// the underline and the block; the Linux console the underline and the
// lower third.
constexpr std::string_view kCursorUnderline = "\x1b[3 q";
constexpr std::string_view kCursorBlock = "\x1b[1 q";
constexpr std::string_view kLinuxCursorUnderline = "\x1b[?2c";
constexpr std::string_view kLinuxCursorLowerThird = "\x1b[?3c";
constexpr std::string_view kCursorShow = "\x1b[?25h";
constexpr std::string_view kCursorHide = "\x1b[?25l";
constexpr std::string_view kClearAll = "\x1b[2J";

}  // namespace

void TerminalRenderer::setDepth(ColourDepth depth) {
  if (depth == writer_.depth()) return;
  writer_ = TerminalWriter(depth, writer_.dialect(), writer_.charset(), writer_.abilities());
  invalidate();
}

void TerminalRenderer::invalidate() { valid_ = false; }

TerminalRenderer::Shown TerminalRenderer::look(Cell cell, bool monochrome) const {
  if (monochrome && invisibleOnMonochrome(cell.attr)) return Shown{U' ', penFor(cell.attr, true, depth())};
  return Shown{glyphFor(cell.ch, writer_.charset()), penFor(cell.attr, monochrome, depth())};
}

std::string TerminalRenderer::render(const ScreenBuffer& screen) {
  bool full = !valid_;
  if (full) {
    // Start from a known pen and a blank terminal: what lies beyond the
    // 80 x 25 screen stays blank in the terminal's own colours.
    writer_.forget();
    writer_.setPen(Pen{});
    writer_.raw(kClearAll);
    shown_.fill(Shown{});
    valid_ = true;
    // The shape is sent again when the cursor next shows, even if that is
    // frames later: the terminal may have its own style again by then.
    cursorShapeKnown_ = false;
  }
  bool monochrome = screen.monochrome() || depth() == ColourDepth::none;
  bool sameMode = !full && monochrome == renderedMonochrome_;
  renderedMonochrome_ = monochrome;
  std::array<Shown, kColumns> row{};
  for (int r = 1; r <= kRows; ++r) {
    bool changed = !sameMode;
    for (int c = 1; c <= kColumns; ++c) {
      Cell cell = screen.at(c, r);
      Cell& before = rendered_[static_cast<std::size_t>((r - 1) * kColumns + c - 1)];
      changed = changed || cell != before;
      before = cell;
    }
    if (!changed) continue;
    for (int c = 1; c <= kColumns; ++c) {
      row[static_cast<std::size_t>(c - 1)] = look(rendered_[static_cast<std::size_t>((r - 1) * kColumns + c - 1)], monochrome);
    }
    renderRow(row, r);
  }
  renderCursor(screen, full);
  return writer_.take();
}

void TerminalRenderer::renderRow(const std::array<Shown, kColumns>& row, int rowNumber) {
  auto shownAt = [this, rowNumber](int column) -> Shown& {
    return shown_[static_cast<std::size_t>((rowNumber - 1) * kColumns + column - 1)];
  };
  for (int c = 1; c <= kColumns; ++c) {
    const Shown& want = row[static_cast<std::size_t>(c - 1)];
    if (shownAt(c) == want) continue;
    // A short gap of unchanged cells in the current pen is cheaper to write
    // again than to skip with a cursor move.
    int from = writer_.column();
    bool rewrite = false;
    if (writer_.row() == rowNumber && from > 0 && from < c && writer_.penKnown()) {
      std::size_t cost = 0;
      rewrite = true;
      for (int g = from; g < c && rewrite; ++g) {
        const Shown& gap = shownAt(g);
        rewrite = gap.pen == writer_.pen();
        cost += writer_.charCost(gap.ch);
      }
      rewrite = rewrite && cost <= writer_.moveCost(c, rowNumber);
    }
    if (rewrite) {
      for (int g = from; g < c; ++g) writer_.put(shownAt(g).ch);
    } else {
      writer_.moveTo(c, rowNumber);
    }
    writer_.setPen(want.pen);
    c = writeRun(row, rowNumber, c);
  }
}

int TerminalRenderer::writeRun(const std::array<Shown, kColumns>& row, int rowNumber, int column) {
  auto shownAt = [this, rowNumber](int c) -> Shown& {
    return shown_[static_cast<std::size_t>((rowNumber - 1) * kColumns + c - 1)];
  };
  const Shown want = row[static_cast<std::size_t>(column - 1)];
  // The run ends at the last cell that differs from what the terminal shows.
  int last = column;
  for (int c = column + 1; c <= kColumns && row[static_cast<std::size_t>(c - 1)] == want; ++c) {
    if (shownAt(c) != want) last = c;
  }
  const int cells = last - column + 1;
  const std::size_t each = writer_.charCost(want.ch);
  const std::size_t plain = each * static_cast<std::size_t>(cells);
  constexpr std::size_t kNever = ~std::size_t{0};
  // REP: the last two columns are written plainly, as with autowrap on
  // terminals differ on where REP leaves the cursor when it reaches them.
  const int repeated = std::min(last, kColumns - 2) - column;
  const std::size_t repeat = repeated > 0 && writer_.canRepeat(want.ch)
                                 ? plain - each * static_cast<std::size_t>(repeated) +
                                       TerminalWriter::repeatCost(repeated)
                                 : kNever;
  // ECH leaves the cursor where it is: unless the run ends the row, the
  // next cell needs a move of about the same length. A run that ends the
  // row leaves the cursor's column known, which saves a carriage return.
  const bool erasable = want.ch == U' ' && !want.pen.reverse && !want.pen.underline;
  const std::size_t erase = cells > 1 && erasable && writer_.abilities().eraseKeepsBackground
                                ? last < kColumns ? 2 * TerminalWriter::eraseCost(cells)
                                                  : TerminalWriter::eraseCost(cells) - 1
                                : kNever;
  if (std::min(repeat, erase) >= plain) {
    // Plainly: this cell alone; the row's loop skips or rewrites what follows.
    writer_.put(want.ch);
    shownAt(column) = want;
    return column;
  }
  if (erase <= repeat) {
    writer_.erase(cells);
  } else {
    writer_.put(want.ch);
    writer_.repeat(repeated);
    for (int c = column + repeated + 1; c <= last; ++c) writer_.put(want.ch);
  }
  for (int c = column; c <= last; ++c) shownAt(c) = want;
  return last;
}

void TerminalRenderer::renderCursor(const ScreenBuffer& screen, bool full) {
  CursorShape shape = screen.cursorShape();
  if (shape == CursorShape::hidden) {
    if (full || cursorVisible_) writer_.raw(kCursorHide);
    cursorVisible_ = false;
    return;
  }
  if (!cursorShapeKnown_ || shape != cursorShape_) {
    bool fat = shape == CursorShape::fat;
    if (writer_.dialect() == TerminalDialect::linuxConsole) {
      writer_.raw(fat ? kLinuxCursorLowerThird : kLinuxCursorUnderline);
    } else {
      writer_.raw(fat ? kCursorBlock : kCursorUnderline);
    }
  }
  cursorShape_ = shape;
  cursorShapeKnown_ = true;
  writer_.moveTo(std::clamp(screen.cursorColumn(), 1, kColumns), std::clamp(screen.cursorRow(), 1, kRows));
  if (full || !cursorVisible_) writer_.raw(kCursorShow);
  cursorVisible_ = true;
}

}  // namespace tlw::platform
