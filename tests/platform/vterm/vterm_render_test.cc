// Random sequences of frames through the renderer into a terminal emulator:
// after every render the emulator must show exactly the screen buffer.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <array>
#include <memory>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/output_glyphs.h"
#include "platform/screen_buffer.h"
#include "platform/terminal_renderer.h"

namespace tlw::platform {
namespace {

const std::string kEsc = "\x1b";
// DECAWM off, as the terminal console sets it while it runs.
const std::string kAutowrapOff = kEsc + "[?7l";
const std::string kAlternateScreen = kEsc + "[?1049h";

// What the test expects a cell to look like, worked out on its own rather
// than through the renderer's code.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Expected {
  char32_t ch = U' ';
  int fg = -1, bg = -1;  // PC colour, -1 for the terminal's default
  bool bold = false, underline = false, blink = false, reverse = false;
};

// The glyph a terminal shows for a byte in each form: the PC's own glyph
// wherever the form has it, else what the glyph table says (it must then
// be printable ASCII, or a DEC line or block glyph in the 7-bit form).
char32_t expectedGlyph(std::uint8_t byte, OutputCharset form) {
  bool control = byte < 0x20 || byte == 0x7F;
  if (form == OutputCharset::utf8 || (form == OutputCharset::cp437 && !control)) return cp437ToUnicode(byte);
  if (byte >= 0x20 && byte < 0x7F) return byte;
  char32_t shown = glyphFor(byte, form);
  bool ascii = shown >= 0x20 && shown < 0x7F;
  bool dec = form == OutputCharset::ascii && decGraphicsLetter(shown).has_value();
  return ascii || dec ? shown : U'\uFFFD';
}

Expected expect(Cell cell, bool monoAttributes, OutputCharset form) {
  Expected e;
  e.ch = expectedGlyph(cell.ch, form);
  e.blink = cell.attr >= 0x80;
  int fg = cell.attr & 0x07, bg = (cell.attr >> 4) & 0x07;
  if (!monoAttributes) {
    e.fg = cell.attr & 0x0F;
    e.bg = bg;
  } else if (fg == 0 && bg == 0) {
    e = Expected{};  // invisible
  } else {
    e.bold = (cell.attr & 0x08) != 0;
    e.reverse = fg == 0 && bg == 7;
    e.underline = !e.reverse && fg == 1;
  }
  return e;
}

class Emulator {
 public:
  // `alternate`: on the alternate screen, as the terminal console runs. A
  // line deleted at the top of the normal screen goes to libvterm's
  // scrollback as if it had scrolled; on the alternate screen nothing does,
  // and a screen that scrolled shows in its cells instead.
  Emulator(int rows, int columns, bool autowrap, bool alternate) : rows_(rows), columns_(columns) {
    vt_.reset(vterm_new(rows, columns));
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.settermprop = &Emulator::onTermProp;
    callbacks_.sb_pushline = &Emulator::onScroll;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    if (alternate) feed(kAlternateScreen);
    if (!autowrap) feed(kAutowrapOff);
  }
  // One byte at a time: libvterm reads a run of text that starts with a
  // UTF-8 character wholly as UTF-8, so ASCII right behind it would escape
  // the DEC graphics set, where terminals (tmux among them) take each byte
  // through the set in force.
  void feed(const std::string& bytes) {
    for (char c : bytes) vterm_input_write(vt_.get(), &c, 1);
  }

  VTermScreenCell cell(int column, int row) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool cursorVisible = true;
  int cursorShape = 0;
  bool cursorBlinks = false;
  int scrolledLines = 0;

 private:
  static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlinks = value->boolean != 0;
    return 1;
  }
  static int onScroll(int, const VTermScreenCell*, void* user) {
    ++static_cast<Emulator*>(user)->scrolledLines;
    return 1;
  }
  struct Free {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };
  std::unique_ptr<VTerm, Free> vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int rows_, columns_;
};

// The colour as the emulator holds it, in the test's terms: -1 default,
// else a PC colour number when it matches what the depth sends.
::testing::AssertionResult colourIs(const VTermColor& got, int pc, bool foreground, ColourDepth depth) {
  if (pc < 0) {
    bool isDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&got) : VTERM_COLOR_IS_DEFAULT_BG(&got);
    return isDefault ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not the default";
  }
  if (depth == ColourDepth::trueColour) {
    std::uint32_t rgb = kVga[static_cast<std::size_t>(pc)];
    if (VTERM_COLOR_IS_RGB(&got) && got.rgb.red == (rgb >> 16) && got.rgb.green == ((rgb >> 8) & 0xFF) &&
        got.rgb.blue == (rgb & 0xFF)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "not the VGA colour of " << pc;
  }
  int index = kAnsiOfPc[static_cast<std::size_t>(pc & 7)] + (pc & 8);
  if (VTERM_COLOR_IS_INDEXED(&got) && got.indexed.idx == index) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "index " << int{got.indexed.idx} << " for PC colour " << pc;
}

