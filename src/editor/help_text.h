// The help text table: the five help lines of each field, by help index.
// Each line is stored padded with blanks to its stored length, because the
// help window centres a line as stored.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tlw::editor {

using HelpLines = std::array<std::string, 5>;

// The entry for `helpIndex`, or nothing when the table has none (among them
// the card acceptance screen's 30 to 36).
std::optional<HelpLines> helpFor(int helpIndex);

// What the help windows show on their top frame: for the main settings
// screen's fields (help indexes 0 to 9) the ways out of the editor, for the
// item editor's (10 to 20) the item commands' function keys; empty for the
// card acceptance screen's fields.
std::string_view helpKeysFor(int helpIndex);

}  // namespace tlw::editor
