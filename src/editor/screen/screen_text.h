// Whole-screen text services and the rectangle primitives that windows are
// drawn with. Positions are screen columns (1-80) and rows (1-25); cells off
// the screen are never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/screen/colour_set.h"
#include "platform/screen_buffer.h"

namespace tlw::screen {

// A rectangle of screen cells, corners included.
struct Rect {
  int x1 = 1;
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool contains(int column, int row) const { return column >= x1 && column <= x2 && row >= y1 && row <= y2; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The cells both rectangles hold; empty (x2 < x1 or y2 < y1) when none.
Rect intersection(const Rect& a, const Rect& b);
// The part of `area` on the screen; empty when none.
Rect onScreenPart(const Rect& area);

// Writes the characters of `text` (code page 437) with `attribute` from
// (column, row) to the right, outside every window: nothing is saved, and
// characters that fall off the screen's edges are dropped.
void fastWrite(platform::ScreenBuffer& screen, std::string_view text, int row, int column,
               std::uint8_t attribute);

// `text` centred in `width` cells: (width - L) div 2 `fill` characters, the
// text, then `fill` up to `width`. A text of `width` characters or more comes
// back unchanged.
std::string centre(std::string_view text, char fill, int width);
// The same into `into`, whose room is used again.
void centre(std::string_view text, char fill, int width, std::string& into);

// `text` in lines of at most `width` characters (width >= 1), broken at the
// last blank that lets a line fit, the blank dropped; a word longer than a
// line is broken where the line is full. One empty line for an empty text.
std::vector<std::string> wrapText(std::string_view text, int width);

// Sets every on-screen cell of `area` to `cell`.
void fillRect(platform::ScreenBuffer& screen, const Rect& area, platform::Cell cell);

// Draws the frame characters on the border of `frame` in `attribute`: the
// line characters between the corners, then the corners. The cells inside are
// left as they are.
void drawFrame(platform::ScreenBuffer& screen, const Rect& frame, const FrameChars& chars,
               std::uint8_t attribute);

// The cells of a rectangle, kept to be put back later.
class SavedCells {
 public:
  void save(const platform::ScreenBuffer& screen, const Rect& area);
  // Puts every saved cell back; nothing when nothing is saved.
  void restore(platform::ScreenBuffer& screen) const;
  // Puts back only the saved cells that lie inside `part`.
  void restore(platform::ScreenBuffer& screen, const Rect& part) const;
  // Changes the saved cell at a screen position inside the area (as if the
  // screen had shown `cell` there when saving); nothing outside it or when
  // nothing is saved.
  void set(int column, int row, platform::Cell cell);
  void clear() { cells_.clear(); }
  bool empty() const { return cells_.empty(); }
  const Rect& area() const { return area_; }

 private:
  std::ptrdiff_t offsetOf(int column, int row) const;

  Rect area_{};
  std::vector<platform::Cell> cells_;
};

}  // namespace tlw::screen