std::string describe(char32_t ch) {
  std::string text = "'";
  appendUtf8(text, ch);
  char code[16];
  std::snprintf(code, sizeof code, "' (U+%04X)", static_cast<unsigned>(ch));
  return text + code;
}

std::string describe(const Expected& e) {
  std::string text = describe(e.ch) + " fg " + (e.fg < 0 ? "default" : std::to_string(e.fg)) + " bg " +
                     (e.bg < 0 ? "default" : std::to_string(e.bg));
  if (e.bold) text += " bold";
  if (e.underline) text += " underline";
  if (e.blink) text += " blink";
  if (e.reverse) text += " reverse";
  return text;
}

std::string describe(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&c)) return "index " + std::to_string(int{c.indexed.idx});
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", c.rgb.red, c.rgb.green, c.rgb.blue);
  return rgb;
}

std::string describe(const VTermScreenCell& got, char32_t ch) {
  std::string text = describe(ch) + " fg " + describe(got.fg) + " bg " + describe(got.bg);
  if (got.attrs.bold) text += " bold";
  if (got.attrs.underline) text += " underline";
  if (got.attrs.blink) text += " blink";
  if (got.attrs.reverse) text += " reverse";
  if (got.width != 1) text += " width " + std::to_string(got.width);
  return text;
}

// The emulator's cell against the expected one; a mismatch names the row,
// the column, and the character and attributes expected and found.
// `erases`: the output may erase runs of blanks, which drops bold and blink
// (a blank does not show them).
::testing::AssertionResult cellShows(const VTermScreenCell& got, const Expected& e, bool inside, ColourDepth depth,
                                     bool erases, int column, int row) {
  char32_t ch = got.chars[0] == 0 ? U' ' : static_cast<char32_t>(got.chars[0]);
  // libvterm shows the DEC set's less- and greater-or-equal as their
  // slanted forms.
  if (ch == U'\u2A7D') ch = U'\u2264';
  if (ch == U'\u2A7E') ch = U'\u2265';
  bool same = ch == e.ch && got.width == 1;
  // Blanks beyond the screen are only required to be blank.
  if (inside) {
    same = same && colourIs(got.fg, e.fg, true, depth) && colourIs(got.bg, e.bg, false, depth) &&
           (got.attrs.underline != 0) == e.underline;
    if (!(erases && e.ch == U' ' && !e.reverse && !e.underline))
      same = same && (got.attrs.bold != 0) == e.bold && (got.attrs.blink != 0) == e.blink &&
             (got.attrs.reverse != 0) == e.reverse;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << ", column " << column << ": expected " << describe(e)
                                       << ", found " << describe(got, ch);
}

// A cp437 terminal draws every byte above 127 as its PC glyph; the emulator
// speaks UTF-8, so those bytes are handed to it as their glyphs' UTF-8.
std::string asCp437Terminal(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(b));
    }
  }
  return out;
}

// A terminal of 24 rows shows the screen's rows from `top` on.
void expectShows(const Emulator& emu, const ScreenBuffer& screen, ColourDepth depth, OutputCharset form,
                 bool erases, int frame, int top = 1) {
  bool mono = screen.monochrome() || depth == ColourDepth::none;
  for (int r = 1; r <= emu.rows(); ++r) {
    for (int c = 1; c <= emu.columns(); ++c) {
      bool inside = r + top - 1 <= ScreenBuffer::kRows && c <= ScreenBuffer::kColumns;
      Expected e = inside ? expect(screen.at(c, r + top - 1), mono, form) : Expected{};
      ASSERT_TRUE(cellShows(emu.cell(c, r), e, inside, depth, erases, c, r)) << "frame " << frame;
    }
  }
  ASSERT_EQ(emu.scrolledLines, 0) << "frame " << frame;
  bool visible = screen.cursorShape() != CursorShape::hidden;
  ASSERT_EQ(emu.cursorVisible, visible) << "frame " << frame;
  if (!visible) return;
  ASSERT_EQ(emu.cursorShape, screen.cursorShape() == CursorShape::fat ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                                      : VTERM_PROP_CURSORSHAPE_UNDERLINE)
      << "frame " << frame;
  VTermPos pos = emu.cursor();
  ASSERT_EQ(pos.col + 1, std::clamp(screen.cursorColumn(), 1, ScreenBuffer::kColumns)) << "frame " << frame;
  ASSERT_EQ(pos.row + 1, std::clamp(screen.cursorRow() - top + 1, 1, std::min(emu.rows(), ScreenBuffer::kRows)))
      << "frame " << frame;
}

