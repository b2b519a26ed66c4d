// The file steps of the commands that work without a screen (--export,
// --dump, --load): the files found and locked as the editor finds and locks
// them, the settings file and TLWTRX.DAT opened as the editor opens them but
// never created, all the items read at once, and the files replaced whole.
//
// Every file operation is checked (ioCheck): a failure ends the command with
// the run-time error report (data::RuntimeError), as in the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/directory_lock.h"
#include "data/records.h"
#include "editor/editor_data.h"
#include "platform/text_output.h"

namespace tlw::editor {

// As the editor starts: when `lock` is given, takes it on the current
// directory and the settings file's; finds the door's files under their own
// spelling (into `editor.names`) and refuses a settings name that is one of
// the programs' own files (data::ProgramExit). Returns the settings file's
// name as found.
std::string findDoorFiles(EditorData& editor, const std::string& given, data::DirectoryLock* lock);

// Opens the settings file `settingsName` and reads its record 0 into
// `editor.settings` (an empty file leaves it all zero), then opens
// the item file (editor.names), at record 0. Returns -1 to go on, or 1
// after a message on `errors` (nothing created, nothing changed) when either
// file does not exist or the settings file holds 1 to 61 bytes (version 1.0
// settings most likely). A file too long for the formats ends the run as in
// the editor.
int openExistingFiles(EditorData& editor, const std::string& settingsName, platform::TextOutput& errors);

// Every item of the open item file, in file order; a partial last record
// fails with 100.
std::vector<data::ItemRecord> readAllItems(EditorData& editor);

// The whole file, every byte.
std::vector<std::uint8_t> readWholeFile(data::IoState& io, const std::string& name);

// The items as the bytes of an item file.
std::vector<std::uint8_t> itemFileBytes(const std::vector<data::ItemRecord>& items);

struct NewVersion {
  std::string target;
  std::vector<std::uint8_t> bytes;
};

// Writes every new version whole to a work file beside its target
// (data::FileReplacement: the old file's rights kept, a link at the name
// followed) and flushes it, and only then renames each over its target in
// one atomic step, in the order given: each target holds all its old bytes
// or all its new ones. Never rewrites a file in place: where the directory
// takes no new file the run ends with the error and nothing changed. A
// failure removes the work files not yet renamed.
void replaceFiles(data::IoState& io, const std::vector<NewVersion>& files);

}  // namespace tlw::editor
