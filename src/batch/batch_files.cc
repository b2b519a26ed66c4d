/*
 * Opens the settings and item files for the batch commands, reads them in runs, and writes new
 * contents through replacements. openDoorFiles comes first, because it fills editor.names, where
 * openExistingFiles finds the item file's name; ItemReader then needs that item file open. A
 * missing file or too short settings end in a message and a return value, while other failures go
 * through the shared IoErrorPolicy, checked after each step. A NewVersion is filled by append,
 * completed by finish, and put in place alone by replace or together with others by replaceFiles.
 */
#include "batch/batch_files.h"

#include <algorithm>

#include "data/door_names.h"
#include "data/replacement_set.h"
#include "data/record_runs.h"
#include "platform/dos_name.h"

namespace tlw::batch {
namespace {

using platform::err::kFileNotFound;

// Opens an existing file; false after a message when there is none. Any
// other failure is the run-time error report.
bool openExisting(data::RecordFile& file, data::IoErrorPolicy& io, const std::string& name, const std::string& what,
                  platform::TextOutput& errors, bool readOnly) {
  if (readOnly)
    file.openRead(name);
  else
    file.open(name);
  // Takes the result out of the policy before any ioCheck, so that a missing file can be answered
  // with a message; recordResult below hands every other result back under the file's name.
  const int opened = io.ioResult();
  if (opened == kFileNotFound) {
    errors.write("tlwcfg: " + name + ": no such " + what + "; nothing was changed\n");
    return false;
  }
  io.recordResult(opened, name);
  io.ioCheck();
  return true;
}

}  // namespace

data::OpenDoor openDoorFiles(editor::EditorData& editor, const std::string& given, data::DoorHold hold,
                             platform::TextOutput& errors) {
  data::OpenDoor door = data::openDoor(
      editor.io, {.hold = hold, .settingsGiven = given, .program = "tlwcfg", .notes = &errors});
  // The names are moved out, so callers read them from editor.names and not from the returned
  // door.
  editor.names = std::move(door.names);
  return door;
}

bool filesAreWhole(const data::OpenDoor& door, platform::TextOutput& errors) {
  const std::vector<std::string>& left = door.halfMade;
  if (left.empty()) return true;
  errors.write("tlwcfg: " + data::nameList(left) + (left.size() == 1 ? " shows" : " show") +
               " a change of the files half made, and another Tillwright program holds them, so it cannot be put "
               "right now: try again when it has ended. Nothing was printed.\n");
  return false;
}

// Returns -1 when both files are open and the settings are read, otherwise the exit code; callers
// therefore test for >= 0.
int openExistingFiles(editor::EditorData& editor, const std::string& settingsName, platform::TextOutput& errors,
                      bool readOnly) {
  data::IoErrorPolicy& io = editor.io;
  if (!openExisting(editor.settingsFile, io, settingsName, "settings file", errors, readOnly)) return 1;
  data::refuseOversized(io, editor.settingsFile);
  const std::uint64_t bytes = editor.settingsFile.lengthInBytes();
  io.ioCheck();
  // An empty file passes and leaves editor.settings as it was; 1 to kSize - 1 bytes are refused.
  if (bytes > 0 && bytes < data::SettingsRecord::kSize) {
    errors.write("tlwcfg: " + settingsName + " holds " + std::to_string(bytes) +
                 " bytes: too few for version 1.1 settings; nothing was changed.\n"
                 "Convert it with TLW10-11 " + settingsName + " first.\n");
    return 1;
  }
  if (bytes > 0) {
    editor.settingsFile.read(editor.settings.bytes);
    io.ioCheck();
  }
  if (!openExisting(editor.itemFile, io, editor.names.itemFile.name, "item file", errors, readOnly)) return 1;
  data::refuseOversized(io, editor.itemFile);
  return -1;
}

ItemReader::ItemReader(editor::EditorData& editor) : editor_(editor) {
  const std::int32_t n = editor.itemFile.size();
  editor.io.ioCheck();
  // A negative size would become a huge count in the unsigned type.
  count_ = static_cast<std::size_t>(std::max(n, 0));
}

bool ItemReader::next(data::ItemRecord& item) {
  if (inRun_ == run_.size()) {
    data::IoErrorPolicy& io = editor_.io;
    data::RecordFile& file = editor_.itemFile;
    // Seeks before each run because others move the same file's position: ItemFileVersion::begin
    // rereads it from record 0 between calls.
    file.seek(static_cast<std::int32_t>(read_));
    io.ioCheck();
    run_.resize(data::kRunRecords * data::ItemRecord::kSize);
    const std::size_t got = data::readWholeRecords(io, file, data::ItemRecord::kSize, run_);
    // Cut to the whole records read: after a run of 3, inRun_ meets the end at the fourth call and
    // the next run is fetched.
    run_.resize(got * data::ItemRecord::kSize);
    read_ += got;
    inRun_ = 0;
    if (got == 0) return false;
  }
  std::copy_n(run_.begin() + static_cast<std::ptrdiff_t>(inRun_), data::ItemRecord::kSize, item.bytes.begin());
  inRun_ += data::ItemRecord::kSize;
  return true;
}

std::vector<std::uint8_t> readWholeFile(data::IoErrorPolicy& io, const std::string& name) {
  // A file of one-byte records is the file's bytes.
  data::RecordFile file(io, 1);
  file.openRead(name);
  io.ioCheck();
  const std::uint64_t length = file.lengthInBytes();
  io.ioCheck();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // Fewer bytes may arrive than the length promised; the rest is dropped.
  bytes.resize(file.readRun(bytes));
  io.ioCheck();
  file.close();
  io.ioCheck();
  return bytes;
}

NewVersion::NewVersion(data::IoErrorPolicy& io, data::DoorFile& target)
    : io_(io), target_(target), replacement_(io, target_, data::FileReplacement::Way::keepFile),
      work_(io, 1) {}  // one-byte records: the file's bytes

void NewVersion::begin() {
  if (begun_) return;
  begun_ = true;
  work_.beginReplacement(replacement_);
  io_.ioCheck();
}

void NewVersion::append(std::span<const std::uint8_t> bytes) {
  begin();
  work_.writeRun(bytes);
  io_.ioCheck();
}

void NewVersion::finish() {
  // Begins here too, so a version given no bytes still gets its file.
  begin();
  work_.finishReplacement(replacement_);
  io_.ioCheck();
}

void NewVersion::replace() {
  replacement_.replace();
  io_.ioCheck();
}

void replaceFiles(data::IoErrorPolicy& io, const std::vector<data::FileReplacement*>& files) {
  if (const data::SetOutcome outcome = data::replaceTogether(io, files); outcome.error != 0) outcome.raise();
}

}  // namespace tlw::batch
