/*
 * Takes locks on door files, keeps them as open handles and gives them back when the object ends.
 * Beside the handles, locked_ records the device and inode of each file locked exclusively, so a
 * file met again under another name is recognised. take, tryTake and add all go through lockOne
 * and differ in what a refusal leads to. When a file is replaced, lockNewVersion has to run on the
 * work file before the rename, and release on the old version after it.
 */
#include "data/door_lock.h"

#include <algorithm>

#include "data/door_names.h"
#include "platform/failure.h"

namespace tlw::data {

using platform::ProgramExit;

DoorLock::DoorLock(IoErrorPolicy& io) : io_(io) { io_.setLock(this); }

DoorLock::~DoorLock() {
  // Another DoorLock may have registered itself since, and its registration must survive this
  // one's end.
  if (io_.lock() == this) io_.setLock(nullptr);
  for (platform::FileHandle h : handles_) io_.fileSystem().releaseLock(h);
}

void DoorLock::take(const std::vector<const DoorFile*>& files, const std::vector<std::string>& shownAs) {
  // Every file is tried, so the refusal names those in use and no other.
  std::vector<std::string> inUse;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const DoorFile* file = files[i];
    if (file == nullptr || !file->exists || lockOne(*file)) continue;
    const std::string& name = i < shownAs.size() ? shownAs[i] : file->name;
    if (std::find(inUse.begin(), inUse.end(), name) == inUse.end()) inUse.push_back(name);
  }
  refuseInUse(inUse);
}

bool DoorLock::tryTake(const std::vector<const DoorFile*>& files) {
  for (const DoorFile* file : files) {
    if (file == nullptr || !file->exists || lockOne(*file)) continue;
    // Every lock the object holds goes, those of earlier calls included; both lists are emptied
    // together because release pairs them by index.
    for (platform::FileHandle h : handles_) io_.fileSystem().releaseLock(h);
    handles_.clear();
    locked_.clear();
    return false;
  }
  return true;
}

bool DoorLock::share(const std::vector<const DoorFile*>& files) {
  platform::FileSystem& fs = io_.fileSystem();
  for (const DoorFile* file : files) {
    if (file == nullptr || !file->exists || fs.attributes(file->target).kind != platform::FileKind::regular) continue;
    platform::FileHandle h = -1;
    const int r = fs.lockFileShared(file->target, h);
    if (r == platform::err::kInUse) {
      for (platform::FileHandle held : handles_) fs.releaseLock(held);
      handles_.clear();
      return false;
    }
    io_.recordResult(r, file->name);
    io_.ioCheck();
    handles_.push_back(h);
  }
  return true;
}

void DoorLock::add(const DoorFile& file) {
  if (file.exists && !lockOne(file)) refuseInUse({file.name});
}

void DoorLock::refuseInUse(const std::vector<std::string>& inUse) {
  if (inUse.empty()) return;
  throw ProgramExit{1, nameList(inUse) + (inUse.size() == 1 ? " is" : " are") +
                           " in use by another Tillwright program: try again when it has ended. "
                           "Nothing was changed."};
}

bool DoorLock::lockOne(const DoorFile& file) {
  platform::FileSystem& fs = io_.fileSystem();
  // A second lock on a file this program holds would be refused as taken
  // by someone else.
  if (std::any_of(locked_.begin(), locked_.end(), [&](const platform::FileAttributes& b) {
        return b.device == file.device && b.inode == file.inode;
      }))
    return true;
  // A directory or a file that cannot be opened is reported when the
  // program opens it; there is nothing in it to keep apart.
  const platform::FileAttributes a = fs.attributes(file.target);
  io_.recordResult(a.error, file.name);
  io_.ioCheck();
  if (a.kind != platform::FileKind::regular) return true;
  platform::FileHandle h = -1;
  const int r = fs.lockFile(file.target, h);
  if (r == platform::err::kInUse) return false;
  io_.recordResult(r, file.name);
  io_.ioCheck();
  platform::FileAttributes held;
  const int described = fs.describe(h, held);
  // The handle is not in handles_ yet, so the destructor would miss it: it has to be released
  // before ioCheck or the throw below leaves the function. The comparison catches a name that came
  // to mean another file between settling and locking.
  if (described != 0 || held.device != file.device || held.inode != file.inode) fs.releaseLock(h);
  io_.recordResult(described, file.name);
  io_.ioCheck();
  if (held.device != file.device || held.inode != file.inode)
    throw ProgramExit{1, file.name + " was replaced while it was being locked: try again. Nothing was changed."};
  handles_.push_back(h);
  locked_.push_back(held);
  return true;
}

void DoorLock::holdNewVersion(const std::string& workName, const std::string& shownName) {
  io_.recordResult(lockNewVersion(workName), shownName);
}

int DoorLock::lockNewVersion(const std::string& workName) {
  platform::FileSystem& fs = io_.fileSystem();
  platform::FileHandle h = -1;
  if (int r = fs.lockFile(workName, h); r != 0) return r;
  platform::FileAttributes held;
  if (int r = fs.describe(h, held); r != 0) {
    fs.releaseLock(h);
    return r;
  }
  // A rename keeps device and inode, so lockOne still recognises this file once it bears the door
  // file's name.
  handles_.push_back(h);
  locked_.push_back(held);
  return 0;
}

void DoorLock::release(const DoorFile& superseded) {
  // The index advances only when nothing is erased, since erasing moves the next entry into the
  // same place: with three entries and a match at 1, entry 2 becomes entry 1 and is tested next.
  for (std::size_t i = 0; i < locked_.size();) {
    if (locked_[i].device == superseded.device && locked_[i].inode == superseded.inode) {
      io_.fileSystem().releaseLock(handles_[i]);
      handles_.erase(handles_.begin() + static_cast<std::ptrdiff_t>(i));
      locked_.erase(locked_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace tlw::data
