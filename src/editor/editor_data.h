// The editor's files and records, which live for the whole run: the open
// settings file and item file, the one settings record and the one item
// record in memory (the screens' fields point straight into them), the
// names the door's files have on the disk, and the end flag that the export
// sets to end the main loop.
#pragma once

#include "data/door_names.h"
#include "data/io_error_policy.h"
#include "data/record_file.h"
#include "data/records.h"

namespace tlw::editor {

struct EditorData {
  explicit EditorData(data::IoErrorPolicy& state) : io(state) {}

  data::IoErrorPolicy& io;
  data::RecordFile settingsFile{io, data::SettingsRecord::kSize};
  data::RecordFile itemFile{io, data::ItemRecord::kSize};
  data::SettingsRecord settings;
  data::ItemRecord item;
  // The current item as its record in the item file holds it (all zero
  // while the file is empty): what the item shown is compared with to tell
  // whether saving it changes the file.
  data::ItemRecord storedItem;
  data::DoorNames names;
  bool endFlag = false;
};

}  // namespace tlw::editor
