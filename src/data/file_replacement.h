// Putting a new version of a door file in place, keeping what the sysop set
// on the old one.
//
// The new version is written to a new work file beside the file the name
// leads to (settled once: DoorFile), created under a name nothing had, never
// through a link, with the old file's permission bits, group and (where this
// process may) owner. Once written and flushed it is renamed over that file
// and the directory is flushed, so the file holds all of the old version or
// all of the new. Nothing at the fixed work names of earlier versions is
// opened or written.
//
// What is refused, before anything is written and with the file named: a
// name that no longer leads to the file it led to when the program opened
// its files, a directory, a read-only file, and a file this user may not
// write (the message names its owner: it is never replaced behind the
// owner's back).
//
// Where a rename could not keep the file as the sysop set it (its owner or
// group, which this process may not give a new file, or further hard links
// to it), the new version is written into the file itself, with the old
// content saved first beside it (NAME.tlwold-XXXXXX, see interrupted_runs.h):
// a failure or a crash in the middle is put right from that copy, at once or
// by the next run of any of the programs. Only a replacement that allows it
// (the settings file and the export) rewrites the file in place without
// such a copy, and only where the directory takes no new file (no right to
// make one, a read-only file system); every other failure to make a work
// file is reported and nothing is changed.
//
// Failures go to the pending I/O error number with the file system's own
// numbers, naming the file. A work file that was not put in place is removed
// when the replacement ends, so a failed or abandoned run leaves none behind.
//
// Use: prepare() to learn, before anything is changed, whether and how the
// file can be replaced; begin() gives the handle to write through (RecordFile
// and TextFile take it with beginReplacement), flush() once the new version
// is written, replace() to put it in place.
#pragma once

#include <cstdint>
#include <string>

#include "data/door_file.h"
#include "data/io_error_policy.h"

namespace tlw::data {

class FileReplacement {
 public:
  enum class Way {
    // Only a new file renamed over the old one (the item converter, whose
    // old file stays whole as its backup).
    renameOnly,
    // Renamed over, or written into the file itself with the old content
    // saved first where a rename would not keep owner, group or links.
    keepFile,
    // As keepFile, and rewritten in place where the directory takes no new
    // file.
    inPlaceWithoutRoom,
  };

  // `file` is updated when the new version has taken its place.
  FileReplacement(IoErrorPolicy& io, DoorFile& file, Way way);
  // By name alone, settled when the replacement starts: `refused` is
  // Way::keepFile, `allowed` Way::inPlaceWithoutRoom.
  enum class InPlace { refused, allowed };
  FileReplacement(IoErrorPolicy& io, const std::string& target, InPlace inPlace);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The work file is to take the rights of the file `model` reaches instead
  // of the target's: a backup keeps those of the file it holds. REQUIRES:
  // before prepare().
  void takeRightsFrom(std::string model) { rightsModel_ = std::move(model); }

  // Checks that the file may be replaced and makes where the new version
  // goes (the work file, or in place the file itself opened); changes
  // nothing. A failure is noted. Done by begin() when not called before.
  void prepare();
  // Opens where the new version goes, at byte 0: the new work file, or in
  // place the file itself (its old bytes still there). On failure -1, with
  // the error noted. The handle is the caller's to close.
  platform::FileHandle begin();
  // Cuts a file rewritten in place to the new version's `length` bytes and
  // flushes the file to the disk. REQUIRES: `handle` from begin(), open.
  void flush(platform::FileHandle handle, std::uint64_t length);
  // Notes error 5 unless the file is still where it was settled (the check
  // replace() makes itself, for a caller that puts several files in place
  // and wants every one known good before the first).
  void checkStillInPlace();
  // Puts the new version in place: renames the work file over the file and
  // flushes the directory, or copies it into the file with the old content
  // saved first; nothing to do in place or when prepare() failed. REQUIRES:
  // flush() succeeded.
  void replace();

  // The name written to: the work file's, or the file's own in place.
  const std::string& writtenName() const { return mode_ == Mode::inPlace ? file_.target : workName_; }
  // The name messages give.
  const std::string& shownName() const { return file_.name; }
  // The file the name leads to, through any links.
  const std::string& realTarget() const { return file_.target; }
  bool inPlace() const { return mode_ == Mode::inPlace; }

 private:
  // Puts several replacements in place as one (replacement_set.h).
  friend class ReplacementSet;
  // The new version has taken the file's place (renamed there, or copied
  // into it): the file is settled again and the old one's lock let go.
  void tookPlace();
  enum class Mode { none, rename, savedFirst, inPlace };
  bool refuseUnwritable();
  void copyIntoFile();

  IoErrorPolicy& io_;
  DoorFile ownFile_;  // the file of a replacement made by name
  DoorFile& file_;
  Way way_;
  bool prepared_ = false;
  Mode mode_ = Mode::none;
  std::string workName_;  // empty: no work file exists
  std::string rightsModel_;  // empty: the target's rights
  platform::FileHandle handle_ = -1;  // from prepare() until begin() hands it on
};

}  // namespace tlw::data
