// The main settings screen: the full-screen entry screen that edits the
// current settings record in place (the sysop's name, the two codes of the
// card-processing service, the sales-tax state and rate) and leads on to the
// item editor ("Transaction Items", field 5) and the card acceptance screen
// ("Acceptable Cards", field 6).
#pragma once

#include <string>
#include <string_view>

#include "data/records.h"
#include "editor/field_table.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

inline constexpr int kTransactionItemsField = main_field::transactionItems;
inline constexpr int kAcceptableCardsField = main_field::acceptableCards;

// Creates and builds the screen over `settings`. The status is the creation
// status when the screen cannot be created (no screen then); the screen's
// error status after building is not part of it.
screen::CreatedEntryScreen buildMainSettingsScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                   MessageWindows& messages, data::SettingsRecord& settings);

// Says on the bottom row, in place of the notice line and until the first
// key, that the settings file `name` is new: the editor created it empty at
// start and saves the settings in it when the sysop leaves. A name too long
// for the row is shown by its end.
void showNewSettingsNotice(screen::EntryScreen& main, std::string_view name);

// The text of that notice: 80 characters.
std::string newSettingsNotice(std::string_view name);

}  // namespace tlw::editor
