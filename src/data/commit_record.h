// A change of several door files made as one, as a database commits a
// change of several files: every file takes its new version, or none does,
// also when the run is killed between two renames.
//
// Each new version is written whole and flushed as a work file beside its
// file first (FileReplacement). Then the old version of each file is kept
// under a second name beside it (NAME.tlwprev-XXXXXX: a hard link, or a
// copy where the file system has none, or where the new version goes into
// the file itself), and a small commit record is written and flushed beside
// the first file: NAME.tlwcommit-XXXXXX, a text that says which work file
// becomes which door file and how, and which file keeps its old version.
// Only then are the work files renamed over the door files (or copied into
// them, where a rename would lose the file's owner, group or other names),
// in order. Then the record is removed, then the old versions.
//
// A run that finds a record (any program, before it does anything else,
// under the lock: interrupted_runs.h) finishes the change: when every new
// version is there (renamed already, or still under its work name) it
// completes the renames; otherwise it puts back the old version of every
// file that was already replaced. A record, and each file it names, is
// trusted only when it is a regular file, no link, of the size recorded,
// and owned by the user running the program or by the owner of the door
// files it changes; anything else is left alone.
//
// The calls answer with what happened; none ends the run: the editor
// shows a failure in a window and keeps the sysop's work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/io_error_policy.h"

namespace tlw::data {

struct CommitEntry {
  enum class How { rename, copy };
  How how = How::rename;
  std::string target;  // the door file (the end of its links)
  std::string shown;   // the name messages give; the target's when empty
  std::string work;    // the new version, written whole
  std::uint64_t workInode = 0;
  std::uint64_t workSize = 0;
  // The old version kept, "" when the door file did not exist.
  std::string kept;
  std::uint64_t keptInode = 0;
  std::uint64_t keptSize = 0;

  const std::string& shownName() const { return shown.empty() ? target : shown; }
};

struct CommitRecord {
  std::string name;  // the record's own name, once written or read
  std::vector<CommitEntry> entries;
};

// A failed step: the error number, the file it was on and the system's
// words for it.
struct CommitFailure {
  int error = 0;
  std::string file;
  std::string reason;
};

// The mark of each kind of file a commit leaves beside a door file.
inline constexpr const char* kCommitMark = ".tlwcommit-";
inline constexpr const char* kKeptMark = ".tlwprev-";

// Keeps the old version of `entry.target` as entry.kept (a second name, or
// a copy for How::copy and where the file system has no hard links),
// flushed. The six letters of its name are those of `suffixFrom`'s end.
CommitFailure keepOldVersion(IoErrorPolicy& io, CommitEntry& entry, const std::string& suffixFrom);

// Writes `record` beside its first target and flushes it and its
// directory; sets record.name.
CommitFailure writeCommitRecord(IoErrorPolicy& io, CommitRecord& record);

// Reads the record `name`. False, with `why` ("it belongs to nobody, ..."),
// when it is none this program may trust.
bool readCommitRecord(IoErrorPolicy& io, const std::string& name, CommitRecord& record, std::string& why);

// Puts each new version in place, in order, from `from` on; an entry whose
// target already is its new version is passed over. Returns the index of
// the entry that failed, or entries.size() when all are in place.
std::size_t putNewVersions(IoErrorPolicy& io, const CommitRecord& record, std::size_t from, CommitFailure& failure);

// Puts back the old version of each of the first `count` entries whose
// target holds its new version (copied entries always), last first.
// Returns the shown names of the files that could not be put back, with
// the first failure in `failure`.
std::vector<std::string> putOldVersionsBack(IoErrorPolicy& io, const CommitRecord& record, std::size_t count,
                                            CommitFailure& failure);

// True when every entry's new version is there: in place already, or its
// work file as recorded.
bool newVersionsThere(IoErrorPolicy& io, const CommitRecord& record);

// Removes the record, then every work file and kept old version it names
// that is still there. Returns the first failure.
CommitFailure dropCommit(IoErrorPolicy& io, const CommitRecord& record);

// Finishes the change that a stopped run's record `record` describes:
// completes it when every new version is there, otherwise (or when a
// rename fails) puts back what was replaced, then removes what it left.
// REQUIRES: the program holds the lock on every target.
CommitFailure finishLeftCommit(IoErrorPolicy& io, const CommitRecord& record);

}  // namespace tlw::data
