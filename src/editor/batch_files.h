// The file steps of the commands that work without a screen (--export,
// --dump, --load): the settings file and TLWTRX.DAT opened as the editor
// opens them but never created, all the items read at once, and the files
// replaced whole.
//
// Every file operation is checked (ioCheck): a failure ends the command with
// the run-time error report (data::RuntimeError), as in the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "editor/editor_data.h"
#include "platform/text_output.h"

namespace tlw::editor {

// Opens the settings file `settingsName` and reads its record 0 into
// `editor.settings` (an empty file leaves it all zero), then opens
// TLWTRX.DAT, at record 0. Returns -1 to go on, or 1 after a message on
// `errors` (nothing created, nothing changed) when either file does not
// exist or the settings file holds 1 to 61 bytes (version 1.0 settings
// most likely).
int openExistingFiles(EditorData& editor, const std::string& settingsName, platform::TextOutput& errors);

// Every item of the open item file, in file order; a partial last record
// fails with 100.
std::vector<data::ItemRecord> readAllItems(EditorData& editor);

// The whole file, every byte.
std::vector<std::uint8_t> readWholeFile(data::IoState& io, const std::string& name);

// The items as the bytes of an item file.
std::vector<std::uint8_t> itemFileBytes(const std::vector<data::ItemRecord>& items);

struct FileReplacement {
  std::string target;
  std::string workFile;  // in the target's directory, so the rename stays on one disk
  std::vector<std::uint8_t> bytes;
};

// Writes every work file whole, flushes it to the disk, and only then
// renames each over its target in one atomic step, in the order given: each
// target holds all its old bytes or all its new ones. A failure removes the
// work files not yet renamed.
void replaceFiles(data::IoState& io, const std::vector<FileReplacement>& files);

}  // namespace tlw::editor
