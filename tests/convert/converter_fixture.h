// The converters run in-process, as their mains run them, in the test's
// own door directory.
#pragma once

#include <functional>
#include <string_view>

#include "convert/program_context.h"
#include "platform/clock.h"
#include "platform/text_output.h"
#include "programs/program_exit.h"
#include "support/door_directory.h"

namespace tlw::convert {

class ConverterTest : public tlw::testing::DoorDirectoryTest {
 protected:
  // Runs `converter` over `fs` as the main of `program` does, through the
  // exit path; out_ and errors_ then hold what this run wrote.
  int runConverter(std::string_view program, platform::FileSystem& fs,
                   const std::function<int(ProgramContext&)>& converter) {
    out_ = platform::StringOutput();
    errors_ = platform::StringOutput();
    ProgramContext context{fs, out_, clock_, errors_};
    return programs::runWithErrorReport(out_, {errors_, program}, [&] { return converter(context); });
  }
  platform::StringOutput out_;
  platform::StringOutput errors_;
  platform::VirtualClock clock_;
};

}  // namespace tlw::convert
