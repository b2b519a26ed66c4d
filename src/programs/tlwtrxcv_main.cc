// TLWTRXCV: converts TLWTRX.DAT in the current directory from 1.0 to 1.1.
#include "convert/item_converter.h"
#include "programs/program_exit.h"

// A failure thrown by the converter becomes this program's exit code in runWithErrorReport;
// diagnostics begin with "tlwtrxcv: ", and the run-time error report goes to context.out.
int main(int argc, char** argv) {
  tlw::convert::ProgramContext context{tlw::platform::realFileSystem(),
                                       tlw::platform::standardOutput(),
                                       tlw::platform::realClock()};
  return tlw::programs::runWithErrorReport(context.out, {context.errors, "tlwtrxcv"}, [&] {
    return tlw::convert::runItemConverter(tlw::convert::commandWords(argc, argv), context);
  });
}
