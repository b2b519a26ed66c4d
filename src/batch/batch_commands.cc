#include "batch/batch_commands.h"

#include <optional>

#include "data/backup_file.h"
#include "data/interrupted_runs.h"
#include "data/record_runs.h"
#include "batch/batch_files.h"
#include "batch/door_check.h"
#include "batch/field_catalogue.h"
#include "batch/findings.h"
#include "editor/save_and_export.h"
#include "batch/json_dump.h"
#include "batch/json_load.h"

namespace tlw::batch {
namespace {

constexpr std::string_view kExport = "--export";
constexpr std::string_view kDump = "--dump";
constexpr std::string_view kLoad = "--load";
constexpr std::string_view kCheck = "--check";

// Which items name an external program that does not exist (or lies on a
// drive that is not mapped), said on standard error once the command has
// done its work: the export is written all the same and the exit status
// stays as it is. A run that fails says only why it failed. Beyond a
// screenful of them only their number is kept.
class ProgramWarnings {
 public:
  ProgramWarnings(editor::EditorData& editor, const platform::DosDrives& drives)
      : editor_(editor), programs_(editor.io, drives) {}

  // For each item the export writes.
  editor::ExportedItem each() {
    return [this](std::size_t number, const data::ItemRecord& item) {
      if (item.string(data::item::externalProgram).length() == 0) return;
      const std::string place = editor_.names.itemFile.name + ": " + itemPlace(number, item);
      std::optional<std::string> found = programs_.of(item, place);
      if (!found) return;
      if (text_.size() >= kMostBytes) {
        ++more_;
        return;
      }
      text_ += "tlwcfg: warning: " + place + ": " + *found + "\n";
    };
  }
  void writeTo(platform::TextOutput& errors) const {
    if (!text_.empty()) errors.write(text_);
    if (more_ > 0)
      errors.write("tlwcfg: warning: " + std::to_string(more_) +
                   " more items name a program that is missing or not checked (tlwcfg --check lists them all)\n");
  }

 private:
  static constexpr std::size_t kMostBytes = 64 * 1024;

  editor::EditorData& editor_;
  ProgramFindings programs_;
  std::string text_;
  std::size_t more_ = 0;
};

void closeFiles(editor::EditorData& editor) {
  editor.settingsFile.close();
  editor.io.ioCheck();
  editor.itemFile.close();
  editor.io.ioCheck();
}

int exportCommand(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams,
                  const platform::DosDrives& drives) {
  data::IoErrorPolicy io(fs);
  editor::EditorData editor(io);
  const data::OpenDoor door = openDoorFiles(editor, given, data::DoorHold::exclusive, streams.errors);
  const std::string name = editor.names.settings.name;
  if (int code = openExistingFiles(editor, name, streams.errors); code >= 0) return code;
  ProgramWarnings warnings(editor, drives);
  editor::saveAndExport(editor, warnings.each());
  closeFiles(editor);
  warnings.writeTo(streams.errors);
  return 0;
}

// True when the files held open are still those their names lead to, with
// no change half made beside them. Checked after both are open, in this
// order: a change of the files that began before the check shows in its
// commit record or saved copy, one that renamed a file since the files were
// opened in a name that leads elsewhere; so the files held are one set.
bool heldAsNamed(editor::EditorData& editor) {
  data::IoErrorPolicy& io = editor.io;
  data::DoorNames& names = editor.names;
  if (!data::halfMadeChanges(io, {&names.settings, &names.itemFile, &names.itemExport}).empty()) return false;
  // A call that fails is reported as the failed file operation it is; only
  // a file found changed is a refusal.
  const auto unchanged = [&io](bool same) {
    if (same) return true;
    if (!io.pendingReason().starts_with("changed while the program ran")) io.ioCheck();
    (void)io.ioResult();
    return false;
  };
  for (auto [file, held] :
       {std::pair{&names.settings, &editor.settingsFile}, std::pair{&names.itemFile, &editor.itemFile}})
    if (!unchanged(data::stillInPlace(io, *file)) || (held->isOpen() && !unchanged(held->isSettled(*file))))
      return false;
  return true;
}

int dumpCommand(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams) {
  data::IoErrorPolicy io(fs);
  editor::EditorData editor(io);
  FieldCatalogue catalogue(editor);
  // Only reads: it holds no lock, so a dump may be taken while the editor is
  // open; but never of files a change left half made.
  const data::OpenDoor door = openDoorFiles(editor, given, data::DoorHold::putRightWhenFree, streams.errors);
  const std::string name = editor.names.settings.name;
  if (!filesAreWhole(door, streams.errors)) return 1;
  if (int code = openExistingFiles(editor, name, streams.errors, true); code >= 0) return code;
  if (!heldAsNamed(editor)) {
    streams.errors.write("tlwcfg: another Tillwright program changed the files while they were opened: try again. "
                         "Nothing was printed.\n");
    return 1;
  }
  ItemReader items(editor);
  int error = 0;
  dumpDocument(
      catalogue, editor,
      [&](data::ItemRecord& item) {
        if (items.next(item)) return true;
        closeFiles(editor);  // before the document's end goes out
        return false;
      },
      [&](std::string_view piece) { return (error = streams.writeOutput(piece)) == 0; });
  if (error != 0) {
    streams.errors.write("tlwcfg: writing standard output failed (error " + std::to_string(error) + ")\n");
    return error;
  }
  return 0;
}

// The items a document leaves, matched by position with the file's: while
// each is as the file has it nothing is written; from the first that
// differs (or the first beyond the file's, or an end before the file's)
// the new item file is written beside the old one, the unchanged items
// before it copied from the file.
class ItemFileVersion : public LoadedItems {
 public:
  ItemFileVersion(editor::EditorData& editor, ItemReader& old) : editor_(editor), old_(old) {}

