/*
 * Takes the commands that run without a screen from a given settings name to files read and
 * replaced whole. findDoorFiles() fills editor.names, which openExistingFiles() needs to open the
 * item file that readAllItems() then reads. itemFileBytes() turns items back into file bytes, the
 * form replaceFiles() puts in place. The steps share the pending error number in IoState, and
 * ioCheck() ends the command when it holds a failure.
 */
#include "editor/batch_files.h"

#include <algorithm>

#include <memory>

#include "data/door_files.h"
#include "data/file_replacement.h"
#include "data/record_runs.h"
#include "platform/dos_name.h"

namespace tlw::editor {
namespace {

using platform::err::kFileNotFound;

// Opens an existing file; false after a message when there is none. Any
// other failure is the run-time error report.
bool openExisting(data::RecordFile& file, data::IoState& io, const std::string& name, const std::string& what,
                  platform::TextOutput& errors) {
  file.open(name);
  const int opened = io.ioResult();
  if (opened == kFileNotFound) {
    errors.write("tlwcfg: " + name + ": no such " + what + "; nothing was changed\n");
    return false;
  }
  // ioResult() took the number away, so it is noted again for ioCheck() to raise.
  io.note(opened);
  io.ioCheck();
  return true;
}

}  // namespace

std::string findDoorFiles(EditorData& editor, const std::string& given, data::DirectoryLock* lock) {
  data::IoState& io = editor.io;
  // Taken before the look-up, so that the names are found with the lock already held.
  if (lock != nullptr)
    lock->take({".", platform::directoryPart(given)}, {given, data::files::kItemFile, data::files::kItemExport});
  std::string settingsName = data::findDoorFile(io, given);
  editor.names = data::findDoorNames(io);
  data::refuseOwnFileAsSettings(io, settingsName);
  return settingsName;
}

int openExistingFiles(EditorData& editor, const std::string& settingsName, platform::TextOutput& errors) {
  data::IoState& io = editor.io;
  if (!openExisting(editor.settingsFile, io, settingsName, "settings file", errors)) return 1;
  data::refuseOversized(io, editor.settingsFile);
  const std::uint64_t bytes = editor.settingsFile.lengthInBytes();
  io.ioCheck();
  // An empty file passes and leaves editor.settings as it was; 1 to 61 bytes cannot fill a record,
  // so they are refused before the read.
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
  if (!openExisting(editor.itemFile, io, editor.names.itemFile, "item file", errors)) return 1;
  data::refuseOversized(io, editor.itemFile);
  return -1;
}

std::vector<data::ItemRecord> readAllItems(EditorData& editor) {
  data::IoState& io = editor.io;
  data::RecordFile& file = editor.itemFile;
  const std::int32_t n = file.size();
  io.ioCheck();
  file.seek(0);
  io.ioCheck();
  // max() keeps a negative count from turning into a huge size in the unsigned cast.
  std::vector<std::uint8_t> all(static_cast<std::size_t>(std::max(n, 0)) * data::ItemRecord::kSize);
  const std::size_t got = data::readAllRecords(io, file, data::ItemRecord::kSize, all);
  // Sized by the records actually read, which may be fewer than size() counted.
  std::vector<data::ItemRecord> items(got);
  for (std::size_t i = 0; i < got; ++i)
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(i * data::ItemRecord::kSize), data::ItemRecord::kSize,
                items[i].bytes.begin());
  return items;
}

std::vector<std::uint8_t> readWholeFile(data::IoState& io, const std::string& name) {
  // A file of one-byte records is the file's bytes.
  data::RecordFile file(io, 1);
  file.open(name);
  io.ioCheck();
  const std::uint64_t length = file.lengthInBytes();
  io.ioCheck();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // Cut to what was read, so a file that shrank after its length was taken leaves no zero bytes at
  // the end.
  bytes.resize(file.readRun(bytes));
  io.ioCheck();
  file.close();
  io.ioCheck();
  return bytes;
}

std::vector<std::uint8_t> itemFileBytes(const std::vector<data::ItemRecord>& items) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(items.size() * data::ItemRecord::kSize);
  for (const data::ItemRecord& r : items) bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  return bytes;
}

void replaceFiles(data::IoState& io, const std::vector<NewVersion>& files) {
  // Each replacement removes its work file when it ends unreplaced.
  std::vector<std::unique_ptr<data::FileReplacement>> written;
  for (const NewVersion& f : files) {
    auto& replacement = written.emplace_back(
        std::make_unique<data::FileReplacement>(io, f.target, data::FileReplacement::InPlace::refused));
    data::RecordFile work(io, 1);  // one-byte records: the file's bytes
    work.beginReplacement(*replacement);
    io.ioCheck();
    work.writeRun(f.bytes);
    io.ioCheck();
    work.finishReplacement(*replacement);
    io.ioCheck();
  }
  // Renaming starts once all the work files are written and flushed, so a disk that fills up is
  // met while the targets are untouched. If the second of three renames fails, ioCheck() leaves
  // the loop: the first target stays new, the other two stay old.
  for (auto& replacement : written) {
    replacement->replace();
    io.ioCheck();
  }
}

}  // namespace tlw::editor
