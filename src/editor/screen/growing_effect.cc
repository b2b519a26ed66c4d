#include "editor/screen/growing_effect.h"

#include <algorithm>

namespace tlw::screen {

namespace {

// The edges of one axis at step i: `low` + i * extent / shorter truncated
// and `high` - i * extent / shorter rounded, all values positive.
std::pair<int, int> edgesAt(int low, int high, int i, int extent, int shorter) {
  const long long pull = static_cast<long long>(i) * extent;
  const auto first = static_cast<int>(low + pull / shorter);
  const auto last = static_cast<int>((2LL * high * shorter - 2 * pull + shorter) / (2LL * shorter));
  return {first, last};
}

// Shows one step and waits its delay, unless the terminal still has earlier
// output to take and the step is not the last: the next step would then
// overdraw it before the sysop could see it.
void showStep(platform::Console& console, int delayMs, bool last) {
  if (!last && console.outputPending()) return;
  console.flush();
  console.delay(delayMs);
}

}  // namespace

std::vector<Rect> growingSteps(const Rect& frame) {
  const int hw = (frame.x2 - frame.x1) * 100;
  const int hh = (frame.y2 - frame.y1) * 100;
  const int shorter = std::min(hw, hh);
  const int n = (shorter + 100) / 200;
  std::vector<Rect> steps;
  for (int i = n - 1; i >= 0; --i) {
    if (n > 10 && i > 1 && (n - 1 - i) % 2 == 1) continue;
    const auto [x1, x2] = edgesAt(frame.x1, frame.x2, i, hw, shorter);
    const auto [y1, y2] = edgesAt(frame.y1, frame.y2, i, hh, shorter);
    steps.push_back({x1, y1, x2, y2});
  }
  return steps;
}

void growWindow(Window& window, platform::Console& console, int delayMs) {
  const std::vector<Rect> steps = growingSteps(window.frameRect());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    window.clearAndFrame(steps[i]);
    showStep(console, delayMs, i + 1 == steps.size());
  }
}

void shrinkWindow(Window& window, platform::Console& console, int delayMs) {
  const Rect frame = window.frameRect();
  std::vector<Rect> steps = growingSteps(frame);
  std::reverse(steps.begin(), steps.end());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    window.putBackSaved(frame);
    window.clearAndFrame(steps[i]);
    showStep(console, delayMs, i + 1 == steps.size());
  }
}

}  // namespace tlw::screen
