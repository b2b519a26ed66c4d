#include "data/file_replacement.h"

namespace tlw::data {

FileReplacement::FileReplacement(IoState& io, std::string target, InPlace inPlace)
    : io_(io), target_(std::move(target)), realTarget_(target_), allowInPlace_(inPlace) {}

FileReplacement::~FileReplacement() {
  // Whether this succeeds does not change the outcome of the run.
  if (!workName_.empty()) (void)io_.fileSystem().remove(workName_);
}

platform::FileHandle FileReplacement::begin() {
  platform::FileSystem& fs = io_.fileSystem();
  if (int r = fs.followLinks(target_, realTarget_); r != 0) {
    io_.note(r);
    return -1;
  }
  platform::FileHandle handle = -1;
  std::string work;
  int created = fs.createWorkFile(realTarget_, work, handle);
  if (created == 0) {
    workName_ = work;
    if (!rightsModel_.empty()) {
      if (int r = fs.copyRightsOf(rightsModel_, handle); r != 0) {
        (void)fs.close(handle);
        io_.note(r);
        return -1;
      }
    }
    return handle;
  }
  if (created == platform::err::kAccessDenied && allowInPlace_ == InPlace::allowed &&
      fs.open(realTarget_, handle) == 0) {
    inPlace_ = true;
    return handle;
  }
  io_.note(created);
  return -1;
}

void FileReplacement::flush(platform::FileHandle handle, std::uint64_t length) {
  platform::FileSystem& fs = io_.fileSystem();
  if (inPlace_) {
    if (int r = fs.truncate(handle, length); r != 0) return io_.note(r);
  }
  io_.note(fs.sync(handle));
}

void FileReplacement::replace() {
  // In place there is nothing to rename; without a work file, begin()
  // failed and its error is the one to report.
  if (inPlace_ || workName_.empty()) return;
  platform::FileSystem& fs = io_.fileSystem();
  if (int r = fs.renameReplace(workName_, realTarget_); r != 0) return io_.note(r);
  workName_.clear();
  io_.note(fs.syncDirectoryOf(realTarget_));
}

}  // namespace tlw::data
