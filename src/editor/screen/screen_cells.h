// The console's cells as the editor writes them, and the drawing held back
// while keys are typed ahead.
//
// With keys typed ahead, drawing that may never be seen is put off (an
// entry screen drawn again in place, held_drawing.h; a window drawn late,
// window.h). ScreenCells is the one way to the console's cells for writing:
// upToDate() draws what is held before it gives them out, and the console
// has it drawn before it shows the screen (every flush, pause and beep).
// So nothing can be written over, saved from or shown before the drawing
// that came first. The cursor is never held: it is set at once.
//
// The Desktop makes one over its console (Desktop::cells()); it must outlive
// everything it holds.
#pragma once

#include <vector>

#include "platform/console.h"
#include "platform/screen_buffer.h"

namespace tlw::screen {

// Drawing held back until the screen is to be seen.
class HeldDrawing {
 public:
  // Draws what was held back, into the cells as they are then; called once
  // for each hold, unless the hold is forgotten first.
  virtual void drawHeld() = 0;

 protected:
  ~HeldDrawing() = default;
};

class ScreenCells {
 public:
  // Has the console bring the cells up to date before it shows them.
  explicit ScreenCells(platform::Console& console);
  ~ScreenCells();
  ScreenCells(const ScreenCells&) = delete;
  ScreenCells& operator=(const ScreenCells&) = delete;

  // The cells as drawn so far, without what is held: for the cursor and the
  // display mode, which are never held.
  const platform::ScreenBuffer& drawnSoFar() const { return screen_; }
  // Draws what is held, then gives the cells to read and write. The
  // reference serves the drawing at hand only: anything held afterwards
  // must be drawn before the cells are written again.
  platform::ScreenBuffer& upToDate() {
    if (anythingHeld()) catchUp();
    return screen_;
  }
  void setCursor(int column, int row) { screen_.setCursor(column, row); }
  void setCursorShape(platform::CursorShape shape) { screen_.setCursorShape(shape); }

  // Holds the drawing of what lies under the windows (an entry screen drawn
  // again): it is drawn after the windows held, behind them. One at a time:
  // what is held already is drawn first.
  void holdUnderWindows(HeldDrawing& drawing);
  // Holds the drawing of a window drawn late. Windows are held bottom first,
  // each one over those held before it, and drawn in that order.
  void holdWindow(HeldDrawing& window);
  // Lets go of a hold without drawing it (drawn over, or its holder goes).
  void forget(const HeldDrawing& drawing);
  bool anythingHeld() const { return underWindows_ != nullptr || !windows_.empty(); }
  // Draws everything held, the windows first; then nothing is held.
  void catchUp();

 private:
  platform::Console& console_;
  platform::ScreenBuffer& screen_;
  HeldDrawing* underWindows_ = nullptr;
  std::vector<HeldDrawing*> windows_;  // bottom first
};

}  // namespace tlw::screen
