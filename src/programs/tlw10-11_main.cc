// TLW10-11 SETTINGS-FILE: converts a version 1.0 settings file to 1.1.
#include "convert/settings_converter.h"
#include "programs/program_exit.h"

// No shutDown is passed, as the converter takes no screen: a failure is reported at once. The
// lambda holds context by reference, which is sound because main outlives the call.
int main(int argc, char** argv) {
  tlw::convert::ProgramContext context{tlw::platform::realFileSystem(),
                                       tlw::platform::standardOutput(),
                                       tlw::platform::realClock()};
  return tlw::programs::runWithErrorReport(context.out, {context.errors, "tlw10-11"}, [&] {
    return tlw::convert::runSettingsConverter(tlw::convert::commandWords(argc, argv), context);
  });
}
