// The item editor screen: the framed, nearly full-screen entry screen that
// edits the current item record in place, with three lines of key help, the
// position header " TRX 0003 of 0012 " while a field is edited, and the
// check that the external program exists. Building it binds the seven item
// keys (PgUp, PgDn, Ctrl-Home, Ctrl-End, Alt-D, Alt-A, Alt-S) in the shared
// key table, for all three screens.
#pragma once

#include <optional>
#include <string>

#include "editor/editor_data.h"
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

inline constexpr int kExternalProgramField = 10;

// " TRX 0003 of 0012 ": position and size, each padded with zeros to four
// digits.
std::string positionHeader(std::int32_t position, std::int32_t size);

// True when `name` names something that exists and is not a directory
// (hidden and read-only files count). A name with wildcards never exists.
bool externalProgramExists(platform::FileSystem& fs, const std::string& name);

// The message the External Program field gives when it is left holding the
// name of a file that does not exist; nothing for an empty name or one that
// exists.
std::optional<std::string> missingProgramMessage(platform::FileSystem& fs, const std::string& name);

screen::CreatedEntryScreen buildItemEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                 MessageWindows& messages, EditorData& editor);

}  // namespace tlw::editor
