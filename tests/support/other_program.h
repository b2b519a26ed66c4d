// Another Tillwright program at work on some files: it holds their locks,
// as a second process would, for the object's lifetime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/door_file.h"
#include "data/door_lock.h"

namespace tlw::testing {

class OtherProgram {
 public:
  // REQUIRES: every name exists.
  explicit OtherProgram(const std::vector<std::string>& names) {
    for (const std::string& name : names) files_.push_back(data::resolveDoorFile(io_, name));
    std::vector<const data::DoorFile*> held;
    for (const data::DoorFile& f : files_) held.push_back(&f);
    lock_.take(held, names);
  }

 private:
  data::IoState io_{platform::realFileSystem()};
  std::vector<data::DoorFile> files_;
  data::DoorLock lock_{io_};
};

}  // namespace tlw::testing
