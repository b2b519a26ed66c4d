// The I/O error policy shared by the three programs.
//
// Each program keeps one pending I/O error number, 0 when none is pending. A
// file operation that fails stores its number there; one that succeeds
// leaves it as it is, so a failure nobody checked is reported by the next
// ioCheck. `ioResult` reads and clears it (the program handles the failure
// itself); `ioCheck` ends the program with the run-time error report when it
// is not 0, by throwing RuntimeError, which the program's single exit path
// turns into the report and the exit code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/file_system.h"

namespace tlw::data {

// Thrown by ioCheck; carries the error number (also the exit code) and the
// place of the failed check.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::string place);
  int number() const { return number_; }
  const std::string& place() const { return place_; }

 private:
  int number_;
  std::string place_;
};

// "Runtime error 002 at 1A2B:3C4D." followed by CR LF.
std::string runtimeErrorReport(const RuntimeError& error);

// A place in the source: the file and line of a call. `SourcePlace::here()`
// as a default argument takes the caller's place, as
// std::source_location::current() would; it is built on __builtin_FILE and
// __builtin_LINE, which g++ and clang both have (clang 14 with the standard
// library of g++ 12 cannot build std::source_location).
struct SourcePlace {
  const char* file;
  unsigned line;
  static constexpr SourcePlace here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return SourcePlace{file, static_cast<unsigned>(line)};
  }
};

// A stable name for a place in the source: four hex digits from the file's
// base name, a colon, and the line number as four hex digits.
std::string placeOf(const SourcePlace& where);

class IoState {
 public:
  explicit IoState(platform::FileSystem& fs) : fs_(fs) {}

  platform::FileSystem& fileSystem() { return fs_; }

  // Records the outcome of a file operation: a non-zero number becomes the
  // pending one; 0 leaves the pending number alone.
  void note(int errorNumber) {
    if (errorNumber != 0) pending_ = errorNumber;
  }
  int pending() const { return pending_; }

  int ioResult() {
    int n = pending_;
    pending_ = 0;
    return n;
  }
  // Throws RuntimeError when an error is pending.
  void ioCheck(const SourcePlace& where = SourcePlace::here());

 private:
  platform::FileSystem& fs_;
  int pending_ = 0;
};

}  // namespace tlw::data
