// What a run that was stopped midway (killed, a crash, a power cut) can
// leave beside a door file, and how the next run puts it right, before it
// does anything else and while it holds the lock:
//
//   NAME.tlwnew-XXXXXX   a work file not yet put in place: removed (and
//                        so is one of NAME's backup, NAME.BAK.tlwnew-XXXXXX).
//   NAME.tlwold-XXXXXX   the old content of NAME, saved whole before a new
//                        version was written into NAME itself: copied back
//                        into NAME, then removed. It is made under a work
//                        name and renamed only once complete and on the disk,
//                        so it is never taken for a copy when it is not one.
//   X.tlwcommit-XXXXXX   the record of a change of several files made as one
//                        (commit_record.h), found in the directory of any of
//                        the files it changes: the change is completed when
//                        every new version is there, else what was replaced
//                        is put back; then the record goes, and so do the
//                        work files and old versions it names.
//   NAME.tlwprev-XXXXXX  the old version of NAME kept for such a change: with
//                        no record left, the change never began; removed.
//
// What is put back or followed is trusted only when it is a regular file,
// no link, owned by the user running the program or by the door file's
// owner, and of a size the door file can have (a saved item file holds
// whole records); anything else is left alone, and named in a line for
// standard error.
#pragma once

#include <string>
#include <vector>

#include "data/door_file.h"
#include "data/io_error_policy.h"

namespace tlw::data {

// Saves the whole of `file` beside it as NAME.tlwold-XXXXXX, flushed and
// durable. Returns its name, or "" after a failure (noted).
std::string saveOldContent(IoErrorPolicy& io, const DoorFile& file);

// Writes every byte of the file `from` into the open file `into` from its
// start, cuts it there and flushes it. Returns 0 or the first error number.
int copyContent(platform::FileSystem& fs, platform::FileHandle from, platform::FileHandle into);

// Puts right what stopped runs left beside each of `files` (above), and
// settles again each file it replaced. Returns a line for each file left
// alone ("TLWCFG.CFG.tlwold-ABC123 was left alone: it belongs to nobody,
// ..."), for standard error after the program's name. A failure ends the
// run through ioCheck. REQUIRES: the program holds the lock on the files.
std::vector<std::string> putRightInterruptedRuns(IoErrorPolicy& io, const std::vector<DoorFile*>& files);

// The names of what shows a change of `files` half made (commit records
// and saved copies beside them, trusted or not), for a program that cannot
// take the lock and so cannot put them right: it must not take the files
// for whole.
std::vector<std::string> halfMadeChanges(IoErrorPolicy& io, const std::vector<const DoorFile*>& files);

// What stopped runs left beside each of `files`, without putting anything
// right, each name with the directory's prefix: what shows a change half
// made (halfMadeChanges) and the work files the next run removes (new
// versions not put in place, old versions kept for a change). A directory
// that may not be listed shows nothing; any other failure ends the run
// through ioCheck.
struct Leftovers {
  std::vector<std::string> halfMade;
  std::vector<std::string> workFiles;
};
Leftovers findInterruptedRuns(IoErrorPolicy& io, const std::vector<const DoorFile*>& files);

}  // namespace tlw::data
