// What the two converters share about their surroundings.
#pragma once

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/text_output.h"

namespace tlw::convert {

using platform::commandWords;
using platform::informationRequest;
using platform::unknownOption;

// Everything a converter touches outside itself: `out` takes the console
// lines, `errors` every other message, a refused command line among them
// (standard error unless a test gives its own).
struct ProgramContext {
  platform::FileSystem& fs;
  platform::TextOutput& out;
  platform::Clock& clock;
  platform::TextOutput& errors = platform::standardError();
};

}  // namespace tlw::convert
