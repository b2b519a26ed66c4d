#include "data/file_replacement.h"

#include "data/door_lock.h"
#include "data/interrupted_runs.h"

namespace tlw::data {

namespace err = platform::err;

FileReplacement::FileReplacement(IoErrorPolicy& io, DoorFile& file, Way way) : io_(io), file_(file), way_(way) {}

FileReplacement::FileReplacement(IoErrorPolicy& io, const std::string& target, InPlace inPlace)
    : io_(io),
      ownFile_{target, target},
      file_(ownFile_),
      way_(inPlace == InPlace::allowed ? Way::inPlaceWithoutRoom : Way::keepFile) {}

FileReplacement::~FileReplacement() {
  // Whether this succeeds does not change the outcome of the run.
  platform::FileSystem& fs = io_.fileSystem();
  if (handle_ >= 0) (void)fs.close(handle_);
  if (!workName_.empty()) (void)fs.remove(workName_);
}

bool FileReplacement::refuseUnwritable() {
  const platform::FileAttributes a = io_.fileSystem().attributes(file_.target);
  if (a.error != 0) {
    io_.recordResult(a.error, file_.name);
    return true;
  }
  if (!a.exists) return false;
  std::string why;
  if (a.isDirectory)
    why = "it is a directory";
  else if (a.readOnly)
    why = "it is read-only";
  else if (!a.writable)
    why = "it belongs to " + platform::userName(a.owner) + ", who has not let this user write it";
  if (why.empty()) return false;
  io_.recordFailure(err::kAccessDenied, file_.name, "Access denied: " + why);
  return true;
}

void FileReplacement::prepare() {
  if (prepared_) return;
  prepared_ = true;
  if (!file_.settled && !settleQuietly(io_, file_)) return;
  if (!stillInPlace(io_, file_) || refuseUnwritable()) return;
  platform::FileSystem& fs = io_.fileSystem();
  platform::WorkFile work;
  const int created = fs.createWorkFile(file_.target, work);
  if (created == 0) {
    workName_ = work.name;
    handle_ = work.handle;
    if (!rightsModel_.empty()) {
      if (int r = fs.copyRightsOf(rightsModel_, handle_); r != 0) return io_.recordResult(r, file_.name);
      // A copy of another file is no version of the old one: its rights
      // are the model's, and it is always renamed into place.
      mode_ = Mode::rename;
      return;
    }
    const platform::FileAttributes a = fs.attributes(file_.target);
    const bool renameLoses = a.exists && (!work.rightsKept || a.links > 1);
    mode_ = renameLoses && way_ != Way::renameOnly ? Mode::savedFirst : Mode::rename;
    return;
  }
  const std::string reason = fs.lastReason();
  const bool noRoom = created == err::kAccessDenied || created == err::kWriteProtected;
  if (noRoom && way_ == Way::inPlaceWithoutRoom && file_.exists) {
    platform::FileHandle handle = -1;
    platform::FileAttributes a;
    if (fs.open(file_.target, handle) == 0) {
      if (fs.describe(handle, a) == 0 && a.device == file_.device && a.inode == file_.inode) {
        handle_ = handle;
        mode_ = Mode::inPlace;
        return;
      }
      (void)fs.close(handle);
    }
  }
  if (noRoom)
    io_.recordFailure(created, file_.name,
                 (reason.empty() ? errorText(created) : reason) + ": no new file can be made beside it" +
                     (way_ == Way::inPlaceWithoutRoom ? "" : ", and it is never rewritten in place"));
  else
    io_.recordFailure(created, file_.name, reason);
}

platform::FileHandle FileReplacement::begin() {
  prepare();
  if (mode_ == Mode::none) return -1;
  if (mode_ == Mode::inPlace) io_.markChanged();
  platform::FileHandle handle = handle_;
  handle_ = -1;
  return handle;
}

void FileReplacement::flush(platform::FileHandle handle, std::uint64_t length) {
  platform::FileSystem& fs = io_.fileSystem();
  if (mode_ == Mode::inPlace) {
    if (int r = fs.truncate(handle, length); r != 0) return io_.recordResult(r, file_.name);
  }
  io_.recordResult(fs.sync(handle), file_.name);
}

void FileReplacement::checkStillInPlace() {
  if (mode_ == Mode::rename || mode_ == Mode::savedFirst) (void)stillInPlace(io_, file_);
}

void FileReplacement::copyIntoFile() {
  platform::FileSystem& fs = io_.fileSystem();
  const std::string saved = saveOldContent(io_, file_);
  if (saved.empty()) return;
  platform::FileHandle from = -1;
  platform::FileHandle into = -1;
  int r = fs.openRead(workName_, from);
  if (r == 0) {
    r = fs.open(file_.target, into);
    platform::FileAttributes a;
    if (r == 0) r = fs.describe(into, a);
    if (r == 0 && (a.device != file_.device || a.inode != file_.inode)) {
      io_.recordFailure(err::kAccessDenied, file_.name, "changed while the program ran, so it is not written");
      r = err::kAccessDenied;
    }
    if (r != 0 && into >= 0) {
      (void)fs.close(into);
      into = -1;
    }
  }
  if (r == 0) {
    io_.markChanged();
    r = copyContent(fs, from, into);
    if (r != 0) {
      // Put the old content back at once; what cannot be is put right from
      // the saved copy by the next run.
      platform::FileHandle old = -1;
      if (fs.openRead(saved, old) == 0) {
        if (copyContent(fs, old, into) == 0) (void)fs.remove(saved);
        (void)fs.close(old);
      }
    }
    if (int closed = fs.close(into); r == 0) r = closed;
  }
  if (from >= 0) (void)fs.close(from);
  if (r != 0) {
    if (into < 0) (void)fs.remove(saved);
    return io_.recordResult(r, file_.name);
  }
  io_.recordResult(fs.remove(saved), file_.name);
  io_.recordResult(fs.syncDirectoryOf(saved), file_.name);
}

void FileReplacement::replace() {
  // In place there is nothing to rename; without a work file, prepare()
  // failed and its error is the one to report.
  if (mode_ != Mode::rename && mode_ != Mode::savedFirst) return;
  if (workName_.empty() || io_.pending() != 0) return;
  if (!stillInPlace(io_, file_)) return;
  platform::FileSystem& fs = io_.fileSystem();
  if (mode_ == Mode::savedFirst) {
    copyIntoFile();
    return;
  }
  // The new version is locked before it takes the name, so no other
  // program can take it in between.
  if (DoorLock* lock = io_.lock()) lock->holdNewVersion(workName_, file_.name);
  if (io_.pending() != 0) return;
  const int r = file_.exists ? fs.renameReplace(workName_, file_.target) : fs.renameNoReplace(workName_, file_.target);
  if (r != 0) return io_.recordResult(r, file_.name);
  workName_.clear();
  tookPlace();
  io_.recordResult(fs.syncDirectoryOf(file_.target), file_.name);
}

void FileReplacement::tookPlace() {
  io_.markChanged();
  const DoorFile superseded = file_;
  settleAgain(io_, file_);
  if (DoorLock* lock = io_.lock(); lock != nullptr && superseded.exists &&
      (superseded.device != file_.device || superseded.inode != file_.inode))
    lock->release(superseded);
}

}  // namespace tlw::data