  data::ItemRecord startOf(std::size_t n) override {
    start_ = data::ItemRecord{};
    if (n < old_.count()) old_.next(start_);
    return start_;
  }
  void take(std::size_t n, const data::ItemRecord& item) override {
    if (!version_ && n < old_.count() && item == start_) return;
    begin(n);
    run_.insert(run_.end(), item.bytes.begin(), item.bytes.end());
    if (run_.size() >= kRunBytes) flushRun();
  }
  void end(std::size_t count) override {
    if (!version_ && count < old_.count()) begin(count);
    if (version_) {
      flushRun();
      version_->finish();
    }
  }

  // The new item file, or nullptr when the items are as they were.
  NewVersion* changed() { return version_ ? &*version_ : nullptr; }

 private:
  static constexpr std::size_t kRunBytes = data::kRunRecords * data::ItemRecord::kSize;

  // Starts the new file with the file's first `n` items, read again.
  void begin(std::size_t n) {
    if (version_) return;
    version_.emplace(editor_.io, editor_.names.itemFile);
    data::RecordFile& file = editor_.itemFile;
    file.seek(0);
    editor_.io.ioCheck();
    std::vector<std::uint8_t> run(kRunBytes);
    for (std::size_t copied = 0; copied < n;) {
      const std::size_t want = std::min(n - copied, kRunBytes / data::ItemRecord::kSize);
      const std::span<std::uint8_t> room = std::span(run).first(want * data::ItemRecord::kSize);
      const std::size_t got = data::readWholeRecords(editor_.io, file, data::ItemRecord::kSize, room);
      if (got == 0) {  // the file was cut meanwhile
        editor_.io.recordFailure(platform::err::kDiskRead, editor_.names.itemFile.name,
                                 data::errorText(platform::err::kDiskRead));
        editor_.io.ioCheck();
      }
      version_->append(room.first(got * data::ItemRecord::kSize));
      copied += got;
    }
  }
  void flushRun() {
    version_->append(run_);
    run_.clear();
  }

