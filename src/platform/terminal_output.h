// The escape sequences the terminal renderer speaks, and the pen: how one
// attribute byte of the PC screen looks on a terminal. TerminalWriter keeps
// what it knows of the terminal's cursor and pen, so that every cursor move
// is the shortest one and SGR only says what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/charset_choice.h"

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

// The sequences that shorten runs, where the terminal has them (see
// terminal_traits.h for which terminals do).
// - repeat: REP (CSI n b) writes the character just written n times more,
//   in the same pen; `asciiOnly` for a terminal that repeats only ASCII
//   bytes (tmux 3.3 ignores REP after a character of several bytes).
// - eraseKeepsBackground: ECH (CSI n X) blanks n cells from the cursor in
//   the pen's background colour (back-colour erase), leaving the cursor.
// - decLines: in the UTF-8 form, the glyphs the DEC special graphics set
//   has (single lines, corners, crossings, the checkerboard, ...) may go out
//   through that set (ESC ( 0), one byte each instead of three, which REP
//   then repeats where it repeats single bytes only (tmux shows them as
//   their glyphs, in UTF-8 or not, while UTF-8 characters beside them stay
//   as they are).
// - repeatsToTheMargin: the terminal keeps autowrap off when asked (tmux
//   does), so REP may run into the last column like any other character;
//   elsewhere it stops two columns short, as terminals that leave autowrap on
//   differ on where REP then leaves the cursor.
// - movesLines: IL and DL (CSI n L, CSI n M) insert and delete whole lines
//   at the cursor's row, the lines below moving down or up, so that rows the
//   terminal shows can be moved instead of drawn again.
enum class RepeatSupport : std::uint8_t { none, asciiOnly, all };
struct TerminalAbilities {
  RepeatSupport repeat = RepeatSupport::none;
  bool eraseKeepsBackground = false;
  bool decLines = false;
  bool repeatsToTheMargin = false;
  bool movesLines = false;
  friend bool operator==(const TerminalAbilities&, const TerminalAbilities&) = default;
};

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
                          TerminalDialect dialect = TerminalDialect::xterm,
                          OutputCharset charset = OutputCharset::utf8, TerminalAbilities abilities = {})
      : depth_(depth), dialect_(dialect), charset_(charset), abilities_(abilities) {}

  ColourDepth depth() const { return depth_; }
  TerminalDialect dialect() const { return dialect_; }
  OutputCharset charset() const { return charset_; }
  TerminalAbilities abilities() const { return abilities_; }
  void setAbilities(TerminalAbilities abilities) { abilities_ = abilities; }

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
  // The bytes setPen(pen) writes.
  std::size_t penCost(const Pen& pen) const;
  const Pen& pen() const { return pen_; }
  bool penKnown() const { return penKnown_; }

  // Writes one character at the cursor in the current pen; the cursor moves
  // one column right. After column 80 the column is taken as unknown, as
  // terminals differ on where the cursor then stands. `ch` is a glyph the
  // charset can send: any character for utf8, one with a code page 437 byte
  // for cp437, ASCII or a DEC graphics glyph for ascii, ASCII for plain
  // (others are sent as '?'). In the 7-bit form, and for the DEC glyphs in the UTF-8 form with
  // decLines, the graphics set is switched in and out as the characters need.
  void put(char32_t ch);
  // The bytes put(ch) writes, leaving out a switch of character set.
  std::size_t charCost(char32_t ch) const;

  // True when repeat(n) may follow put(ch) on this terminal.
  bool canRepeat(char32_t ch) const;
  // Writes the character just put `n` times more (n >= 1).
  // REQUIRES: the last thing written was put(ch) with canRepeat(ch), and the
  // cursor's column is known and at most 81 - n.
  void repeat(int n);
  // The bytes repeat(n) writes.
  static std::size_t repeatCost(int n);

  // Blanks `n` cells from the cursor in the pen's background; the cursor
  // stays. REQUIRES: abilities().eraseKeepsBackground.
  void erase(int n);
  static std::size_t eraseCost(int n);

  // Deletes or inserts `n` whole lines at the cursor's row (DL, IL); the
  // cursor's column is then unknown (terminals differ). REQUIRES:
  // abilities().movesLines.
  void deleteLines(int n);
  void insertLines(int n);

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

  // In the 7-bit form: which set G0 holds, when known.
  enum class Shift : std::uint8_t { unknown, text, graphics };
  void shiftTo(Shift shift);
  // Writes ASCII or a DEC graphics glyph, switching G0 as it needs.
  void putSevenBit(char32_t ch);

  ColourDepth depth_;
  TerminalDialect dialect_;
  OutputCharset charset_;
  TerminalAbilities abilities_;
  Shift shift_ = Shift::unknown;
  std::string out_;
  Pen pen_;
  bool penKnown_ = false;
  int column_ = 0;
  int row_ = 0;
};

}  // namespace tlw::platform
