// tlwcfg --check NAME: what in the door would trouble the sysop or the
// callers, one finding a line on standard output (findings.h), found by
// reading the files and changing none of them:
//
//   - in the settings and in every item, a value its field on the screen
//     would refuse or cannot show whole (the fields' table and their own
//     rules: picture, range, width), and no card accepted at all;
//   - items named DELETED (gone at the next delete), names given twice (in
//     any letter case, as the door's callers read them), prices of zero,
//     external programs that do not exist or lie on a drive that is not
//     mapped;
//   - a partial record at the end of TLWTRX.DAT;
//   - TLWITEMS.DAT missing, or not what leaving the editor would write now
//     (the door reads a stale list);
//   - what an interrupted run left beside the files.
//
// It locks the files as a program that only reads (data::DoorLock::share):
// an editor running meanwhile neither blocks it nor is disturbed; then the
// files are read as they stand and what a stopped run left is not looked
// for (the running program's own work files would be taken for it), which
// standard error says. Nothing is put right.
#pragma once

#include <string>

#include "batch/batch_commands.h"
#include "platform/file_system.h"

namespace tlw::batch {

// Returns 0 when nothing was found, 1 when something was (or the settings
// file is too short to hold version 1.1 settings); 2 after a message when
// the settings file or TLWTRX.DAT does not exist, and a file operation's
// error number when a file cannot be read (thrown as data::RuntimeError,
// for runBatchCommand's report). External programs are looked up through
// `drives`.
int checkDoor(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams,
              const platform::DosDrives& drives);

}  // namespace tlw::batch
