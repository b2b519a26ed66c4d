// One program at a time on the same files. Each program holds an exclusive
// advisory lock on the directories whose files it works on, from before it
// opens them until it ends. The lock sits on the directory itself, which
// every copy opens anyway, so no lock file exists that a crash could leave
// behind: the system drops the lock with the process. The door, which only
// reads TLWITEMS.DAT and takes no lock, is never held up.
//
// tlwcfg --export and --load take it the same way as the editor.
#pragma once

#include <string>
#include <vector>

#include "data/io_state.h"

namespace tlw::data {

class DirectoryLock {
 public:
  explicit DirectoryLock(IoState& io) : io_(io) {}
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Locks each of `directories`, a directory reached by two names once.
  // Another program holding one ends the run with ProgramExit (exit code 1)
  // and one line naming `files` as in use; any other failure ends it through
  // ioCheck. Locks taken stay held until the object ends.
  void take(const std::vector<std::string>& directories, const std::vector<std::string>& files);

 private:
  IoState& io_;
  std::vector<platform::FileHandle> handles_;
  std::vector<platform::FileAttributes> locked_;
};

}  // namespace tlw::data
