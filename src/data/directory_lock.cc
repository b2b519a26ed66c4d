#include "data/directory_lock.h"

#include <algorithm>

#include "data/door_files.h"
#include "data/program_exit.h"

namespace tlw::data {

DirectoryLock::~DirectoryLock() {
  for (platform::FileHandle h : handles_) io_.fileSystem().releaseLock(h);
}

void DirectoryLock::take(const std::vector<std::string>& directories, const std::vector<std::string>& files) {
  platform::FileSystem& fs = io_.fileSystem();
  for (const std::string& directory : directories) {
    // A second lock on a directory this program holds would be refused as
    // taken by someone else.
    platform::FileAttributes a = fs.attributes(directory);
    // No directory, no files in it to keep apart: opening them fails later.
    if (!a.exists || !a.isDirectory) continue;
    if (std::any_of(locked_.begin(), locked_.end(),
                    [&](const platform::FileAttributes& b) { return platform::sameFile(a, b); }))
      continue;
    platform::FileHandle h = -1;
    int r = fs.lockDirectory(directory, h);
    if (r == platform::err::kInUse)
      throw ProgramExit{1, nameList(files) + (files.size() == 1 ? " is" : " are") +
                               " in use by another Tillwright program: try again when it has ended. "
                               "Nothing was changed."};
    io_.note(r);
    io_.ioCheck();
    handles_.push_back(h);
    locked_.push_back(a);
  }
}

}  // namespace tlw::data
