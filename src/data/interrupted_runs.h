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
#pragma once

#include <string>
#include <vector>

#include "data/door_file.h"
#include "data/io_state.h"

namespace tlw::data {

// Saves the whole of `file` beside it as NAME.tlwold-XXXXXX, flushed and
// durable. Returns its name, or "" after a failure (noted).
std::string saveOldContent(IoState& io, const DoorFile& file);

// Writes every byte of the file `from` into the open file `into` from its
// start, cuts it there and flushes it. Returns 0 or the first error number.
int copyContent(platform::FileSystem& fs, platform::FileHandle from, platform::FileHandle into);

// Puts right what stopped runs left beside each of `files` (above). A
// failure ends the run through ioCheck. REQUIRES: the program holds the lock
// on the files.
void putRightInterruptedRuns(IoState& io, const std::vector<const DoorFile*>& files);

}  // namespace tlw::data
