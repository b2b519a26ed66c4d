#include "editor/changes_to_undo.h"

namespace tlw::editor {

using data::FileReplacement;

void ChangesToUndo::begin(const std::string& settingsName, bool settingsCreated, bool itemFileCreated) {
  settingsAtStart_ = editor_.settings;
  settingsName_ = settingsName;
  settingsCreated_ = settingsCreated;
  itemFileCreated_ = itemFileCreated;
  settingsHadRecord_ = editor_.settingsFile.size() > 0;
  editor_.io.ioCheck();
  if (!itemFileCreated) itemBackup_ = data::backupNameOf(editor_.io, editor_.names.itemFile.name);
}

bool ChangesToUndo::itemFileReplaced() {
  if (itemFileReplaced_) return true;
  // The file held open is the one settled (this run's own new versions are
  // settled again as they take the name), so the name has only to lead to
  // that one.
  const data::DoorFile& file = editor_.names.itemFile;
  platform::FileSystem& fs = editor_.io.fileSystem();
  const platform::FileAttributes now = fs.attributes(file.name);
  // A look that failed (an I/O error) tells nothing of the name: it is not
  // taken for a replacement, which would hold for the rest of the run.
  lookFailure_.clear();
  if (now.error != 0) {
    lookFailure_ = file.name + ": " + fs.lastReason() + " (error " + std::to_string(now.error) + ")";
    return false;
  }
  itemFileReplaced_ = !now.exists || now.device != file.device || now.inode != file.inode;
  return itemFileReplaced_;
}

std::string ChangesToUndo::replacedNotice() const {
  return editor_.names.itemFile.name + " was replaced by another program while you worked";
}

bool ChangesToUndo::beforeItemFileChange() {
  if (itemFileReplaced()) {
    messages_.showError(replacedNotice() + ". This change was not written. Esc saves the settings alone, Ctrl-C "
                        "leaves without saving.");
    return false;
  }
  if (!lookFailure_.empty()) {
    messages_.showError(lookFailure_ + ". This change was not written.");
    return false;
  }
  // A file of this run's own is put back by removing it: no backup.
  if (itemFileChanged_ || itemFileCreated_) {
    itemFileChanged_ = true;
    return true;
  }
  // Like the item file's own new versions, the backup is rewritten in place
  // where the directory takes no new file.
  const int error = data::writeBackup(editor_.io, editor_.names.itemFile.name, itemBackup_,
                                      FileReplacement::InPlace::allowed, &backupMade_);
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

bool ChangesToUndo::anythingChanged(bool fieldEdited) const {
  return fieldEdited || itemFileChanged_ || editor_.settings.bytes != settingsAtStart_.bytes ||
         editor_.item.bytes != editor_.storedItem.bytes;
}

bool ChangesToUndo::putBackItemFile() {
  // What another program put at the name is its own: nothing of this run is
  // there to undo.
  if (!itemFileChanged_ || itemFileCreated_ || itemFileReplaced()) return true;
  data::IoErrorPolicy& io = editor_.io;
  const data::DoorFile& file = editor_.names.itemFile;
  // Where this run's TLWTRX.DAT still is: a link swapped in meanwhile is
  // not written through.
  const int error =
      data::restoreFromBackup(io, itemBackup_, editor_.names.itemFile, FileReplacement::Way::keepFile, backupMade_);
  if (error == 0) {
    itemFileChanged_ = false;
    return true;
  }
  const std::string about = io.pendingFile();
  const std::string reason = io.pendingReason().empty() ? data::errorText(error) : io.pendingReason();
  (void)io.ioResult();
  std::string where = about == itemBackup_ ? "It is as this run left it" :
                                             "The file as it was is in " + itemBackup_;
  messages_.showError(file.name + " could not be put back as it was: " + about + ": " + reason + " (error " +
                      std::to_string(error) + "). " + where + "; nothing was changed. Esc saves your work.");
  return false;
}

void ChangesToUndo::putSettingsBack() {
  // Only a save that failed can have written the settings record.
  if (!saveTried_ || settingsCreated_ || !settingsHadRecord_) return;
  data::IoErrorPolicy& io = editor_.io;
  data::RecordFile& file = editor_.settingsFile;
  data::SettingsRecord now;
  file.seek(0);
  file.read(now.bytes);
  io.ioCheck();
  if (now.bytes == settingsAtStart_.bytes) return;
  file.seek(0);
  file.write(settingsAtStart_.bytes);
  file.sync();
  io.ioCheck();
}

void ChangesToUndo::removeCreated(const data::DoorFile& file) {
  data::IoErrorPolicy& io = editor_.io;
  if (!data::stillInPlace(io, file)) {
    (void)io.ioResult();
    return;
  }
  io.recordResult(io.fileSystem().remove(file.name), file.name);
  io.ioCheck();
}

void ChangesToUndo::putBack() {
  data::IoErrorPolicy& io = editor_.io;
  if (editor_.settingsFile.isOpen()) putSettingsBack();
  for (data::RecordFile* file : {&editor_.settingsFile, &editor_.itemFile}) {
    if (!file->isOpen()) continue;
    file->close();
    io.ioCheck();
  }
  if (itemFileCreated_) removeCreated(editor_.names.itemFile);
  if (settingsCreated_) removeCreated(editor_.names.settings);
}

}  // namespace tlw::editor
