// What the editor's three entry screens have in common: they grow and shrink
// at 15 ms a step, wrap around at the ends, report errors on the error line
// and give F1 help; most show a prompt line while a field is edited.
#pragma once

#include <string_view>
#include <vector>

#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

// createEntryScreen, then the settings above. A framed screen's second frame
// is its main frame, so it looks the same when another window lies over it.
screen::CreatedEntryScreen createEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                              MessageWindows& messages, const screen::Rect& interior,
                                              const screen::ColourSet& colours,
                                              const screen::WindowOptions& options);

// Hooks that show `lines[i]` in the prompt line window while field i is
// edited and close it after.
void showPromptLines(screen::EntryScreen& screen, MessageWindows& messages, std::vector<std::string_view> lines);

}  // namespace tlw::editor
