#include "platform/terminal_output.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/output_glyphs.h"
#include "platform/screen_buffer.h"

namespace tlw::platform {
namespace {

constexpr std::string_view kCsi = "\x1b[";

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, grey)
// in ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsiIndex = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::string csi(std::string_view params, char final) {
  std::string s(kCsi);
  s.append(params);
  s.push_back(final);
  return s;
}

// CSI n <final>, leaving out n when it is 1 (the default).
std::string csiCount(int n, char final) { return csi(n == 1 ? "" : std::to_string(n), final); }

void addParam(std::string& params, std::string_view p) {
  if (!params.empty()) params.push_back(';');
  params.append(p);
}

// Colour 12 as foreground gives 90 + kAnsiIndex[4] = 91 with 16 colours; colour 6 in true colour
// gives 38;2;170;85;0. The background base has no bright form, as penFor yields only backgrounds 0
// to 7 or the default.
std::string colourParam(int colour, bool foreground, ColourDepth depth) {
  if (colour == Pen::kDefault) return foreground ? "39" : "49";
  if (depth == ColourDepth::trueColour) {
    std::uint32_t rgb = kVga[static_cast<std::size_t>(colour)];
    return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(rgb >> 16) + ';' +
           std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF);
  }
  int base = foreground ? (colour < 8 ? 30 : 90) : 40;
  return std::to_string(base + kAnsiIndex[static_cast<std::size_t>(colour & 7)]);
}

// Horizontal moves on the current row from a known column `from`.
std::string columnMove(int from, int to) {
  if (from == to) return {};
  // The absolute move is the fallback and also works when `from` is 0 (unknown). A candidate
  // replaces it only if strictly shorter: from 10 to 8, two backspaces beat the four bytes of CSI
  // 8 G.
  std::string best = csiCount(to, 'G');
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (to == 1) consider("\r");
  if (to > 1) {
    std::string s = "\r";
    s += csiCount(to - 1, 'C');
    consider(std::move(s));
  }
  if (from > 0 && to > from) consider(csiCount(to - from, 'C'));
  if (from > 0 && to < from) {
    consider(csiCount(from - to, 'D'));
    if (from - to <= 2) consider(std::string(static_cast<std::size_t>(from - to), '\b'));
  }
  return best;
}

std::size_t digits(int n) {
  std::size_t count = 1;
  for (; n >= 10; n /= 10) ++count;
  return count;
}
// The length of csiCount(n, final).
std::size_t csiCountLength(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

// The length of columnMove(from, to), without making it.
std::size_t columnMoveLength(int from, int to) {
  // Must weigh the same candidates as columnMove; otherwise moveCost would no longer match the
  // bytes that moveTo writes.
  if (from == to) return 0;
  std::size_t best = csiCountLength(to);
  if (to == 1) best = std::min<std::size_t>(best, 1);
  if (to > 1) best = std::min(best, 1 + csiCountLength(to - 1));
  if (from > 0 && to > from) best = std::min(best, csiCountLength(to - from));
  if (from > 0 && to < from) {
    best = std::min(best, csiCountLength(from - to));
    if (from - to <= 2) best = std::min(best, static_cast<std::size_t>(from - to));
  }
  return best;
}

}  // namespace

Pen penFor(std::uint8_t attr, bool monochromeAttributes, ColourDepth depth) {
  Pen pen;
  pen.blink = (attr & 0x80) != 0;
  // Bit 3 goes into the colour number here, not into bold: 0x9E gives blink, foreground 14 and
  // background 1.
  if (!monochromeAttributes && depth != ColourDepth::none) {
    pen.fg = static_cast<std::int8_t>(attr & 0x0F);
    pen.bg = static_cast<std::int8_t>((attr >> 4) & 0x07);
    return pen;
  }
  int fg = attr & 0x07;
  int bg = (attr >> 4) & 0x07;
  if (fg == 0 && bg == 0) return Pen{};  // invisible: a plain blank
  pen.bold = (attr & 0x08) != 0;
  // The foreground is compared without its intensity bit, so 0x09 is bold and underlined, and 0x78
  // bold and reversed.
  if (fg == 0 && bg == 7) {
    pen.reverse = true;
  } else if (fg == 1) {
    pen.underline = true;
  }
  return pen;
}

