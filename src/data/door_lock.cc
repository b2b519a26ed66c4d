#include "data/door_lock.h"

#include <algorithm>

#include "data/door_files.h"
#include "platform/failure.h"

namespace tlw::data {

using platform::ProgramExit;

DoorLock::DoorLock(IoState& io) : io_(io) { io_.setLock(this); }

DoorLock::~DoorLock() {
  if (io_.lock() == this) io_.setLock(nullptr);
  for (platform::FileHandle h : handles_) io_.fileSystem().releaseLock(h);
}

void DoorLock::take(const std::vector<const DoorFile*>& files, const std::vector<std::string>& inUse) {
  inUse_ = inUse;
  for (const DoorFile* file : files)
    if (file != nullptr && file->exists) lockOne(*file);
}

void DoorLock::add(const DoorFile& file) {
  if (file.exists) lockOne(file);
}

void DoorLock::lockOne(const DoorFile& file) {
  platform::FileSystem& fs = io_.fileSystem();
  // A second lock on a file this program holds would be refused as taken
  // by someone else.
  if (std::any_of(locked_.begin(), locked_.end(), [&](const platform::FileAttributes& b) {
        return b.device == file.device && b.inode == file.inode;
      }))
    return;
  // A directory or a file that cannot be opened is reported when the
  // program opens it; there is nothing in it to keep apart.
  const platform::FileAttributes a = fs.attributes(file.target);
  if (a.kind != platform::FileKind::regular) return;
  platform::FileHandle h = -1;
  const int r = fs.lockFile(file.target, h);
  if (r == platform::err::kInUse)
    throw ProgramExit{1, nameList(inUse_) + (inUse_.size() == 1 ? " is" : " are") +
                             " in use by another Tillwright program: try again when it has ended. "
                             "Nothing was changed."};
  io_.recordResult(r, file.name);
  io_.ioCheck();
  handles_.push_back(h);
  platform::FileAttributes held;
  io_.recordResult(fs.describe(h, held), file.name);
  io_.ioCheck();
  if (held.device != file.device || held.inode != file.inode)
    throw ProgramExit{1, file.name + " was replaced while it was being locked: try again. Nothing was changed."};
  locked_.push_back(held);
}

void DoorLock::holdNewVersion(const std::string& workName, const std::string& shownName) {
  platform::FileSystem& fs = io_.fileSystem();
  platform::FileHandle h = -1;
  if (int r = fs.lockFile(workName, h); r != 0) return io_.recordResult(r, shownName);
  handles_.push_back(h);
  platform::FileAttributes held;
  if (int r = fs.describe(h, held); r != 0) return io_.recordResult(r, shownName);
  locked_.push_back(held);
}

}  // namespace tlw::data
