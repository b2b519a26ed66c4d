// The item list export: saves the settings record to record 0 of the
// settings file and writes TLWITEMS.DAT, the text file the door reads (a head
// of seven lines from the settings, eleven lines per item in file order, a
// tail of seven lines with the accepted cards), then sets the end flag.
//
// The export is complete or absent: it is written to a new work file beside
// TLWITEMS.DAT (data::FileReplacement), flushed to the disk and renamed over
// TLWITEMS.DAT only when whole, keeping its rights (a 0600 export holds the
// Varnek code) and a link at its name. The settings file is replaced the
// same way where its bytes change, and the two are put in place as one
// change (data::replaceTogether): both new or both as they were, also when
// the run is killed between the two renames. Where the directory takes no
// new file, the settings record is written into the settings file and then
// TLWITEMS.DAT rewritten in place, one after the other. A read-only
// TLWITEMS.DAT, a directory there, or one this user may not write is
// refused with error 5 before anything is written, the settings included.
//
// Any failed step ends the editor through ioCheck (RuntimeError); a work
// file not put in place is removed again, and what a failed change of both
// files had replaced is put back (the report says so).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/file_replacement.h"
#include "data/record_file.h"

#include "editor/editor_data.h"

namespace tlw::editor {

// Called with each item as the export writes it, numbered from 1.
using ExportedItem = std::function<void(std::size_t number, const data::ItemRecord& item)>;

// REQUIRES: both files open. Leaves the settings record as saved and read
// back, the item record holding the last item read, the item file at its
// end, and the end flag set.
void exportItemList(EditorData& editor, const ExportedItem& each = {});

// Writes the export of `settings` and the items of the open item file
// `items` (read from its start) through `replacement`, flushed and closed:
// for a change that puts several files in place at once. Every step is
// checked.
void writeExportOf(data::IoState& io, data::FileReplacement& replacement, const data::SettingsRecord& settings,
                   data::RecordFile& items, const ExportedItem& each = {});

// The export's text, a line at a time without its CR LF: the head of
// `count` items, each item's lines, the tail. Exactly what is written.
using ExportLine = std::function<void(std::string_view line)>;
void exportHead(const data::SettingsRecord& settings, std::int32_t count, const ExportLine& line);
void exportItem(const data::ItemRecord& item, const ExportLine& line);
void exportTail(const data::SettingsRecord& settings, const ExportLine& line);

}  // namespace tlw::editor
