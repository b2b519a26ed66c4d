#include "platform/screen_buffer.h"

namespace tlw::platform {
namespace {
bool onScreen(int column, int row) {
  return column >= 1 && column <= ScreenBuffer::kColumns && row >= 1 && row <= ScreenBuffer::kRows;
}
std::size_t indexOf(int column, int row) {
  return static_cast<std::size_t>((row - 1) * ScreenBuffer::kColumns + (column - 1));
}
}  // namespace

Cell ScreenBuffer::at(int column, int row) const {
  return onScreen(column, row) ? cells_[indexOf(column, row)] : Cell{};
}

void ScreenBuffer::put(int column, int row, Cell cell) {
  if (onScreen(column, row)) cells_[indexOf(column, row)] = cell;
}

void ScreenBuffer::clear(std::uint8_t attr) { cells_.fill(Cell{' ', attr}); }

void ScreenBuffer::setCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

std::string ScreenBuffer::rowBytes(int row) const {
  std::string bytes;
  for (int column = 1; column <= kColumns; ++column) bytes.push_back(static_cast<char>(at(column, row).ch));
  return bytes;
}

}  // namespace tlw::platform
