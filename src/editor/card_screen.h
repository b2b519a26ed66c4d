// The card acceptance screen: a small framed entry screen in the middle of
// the display with seven yes/no fields, one per accepted card, bound to the
// accept flags of the current settings record. It writes no file: the flags
// are saved with the settings when the main settings screen is left.
#pragma once

#include "data/records.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

screen::CreatedEntryScreen buildCardScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                           MessageWindows& messages, data::SettingsRecord& settings);

// Processes the screen until Esc, a done key or a pending error ends it
// (the item keys only redraw it), then lets it shrink away.
void runCardScreen(screen::EntryScreen& cards);

}  // namespace tlw::editor
