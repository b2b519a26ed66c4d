// Text windows on the 80 x 25 screen and the stack they form there.
//
// A Desktop is the screen that windows are drawn on: it knows the Console,
// keeps the one way to write its cells (ScreenCells), the windows on the
// display (the one drawn last is the current window) and the screen state
// to give back when the last window goes. The editor makes one per run, a
// test one per test; it must outlive its windows.
//
// A Window is a rectangle of interior cells with an optional frame one cell
// outside it, a colour set, headers on the frame, a see-through shadow at the
// lower left and an optional second frame that it shows while another window
// lies over it. Drawing a window saves every cell it covers (frame rectangle
// and shadow); erasing it puts them back, so the windows below reappear
// exactly as they were. Positions inside a window are (row, column) from
// (1, 1), its top-left interior cell.
//
// Status numbers: 0 success, 8 no memory, 8100 a rectangle that leaves the
// screen, 18101 writing into a window that is not on the display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/screen/colour_set.h"
#include "editor/screen/screen_cells.h"
#include "editor/screen/screen_text.h"
#include "platform/console.h"

namespace tlw::screen {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusNoMemory = 8;
inline constexpr int kStatusOutsideScreen = 8100;
inline constexpr int kErrorNotOnDisplay = 18101;

class Window;

class Desktop {
 public:
  explicit Desktop(platform::Console& console);
  // Windows still on the display are taken off the stack without touching
  // the screen.
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  platform::Console& console() { return console_; }
  // The one way to write the console's cells (screen_cells.h).
  ScreenCells& cells() { return cells_; }
  // The screen as drawn so far: its cursor and display mode.
  const platform::ScreenBuffer& screen() const { return cells_.drawnSoFar(); }

  // The window drawn last and not yet erased; nullptr when none is drawn.
  Window* current() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The windows on the display, bottom first.
  const std::vector<Window*>& windows() const { return stack_; }

 private:
  friend class Window;
  struct ScreenState {
    int column = 1;
    int row = 1;
    platform::CursorShape shape = platform::CursorShape::normal;
  };

  platform::Console& console_;
  ScreenCells cells_;
  std::vector<Window*> stack_;
  ScreenState remembered_;
};

struct WindowOptions {
  bool framed = false;          // a frame one cell outside the interior
  bool cleared = false;         // the interior is blanked in pair 0 when drawn
  bool keepsContents = false;   // the interior is saved on erase, put back on draw
  bool alternateFrame = false;  // shows the second frame while covered
};

enum class HeaderPlace { topLeft, topCentre, topRight, bottomLeft, bottomCentre, bottomRight };

class Window : private HeldDrawing {
 public:
  // 0 when a window with this interior and these options fits on the screen,
  // else 8100: X1 < 1, Y1 < 1, X2 > 80, Y2 > 25, a frame that leaves the
  // screen, or X2 < X1 or Y2 < Y1.
  static int creationStatus(const Rect& interior, const WindowOptions& options);

  // Precondition: creationStatus(interior, options) is 0 (createWindow
  // checks it). The window is not on the display; its frames are the
  // standard frame, its cursor is at (1, 1) with the normal shape.
  Window(Desktop& desktop, const Rect& interior, const ColourSet& colours, const WindowOptions& options);
  // Erases the window when it is on the display.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The main frame's characters. The second frame follows them until
  // setAlternateFrame gives it its own.
  void setFrame(const FrameChars& chars);
  // The second frame's characters; the second frame is shown only when the
  // window was created with the alternate frame option.
  void setAlternateFrame(const FrameChars& chars);
  // Adds the see-through lower-left shadow. Frame, headers and shadow take
  // effect when the main frame is next drawn.
  void addShadow();
  void addHeader(std::string_view text, HeaderPlace place);
  // The header at `place` gets `text` instead (it is added when there is
  // none; an empty text takes it away). It shows when the main frame is
  // next drawn: drawWindow on the current window draws it at once.
  void setHeader(HeaderPlace place, std::string_view text);
  // A window that may be drawn late: coming onto the display while the
  // desktop holds drawing (keys are typed ahead), without an effect and
  // without kept contents, it is drawn only once the screen is to be seen
  // (ScreenCells::catchUp), and not at all when it goes before. Off at
  // creation.
  void setDrawnLate(bool late) { mayDrawLate_ = late; }