// One frame's worth of random editing: windows, single cells, text runs at
// the screen's edges, rows moved, the cursor, now and then the display mode.
void mutate(ScreenBuffer& screen, std::mt19937& rng, bool allowModeChange) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto byte = [&pick] { return static_cast<std::uint8_t>(pick(0, 255)); };
  // The editor's attributes are more common than any others.
  constexpr std::uint8_t kUsual[] = {0x70, 0x0F, 0x7E, 0x78, 0x4E, 0x07, 0x71, 0x31, 0x3E,
                                     0x38, 0x30, 0x47, 0x4A, 0x01, 0x00, 0x87, 0x09};
  auto attr = [&] { return pick(0, 2) == 0 ? byte() : kUsual[pick(0, std::size(kUsual) - 1)]; };
  int kind = pick(0, 10);
  if (kind <= 2) {  // a window: cleared interior and a frame
    int x1 = pick(1, 70), y1 = pick(1, 20);
    int x2 = pick(x1, 80), y2 = pick(y1, 25);
    std::uint8_t a = attr();
    // Any byte as the frame, now and then, so that runs of every glyph occur.
    std::uint8_t frameByte = pick(0, 1) == 0 ? std::uint8_t{0xCD} : byte();
    for (int r = y1; r <= y2; ++r) {
      for (int c = x1; c <= x2; ++c) {
        bool edge = r == y1 || r == y2 || c == x1 || c == x2;
        screen.put(c, r, Cell{edge ? frameByte : std::uint8_t{' '}, a});
      }
    }
  } else if (kind <= 6) {  // scattered cells
    for (int n = pick(1, 40); n > 0; --n) screen.put(pick(1, 80), pick(1, 25), Cell{byte(), attr()});
  } else if (kind == 7) {  // a run of text ending in the last column
    int row = pick(0, 1) ? 25 : pick(1, 25);
    std::uint8_t a = attr();
    for (int c = pick(60, 80); c <= 80; ++c) screen.put(c, row, Cell{byte(), a});
  } else if (kind == 8) {
    screen.clear(attr());
  } else if (kind == 10) {  // rows moved up or down, as a list scrolls or a window grows
    int top = pick(1, 24), bottom = pick(top + 1, 25), by = pick(1, 3);
    ScreenBuffer before = screen;
    bool up = pick(0, 1) == 0;
    for (int r = top; r <= bottom; ++r) {
      int from = up ? r + by : r - by;
      for (int c = 1; c <= 80; ++c) {
        screen.put(c, r, from >= top && from <= bottom ? before.at(c, from) : Cell{' ', attr()});
      }
    }
  } else if (allowModeChange) {
    screen.setMonochrome(!screen.monochrome());
  }
  if (pick(0, 2) == 0) screen.setCursor(pick(0, 81), pick(0, 26));
  if (pick(0, 4) == 0) screen.setCursorShape(static_cast<CursorShape>(pick(0, 2)));
}

struct TerminalSetup {
  const char* name;
  ColourDepth depth;
  int rows, columns;
  bool autowrap;  // left on: a terminal that ignores the request to turn it off
  OutputCharset charset = OutputCharset::utf8;
  TerminalAbilities abilities = {};
};

// gtest prints a parameter this way, instead of dumping its bytes.
void PrintTo(const TerminalSetup& setup, std::ostream* os) { *os << setup.name; }

class VtermProperty : public ::testing::TestWithParam<TerminalSetup> {};

