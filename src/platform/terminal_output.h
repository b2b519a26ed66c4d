// The escape sequences the terminal renderer speaks, and the pen: how one
// attribute byte of the PC screen looks on a terminal. TerminalWriter keeps
// what it knows of the terminal's cursor and pen, so that every cursor move
// is the shortest one and SGR only says what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tlw::platform {

// What the terminal can show. `none` has no colours at all: attributes are
// shown with the monochrome display's means (intense, underline, reverse).
enum class ColourDepth : std::uint8_t { none, ansi16, trueColour };

// Where terminals differ in what the renderer uses. The Linux console sets
// the cursor's size with its own sequence instead of DECSCUSR (it knows the
// PC's shapes: underline, and the lower third of the cell for the fat one),
// and its bright foregrounds 90-97 switch bold on, which only SGR 22 (or a
// reset) switches off again.
enum class TerminalDialect : std::uint8_t { xterm, linuxConsole };

// The terminal's rendition of a cell. A colour is a PC colour number (0-15)
// or kDefault for the terminal's own default colour.
struct Pen {
  static constexpr std::int8_t kDefault = -1;
  std::int8_t fg = kDefault;
  std::int8_t bg = kDefault;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The look of `attr`. With `monochromeAttributes` (or without colours) the
// byte is read as on the PC's monochrome display: 0x00 and 0x08 invisible,
// fore- and background 0 and 7 reverse, foreground 1 underlined, bit 3
// intense (bold), bit 7 blink; the terminal's default colours are used.
// Otherwise bits 0-3 are the foreground, 4-6 the background, 7 blink.
Pen penFor(std::uint8_t attr, bool monochromeAttributes, ColourDepth depth);

// True when the monochrome display shows nothing of a cell with `attr`
// (foreground and background both black): such cells are written as blanks.
bool invisibleOnMonochrome(std::uint8_t attr);

// The 24-bit colour of PC colour `colour` (0-15) on the VGA: 0xRRGGBB.
std::uint32_t vgaRgb(int colour);

// The ANSI colour index (0-7) of PC colour `colour` (0-7): the PC counts
// blue, green, red where ANSI counts red, green, blue.
int ansiIndex(int colour);

class TerminalWriter {
 public:
  explicit TerminalWriter(ColourDepth depth = ColourDepth::ansi16,
                          TerminalDialect dialect = TerminalDialect::xterm)
      : depth_(depth), dialect_(dialect) {}

  ColourDepth depth() const { return depth_; }
  TerminalDialect dialect() const { return dialect_; }

  // The writer no longer knows the cursor's position nor the pen (after a
  // reset, a clear or output it did not write); the next move is absolute
  // and the next pen is set in full.
  void forget();

  // Moves the cursor to (column, row), counted from 1, with the shortest
  // sequence that gets there from where the writer knows it to be.
  void moveTo(int column, int row);
  // The bytes moveTo would write.
  std::size_t moveCost(int column, int row) const;

  // Sets the pen, naming only what changed (or resetting when shorter).
  void setPen(const Pen& pen);
  const Pen& pen() const { return pen_; }
  bool penKnown() const { return penKnown_; }

  // Writes one character at the cursor in the current pen; the cursor moves
  // one column right. After column 80 the column is taken as unknown, as
  // terminals differ on where the cursor then stands.
  void put(char32_t ch);

  // Sequences that change no cell and move no cursor (modes, cursor shape).
  void raw(std::string_view bytes) { out_.append(bytes); }

  // Where the writer knows the cursor is: 0 when unknown.
  int column() const { return column_; }
  int row() const { return row_; }

  // The bytes written so far; take() hands them over and empties the buffer.
  const std::string& bytes() const { return out_; }
  std::string take();

 private:
  std::string sgrFor(const Pen& pen) const;
  std::string moveSequence(int column, int row) const;

  ColourDepth depth_;
  TerminalDialect dialect_;
  std::string out_;
  Pen pen_;
  bool penKnown_ = false;
  int column_ = 0;
  int row_ = 0;
};

}  // namespace tlw::platform
