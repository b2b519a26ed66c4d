// What a run of the editor has changed in the door's files, and the way
// back to how they were when it began, for the sysop who leaves without
// saving.
//
// The settings file and TLWITEMS.DAT are written only when the editor is
// left with saving, but item changes go to TLWTRX.DAT as they are made. So
// before the run first changes TLWTRX.DAT it keeps the file as it was as
// TLWTRX.DAT.BAK (data/backup_file.h), once per run, and notes what that
// backup is; it puts the file back only from that very backup. A file the
// run created (a new settings file, a new TLWTRX.DAT) is removed again,
// unless another program has put a file of its own at the name since.
//
// The run also watches that TLWTRX.DAT is still the file it holds open:
// another program that renames a file of its own over the name while the
// editor runs would otherwise get the edits written into the old, unlinked
// file. Once that is seen, nothing more is written to the item file and
// nothing is put back over the other program's file.
#pragma once

#include <string>

#include "data/backup_file.h"
#include "editor/editor_data.h"
#include "editor/message_windows.h"
#include "platform/console.h"

namespace tlw::editor {

class ChangesToUndo {
 public:
  ChangesToUndo(EditorData& editor, MessageWindows& messages, platform::Console& console)
      : editor_(editor), messages_(messages), console_(console) {}

  // Notes what the run begins with, once both files are open (the records
  // read, editor.names found): the settings record, and which of the two
  // files the run created. Finds the name of TLWTRX.DAT's backup, which may
  // end the run (platform::ProgramExit) when two files answer to it.
  void begin(const std::string& settingsName, bool settingsCreated, bool itemFileCreated);

  // Asked before every change of TLWTRX.DAT. Refuses it, after a window
  // saying so, once TLWTRX.DAT was replaced by another program. The first
  // time, keeps TLWTRX.DAT as it is in its backup (not for a TLWTRX.DAT of
  // this run's own). True when the change may be made; false, after an
  // error window saying the backup could not be written and the change was
  // not made, when it may not. With an end request nobody reads the
  // window: a backup that fails then ends the run as a failed file
  // operation does (data::RuntimeError).
  bool beforeItemFileChange();

  // True when the name TLWTRX.DAT no longer leads to the file the editor
  // holds open (another program put a file of its own there); once true,
  // it stays so for the run. A look at the name that fails is no answer:
  // false, and the change asked about is refused with its error.
  bool itemFileReplaced();
  // "TLWTRX.DAT was replaced by another program while you worked".
  std::string replacedNotice() const;

  // True when leaving without saving loses something: the settings record
  // differs from what was read, TLWTRX.DAT has been changed, the item shown
  // differs from its record, or (`fieldEdited`) the field being edited from
  // what it was entered with.
  bool anythingChanged(bool fieldEdited) const;

  // A save on leaving failed after it may have written the settings
  // record: putBack() writes the one read at the start back.
  void noteSaveTried() { saveTried_ = true; }

  // The first step of leaving without saving, taken while the screens are
  // still there: puts TLWTRX.DAT back from its backup when the run changed
  // it (by a new version renamed over it, or written into it with its
  // content saved first; never rewritten bare). True when done or nothing
  // was to be done; false after an error window saying why it could not be
  // (the backup is no longer the one the run made, the disk is full, ...),
  // where the file as it was is, and that nothing was changed: the editor
  // goes on.
  bool putBackItemFile();

  // Leaves the files as they were when the run began, once putBackItemFile
  // succeeded: the settings record written back after a failed save,
  // both files closed, and the files the run created removed. A failure
  // ends the run with the run-time error report (data::RuntimeError).
  void putBack();

 private:
  // Removes `name`, which the run created as `file`, unless another file
  // has taken its place since.
  void removeCreated(const data::DoorFile& file);
  void putSettingsBack();

  EditorData& editor_;
  MessageWindows& messages_;
  platform::Console& console_;
  data::SettingsRecord settingsAtStart_;
  bool settingsHadRecord_ = false;
  std::string settingsName_;
  std::string itemBackup_;
  data::BackupIdentity backupMade_;
  bool settingsCreated_ = false;
  bool itemFileCreated_ = false;
  bool itemFileChanged_ = false;
  bool itemFileReplaced_ = false;
  // The failed last look at TLWTRX.DAT's name, as a window says it; "" when
  // it was seen.
  std::string lookFailure_;
  bool saveTried_ = false;
};

}  // namespace tlw::editor
