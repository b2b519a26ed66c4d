#include "editor/run_changes.h"

#include "data/backup_file.h"

namespace tlw::editor {

using data::FileReplacement;

void RunChanges::begin(const std::string& settingsName, bool settingsCreated, bool itemFileCreated) {
  settingsAtStart_ = editor_.settings;
  settingsName_ = settingsName;
  settingsCreated_ = settingsCreated;
  itemFileCreated_ = itemFileCreated;
  if (!itemFileCreated) itemBackup_ = data::backupNameOf(editor_.io, editor_.names.itemFile.name);
}

bool RunChanges::beforeItemFileChange() {
  // A file of this run's own is put back by removing it: no backup.
  if (itemFileChanged_ || itemFileCreated_) {
    itemFileChanged_ = true;
    return true;
  }
  // Like the item file's own new versions, the backup is rewritten in place
  // where the directory takes no new file.
  const int error =
      data::writeBackup(editor_.io, editor_.names.itemFile.name, itemBackup_, FileReplacement::InPlace::allowed);
  if (error != 0) {
    if (console_.endRequest()) {
      editor_.io.recordResult(error);
      editor_.io.ioCheck();
    }
    messages_.showError("The backup " + data::backupFailure(itemBackup_, error) + ": the change was not made.");
    return false;
  }
  itemFileChanged_ = true;
  return true;
}

bool RunChanges::anythingChanged(bool fieldEdited) const {
  return fieldEdited || itemFileChanged_ || editor_.settings.bytes != settingsAtStart_.bytes ||
         editor_.item.bytes != editor_.storedItem.bytes;
}

void RunChanges::putBack() {
  data::IoState& io = editor_.io;
  for (data::RecordFile* file : {&editor_.settingsFile, &editor_.itemFile}) {
    if (!file->isOpen()) continue;
    file->close();
    io.ioCheck();
  }
  platform::FileSystem& fs = io.fileSystem();
  if (itemFileCreated_) {
    io.recordResult(fs.remove(editor_.names.itemFile.name), editor_.names.itemFile.name);
  } else if (itemFileChanged_) {
    // Where this run's TLWTRX.DAT still is: a link swapped in meanwhile is
    // not written through.
    io.recordResult(data::restoreFromBackup(io, itemBackup_, editor_.names.itemFile, FileReplacement::Way::inPlaceWithoutRoom));
  }
  io.ioCheck();
  if (settingsCreated_) io.recordResult(fs.remove(settingsName_), settingsName_);
  io.ioCheck();
}

}  // namespace tlw::editor
