#include "editor/screen/screen_cells.h"

#include <algorithm>
#include <utility>

namespace tlw::screen {

ScreenCells::ScreenCells(platform::Console& console) : console_(console), screen_(console.screen()) {
  console_.setBeforeShowing([this] { catchUp(); });
}

ScreenCells::~ScreenCells() { console_.setBeforeShowing(nullptr); }

void ScreenCells::holdUnderWindows(HeldDrawing& drawing) {
  catchUp();
  underWindows_ = &drawing;
}

void ScreenCells::holdWindow(HeldDrawing& window) { windows_.push_back(&window); }

void ScreenCells::forget(const HeldDrawing& drawing) {
  if (underWindows_ == &drawing) underWindows_ = nullptr;
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &drawing), windows_.end());
}

void ScreenCells::catchUp() {
  // Taken out first: drawing writes cells, which must not catch up again
  // in the middle.
  const std::vector<HeldDrawing*> windows = std::exchange(windows_, {});
  HeldDrawing* const underWindows = std::exchange(underWindows_, nullptr);
  // The windows first, bottom up: what is held under them then goes behind
  // them, as it would have.
  for (HeldDrawing* window : windows) window->drawHeld();
  if (underWindows != nullptr) underWindows->drawHeld();
}

}  // namespace tlw::screen
