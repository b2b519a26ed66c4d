// The item editor screen: the framed, nearly full-screen entry screen that
// edits the current item record in place, with three lines of key help, the
// position header " TRX 0003 of 0012 " while a field is edited, and the
// check that the external program exists (external_program.h), which says
// below the field, until the next key, when it could not be made. Building
// it binds the seven item keys (PgUp, PgDn, Ctrl-Home, Ctrl-End, Alt-D,
// Alt-A, Alt-S) in the shared key table, for all three screens, and the
// function keys that do the same without Alt: F5 adds (Alt-A), F6 sorts
// (Alt-S), F8 deletes (Alt-D); and F3 for the item list, F7 for find.
#pragma once

#include <string>

#include "editor/editor_data.h"
#include "editor/external_program.h"
#include "editor/field_table.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

inline constexpr screen::Command cmdPrevItem = 201;
inline constexpr screen::Command cmdNextItem = 202;
inline constexpr screen::Command cmdFirstItem = 203;
inline constexpr screen::Command cmdLastItem = 204;
inline constexpr screen::Command cmdDeleteItem = 205;
inline constexpr screen::Command cmdAddItem = 206;
inline constexpr screen::Command cmdSortItems = 207;
// The item list (F3) and find (F7): item_lookup.h.
inline constexpr screen::Command cmdListItems = 208;
inline constexpr screen::Command cmdFindItem = 209;

inline constexpr int kExternalProgramField = item_field::externalProgram;

// " TRX 0003 of 0012 ": position and size, each padded with zeros to four
// digits.
std::string positionHeader(std::int32_t position, std::int32_t size);

// The item editor's screen over `editor.item`. External Program's names are
// looked up through `drives` (external_program.h), which outlives the
// screen.
screen::CreatedEntryScreen buildItemEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                 MessageWindows& messages, EditorData& editor,
                                                 const platform::DosDrives& drives);

}  // namespace tlw::editor