// The mask leaves out intensity and blink, so 0x08, 0x80 and 0x88 count as invisible as well.
bool invisibleOnMonochrome(std::uint8_t attr) { return (attr & 0x77) == 0; }

std::uint32_t vgaRgb(int colour) { return kVga[static_cast<std::size_t>(colour & 0x0F)]; }

int ansiIndex(int colour) { return kAnsiIndex[static_cast<std::size_t>(colour & 7)]; }

void TerminalWriter::forget() {
  penKnown_ = false;
  shift_ = Shift::unknown;
  column_ = 0;
  row_ = 0;
}

std::string TerminalWriter::moveSequence(int column, int row) const {
  if (row_ == row && column_ == column) return {};
  std::string best = row == 1 && column == 1 ? csi("", 'H')
                     : column == 1          ? csi(std::to_string(row), 'H')
                                            : csi(std::to_string(row) + ';' + std::to_string(column), 'H');
  if (row_ == 0) return best;
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  // Vertical moves keep the column; the column move is then made from
  // where the cursor stands (or absolutely when its column is unknown).
  std::string vertical;
  if (row > row_) {
    // Line feed never scrolls here: the screen's rows all lie inside the
    // terminal, and it only goes down to rows that exist.
    int down = row - row_;
    // One to three line feeds cost less than CSI n B, which takes three or four bytes. They keep
    // the column only because raw mode switches output processing (OPOST) off.
    vertical = down <= 3 ? std::string(static_cast<std::size_t>(down), '\n') : csiCount(down, 'B');
  } else if (row < row_) {
    int up = row_ - row;
    vertical = up == 1 ? std::string("\x1bM") : csiCount(up, 'A');
  }
  if (row != row_) {
    std::string vpa = csi(std::to_string(row), 'd');
    if (vpa.size() < vertical.size()) vertical = vpa;
  }
  // From column 10, row 5 to column 10, row 6 this is a single line feed, against 7 bytes for CSI
  // 6;10 H.
  consider(vertical + columnMove(column_, column));
  return best;
}

std::size_t TerminalWriter::moveCost(int column, int row) const {
  // moveSequence's choice, counted rather than made (the renderer weighs
  // many moves for each one it makes).
  if (row_ == row && column_ == column) return 0;
  // ESC, [ and H make 3 bytes, and a second parameter adds its semicolon: row 6, column 10 costs 4
  // + 1 + 2 = 7.
  std::size_t best = row == 1 && column == 1 ? 3 : column == 1 ? 3 + digits(row) : 4 + digits(row) + digits(column);
  if (row_ == 0) return best;
  std::size_t vertical = 0;
  if (row > row_) {
    const int down = row - row_;
    vertical = down <= 3 ? static_cast<std::size_t>(down) : csiCountLength(down);
  } else if (row < row_) {
    const int up = row_ - row;
    vertical = up == 1 ? 2 : csiCountLength(up);
  }
  if (row != row_) vertical = std::min(vertical, 3 + digits(row));
  return std::min(best, vertical + columnMoveLength(column_, column));
}

void TerminalWriter::moveTo(int column, int row) {
  out_.append(moveSequence(column, row));
  column_ = column;
  row_ = row;
}

std::string TerminalWriter::sgrFor(const Pen& pen) const {
  // From scratch: reset, then everything that is not the default.
  std::string full = "0";
  if (pen.bold) addParam(full, "1");
  if (pen.underline) addParam(full, "4");
  if (pen.blink) addParam(full, "5");
  if (pen.reverse) addParam(full, "7");
  if (pen.fg != Pen::kDefault) addParam(full, colourParam(pen.fg, true, depth_));
  if (pen.bg != Pen::kDefault) addParam(full, colourParam(pen.bg, false, depth_));
  if (!penKnown_) return csi(full, 'm');

  // Holds only the differences from pen_. For equal pens it would be empty, and a bare CSI m is a
  // full reset, so setPen and penCost compare the pens first.
  std::string delta;
  if (pen.bold != pen_.bold) {
    addParam(delta, pen.bold ? "1" : "22");
  } else if (dialect_ == TerminalDialect::linuxConsole && pen_.fg >= 8 && pen.fg < 8 && !pen.bold) {
    addParam(delta, "22");  // the bold that the bright colour brought
  }
  if (pen.underline != pen_.underline) addParam(delta, pen.underline ? "4" : "24");
  if (pen.blink != pen_.blink) addParam(delta, pen.blink ? "5" : "25");
  if (pen.reverse != pen_.reverse) addParam(delta, pen.reverse ? "7" : "27");
  if (pen.fg != pen_.fg) addParam(delta, colourParam(pen.fg, true, depth_));
  if (pen.bg != pen_.bg) addParam(delta, colourParam(pen.bg, false, depth_));
  // Going from bold with both colours set to the default pen, 0 is shorter than 22;39;49; when
  // only the bold goes, 22 beats 0;37;44.
  return csi(delta.size() < full.size() ? delta : full, 'm');
}

