// What the item operations show on the item editor's screen: a refused pack
// or sort in an error window, and the packing progress window while the
// pack runs.
#pragma once

#include <memory>
#include <string>

#include "editor/item_operations.h"
#include "editor/message_windows.h"
#include "editor/screen/window.h"

namespace tlw::editor {

class ItemEditorWindows final : public ItemOperationsView {
 public:
  ItemEditorWindows(screen::Desktop& desktop, MessageWindows& messages) : desktop_(desktop), messages_(messages) {}

  // Shows the refusal and goes on; when the console has asked to end, shows
  // nothing and lets the refusal end the run.
  bool refused(const std::string& message) override;
  // The packing window, drawn and sent at once, keeping what it covers.
  std::unique_ptr<Progress> packing() override;

 private:
  screen::Desktop& desktop_;
  MessageWindows& messages_;
};

}  // namespace tlw::editor
