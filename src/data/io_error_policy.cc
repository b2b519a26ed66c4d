/*
 * Keeps the first failed file operation pending until a check throws it as a RuntimeError, and
 * turns that error into text. recordFailure stores number, file and reason; ioCheck adds the
 * caller's place from placeOf and the changed flag. The exit path can then format the error as a
 * report and a diagnostic line.
 */
#include "data/io_error_policy.h"

#include <cstdio>
#include <string_view>

namespace tlw::data {

// The base class is initialised first, so its message reads place before place_ moves the string
// away.
RuntimeError::RuntimeError(int number, std::string place, std::string file, std::string reason, bool changed,
                           std::string left)
    : platform::Failure("Runtime error " + std::to_string(number) + " at " + place),
      number_(number),
      place_(std::move(place)),
      file_(std::move(file)),
      reason_(std::move(reason)),
      changed_(changed),
      left_(std::move(left)) {}

std::string runtimeErrorReport(const RuntimeError& error) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %s.\r\n", error.number(),
                error.place().c_str());
  return line;
}

std::string errorText(int number) {
  namespace err = platform::err;
  switch (number) {
    case err::kFileNotFound: return "File not found";
    case err::kPathNotFound: return "Path not found";
    case err::kTooManyOpenFiles: return "Too many open files";
    case err::kAccessDenied: return "Access denied";
    case err::kNotSameDevice: return "Not the same device";
    case err::kDiskRead: return "The file ends inside a record";
    case err::kDiskWrite: return "Disk full";
    case err::kFileNotOpen: return "File not open";
    case err::kWriteProtected: return "Read-only file system";
    case err::kWriteFault:
    case err::kReadFault: return "Input/output error";
    default: return "Hardware failure";
  }
}

std::string runtimeErrorDiagnostic(const RuntimeError& error) {
  if (error.file().empty()) return "";
  const std::string reason = error.reason().empty() ? errorText(error.number()) : error.reason();
  // The error's own account wins over the changed flag; without one, a changed run adds nothing.
  const std::string left = !error.left().empty() ? "; " + error.left()
                           : error.changed()       ? ""
                                                   : "; nothing was changed";
  return error.file() + ": " + reason + " (error " + std::to_string(error.number()) + ")" + left;
}

std::string placeOf(const SourcePlace& where) {
  // The base name keeps the place the same whatever directory the build ran in.
  std::string_view file = where.file;
  if (std::size_t slash = file.find_last_of('/'); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  // The mask keeps the hash to 16 bits at each step: for a file named "a", 0x811C ^ 0x61 is
  // 0x817D, times 0x0101 is 0x81FE7D, kept as FE7D.
  unsigned hash = 0x811C;
  for (char c : file) hash = ((hash ^ static_cast<unsigned char>(c)) * 0x0101u) & 0xFFFFu;
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", hash & 0xFFFFu, where.line & 0xFFFFu);
  return text;
}

void IoErrorPolicy::recordFailure(int errorNumber, const std::string& file, const std::string& reason) {
  // Returning here also keeps file_ and reason_ matched to the pending number.
  if (errorNumber == 0 || pending_ != 0) return;
  pending_ = errorNumber;
  file_ = file;
  reason_ = reason;
}

void IoErrorPolicy::ioCheck(const SourcePlace& where) {
  if (pending_ == 0) return;
  // Copies file_ and reason_ before clear() empties them; changed_ survives the clearing, so later
  // errors still report it.
  RuntimeError error(pending_, placeOf(where), file_, reason_, changed_);
  clear();
  throw error;
}

}  // namespace tlw::data
