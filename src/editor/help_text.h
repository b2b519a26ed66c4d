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

// The ways out of the editor, which the help windows of the main settings
// screen's fields (help indexes 0 to 9) show on their top frame; empty for
// the other screens' fields.
std::string_view helpKeysFor(int helpIndex);

}  // namespace tlw::editor