  // Puts the window on the display as the current window, or redraws it when
  // it is the current window already. The window that was current remembers
  // its cursor and, when it has an alternate frame, loses its shadow and
  // shows its second frame. The cells under the frame rectangle are saved;
  // the interior is cleared (cleared option) or gets its kept contents back
  // (keeps-contents option, from the second draw on; on a redraw it is left as
  // it is); the main frame, headers and shadow are drawn; the cursor goes to
  // the window's cursor position and shape. `reveal`, when given, runs once
  // the cells under a window coming onto the display are saved and before
  // its interior and frame are drawn (the growing effect draws its steps
  // there). Does nothing for a window on the display that is not current.
  void drawWindow(const std::function<void()>& reveal = {});

  // Takes the window off the display: its interior is saved when it keeps
  // its contents, the cells under its shadow and frame rectangle are put
  // back, and the window below becomes current again (main frame, headers and
  // shadow back when it has an alternate frame, cursor restored). After the
  // last window the screen's cursor position and shape from before the first
  // draw come back. `conceal`, when given, runs after the interior is saved
  // and the shadow taken away, before the saved cells are put back (the
  // shrinking effect draws its steps there with putBackSaved). A covered
  // window is erased with the windows above it lifted off and put back
  // unchanged (`conceal` is not called then). Does nothing when the window
  // is not on the display.
  void eraseWindow(const std::function<void()>& conceal = {});

  // The writing operations return 0, or 18101 (and write nothing) when the
  // window is not on the display. They write at the interior position
  // (row, column) of the window, which need not be current; the text is cut
  // at the interior's right edge, characters left of column 1 are dropped,
  // and nothing is written on a row outside the interior.
  int writeAt(std::string_view text, int row, int column, std::uint8_t attribute);
  // Only the characters; the cells keep their attributes.
  int writeCharsAt(std::string_view text, int row, int column);
  // From column 1 + (R - L) div 2, R the interior width and L the text's
  // length; a text of R or more characters is cut to R and starts in column 1.
  int writeCentred(std::string_view text, int row, std::uint8_t attribute);
  // As writeAt, for a covered window: the windows above are lifted off for
  // the write and put back exactly as they were (the write lands in the
  // cells they saved), and the current window stays current.
  int writeAtBehind(std::string_view text, int row, int column, std::uint8_t attribute);
  // Blanks the whole interior in `attribute` as writeAtBehind would, row
  // by row.
  int clearBehind(std::uint8_t attribute);

  // The last status a write was refused with, 0 when none was. Never cleared.
  int errorStatus() const { return errorStatus_; }

  // Cursor position (interior row and column) and shape used while the
  // window is current. Setting them while the window is current moves the
  // screen's cursor; reading them while it is current reads the screen's.
  void setCursor(int row, int column);
  void setCursorShape(platform::CursorShape shape);
  int cursorRow() const;
  int cursorColumn() const;
  platform::CursorShape cursorShape() const;

  int interiorHeight() const { return interior_.height(); }
  int interiorWidth() const { return interior_.width(); }
  const Rect& interior() const { return interior_; }
  // The interior grown by one cell on every side when framed, else the
  // interior.
  Rect frameRect() const;
  const ColourSet& colours() const { return colours_; }
  const WindowOptions& options() const { return options_; }
  const FrameChars& frame() const { return mainFrame_; }
  const FrameChars& secondFrame() const { return secondFrameSet_ ? secondFrame_ : mainFrame_; }
  bool monochrome() const { return desktop_.screen().monochrome(); }
  // The attribute of `pair` of the colour set as the display mode selects.
  std::uint8_t attribute(int pair) const { return colours_.attribute(pair, monochrome()); }

  bool onDisplay() const { return onDisplay_; }
  bool isCurrent() const { return onDisplay_ && desktop_.current() == this; }
  Desktop& desktop() { return desktop_; }

