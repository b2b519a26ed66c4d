#include "data/program_exit.h"

#include "data/io_state.h"

namespace tlw::data {

int runWithErrorReport(platform::TextOutput& out, const std::function<int()>& body,
                       const std::function<void()>& shutDown) {
  try {
    return body();
  } catch (const RuntimeError& error) {
    if (shutDown) shutDown();
    out.write(runtimeErrorReport(error));
    out.flush();
    return error.number();
  } catch (const ProgramExit& exit) {
    if (shutDown) shutDown();
    out.write(exit.message);
    out.flush();
    return exit.exitCode;
  } catch (const std::exception& failure) {
    // Nothing the programs throw on purpose, but it must still leave by
    // this one path: the terminal given back, a report, a failing code.
    if (shutDown) shutDown();
    out.write(std::string("The program stopped: ") + failure.what() + ".\r\n");
    out.flush();
    return 1;
  }
}

}  // namespace tlw::data
