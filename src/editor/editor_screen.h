// What the editor's three entry screens have in common: they grow and shrink
// at 15 ms a step, wrap around at the ends, report errors on the error line
// and give F1 help; most show a prompt line while a field is edited.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "editor/field_table.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

// createEntryScreen, then the settings above. A framed screen's second frame
// is its main frame, so it looks the same when another window lies over it.
screen::CreatedEntryScreen createEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                              MessageWindows& messages, const screen::Rect& interior,
                                              const screen::ColourSet& colours,
                                              const screen::WindowOptions& options);

// Adds every row's field to `screen`, bound to `record` (the bytes of the
// screen's record), in the rows' order; returns 0, or the first status a
// field reported (the others are added all the same).
int addFields(screen::EntryScreen& screen, std::span<const FieldRow> rows, std::span<std::uint8_t> record);

// Hooks that show `lines[i]` in the prompt line window while field i is
// edited and close it after.
void showPromptLines(screen::EntryScreen& screen, MessageWindows& messages, std::vector<std::string_view> lines);

}  // namespace tlw::editor
