#include "platform/shown_rows.h"

#include <algorithm>
#include <array>

namespace tlw::platform {
namespace {

// Blanks, and the shades, lines, corners and blocks of code page 437, say
// nothing by themselves.
bool holdsText(std::span<const Cell, ScreenBuffer::kColumns> row) {
  return std::any_of(row.begin(), row.end(), [](Cell cell) {
    const std::uint8_t ch = cell.ch;
    return ch != 0x00 && ch != ' ' && ch != 0xFF && !(ch >= 0xB0 && ch <= 0xDF);
  });
}

}  // namespace

int firstRowShown(const ScreenBuffer& screen, int rows) {
  constexpr int kLast = ScreenBuffer::kRows;
  rows = std::clamp(rows, 1, kLast);
  // The views that keep every row kept so far: those from `low` to `high`.
  int low = 1, high = kLast + 1 - rows;
  // A row that cannot be kept with those before it is given up.
  auto keep = [&](int row) {
    const int from = std::max(low, row - rows + 1), to = std::min(high, row);
    if (from <= to) {
      low = from;
      high = to;
    }
  };
  if (screen.cursorShape() != CursorShape::hidden) keep(std::clamp(screen.cursorRow(), 1, kLast));
  std::array<bool, kLast + 1> text{};
  for (int row = 1; row <= kLast; ++row) text[static_cast<std::size_t>(row)] = holdsText(screen.row(row));
  if (text[1]) keep(1);
  int best = low, most = -1;
  for (int top = low; top <= high; ++top) {
    const auto first = text.begin() + top;
    const int count = static_cast<int>(std::count(first, first + rows, true));
    if (count > most) {
      best = top;
      most = count;
    }
  }
  return best;
}

void ShownRows::resize(int columns, int rows) {
  if (columns < kLeastColumns || rows < kLeastRows) {
    rows_ = 0;
  } else {
    rows_ = std::min(rows, ScreenBuffer::kRows);
  }
  if (rows_ == 0 || rows_ == ScreenBuffer::kRows) top_ = 1;
}

}  // namespace tlw::platform
