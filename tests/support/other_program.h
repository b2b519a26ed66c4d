// Another Tillwright program at work on some files: a second process that
// holds their locks for the object's lifetime.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tlw::testing {

class OtherProgram {
 public:
  // REQUIRES: every name exists. Returns once the locks are held.
  explicit OtherProgram(const std::vector<std::string>& names);
  // Ends the other process, and with it its locks.
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // closed to let the other process end
};

}  // namespace tlw::testing
