// The main settings screen: the full-screen entry screen that edits the
// current settings record in place (the sysop's name, the two codes of the
// card-processing service, the sales-tax state and rate) and leads on to the
// item editor ("Transaction Items", field 5) and the card acceptance screen
// ("Acceptable Cards", field 6).
#pragma once

#include "data/records.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

inline constexpr int kTransactionItemsField = 5;
inline constexpr int kAcceptableCardsField = 6;

// Creates and builds the screen over `settings`. The status is the creation
// status when the screen cannot be created (no screen then); the screen's
// error status after building is not part of it.
screen::CreatedEntryScreen buildMainSettingsScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                   MessageWindows& messages, data::SettingsRecord& settings);

}  // namespace tlw::editor
