#include "platform/terminal_renderer.h"

#include <algorithm>

#include "platform/output_glyphs.h"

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
  prepareLooks();
  invalidate();
}

void TerminalRenderer::prepareLooks() {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    glyphs_[b] = glyphFor(b, writer_.charset());
    colourPens_[b] = penFor(b, false, depth());
    monochromePens_[b] = penFor(b, true, depth());
  }
}

void TerminalRenderer::invalidate() { valid_ = false; }

ShownCell TerminalRenderer::look(Cell cell, bool monochrome) const {
  if (!monochrome) return ShownCell{glyphs_[cell.ch], colourPens_[cell.attr]};
  return ShownCell{invisibleOnMonochrome(cell.attr) ? U' ' : glyphs_[cell.ch], monochromePens_[cell.attr]};
}

std::string TerminalRenderer::render(const ScreenBuffer& screen, int top, int rows) {
  rows = std::clamp(rows, 1, kRows);
  top = std::clamp(top, 1, kRows + 1 - rows);
  // A terminal of another height: nothing it shows is known.
  if (rows != shownRows_) invalidate();
  shownRows_ = rows;
  bool full = !valid_;
  if (full) {
    // Start from a known pen and a blank terminal: what lies beyond the
    // 80 x 25 screen stays blank in the terminal's own colours.
    writer_.forget();
    writer_.setPen(Pen{});
    writer_.raw(kClearAll);
    shown_.fill(ShownCell{});
    valid_ = true;
    // The shape is sent again when the cursor next shows, even if that is
    // frames later: the terminal may have its own style again by then.
    cursorShapeKnown_ = false;
  }
  bool monochrome = screen.monochrome() || depth() == ColourDepth::none;
  bool sameMode = !full && monochrome == renderedMonochrome_;
  renderedMonochrome_ = monochrome;
  ChangedRows changed{};
  // Terminal row r shows screen row r + top - 1.
  for (int r = 1; r <= rows; ++r) {
    const std::span<const Cell, kColumns> cells = screen.row(r + top - 1);
    Cell* before = rendered_.data() + static_cast<std::size_t>((r - 1) * kColumns);
    if (sameMode && std::equal(cells.begin(), cells.end(), before)) continue;
    std::copy(cells.begin(), cells.end(), before);
    changed[static_cast<std::size_t>(r - 1)] = true;
    for (int c = 1; c <= kColumns; ++c) {
      const auto i = static_cast<std::size_t>((r - 1) * kColumns + c - 1);
      want_[i] = look(rendered_[i], monochrome);
    }
  }
  const int cursorColumn = std::clamp(screen.cursorColumn(), 1, kColumns);
  const int cursorRow = std::clamp(screen.cursorRow() - top + 1, 1, rows);
  paintChanges(writer_, shown_, want_, changed, cursorColumn, cursorRow, rows);
  renderCursor(screen.cursorShape(), cursorColumn, cursorRow, full);
  return writer_.take();
}

void TerminalRenderer::renderCursor(CursorShape shape, int column, int row, bool full) {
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
  writer_.moveTo(column, row);
  if (full || !cursorVisible_) writer_.raw(kCursorShow);
  cursorVisible_ = true;
}

}  // namespace tlw::platform