TEST_P(VtermProperty, EmulatorShowsTheBufferAfterEveryFrame) {
  const TerminalSetup& setup = GetParam();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Emulator emu(setup.rows, setup.columns, setup.autowrap, setup.abilities.movesLines);
    TerminalRenderer renderer(setup.depth, TerminalDialect::xterm, setup.charset, setup.abilities);
    ScreenBuffer screen;
    screen.clear();
    // A terminal of fewer rows shows some of them from a row `top` on, and
    // now and then another.
    const bool shorter = setup.rows < ScreenBuffer::kRows;
    int top = 1;
    for (int frame = 0; frame < 120; ++frame) {
      if (frame > 0) mutate(screen, rng, true);
      if (rng() % 40 == 0) renderer.invalidate();  // a resize
      if (shorter && rng() % 8 == 0) {
        top = std::uniform_int_distribution<int>(1, ScreenBuffer::kRows + 1 - setup.rows)(rng);
      }
      std::string bytes = shorter ? renderer.render(screen, top, setup.rows) : renderer.render(screen);
      if (setup.charset == OutputCharset::ascii || setup.charset == OutputCharset::plain) {
        ASSERT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
            << "frame " << frame << " is not 7-bit";
      }
      emu.feed(setup.charset == OutputCharset::cp437 ? asCp437Terminal(bytes) : bytes);
      expectShows(emu, screen, setup.depth, setup.charset, setup.abilities.eraseKeepsBackground, frame, top);
      if (::testing::Test::HasFatalFailure()) return;
    }
    // Nothing more to say once the terminal shows the buffer.
    ASSERT_EQ(shorter ? renderer.render(screen, top, setup.rows) : renderer.render(screen), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, VtermProperty,
    ::testing::Values(TerminalSetup{"ansi16_exact", ColourDepth::ansi16, 25, 80, false},
                      TerminalSetup{"ansi16_exact_lazy_wrap", ColourDepth::ansi16, 25, 80, true},
                      TerminalSetup{"truecolour_larger", ColourDepth::trueColour, 30, 100, true},
                      TerminalSetup{"truecolour_exact", ColourDepth::trueColour, 25, 80, false},
                      TerminalSetup{"no_colour_exact", ColourDepth::none, 25, 80, false},
                      TerminalSetup{"ansi16_larger", ColourDepth::ansi16, 40, 132, true},
                      TerminalSetup{"xterm_repeat_erase", ColourDepth::ansi16, 25, 80, false, OutputCharset::utf8,
                                    {RepeatSupport::all, true}},
                      TerminalSetup{"erase_moving_lines_larger", ColourDepth::ansi16, 40, 132, true,
                                    OutputCharset::utf8, {RepeatSupport::none, true, false, false, true}},
                      TerminalSetup{"moving_lines_no_colour", ColourDepth::none, 25, 80, false, OutputCharset::utf8,
                                    {RepeatSupport::none, false, false, false, true}},
                      TerminalSetup{"tmux_ascii_repeat_larger", ColourDepth::trueColour, 30, 100, true,
                                    OutputCharset::utf8, {RepeatSupport::asciiOnly, false}},
                      TerminalSetup{"tmux_dec_lines", ColourDepth::ansi16, 25, 80, false, OutputCharset::utf8,
                                    {RepeatSupport::asciiOnly, false, true, true, true}},
                      TerminalSetup{"erase_only_no_colour", ColourDepth::none, 25, 80, false, OutputCharset::utf8,
                                    {RepeatSupport::none, true}},
                      TerminalSetup{"cp437", ColourDepth::ansi16, 25, 80, false, OutputCharset::cp437},
                      TerminalSetup{"cp437_repeat_erase", ColourDepth::ansi16, 25, 80, true, OutputCharset::cp437,
                                    {RepeatSupport::all, true}},
                      TerminalSetup{"ascii", ColourDepth::ansi16, 25, 80, false, OutputCharset::ascii},
                      TerminalSetup{"ascii_repeat_erase_larger", ColourDepth::ansi16, 40, 132, true,
                                    OutputCharset::ascii, {RepeatSupport::all, true}},
                      TerminalSetup{"ascii_tmux_no_colour", ColourDepth::none, 25, 80, false, OutputCharset::ascii,
                                    {RepeatSupport::asciiOnly, false}},
                      TerminalSetup{"plain", ColourDepth::ansi16, 25, 80, false, OutputCharset::plain},
                      TerminalSetup{"plain_repeat_erase", ColourDepth::ansi16, 25, 80, true, OutputCharset::plain,
                                    {RepeatSupport::all, true}},
                      TerminalSetup{"rows24", ColourDepth::ansi16, 24, 80, false},
                      TerminalSetup{"rows20", ColourDepth::ansi16, 20, 80, false},
                      TerminalSetup{"rows23_tmux_moving_lines", ColourDepth::ansi16, 23, 80, false,
                                    OutputCharset::utf8, {RepeatSupport::asciiOnly, false, true, true, true}},
                      TerminalSetup{"rows20_ascii_moving_lines_erase", ColourDepth::none, 20, 80, false,
                                    OutputCharset::ascii, {RepeatSupport::none, true, false, false, true}},
                      TerminalSetup{"rows24_wider_lazy_wrap", ColourDepth::ansi16, 24, 100, true},
                      TerminalSetup{"rows24_xterm_repeat_erase", ColourDepth::ansi16, 24, 80, false,
                                    OutputCharset::utf8, {RepeatSupport::all, true}},
                      TerminalSetup{"rows24_tmux_moving_lines", ColourDepth::ansi16, 24, 80, false,
                                    OutputCharset::utf8, {RepeatSupport::asciiOnly, false, true, true, true}},
                      TerminalSetup{"rows24_moving_lines_erase", ColourDepth::none, 24, 80, false,
                                    OutputCharset::utf8, {RepeatSupport::none, true, false, false, true}}),
    [](const ::testing::TestParamInfo<TerminalSetup>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tlw::platform
