// Putting a new version of a file in place in one step, keeping what the
// sysop set on the old one.
//
// The new version is written to a new work file beside the file the target
// name reaches (a symbolic link at the target is followed and left alone),
// created under a name nothing had, never through a link, with the old
// file's permission bits, group and (where this process may) owner. Once
// written and flushed it is renamed over that file and the directory is
// flushed, so the file holds all of the old version or all of the new.
// Nothing at the fixed work names of earlier versions is opened or written.
//
// Where the directory takes no new file but the file itself may be written,
// a replacement that allows it rewrites the file in place instead (and the
// one-step replace is given up).
//
// Failures go to the pending I/O error number with the file system's own
// numbers. A work file that was not put in place is removed when the
// replacement ends, so a failed or abandoned run leaves none behind.
//
// Use: begin() gives the handle to write through (RecordFile and TextFile
// take it with beginReplacement), flush() once the new version is written,
// replace() to put it in place.
#pragma once

#include <cstdint>
#include <string>

#include "data/io_state.h"

namespace tlw::data {

class FileReplacement {
 public:
  enum class InPlace { refused, allowed };

  // `target` is the name the new version is to have.
  FileReplacement(IoState& io, std::string target, InPlace inPlace);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The work file is to take the rights of the file `model` reaches instead
  // of the target's: a backup keeps those of the file it holds. REQUIRES:
  // before begin().
  void takeRightsFrom(std::string model) { rightsModel_ = std::move(model); }

  // Opens where the new version goes, at byte 0: the new work file, or in
  // place the file itself (its old bytes still there). On failure -1, with
  // the error noted. The handle is the caller's to close.
  platform::FileHandle begin();
  // Cuts a file rewritten in place to the new version's `length` bytes and
  // flushes the file to the disk. REQUIRES: `handle` from begin(), open.
  void flush(platform::FileHandle handle, std::uint64_t length);
  // Renames the work file over the file the target reaches and flushes the
  // directory; nothing to do in place or when begin() failed. REQUIRES:
  // flush() succeeded.
  void replace();

  // The name written to: the work file's, or the target's own in place.
  const std::string& writtenName() const { return inPlace_ ? realTarget_ : workName_; }
  // The file the target name reaches, through any links.
  const std::string& realTarget() const { return realTarget_; }
  bool inPlace() const { return inPlace_; }

 private:
  IoState& io_;
  std::string target_;
  std::string realTarget_;
  std::string workName_;  // empty: no work file exists
  std::string rightsModel_;  // empty: the target's rights
  InPlace allowInPlace_;
  bool inPlace_ = false;
};

}  // namespace tlw::data
