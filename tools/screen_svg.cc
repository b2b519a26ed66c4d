/*
 * Turns a text screen into an SVG string by painting in layers: a black base, the coloured
 * backgrounds, the characters, and last the cursor. Later elements cover earlier ones, so the
 * order of the calls in screenSvg matters. Rows and columns count from 1 on the screen and pixels
 * from 0, hence the "- 1" in the coordinates.
 */
#include "screen_svg.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/terminal_output.h"

namespace tlw::demo {
namespace {

using platform::Cell;
using platform::ScreenBuffer;

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
// SVG places text by its baseline, so row 1 is written at y 12 and row 2 at 28.
constexpr int kBaseline = 12;  // from the cell's top

std::string colour(int pc) {
  // Exactly fits "#", six digits and the closing null. The zero padding matters, because a colour
  // such as 0000AA must keep its leading zeros.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", platform::vgaRgb(pc));
  return text;
}

// Bits 0-3 the foreground, 4-6 the background; bit 7 blinks the character
// on the PC, which a still picture shows lit.
int foregroundOf(std::uint8_t attr) { return attr & 0x0F; }
// The mask drops the blink bit: 0x1F and 0x9F both give background 1.
int backgroundOf(std::uint8_t attr) { return (attr >> 4) & 0x07; }

// Quotes are left alone, so the result is fit for text between tags but not for attribute values.
void appendEscaped(std::string& out, char32_t ch) {
  switch (ch) {
    case U'&':
      out += "&amp;";
      return;
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    default:
      platform::appendUtf8(out, ch);
  }
}

// Code page 437 has a no-break space at 0xFF, which shows nothing either.
bool isBlank(char32_t ch) { return ch == U' ' || ch == U'\u00A0'; }

// One row's backgrounds: a rectangle per run of one colour.
void appendBackgrounds(std::string& out, const ScreenBuffer& screen, int row) {
  for (int column = 1; column <= ScreenBuffer::kColumns;) {
    const int bg = backgroundOf(screen.at(column, row).attr);
    // end is the last column of the run, inclusive. A run over columns 1 to 3 gives x 0 and width
    // 27, and the next one starts at end + 1.
    int end = column;
    while (end < ScreenBuffer::kColumns && backgroundOf(screen.at(end + 1, row).attr) == bg) ++end;
    // Black needs no rectangle, as the whole picture already has a black base.
    if (bg != 0) {
      char rect[128];
      std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                    (column - 1) * kCellWidth, (row - 1) * kCellHeight, (end - column + 1) * kCellWidth,
                    kCellHeight, colour(bg).c_str());
      out += rect;
    }
    column = end + 1;
  }
}

// One row's characters: a text element per run of one foreground colour,
// blanks left out, every character given its cell's x.
void appendText(std::string& out, const ScreenBuffer& screen, int row) {
  for (int column = 1; column <= ScreenBuffer::kColumns;) {
    const Cell first = screen.at(column, row);
    if (isBlank(platform::cp437ToUnicode(first.ch))) {
      ++column;
      continue;
    }
    const int fg = foregroundOf(first.attr);
    std::string xs;
    std::string chars;
    int end = column;
    // Here end stops one past the run, so the next run starts at end itself. The first cell always
    // passes both tests, which guarantees progress.
    for (; end <= ScreenBuffer::kColumns; ++end) {
      const Cell c = screen.at(end, row);
      const char32_t ch = platform::cp437ToUnicode(c.ch);
      if (isBlank(ch)) break;
      if (foregroundOf(c.attr) != fg) break;
      if (!xs.empty()) xs += ' ';
      // An x for every character keeps the columns aligned whatever width the viewer's font has.
      // "Hi" at columns 3 and 4 gets "18 27".
      xs += std::to_string((end - 1) * kCellWidth);
      appendEscaped(chars, ch);
    }
    out += "<text x=\"" + xs + "\" y=\"" + std::to_string((row - 1) * kCellHeight + kBaseline) + "\" fill=\"" +
           colour(fg) + "\">" + chars + "</text>\n";
    column = end;
  }
}

// The cursor in its cell's foreground colour: two scan lines of eight at the
// bottom of the cell for the normal shape, three for the fat one.
void appendCursor(std::string& out, const ScreenBuffer& screen) {
  if (screen.cursorShape() == platform::CursorShape::hidden) return;
  const int lines = screen.cursorShape() == platform::CursorShape::fat ? 3 : 2;
  // Scales the eight scan lines to the 16-pixel cell: 2 lines become 4 pixels, 3 become 6. In row
  // 1 the normal cursor then starts at y 12.
  const int height = kCellHeight * lines / 8;
  const Cell under = screen.at(screen.cursorColumn(), screen.cursorRow());
  char rect[160];
  std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                (screen.cursorColumn() - 1) * kCellWidth, screen.cursorRow() * kCellHeight - height, kCellWidth,
                height, colour(foregroundOf(under.attr)).c_str());
  out += rect;
}

}  // namespace

std::string screenSvg(const ScreenBuffer& screen, const std::string& title) {
  const int width = ScreenBuffer::kColumns * kCellWidth;
  const int height = ScreenBuffer::kRows * kCellHeight;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\" role=\"img\">\n";
  out += "<title>";
  // Without the cast, a negative char would turn into a huge code point.
  for (char c : title) appendEscaped(out, static_cast<unsigned char>(c));
  out += "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) appendBackgrounds(out, screen, row);
  out +=
      "<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace\" font-size=\"15\" "
      "xml:space=\"preserve\">\n";
  // Text starts after all rows have their backgrounds, so a glyph reaching below its cell is not
  // painted over by the next row.
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) appendText(out, screen, row);
  out += "</g>\n";
  appendCursor(out, screen);
  out += "</svg>\n";
  return out;
}

}  // namespace tlw::demo
