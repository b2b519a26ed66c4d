// Several new versions of door files put in place as one change: every file
// takes its new version or none does (commit_record.h). --load puts the
// settings, the items and the export in place so, and leaving the editor
// the settings and the export.
//
// A failure is answered, never ends the run: the editor shows it in a
// window and keeps the sysop's work, the commands report it. A rename that
// fails after others succeeded has those put back at once; what cannot be
// put back is left with the commit record, and the next run of any of the
// programs puts it back. The outcome says which.
//
// Where one of the files is rewritten in place (a directory that takes no
// new file, FileReplacement::Way::inPlaceWithoutRoom), no record can be
// made beside it: the files are then put in place one after the other, in
// the order given, as a single replacement puts one.
#pragma once

#include <string>
#include <vector>

#include "data/file_replacement.h"
#include "data/io_error_policy.h"

namespace tlw::data {

struct SetOutcome {
  int error = 0;  // 0: every file holds its new version
  std::string file;
  std::string reason;  // the system's words
  // What the failure left how ("BBS.CFG and TLWTRX.DAT were put back as
  // they were"), or "" when nothing had been touched.
  std::string left;
  // Whether a door file holds anything else than at the start of the run.
  bool changed = false;
  // "TLWITEMS.DAT: Device or resource busy (error 162); BBS.CFG was put
  // back as it was"; "" on success.
  std::string text() const;
  // The outcome as the run-time error the commands end with.
  [[noreturn]] void raise(const SourcePlace& where = SourcePlace::here()) const;
};

// Puts each of `files` in place (FileReplacement::replace), all or none.
// REQUIRES: each new version flushed; no error pending. The pending error
// number is left as it was.
SetOutcome replaceTogether(IoErrorPolicy& io, const std::vector<FileReplacement*>& files);

}  // namespace tlw::data
