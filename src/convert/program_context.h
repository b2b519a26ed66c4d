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

// Everything a converter touches outside itself.
struct ProgramContext {
  platform::FileSystem& fs;
  platform::TextOutput& out;
  platform::Clock& clock;
  // Where a refused command line is explained.
  platform::TextOutput& errors = platform::standardError();
};

}  // namespace tlw::convert