std::size_t TerminalWriter::penCost(const Pen& pen) const {
  return penKnown_ && pen == pen_ ? 0 : sgrFor(pen).size();
}

void TerminalWriter::setPen(const Pen& pen) {
  if (penKnown_ && pen == pen_) return;
  out_.append(sgrFor(pen));
  pen_ = pen;
  penKnown_ = true;
}

void TerminalWriter::shiftTo(Shift shift) {
  if (shift_ == shift) return;
  out_.append(shift == Shift::graphics ? "\x1b(0" : "\x1b(B");
  shift_ = shift;
}

void TerminalWriter::put(char32_t ch) {
  switch (charset_) {
    case OutputCharset::utf8:
      if (abilities_.decLines && (ch < 0x80 || decGraphicsLetter(ch))) {
        putSevenBit(ch);
      } else {
        appendUtf8(out_, ch);
      }
      break;
    case OutputCharset::cp437:
      out_.push_back(static_cast<char>(unicodeToCp437(ch).value_or('?')));
      break;
    case OutputCharset::ascii:
      putSevenBit(ch);
      break;
    case OutputCharset::plain:
      out_.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?');
      break;
  }
  if (column_ > 0 && column_ < ScreenBuffer::kColumns) {
    ++column_;
  } else {
    column_ = 0;
  }
}

void TerminalWriter::putSevenBit(char32_t ch) {
  if (auto letter = decGraphicsLetter(ch)) {
    shiftTo(Shift::graphics);
    out_.push_back(*letter);
    return;
  }
  // Only the blank is the same in every graphics set a terminal has: tmux,
  // the Linux console and the terminals their terminfo entries describe also
  // draw '+', ',', '-', '.' and '0' as arrows and a block while the set is
  // in, so a digit after a window's edge would come out as a block.
  const char c = ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
  if (shift_ == Shift::unknown || (shift_ == Shift::graphics && c != ' ')) shiftTo(Shift::text);
  out_.push_back(c);
}

std::size_t TerminalWriter::charCost(char32_t ch) const {
  if (charset_ != OutputCharset::utf8 || ch < 0x80) return 1;
  if (abilities_.decLines && decGraphicsLetter(ch)) return 1;
  return ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

bool TerminalWriter::canRepeat(char32_t ch) const {
  switch (abilities_.repeat) {
    case RepeatSupport::none:
      return false;
    case RepeatSupport::asciiOnly:
      // Cost 1 admits ASCII and the DEC glyphs, which go out as ASCII bytes. In code page 437 the
      // upper half costs one byte too but is not ASCII, hence the second test.
      return charCost(ch) == 1 && (charset_ != OutputCharset::cp437 || ch < 0x80);
    case RepeatSupport::all:
      return true;
  }
  return false;
}

void TerminalWriter::repeat(int n) {
  out_.append(csiCount(n, 'b'));
  // From column 70, n = 10 ends at column 80, which stays known; n = 11 would pass it, so the
  // column becomes unknown.
  column_ = column_ + n <= ScreenBuffer::kColumns ? column_ + n : 0;
}

std::size_t TerminalWriter::repeatCost(int n) { return csiCountLength(n); }

void TerminalWriter::erase(int n) {
  out_.append(csiCount(n, 'X'));
}

std::size_t TerminalWriter::eraseCost(int n) { return csiCountLength(n); }

void TerminalWriter::deleteLines(int n) {
  out_.append(csiCount(n, 'M'));
  column_ = 0;
}

void TerminalWriter::insertLines(int n) {
  out_.append(csiCount(n, 'L'));
  column_ = 0;
}

std::string TerminalWriter::take() {
  // The swap empties only the bytes: cursor, pen and character set carry over, so the next batch
  // continues where this one ends.
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

}  // namespace tlw::platform
