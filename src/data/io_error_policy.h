// The I/O error policy shared by the three programs.
//
// Each program keeps one pending I/O error number, 0 when none is pending. A
// file operation that fails stores its number there unless one is pending
// already: the first failure is the one reported, never a later one that it
// caused (a close after a failed write, a write to a file that could not be
// made). One that succeeds leaves it as it is, so a failure nobody checked
// is reported by the next ioCheck. `ioResult` reads and clears it (the
// program handles the failure itself); `ioCheck` ends the program with the
// run-time error report when it is not 0, by throwing RuntimeError, which
// the program's single exit path turns into the report and the exit code.
//
// With the number go the name of the file and the system's reason, for the
// one line the exit path writes on standard error ("TLWITEMS.DAT:
// Input/output error (error 160); nothing was changed"), and whether the run
// had changed any of the files by then.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/failure.h"
#include "platform/file_system.h"

namespace tlw::data {

// Thrown by ioCheck; carries the error number (also the exit code) and the
// place of the failed check, and what the exit path tells about it.
class RuntimeError : public platform::Failure {
 public:
  RuntimeError(int number, std::string place, std::string file = "", std::string reason = "",
               bool changed = true, std::string left = "");
  int number() const { return number_; }
  const std::string& place() const { return place_; }
  // The file the failed operation was on ("" when not known) and why.
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }
  // Whether any of the files had been changed when it failed.
  bool changed() const { return changed_; }
  // What the failure left how, when the run says so itself ("BBS.CFG was
  // put back as it was"); "" for "nothing was changed" or nothing at all,
  // as changed() tells.
  const std::string& left() const { return left_; }

 private:
  int number_;
  std::string place_;
  std::string file_;
  std::string reason_;
  bool changed_;
  std::string left_;
};

// "Runtime error 002 at 1A2B:3C4D." followed by CR LF.
std::string runtimeErrorReport(const RuntimeError& error);

// "TLWITEMS.DAT: Input/output error (error 160); nothing was changed" (or
// what the error left, when it says), or "" when the error names no file.
std::string runtimeErrorDiagnostic(const RuntimeError& error);

// The words for an error number when the system gave none.
std::string errorText(int number);

// The error says that the file, or a directory on its path, is not there.
inline bool isMissing(int number) {
  return number == platform::err::kFileNotFound || number == platform::err::kPathNotFound;
}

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

class DoorLock;

class IoErrorPolicy {
 public:
  explicit IoErrorPolicy(platform::FileSystem& fs) : fs_(fs) {}

  platform::FileSystem& fileSystem() { return fs_; }

  // Records the outcome of a file operation: a non-zero number becomes the
  // pending one unless one is pending; 0 leaves the pending number alone.
  void recordResult(int errorNumber) { recordResult(errorNumber, std::string()); }
  // The same for an operation on `file`, with the file system's reason.
  void recordResult(int errorNumber, const std::string& file) {
    if (errorNumber != 0) recordFailure(errorNumber, file, fs_.lastReason());
  }
  // The same with a reason of the program's own.
  void recordFailure(int errorNumber, const std::string& file, const std::string& reason);
  int pending() const { return pending_; }
  // The file and the reason that go with the pending number.
  const std::string& pendingFile() const { return file_; }
  const std::string& pendingReason() const { return reason_; }

  int ioResult() {
    int n = pending_;
    clear();
    return n;
  }
  // Throws RuntimeError when an error is pending.
  void ioCheck(const SourcePlace& where = SourcePlace::here());

  // A file of the door's was changed (written, created, replaced, removed):
  // from now on a failure can no longer say that nothing was.
  void markChanged() { changed_ = true; }
  bool changed() const { return changed_; }

  // The lock the program holds, when it holds one: a new version put in
  // place is locked too, before it takes its name.
  DoorLock* lock() const { return lock_; }
  void setLock(DoorLock* lock) { lock_ = lock; }

 private:
  void clear() {
    pending_ = 0;
    file_.clear();
    reason_.clear();
  }

  platform::FileSystem& fs_;
  int pending_ = 0;
  std::string file_;
  std::string reason_;
  bool changed_ = false;
  DoorLock* lock_ = nullptr;
};

}  // namespace tlw::data
