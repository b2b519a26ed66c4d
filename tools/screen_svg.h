// A picture of the PC text screen as SVG: 80 x 25 cells of 9 x 16 pixels
// (the VGA's 720 x 400 text mode), each cell's background and character in
// the VGA's 16 colours exactly as the PC shows them, and the cursor where
// and as the screen has it. The text is the screen's characters turned from
// code page 437 into Unicode, each placed on its cell.
#pragma once

#include <string>

#include "platform/screen_buffer.h"

namespace tlw::demo {

// The whole SVG document, ending in a newline; the same screen always gives
// the same bytes. `title` becomes the picture's title (for screen readers).
std::string screenSvg(const platform::ScreenBuffer& screen, const std::string& title);

}  // namespace tlw::demo
