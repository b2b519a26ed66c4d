// The growing and shrinking effect of the entry screens: a cleared, framed
// rectangle that grows from the window's centre to its frame rectangle
// before the window is drawn, and shrinks back into the centre as the
// window is erased.
//
// With the frame rectangle (FX1, FY1) to (FX2, FY2), the half-extents are
// hw = (FX2 - FX1) * 100 and hh = (FY2 - FY1) * 100 in 1/200 of a cell and
// the number of steps is n = min(hw, hh) / 200, rounded. Step i (n - 1 down
// to 0) is the rectangle pulled in on every side by i cells along the
// shorter axis and i * longer / shorter cells along the longer one, its left
// and top edges truncated to whole cells and its right and bottom edges
// rounded; step 0 is the frame rectangle. When n > 10, every second step
// from the first on is left out while i > 1.
#pragma once

#include <vector>

#include "editor/screen/screen_text.h"
#include "editor/screen/window.h"
#include "platform/console.h"

namespace tlw::screen {

// The rectangles the growing effect draws, in the order it draws them
// (smallest first); none when n is 0.
std::vector<Rect> growingSteps(const Rect& frame);

// Growing: each rectangle of growingSteps(window.frameRect()) is cleared in
// pair 0 and framed, shown, and followed by `delayMs`. For the reveal step
// of Window::drawWindow. On a slow line (console.outputPending()) a step
// other than the last is drawn but neither shown nor waited for.
void growWindow(Window& window, platform::Console& console, int delayMs);

// Shrinking: the same rectangles in the opposite order, the saved cells
// outside each put back before it is drawn. For the conceal step of
// Window::eraseWindow.
void shrinkWindow(Window& window, platform::Console& console, int delayMs);

}  // namespace tlw::screen