  // For the growing and shrinking effect. clearAndFrame fills `area` with
  // blanks in pair 0 and, for a framed window, draws the main frame's
  // characters on its border in pair 2. putBackSaved puts back the cells
  // saved under the frame rectangle that lie inside `area` (nothing when the
  // window is not on the display and not being revealed).
  void clearAndFrame(const Rect& area);
  void putBackSaved(const Rect& area);

 private:
  friend class Desktop;
  struct Header {
    std::string text;
    HeaderPlace place;
  };
  struct Lifted {
    Window* window;
    SavedCells cells;  // its frame rectangle as it showed it
    bool shadowShown;
  };
  struct Position {
    int column;
    int row;
  };

  int refuse();
  void put(std::string_view text, int row, int column, const std::uint8_t* attribute);
  // Writes the screen cell as it would be with the windows from `above` to
  // the top of the stack lifted off and put back.
  void putUnder(platform::ScreenBuffer& screen, std::vector<Window*>::const_iterator above, int column, int row,
                platform::Cell cell);
  // The first window above this one on the stack (end() when none), and
  // whether one from there on covers a cell of `area` or its shadow does.
  std::vector<Window*>::const_iterator firstAbove() const;
  bool coveredAbove(std::vector<Window*>::const_iterator above, const Rect& area) const;
  // A rectangle that holds every cell of the shadow.
  Rect shadowBounds() const;
  void drawMainFrame();
  void drawSecondFrame();
  void showShadow();
  void hideShadow();
  // This window arriving covers the current one, or, as the first, keeps
  // the screen's cursor to give back; gone, it uncovers the current one, or
  // gives the cursor back. `drawn` as for cover.
  void coverCurrent(bool drawn);
  void uncoverCurrent(bool drawn);
  // `drawn`: with the cells (the frames and shadows they show); else only
  // the cursor, for a late window over this one.
  void cover(bool drawn);
  void coverCells();
  void uncover(bool drawn);
  // Comes onto the display with its cells held (setDrawnLate).
  void arriveUndrawn();
  void drawHeld() override;
  void eraseUndrawn();
  void rememberCursor();
  void applyCursor();
  void eraseCovered();
  std::vector<Lifted> liftWindowsAbove();
  void putBack(std::vector<Lifted>& lifted);

  Desktop& desktop_;
  Rect interior_;
  ColourSet colours_;
  WindowOptions options_;
  FrameChars mainFrame_ = kStandardFrame;
  FrameChars secondFrame_ = kStandardFrame;
  bool secondFrameSet_ = false;
  bool hasShadow_ = false;
  std::vector<Header> headers_;

  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  platform::CursorShape cursorShape_ = platform::CursorShape::normal;

  bool onDisplay_ = false;
  bool shadowShown_ = false;
  SavedCells under_;                       // the cells under the frame rectangle
  std::vector<Position> shadowCells_;      // on the screen only
  std::vector<platform::Cell> underShadow_;  // what they showed before
  SavedCells kept_;                        // the interior, for keeps-contents windows
  int errorStatus_ = kStatusOk;

  bool mayDrawLate_ = false;
  bool undrawn_ = false;  // on the display, its cells not drawn yet
  struct HeldWrite {
    std::string text;
    int row = 0;
    int column = 0;
    bool charsOnly = false;
    std::uint8_t attribute = 0;
  };
  std::vector<HeldWrite> heldWrites_;  // its room serves every late draw
  std::size_t heldWriteCount_ = 0;
};

// The result of createWindow: the status and, when it is 0, the window.
struct CreatedWindow {
  int status = kStatusOk;
  std::unique_ptr<Window> window;
};

// Makes a window that is not yet on the display. Status 8100 (see
// Window::creationStatus) or 8 when memory runs out; no window then.
CreatedWindow createWindow(Desktop& desktop, const Rect& interior, const ColourSet& colours,
                           const WindowOptions& options);

// Erases the window when it is on the display and releases it; `window` is
// empty afterwards. Nothing happens for an empty pointer.
void disposeWindow(std::unique_ptr<Window>& window);

}  // namespace tlw::screen
