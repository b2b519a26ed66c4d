/*
 * Does the cell arithmetic for rectangles and text. Positions count from 1 but a row's cells are
 * indexed from 0, hence the x1 - 1 wherever a row is accessed directly. Those accesses are first
 * clipped through onScreenPart, while fastWrite and the sides and corners of drawFrame go through
 * ScreenBuffer::put.
 */
#include "editor/screen/screen_text.h"

#include <algorithm>
#include <array>

namespace tlw::screen {

using platform::Cell;
using platform::ScreenBuffer;

Rect intersection(const Rect& a, const Rect& b) {
  // Rectangles that do not meet give inverted edges: columns 1-5 and 8-10 give x1 = 8, x2 = 5 and
  // a width of -2, which callers test for.
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

Rect onScreenPart(const Rect& area) {
  return intersection(area, Rect{1, 1, ScreenBuffer::kColumns, ScreenBuffer::kRows});
}

void fastWrite(ScreenBuffer& screen, std::string_view text, int row, int column, std::uint8_t attribute) {
  for (char ch : text) {
    // Only the right edge ends the loop. A text starting at column -1 still runs on and shows from
    // its third character.
    if (column > ScreenBuffer::kColumns) break;
    screen.put(column++, row, Cell{static_cast<std::uint8_t>(ch), attribute});
  }
}

std::string centre(std::string_view text, char fill, int width) {
  std::string result;
  centre(text, fill, width, result);
  return result;
}

void centre(std::string_view text, char fill, int width, std::string& into) {
  const auto length = static_cast<int>(text.size());
  if (length >= width) {
    into.assign(text);
    return;
  }
  // An odd blank goes to the right: 3 characters in 10 cells get 3 before and 4 after.
  const int before = (width - length) / 2;
  into.assign(static_cast<std::size_t>(before), fill);
  into.append(text);
  into.append(static_cast<std::size_t>(width - length - before), fill);
}

std::vector<std::string> wrapText(std::string_view text, int width) {
  // At least 1, so that every pass removes a character and the loop ends.
  const auto room = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  while (text.size() > room) {
    // The search includes the position just past a full line: "abcde fgh" at width 5 breaks at
    // index 5 into "abcde" and "fgh". A blank at index 0 is no break, as it would give an empty
    // line.
    std::size_t cut = text.rfind(' ', room);
    const bool atBlank = cut != std::string_view::npos && cut > 0;
    if (!atBlank) cut = room;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(atBlank ? cut + 1 : cut);
  }
  lines.emplace_back(text);
  return lines;
}

void fillRect(ScreenBuffer& screen, const Rect& area, Cell cell) {
  const Rect on = onScreenPart(area);
  // A negative width would turn into a huge count when cast. An empty height needs no test, since
  // the row loop then does not run.
  if (on.width() <= 0) return;
  const auto width = static_cast<std::size_t>(on.width());
  for (int row = on.y1; row <= on.y2; ++row) platform::fillCells(screen.row(row).data() + (on.x1 - 1), width, cell);
}

void drawFrame(ScreenBuffer& screen, const Rect& frame, const FrameChars& chars, std::uint8_t attribute) {
  auto put = [&](int column, int row, std::uint8_t ch) { screen.put(column, row, Cell{ch, attribute}); };
  fillRect(screen, {frame.x1 + 1, frame.y1, frame.x2 - 1, frame.y1}, Cell{chars.top, attribute});
  fillRect(screen, {frame.x1 + 1, frame.y2, frame.x2 - 1, frame.y2}, Cell{chars.bottom, attribute});
  for (int row = frame.y1 + 1; row < frame.y2; ++row) {
    put(frame.x1, row, chars.left);
    put(frame.x2, row, chars.right);
  }
  // Corners come last so that they win where a frame one cell wide or high makes the sides
  // coincide.
  put(frame.x1, frame.y1, chars.topLeft);
  put(frame.x1, frame.y2, chars.bottomLeft);
  put(frame.x2, frame.y1, chars.topRight);
  put(frame.x2, frame.y2, chars.bottomRight);
}

void SavedCells::save(const ScreenBuffer& screen, const Rect& area) {
  area_ = area;
  // Sized for the whole area, even what is off the screen, so offsetOf needs no clipping.
  cells_.assign(static_cast<std::size_t>(std::max(0, area.width()) * std::max(0, area.height())), Cell{});
  // Cells off the screen stay blank, as the screen reads them.
  const Rect on = onScreenPart(area);
  if (on.width() <= 0) return;
  for (int row = on.y1; row <= on.y2; ++row) {
    auto from = screen.row(row).begin() + (on.x1 - 1);
    std::copy(from, from + on.width(), cells_.begin() + offsetOf(on.x1, row));
  }
}

void SavedCells::restore(ScreenBuffer& screen) const { restore(screen, area_); }

void SavedCells::restore(ScreenBuffer& screen, const Rect& part) const {
  // clear() leaves area_ as it was, so only the empty cells_ tells that nothing is saved.
  if (cells_.empty()) return;
  const Rect on = onScreenPart(intersection(area_, part));
  if (on.width() <= 0) return;
  for (int row = on.y1; row <= on.y2; ++row) {
    auto from = cells_.begin() + offsetOf(on.x1, row);
    std::copy(from, from + on.width(), screen.row(row).begin() + (on.x1 - 1));
  }
}

void SavedCells::set(int column, int row, Cell cell) {
  if (!cells_.empty() && area_.contains(column, row)) cells_[static_cast<std::size_t>(offsetOf(column, row))] = cell;
}

std::ptrdiff_t SavedCells::offsetOf(int column, int row) const {
  // Row by row from the top left corner: in an area 4 wide from (10, 5), column 12 of row 6 is at
  // 1 * 4 + 2 = 6.
  return static_cast<std::ptrdiff_t>(row - area_.y1) * area_.width() + (column - area_.x1);
}

}  // namespace tlw::screen
