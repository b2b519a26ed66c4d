// The one kind of failure the programs throw on purpose. Every type thrown
// to stop a run (a failed file operation, a refused door file, the JSON
// refused, the sysop leaving without saving, no terminal) derives from
// Failure, so that where each program ends one exit path takes them all and
// none can reach std::terminate with the terminal still raw. What a failure
// says is its what(); the kinds below add what their reports need.
// doc/developing.md tells which layer reports a failure which way.
#pragma once

#include <stdexcept>
#include <string>

namespace tlw::platform {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown to end a program on purpose with a message of its own: the exit
// path shuts the screen down, writes the message and exits with
// `exitCode`. A message is a diagnostic unless it is one of the original
// programs' own console lines (the sort's abort): a diagnostic is one line
// for standard error, written after the program's name (a line end it
// brings is dropped); a console line goes to standard output as it is.
struct ProgramExit : Failure {
  ProgramExit(int code, std::string text, bool isConsoleLine = false)
      : Failure(text), exitCode(code), message(std::move(text)), consoleLine(isConsoleLine) {}
  int exitCode;
  std::string message;
  bool consoleLine = false;
};

}  // namespace tlw::platform
