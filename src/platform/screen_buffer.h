// The PC text screen as the editor sees it: 80 x 25 cells of a code page 437
// character and an attribute byte (bits 0-3 foreground, 4-6 background,
// 7 blink), a cursor with a position and a shape, and the display mode that
// decides whether the monochrome attributes of a colour pair are used.
// Everything above the platform layer draws only into this buffer; a
// Console shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace tlw::platform {

enum class CursorShape : std::uint8_t { normal, fat, hidden };

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Sets `count` cells from `first` on to `cell`. The cell goes in as its two
// bytes, which lets the compiler set many cells at a time.
inline void fillCells(Cell* first, std::size_t count, Cell cell) {
  static_assert(sizeof(Cell) == 2);
  std::uint16_t bytes = 0;
  std::memcpy(&bytes, &cell, sizeof bytes);
  auto* out = reinterpret_cast<unsigned char*>(first);
  for (std::size_t i = 0; i < count; ++i) std::memcpy(out + 2 * i, &bytes, sizeof bytes);
}

// The characters of `text` in `attr`, into the cells from `first` on.
inline void putText(Cell* first, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) first[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

class ScreenBuffer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Columns and rows count from 1. Outside the screen, `at` gives a blank
  // cell and `put` writes nothing.
  Cell at(int column, int row) const { return onScreen(column, row) ? cells_[indexOf(column, row)] : Cell{}; }
  void put(int column, int row, Cell cell) {
    if (onScreen(column, row)) cells_[indexOf(column, row)] = cell;
  }
  void clear(std::uint8_t attr = 0x07);
  // The cells of one row, column 1 first. REQUIRES: 1 <= row <= kRows.
  std::span<Cell, kColumns> row(int row) {
    return std::span<Cell, kColumns>(cells_.data() + indexOf(1, row), kColumns);
  }
  std::span<const Cell, kColumns> row(int row) const {
    return std::span<const Cell, kColumns>(cells_.data() + indexOf(1, row), kColumns);
  }

  static bool onScreen(int column, int row) { return column >= 1 && column <= kColumns && row >= 1 && row <= kRows; }

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  CursorShape cursorShape() const { return cursorShape_; }
  void setCursor(int column, int row);
  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

  // True while the display is in a monochrome mode.
  bool monochrome() const { return monochrome_; }
  void setMonochrome(bool on) { monochrome_ = on; }

  // The characters of one row as code page 437 bytes (80 of them).
  std::string rowBytes(int row) const;

 private:
  static std::size_t indexOf(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  std::array<Cell, kColumns * kRows> cells_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  CursorShape cursorShape_ = CursorShape::normal;
  bool monochrome_ = false;
};

}  // namespace tlw::platform
