// What a run of the editor has changed in the door's files, and the way
// back to how they were when it began, for the sysop who leaves without
// saving.
//
// The settings file and TLWITEMS.DAT are written only when the editor is
// left with saving, but item changes go to TLWTRX.DAT as they are made. So
// before the run first changes TLWTRX.DAT it keeps the file as it was as
// TLWTRX.DAT.BAK (data/backup_file.h), once per run; that copy puts it back.
// A file the run created (a new settings file, a new TLWTRX.DAT) is removed
// again.
#pragma once

#include <string>

#include "editor/editor_data.h"
#include "editor/message_windows.h"
#include "platform/console.h"

namespace tlw::editor {

class RunChanges {
 public:
  RunChanges(EditorData& editor, MessageWindows& messages, platform::Console& console)
      : editor_(editor), messages_(messages), console_(console) {}

  // Notes what the run begins with, once both files are open (the records
  // read, editor.names found): the settings record, and which of the two
  // files the run created. Finds the name of TLWTRX.DAT's backup, which may
  // end the run (platform::ProgramExit) when two files answer to it.
  void begin(const std::string& settingsName, bool settingsCreated, bool itemFileCreated);

  // Asked before every change of TLWTRX.DAT. The first time, keeps
  // TLWTRX.DAT as it is in its backup (not for a TLWTRX.DAT of this run's
  // own). True when the change may be made; false, after an error window
  // saying the backup could not be written and the change was not made,
  // when it may not. With an end request nobody reads the window: a backup
  // that fails then ends the run as a failed file operation does
  // (data::RuntimeError).
  bool beforeItemFileChange();

  // True when leaving without saving loses something: the settings record
  // differs from what was read, TLWTRX.DAT has been changed, the item shown
  // differs from its record, or (`fieldEdited`) the field being edited from
  // what it was entered with.
  bool anythingChanged(bool fieldEdited) const;

  // Leaves the files as they were when the run began: closes both, puts
  // TLWTRX.DAT back from its backup when the run changed it, and removes
  // the files the run created. A failure ends the run with the run-time
  // error report (data::RuntimeError).
  void putBack();

 private:
  EditorData& editor_;
  MessageWindows& messages_;
  platform::Console& console_;
  data::SettingsRecord settingsAtStart_;
  std::string settingsName_;
  std::string itemBackup_;
  bool settingsCreated_ = false;
  bool itemFileCreated_ = false;
  bool itemFileChanged_ = false;
};

}  // namespace tlw::editor
