// Key labels in a screen's static texts: "ESC=Exit", "F1=Help",
// "PgUp=Previous TRX", "Alt-A=Add New TRX". A click on one acts as the key.
//
// A label is a key name at the start of the text or after a blank, an "=",
// and the action: words separated by single blanks, up to two blanks or the
// end of the text or the next label. The key names: ESC (or Esc), ENTER
// (or Enter), Tab, Shift-Tab, F1 to F10, PgUp, PgDn, Home, End, Ins, Del,
// Ctrl- with Home, End, PgUp, PgDn, Enter or Break, and Alt- with a letter.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/key.h"

namespace tlw::screen {

struct KeyLabel {
  int offset = 0;  // of the key name's first character in the text
  int length = 0;  // the key name, "=" and the action
  platform::KeyCode key = 0;
  friend bool operator==(const KeyLabel&, const KeyLabel&) = default;
};

// The key a name stands for, if it is one of the names above.
std::optional<platform::KeyCode> keyNamed(std::string_view name);

// Every label in `text`, left to right.
std::vector<KeyLabel> findKeyLabels(std::string_view text);

}  // namespace tlw::screen
