// The sysop's work kept when the editor cannot save it and cannot ask (a
// hangup or a signal to stop while a file cannot be written): the settings
// as edited and the items, the one shown in its place as it stands on the
// screen, written beside the settings file in the JSON of --dump, which
// --load takes back.
#pragma once

#include <string>

#include "editor/editor_data.h"

namespace tlw::batch {

// Writes the document to a new work file renamed over `name` (a file of
// that name is replaced whole). The items are read from the open item file
// of `editor` from its start, whole records only; the current item
// (`editor.item`, at the file's position) replaces its record, or is the
// only item of an empty file. Returns `name`, or "" when anything failed,
// with no work file left and no error pending. `editor.item` is used up.
std::string keepWork(editor::EditorData& editor, const std::string& name);

}  // namespace tlw::batch
