/*
 * Puts the new versions of several files in place as one change, so that a failure midway takes
 * back what was already done. `run()` first checks every file, then keeps the old versions and
 * writes a commit record, then puts the new versions in place and drops the record. If a step
 * fails before that, the kept copies are removed; if it fails during it, the files already
 * replaced are put back. A single file, or a set with one that is neither renamed nor saved first,
 * is replaced one by one without a record.
 */
#include "data/replacement_set.h"

#include <algorithm>

#include "data/commit_record.h"
#include "data/door_names.h"
#include "data/door_lock.h"

namespace tlw::data {

// `left` describes what state the files are in and takes the place of the closing words. Without
// it, "nothing was changed" is added only when `changed` is false.
std::string SetOutcome::text() const {
  if (error == 0) return "";
  std::string text = file + ": " + (reason.empty() ? errorText(error) : reason) + " (error " +
                     std::to_string(error) + ")";
  if (!left.empty()) return text + "; " + left;
  return changed ? text : text + "; nothing was changed";
}

// Throws whatever `error` holds, so the caller tests it first.
void SetOutcome::raise(const SourcePlace& where) const {
  throw RuntimeError(error, placeOf(where), file, reason, changed, left);
}

// The steps of one commit, with the replacements it finishes.
class ReplacementSet {
 public:
  ReplacementSet(IoErrorPolicy& io, const std::vector<FileReplacement*>& files)
      : io_(io), files_(files), changedBefore_(io.changed()) {}

  SetOutcome run() {
    // The whole set is checked before the first replacement, so a file that fails the check stops
    // the others too.
    for (FileReplacement* f : files_) f->checkStillInPlace();
    if (io_.pending() != 0) return pendingOutcome();
    const bool oneByOne =
        files_.size() < 2 || std::any_of(files_.begin(), files_.end(), [](const FileReplacement* f) {
          return f->mode_ != FileReplacement::Mode::rename && f->mode_ != FileReplacement::Mode::savedFirst;
        });
    if (oneByOne) {
      for (FileReplacement* f : files_) f->replace();
      return pendingOutcome();
    }
    if (CommitFailure f = prepareRecord(); f.error != 0) return untouched(f);
    CommitFailure failure;
    // The index of the entry that failed, or the number of entries when all are in place.
    const std::size_t failedAt = putNewVersions(io_, record_, 0, failure);
    if (failedAt < record_.entries.size()) return undo(failedAt, failure);
    for (FileReplacement* f : files_) {
      // The rename used up the work file, so its name no longer stands for anything. In the other
      // mode the name is kept.
      if (f->mode_ == FileReplacement::Mode::rename) f->workName_.clear();
      f->tookPlace();
    }
    // Too late to undo: the new versions are in place, so the outcome carries an error together
    // with `changed` set to true.
    if (CommitFailure f = dropCommit(io_, record_); f.error != 0)
      return {f.error, doorFileOf(f.file), f.reason,
              "every file holds its new version, and the next run of any of the programs removes " + f.file, true};
    return {};
  }

 private:
  SetOutcome pendingOutcome() {
    // Copied before `ioResult()` takes the pending error. With nothing pending this is the outcome
    // of a success.
    SetOutcome out{io_.pending(), io_.pendingFile(), io_.pendingReason(), "", io_.changed()};
    (void)io_.ioResult();
    return out;
  }

  // Nothing renamed yet: the kept old versions go again.
  SetOutcome untouched(const CommitFailure& f) {
    platform::FileSystem& fs = io_.fileSystem();
    // Preparation may have stopped partway, so this covers just the entries made so far and skips
    // those without a kept copy.
    for (const CommitEntry& e : record_.entries)
      if (!e.kept.empty()) (void)fs.remove(e.kept);
    return {f.error, f.file, f.reason, "", changedBefore_};
  }

  // The old versions kept, then the record written: nothing is renamed
  // before both are on the disk.
  CommitFailure prepareRecord() {
    platform::FileSystem& fs = io_.fileSystem();
    for (FileReplacement* f : files_) {
      CommitEntry e;
      e.how = f->mode_ == FileReplacement::Mode::savedFirst ? CommitEntry::How::copy : CommitEntry::How::rename;
      e.target = f->file_.target;
      e.shown = f->file_.name;
      e.work = f->workName_;
      const platform::FileAttributes a = fs.attributes(e.work);
      if (a.error != 0) return {a.error, e.shown, fs.lastReason()};
      // The inode lets `holdsNew()` tell later whether the target has become this work file.
      e.workInode = a.inode;
      e.workSize = a.size;
      record_.entries.push_back(e);
      // A file that did not exist has no old version to keep. The entry in the record is passed,
      // not the local `e`, so that `untouched()` can find the kept name.
      if (f->file_.exists)
        if (CommitFailure kept = keepOldVersion(io_, record_.entries.back(), e.work); kept.error != 0) return kept;
    }
    return writeCommitRecord(io_, record_);
  }

  // Entry `failedAt` failed: its new version goes (so that no later run
  // completes the change), and those before it are put back.
  SetOutcome undo(std::size_t failedAt, const CommitFailure& failure) {
    const CommitEntry& failed = record_.entries[failedAt];
    if (failed.how == CommitEntry::How::rename && !holdsNew(failed)) (void)io_.fileSystem().remove(failed.work);
    CommitFailure putBack;
    // The failed entry is included, as its step may have got partway. With `failedAt` 2, entries 0
    // to 2 are handled, but only 0 and 1 can be named below as put back.
    const std::vector<std::string> left = putOldVersionsBack(io_, record_, failedAt + 1, putBack);
    std::vector<std::string> back;
    for (std::size_t i = 0; i < failedAt; ++i)
      if (std::find(left.begin(), left.end(), record_.entries[i].shownName()) == left.end())
        back.push_back(record_.entries[i].shownName());
    // Returns without dropping the record, because the next run needs it to put these files back.
    if (!left.empty())
      return {failure.error, failure.file, failure.reason,
              nameList(left) + (left.size() == 1 ? " holds its" : " hold their") +
                  " new version and could not be put back (error " + std::to_string(putBack.error) +
                  "): the next run of any of the programs puts " + (left.size() == 1 ? "it" : "them") + " back",
              true};
    (void)dropCommit(io_, record_);
    if (back.empty()) return {failure.error, failure.file, failure.reason, "", changedBefore_};
    return {failure.error, failure.file, failure.reason,
            nameList(back) + ", already replaced, " + (back.size() == 1 ? "was" : "were") +
                " put back as " + (back.size() == 1 ? "it was" : "they were"),
            changedBefore_};
  }

  // The door file that `left`, a name a commit leaves, is beside.
  std::string doorFileOf(const std::string& left) const {
    // The dot keeps a target from matching a longer name that merely begins with the same letters.
    for (const CommitEntry& e : record_.entries)
      if (left.starts_with(e.target + ".")) return e.shownName();
    return left;
  }

  // A rename keeps the inode, so a target with the work file's inode is the new version.
  bool holdsNew(const CommitEntry& e) {
    const platform::FileAttributes a = io_.fileSystem().attributes(e.target);
    return a.exists && a.inode == e.workInode;
  }

  IoErrorPolicy& io_;
  // The caller's own list, not a copy; it must outlive this object.
  const std::vector<FileReplacement*>& files_;
  bool changedBefore_;
  CommitRecord record_;
};

SetOutcome replaceTogether(IoErrorPolicy& io, const std::vector<FileReplacement*>& files) {
  return ReplacementSet(io, files).run();
}

}  // namespace tlw::data
