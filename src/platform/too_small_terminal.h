// A terminal too small for the screen (less than 80 x 20, see
// shown_rows.h): what it shows instead, and what the keys typed there do.
//
// The screen cannot be seen, so what is typed there goes blind, and only
// the keys that leave are taken:
// - Esc ends the program as Esc on every open screen would: the console's
//   end request of the sysop (console.h), exit code 0.
// - Ctrl-C goes to the program as the Ctrl-Break key, as on the screen.
// - Y and N go to the program while the screen shows a question answered by
//   them (the text "(Y/N)" is on it): what Ctrl-C asks can be answered.
// - Every other key is dropped, and so is every click, wheel step and paste.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key.h"
#include "platform/screen_buffer.h"

namespace tlw::platform {

enum class BlindKey { dropped, passed, leaves };

// What `key` does while the terminal is too small to show `screen`.
BlindKey blindKey(KeyCode key, const ScreenBuffer& screen);

// The question answered by Y or N that `screen` shows ("Leave without
// saving? (Y/N)": the text of its row that ends with "(Y/N)", from the
// window's frame on), or nothing.
std::string askedQuestion(const ScreenBuffer& screen);

// The text shown on a terminal of columns x rows that is too small: the
// request to make it larger, its size now, the question asked, if any, and
// how to leave; in lines of at most `columns` characters (words broken at
// blanks), at most `rows` of them.
std::vector<std::string> tooSmallMessage(int columns, int rows, std::string_view question = {});

}  // namespace tlw::platform
