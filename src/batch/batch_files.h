// The file steps of the commands that work without a screen (--export,
// --dump, --load): the files found and locked as the editor finds and locks
// them, the settings file and TLWTRX.DAT opened as the editor opens them but
// never created, the items read in runs, and new versions of the files
// written beside them and put in place whole.
//
// Every file operation is checked (ioCheck): a failure ends the command with
// the run-time error report (data::RuntimeError), as in the editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/door_opening.h"
#include "data/file_replacement.h"
#include "data/record_file.h"
#include "data/records.h"
#include "editor/editor_data.h"
#include "platform/text_output.h"

namespace tlw::batch {

// As the editor starts (data::openDoor): finds the door's files under their
// own spelling and settles what each name leads to (into `editor.names`),
// refuses a settings name that is one of the programs' own files, and holds
// the files as `hold` says, naming on `errors` what it left alone of what a
// stopped run left. The caller holds what it returns until it ends.
data::OpenDoor openDoorFiles(editor::EditorData& editor, const std::string& given, data::DoorHold hold,
                             platform::TextOutput& errors);

// For a command that only reads (--dump), after openDoorFiles with
// DoorHold::putRightWhenFree: true unless another program holds the lock
// and something shows a change of the files half made; false then, after a
// message on `errors` naming what does.
bool filesAreWhole(const data::OpenDoor& door, platform::TextOutput& errors);

// Opens the settings file `settingsName` and reads its record 0 into
// `editor.settings` (an empty file leaves it all zero), then opens
// the item file (editor.names), at record 0. Returns -1 to go on, or 1
// after a message on `errors` (nothing created, nothing changed) when either
// file does not exist or the settings file holds 1 to 61 bytes (version 1.0
// settings most likely). A file too long for the formats ends the run as in
// the editor.
// `readOnly` opens both for reading only (a command that changes neither
// through them: what it changes it replaces).
int openExistingFiles(editor::EditorData& editor, const std::string& settingsName, platform::TextOutput& errors,
                      bool readOnly = false);

// The items of the open item file, front to back, read a run at a time
// (data/record_runs.h: a partial last record fails with 100 when its run is
// read).
class ItemReader {
 public:
  explicit ItemReader(editor::EditorData& editor);
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  // How many items the file holds.
  std::size_t count() const { return count_; }
  // Sets `item` to the next item and returns true, or false after the last.
  // Other reads of the file between calls do not disturb it.
  bool next(data::ItemRecord& item);

 private:
  editor::EditorData& editor_;
  std::size_t count_ = 0;
  std::size_t read_ = 0;  // the items read from the file so far
  std::vector<std::uint8_t> run_;
  std::size_t inRun_ = 0;  // the bytes of run_ given out
};

// The whole file, every byte (opened for reading only).
std::vector<std::uint8_t> readWholeFile(data::IoErrorPolicy& io, const std::string& name);

// A new version of the door file `target`, written in pieces to a work file
// beside it (data::FileReplacement: the old file's rights kept, a link at
// the name followed, a file whose owner, group or links a rename would lose
// written into with its old content saved first) and put in place by
// replaceFiles. Never rewritten in place otherwise: where the directory
// takes no new file the run ends with the error and nothing changed. A
// version not put in place removes its work file.
class NewVersion {
 public:
  NewVersion(data::IoErrorPolicy& io, data::DoorFile& target);
  NewVersion(const NewVersion&) = delete;
  NewVersion& operator=(const NewVersion&) = delete;

  const std::string& target() const { return target_.name; }
  // The work file the new version is written to.
  const std::string& writtenName() const { return replacement_.writtenName(); }
  data::FileReplacement& replacement() { return replacement_; }
  // Writes the next bytes; the first call makes the work file.
  void append(std::span<const std::uint8_t> bytes);
  // Ends the new version and flushes it to the disk.
  void finish();
  // Renames the work file over the target. REQUIRES: finish() done.
  void replace();

 private:
  void begin();

  data::IoErrorPolicy& io_;
  data::DoorFile& target_;
  data::FileReplacement replacement_;
  data::RecordFile work_;
  bool begun_ = false;
};

// All or nothing (data::replaceTogether): every target takes its new
// version or keeps its old one, also when the run is killed between two
// renames; a failure ends the command with the run-time error report,
// saying what was put back.
void replaceFiles(data::IoErrorPolicy& io, const std::vector<data::FileReplacement*>& files);

}  // namespace tlw::batch
