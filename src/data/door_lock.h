// One program at a time on the same files. Each program holds an exclusive
// lock on every door file it works on, from before it reads or changes any
// of them until it ends: a record lock on the file itself (the one the name
// leads to, through links), the open file's where the system has such locks
// and else the process's (see platform/portable_calls.h), which network file systems
// pass on and which needs no right to list or read the directory. No lock
// file exists that a crash could leave behind: the system drops the locks
// with the process. A new version is locked before it takes the file's name
// (holdNewVersion), so the lock stays on whatever the name holds. The door,
// which only reads TLWITEMS.DAT and takes no lock, is never held up, and
// neither is tlwcfg --dump, which holds the lock only to put right what a
// stopped run left, and where it can.
#pragma once

#include <string>
#include <vector>

#include "data/door_file.h"
#include "data/io_error_policy.h"

namespace tlw::data {

class DoorLock {
 public:
  // The lock is known to `io` from now on (IoErrorPolicy::lock).
  explicit DoorLock(IoErrorPolicy& io);
  ~DoorLock();
  DoorLock(const DoorLock&) = delete;
  DoorLock& operator=(const DoorLock&) = delete;

  // Locks each of `files` that exists, a file reached by two names once.
  // Another program holding any ends the run with ProgramExit (exit code 1)
  // and one line naming those held, each as `shownAs` gives it (by
  // position; its own name where none is given), as does a file that
  // changed while it was being locked; any other failure ends it through
  // ioCheck. Locks taken stay held until the object ends.
  void take(const std::vector<const DoorFile*>& files, const std::vector<std::string>& shownAs);
  // Locks each of `files` as take() does, but answers false, holding none
  // of them, when another program holds any.
  bool tryTake(const std::vector<const DoorFile*>& files);
  // As a program that only reads: a shared lock on each of `files` that
  // exists, which keeps out every program that would change them while it
  // is held and is shared with others that only read. Returns false,
  // holding none of them, when a program that would change one holds it
  // (the caller goes on without the lock or stops); any other failure ends
  // the run through ioCheck.
  bool share(const std::vector<const DoorFile*>& files);
  // Locks a file this program has just made, as take() does.
  void add(const DoorFile& file);
  // Locks the complete new version `workName` of a locked file before it
  // is renamed over it. A failure is noted (the file is this program's
  // own: no other program holds it), naming `shownName`.
  void holdNewVersion(const std::string& workName, const std::string& shownName);
  // The same, answering with the error number instead.
  int lockNewVersion(const std::string& workName);
  // Lets go of the file `superseded`, which a new version has replaced:
  // no handle outlives the file it was on.
  void release(const DoorFile& superseded);

 private:
  // False when another program holds the file.
  bool lockOne(const DoorFile& file);
  void refuseInUse(const std::vector<std::string>& inUse);

  IoErrorPolicy& io_;
  std::vector<platform::FileHandle> handles_;
  std::vector<platform::FileAttributes> locked_;
};

}  // namespace tlw::data
