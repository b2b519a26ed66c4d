/*
 * Fills the cell array, stores the cursor position unchecked and copies a row out as bytes.
 */
#include "platform/screen_buffer.h"

namespace tlw::platform {

void ScreenBuffer::clear(std::uint8_t attr) { cells_.fill(Cell{' ', attr}); }

void ScreenBuffer::setCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

std::string ScreenBuffer::rowBytes(int row) const {
  std::string bytes;
  // A row off the screen gives 80 blanks through at().
  for (int column = 1; column <= kColumns; ++column) bytes.push_back(static_cast<char>(at(column, row).ch));
  return bytes;
}

}  // namespace tlw::platform
