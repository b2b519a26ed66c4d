#include "programs/program_exit.h"

#include "data/io_error_policy.h"
#include "platform/failure.h"

namespace tlw::programs {

void Diagnostics::write(std::string_view message) const {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.remove_suffix(1);
  out.write(std::string(program) + ": " + std::string(message) + "\n");
  out.flush();
}

int runWithErrorReport(platform::TextOutput& out, const Diagnostics& diagnostics,
                       const std::function<int()>& body, const std::function<void()>& shutDown) {
  try {
    return body();
  } catch (const data::RuntimeError& error) {
    if (shutDown) shutDown();
    out.write(data::runtimeErrorReport(error));
    out.flush();
    if (std::string said = data::runtimeErrorDiagnostic(error); !said.empty()) diagnostics.write(said);
    return error.number();
  } catch (const platform::ProgramExit& exit) {
    if (shutDown) shutDown();
    if (exit.consoleLine) {
      out.write(exit.message);
      out.flush();
    } else {
      diagnostics.write(exit.message);
    }
    return exit.exitCode;
  } catch (const std::exception& failure) {
    // Every other Failure (none is meant to get this far), and what the
    // programs never throw on purpose (no memory), must still leave by this
    // one path: the terminal given back, a report, a failing code.
    if (shutDown) shutDown();
    diagnostics.write(std::string("stopped: ") + failure.what());
    return 1;
  }
}

}  // namespace tlw::programs
