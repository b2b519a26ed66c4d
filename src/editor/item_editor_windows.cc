/*
 * Puts up the windows for a refused operation and for a running pack. The pack's window lasts as
 * long as the object that packing() returns, so the caller must hold on to it until the work is
 * done.
 */
#include "editor/item_editor_windows.h"

namespace tlw::editor {
namespace {

// The packing progress window: shown at once, saving what it covers.
class PackingWindow final : public ItemOperationsView::Progress {
 public:
  explicit PackingWindow(screen::Desktop& desktop) {
    window_ = screen::createWindow(desktop, {25, 12, 55, 12}, screen::kMessageColours,
                                   {.framed = true, .cleared = true, .keepsContents = true})
                  .window;
    window_->addHeader(" Pack TRX File ", screen::HeaderPlace::topCentre);
    window_->addHeader(" Please Wait ", screen::HeaderPlace::bottomCentre);
    window_->addShadow();
    window_->drawWindow();
    window_->writeCentred("Packing TRX File...", 1, 0x4E);
    // Nothing here waits for a key, so the output is pushed out now rather than left pending
    // during the pack.
    desktop.console().flush();
  }
  ~PackingWindow() override { screen::disposeWindow(window_); }
  PackingWindow(const PackingWindow&) = delete;
  PackingWindow& operator=(const PackingWindow&) = delete;

 private:
  std::unique_ptr<screen::Window> window_;
};

}  // namespace

bool ItemEditorWindows::refused(const std::string& message) {
  // Tested first, so that no error window opens once an end is requested.
  if (desktop_.console().endRequest()) return false;
  messages_.showError(message);
  return true;
}

std::unique_ptr<ItemOperationsView::Progress> ItemEditorWindows::packing() {
  return std::make_unique<PackingWindow>(desktop_);
}

}  // namespace tlw::editor
