#include "editor/screen/screen_text.h"

namespace tlw::screen {

using platform::Cell;
using platform::ScreenBuffer;

void fastWrite(ScreenBuffer& screen, std::string_view text, int row, int column, std::uint8_t attribute) {
  for (char ch : text) {
    if (column > ScreenBuffer::kColumns) break;
    screen.put(column++, row, Cell{static_cast<std::uint8_t>(ch), attribute});
  }
}

std::string centre(std::string_view text, char fill, int width) {
  const auto length = static_cast<int>(text.size());
  if (length >= width) return std::string(text);
  const int before = (width - length) / 2;
  std::string result(static_cast<std::size_t>(before), fill);
  result.append(text);
  result.append(static_cast<std::size_t>(width - length - before), fill);
  return result;
}

void fillRect(ScreenBuffer& screen, const Rect& area, Cell cell) {
  for (int row = area.y1; row <= area.y2; ++row)
    for (int column = area.x1; column <= area.x2; ++column) screen.put(column, row, cell);
}

void drawFrame(ScreenBuffer& screen, const Rect& frame, const FrameChars& chars, std::uint8_t attribute) {
  auto put = [&](int column, int row, std::uint8_t ch) { screen.put(column, row, Cell{ch, attribute}); };
  for (int column = frame.x1 + 1; column < frame.x2; ++column) {
    put(column, frame.y1, chars.top);
    put(column, frame.y2, chars.bottom);
  }
  for (int row = frame.y1 + 1; row < frame.y2; ++row) {
    put(frame.x1, row, chars.left);
    put(frame.x2, row, chars.right);
  }
  put(frame.x1, frame.y1, chars.topLeft);
  put(frame.x1, frame.y2, chars.bottomLeft);
  put(frame.x2, frame.y1, chars.topRight);
  put(frame.x2, frame.y2, chars.bottomRight);
}

void SavedCells::save(const ScreenBuffer& screen, const Rect& area) {
  area_ = area;
  cells_.clear();
  cells_.reserve(static_cast<std::size_t>(area.width() * area.height()));
  for (int row = area.y1; row <= area.y2; ++row)
    for (int column = area.x1; column <= area.x2; ++column) cells_.push_back(screen.at(column, row));
}

void SavedCells::restore(ScreenBuffer& screen) const { restore(screen, area_); }

void SavedCells::restore(ScreenBuffer& screen, const Rect& part) const {
  if (cells_.empty()) return;
  std::size_t i = 0;
  for (int row = area_.y1; row <= area_.y2; ++row)
    for (int column = area_.x1; column <= area_.x2; ++column, ++i)
      if (part.contains(column, row)) screen.put(column, row, cells_[i]);
}

}  // namespace tlw::screen
