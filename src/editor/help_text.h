// The help text table: the five help lines of each field, by help index.
// Each line is stored padded with blanks to its stored length, because the
// help window centres a line as stored.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tlw::editor {

using HelpLines = std::array<std::string, 5>;

// The entry for `helpIndex`, or nothing when the table has none (among them
// the card acceptance screen's 30 to 36).
std::optional<HelpLines> helpFor(int helpIndex);

}  // namespace tlw::editor
