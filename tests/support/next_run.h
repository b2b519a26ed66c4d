// What the next run of any of the programs does first: under the lock on
// the door's files, it puts right what a failed or stopped run left beside
// them (data::putRightInterruptedRuns).
#pragma once

#include <string>
#include <vector>

#include "data/door_file.h"
#include "data/door_lock.h"
#include "data/interrupted_runs.h"

namespace tlw::testing {

// Returns the lines about files left alone.
inline std::vector<std::string> putRightAsTheNextRun(
    const std::vector<std::string>& names = {"BBS.CFG", "TLWTRX.DAT", "TLWITEMS.DAT"},
    platform::FileSystem& fs = platform::realFileSystem()) {
  data::IoErrorPolicy io(fs);
  std::vector<data::DoorFile> files;
  for (const std::string& name : names) files.push_back(data::resolveDoorFile(io, name));
  std::vector<const data::DoorFile*> held;
  std::vector<data::DoorFile*> all;
  for (data::DoorFile& f : files) {
    held.push_back(&f);
    all.push_back(&f);
  }
  data::DoorLock lock(io);
  lock.take(held, names);
  return data::putRightInterruptedRuns(io, all);
}

}  // namespace tlw::testing