  editor::EditorData& editor_;
  ItemReader& old_;
  data::ItemRecord start_;  // the item being read, as the file has it
  std::optional<NewVersion> version_;
  std::vector<std::uint8_t> run_;  // new items not yet written
};

int loadCommand(platform::FileSystem& fs, const std::string& given, const std::string& file,
                const BatchStreams& streams, const platform::DosDrives& drives) {
  const std::string source = file == "-" ? "standard input" : file;
  auto refuse = [&](const LoadRefusal& r) {
    if (r.readError != 0) {
      streams.errors.write("tlwcfg: " + source + " cannot be read (error " + std::to_string(r.readError) +
                           "); nothing was changed\n");
    } else {
      streams.errors.write("tlwcfg: " + source + ": " + r.text() + "; nothing was changed\n");
    }
    return 1;
  };
  std::unique_ptr<platform::ByteSource> input;
  if (int error = streams.openInput(file, input); error != 0) return refuse({"", "", "", error});
  // A file known to be too long is refused before a byte of it is read.
  if (std::optional<std::uint64_t> size = input->knownSize(); size && *size > kMaxLoadBytes)
    return refuse({"", "", tooLongMessage(kMaxLoadBytes)});
  data::IoErrorPolicy io(fs);
  editor::EditorData editor(io);
  FieldCatalogue catalogue(editor);
  const data::OpenDoor door = openDoorFiles(editor, given, data::DoorHold::exclusive, streams.errors);
  const std::string name = editor.names.settings.name;
  if (int code = openExistingFiles(editor, name, streams.errors, true); code >= 0) return code;
  editor.settingsFile.close();
  io.ioCheck();
  // The export is put in place with the others, all or none: known to be
  // replaceable before anything is written.
  data::FileReplacement exported(io, editor.names.itemExport, data::FileReplacement::Way::keepFile);
  exported.prepare();
  io.ioCheck();
  ItemReader oldItems(editor);
  const std::vector<std::uint8_t> oldSettings = readWholeFile(io, name);
  ItemFileVersion items(editor, oldItems);
  if (auto refusal = loadDocument(*input, catalogue, editor, items, drives)) return refuse(*refusal);
  input.reset();
  editor.itemFile.close();
  io.ioCheck();

  // Record 0 is the settings; whatever else the file holds stays.
  std::vector<std::uint8_t> settings = oldSettings;
  if (settings.size() < data::SettingsRecord::kSize) settings.resize(data::SettingsRecord::kSize);
  std::copy(editor.settings.bytes.begin(), editor.settings.bytes.end(), settings.begin());
  std::optional<NewVersion> newSettings;
  std::vector<data::FileReplacement*> changed;
  if (settings != oldSettings) {
    newSettings.emplace(io, editor.names.settings);
    newSettings->append(settings);
    newSettings->finish();
    changed.push_back(&newSettings->replacement());
  }
  NewVersion* newItems = items.changed();
  if (newItems != nullptr) changed.push_back(&newItems->replacement());
  // One step back for each file replaced (the export, made afresh from
  // them on every run, has none); a backup that cannot be made stops the
  // change.
  for (const NewVersion* f : {newSettings ? &*newSettings : nullptr, newItems}) {
    if (f == nullptr) continue;
    const std::string backup = data::backupNameOf(io, f->target());
    if (int error = data::writeBackup(io, f->target(), backup, data::FileReplacement::InPlace::refused); error != 0) {
      streams.errors.write("tlwcfg: " + data::backupFailure(backup, error) + "; nothing was changed\n");
      return error;
    }
  }

  // The export as leaving the editor writes it, of the items as they will
  // be: the new version's, or the file's own.
  editor.itemFile.openRead(newItems != nullptr ? newItems->writtenName() : editor.names.itemFile.name,
                           editor.names.itemFile.name);
  io.ioCheck();
  ProgramWarnings warnings(editor, drives);
  editor::writeExportOf(io, exported, editor.settings, editor.itemFile, warnings.each());
  editor.itemFile.close();
  io.ioCheck();
  changed.push_back(&exported);
  replaceFiles(io, changed);
  warnings.writeTo(streams.errors);
  return 0;
}

int missingArgument(std::string_view command, std::string_view what, const BatchStreams& streams) {
  streams.errors.write("tlwcfg: " + std::string(command) + " needs " + std::string(what) +
                       "\nTry 'tlwcfg --help' for more information.\n");
  return 1;
}

}  // namespace

bool isBatchCommand(const std::vector<std::string>& words) {
  return !words.empty() && (words[0] == kExport || words[0] == kDump || words[0] == kLoad || words[0] == kCheck);
}

int runBatchCommand(const std::vector<std::string>& words, platform::FileSystem& fs, const BatchStreams& streams,
                    const platform::DosDrives& drives) {
  const std::string& command = words.at(0);
  if (words.size() < 2) return missingArgument(command, "the settings file's name", streams);
  const std::string& name = words[1];
  if (command == kLoad && words.size() < 3)
    return missingArgument(command, "the settings file's name and the JSON file (- for standard input)", streams);
  if (command == kExport) return exportCommand(fs, name, streams, drives);
  if (command == kDump) return dumpCommand(fs, name, streams);
  if (command == kCheck) return checkDoor(fs, name, streams, drives);
  return loadCommand(fs, name, words[2], streams, drives);
}

}  // namespace tlw::batch
