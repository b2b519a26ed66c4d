#include "editor/save_and_export.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "data/file_replacement.h"
#include "data/record_runs.h"
#include "data/replacement_set.h"
#include "data/text_file.h"
#include "data/number_text.h"

namespace tlw::editor {
namespace {

// The export goes out in large blocks: the bytes are the same, the calls few.
constexpr std::size_t kWriteBlock = 64 * 1024;
using RunSink = std::function<void(std::span<const std::uint8_t>)>;

class ExportWriter {
 public:
  ExportWriter(data::IoErrorPolicy& io, data::FileReplacement& replacement)
      : io_(io), replacement_(replacement), file_(io, kWriteBlock) {}
  void create() {
    file_.beginReplacement(replacement_);
    io_.ioCheck();
  }
  void line(std::string_view text) {
    file_.writeLine(text);
    io_.ioCheck();
  }
  void finish() {
    file_.finishReplacement(replacement_);
    io_.ioCheck();
  }

 private:
  data::IoErrorPolicy& io_;
  data::FileReplacement& replacement_;
  data::TextFile file_;
};

// Writes the whole export to where `replacement` puts it, flushes it and
// closes it: the head and tail from `s`, then `count` items, which
// `forEachRun` hands to the callback it is given in runs of whole records.
void writeExport(data::IoErrorPolicy& io, data::FileReplacement& replacement, const data::SettingsRecord& s,
                 std::int32_t count, const std::function<void(const RunSink&)>& forEachRun,
                 const ExportedItem& each) {
  ExportWriter out(io, replacement);
  out.create();
  const auto line = [&out](std::string_view text) { out.line(text); };
  exportHead(s, count, line);
  data::ItemRecord item;
  std::size_t number = 0;
  forEachRun([&](std::span<const std::uint8_t> run) {
    for (std::size_t at = 0; at < run.size(); at += data::ItemRecord::kSize) {
      std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(at), data::ItemRecord::kSize, item.bytes.begin());
      exportItem(item, line);
      if (each) each(++number, item);
    }
  });
  exportTail(s, line);
  out.finish();
}

// The export of the open item file `items`, walked in runs from its start;
// `last`, when given, ends holding the last item.
void writeExportOfFile(data::IoErrorPolicy& io, data::FileReplacement& replacement,
                       const data::SettingsRecord& settings, data::RecordFile& items, data::ItemRecord* last,
                       const ExportedItem& each) {
  std::int32_t count = items.size();
  io.ioCheck();
  const auto forEachRun = [&](const RunSink& sink) {
    items.seek(0);
    io.ioCheck();
    data::forEachRecordRun(io, items, data::ItemRecord::kSize, [&](std::span<const std::uint8_t> run) {
      sink(run);
      if (last != nullptr)
        std::copy_n(run.end() - static_cast<std::ptrdiff_t>(data::ItemRecord::kSize), data::ItemRecord::kSize,
                    last->bytes.begin());
    });
  };
  writeExport(io, replacement, settings, count, forEachRun, each);
}

// Every byte of the open settings file.
std::vector<std::uint8_t> wholeSettingsFile(EditorData& editor) {
  data::IoErrorPolicy& io = editor.io;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(editor.settingsFile.lengthInBytes()));
  io.ioCheck();
  if (bytes.empty()) return bytes;
  data::RecordFile whole(io, 1);
  whole.openRead(editor.settingsFile.name());
  io.ioCheck();
  bytes.resize(whole.readRun(bytes));
  io.ioCheck();
  whole.close();
  io.ioCheck();
  return bytes;
}

// The settings as the file holds them now.
void readSettingsBack(EditorData& editor) {
  data::IoErrorPolicy& io = editor.io;
  editor.settingsFile.seek(0);
  io.ioCheck();
  editor.settingsFile.read(editor.settings.bytes);
  io.ioCheck();
}

}  // namespace

void writeSettingsInPlace(EditorData& editor) {
  data::IoErrorPolicy& io = editor.io;
  editor.settingsFile.seek(0);
  io.ioCheck();
  editor.settingsFile.write(editor.settings.bytes);
  io.ioCheck();
  editor.settingsFile.sync();
  io.ioCheck();
}

void saveAndExport(EditorData& editor, const ExportedItem& each) {
  data::IoErrorPolicy& io = editor.io;
  // Known to be replaceable before anything is written.
  data::FileReplacement exported(io, editor.names.itemExport, data::FileReplacement::Way::inPlaceWithoutRoom);
  exported.prepare();
  io.ioCheck();
  // The settings file is written only where its bytes change, so a run that
  // changed nothing leaves it with its time as well as its bytes.
  const std::vector<std::uint8_t> oldSettings = wholeSettingsFile(editor);
  std::vector<std::uint8_t> newSettings = oldSettings;
  if (newSettings.size() < data::SettingsRecord::kSize) newSettings.resize(data::SettingsRecord::kSize);
  std::copy(editor.settings.bytes.begin(), editor.settings.bytes.end(), newSettings.begin());
  const bool settingsDiffer = newSettings != oldSettings;
  data::FileReplacement settings(io, editor.names.settings, data::FileReplacement::Way::inPlaceWithoutRoom);
  if (!exported.inPlace() && settingsDiffer) {
    settings.prepare();
    io.ioCheck();
  }
  if (exported.inPlace() || settings.inPlace()) {
    // Where the directory takes no new file, no change of two files can be
    // one: the settings are saved first, then the export is rewritten (in
    // place, or renamed over where only the settings lack room).
    if (!exported.inPlace()) writeExportOfFile(io, exported, editor.settings, editor.itemFile, &editor.item, each);
    if (settingsDiffer) writeSettingsInPlace(editor);
    readSettingsBack(editor);
    if (exported.inPlace()) writeExportOfFile(io, exported, editor.settings, editor.itemFile, &editor.item, each);
    exported.replace();
    io.ioCheck();
    editor.endFlag = true;
    return;
  }
  // Both new together, or both as they were (data/replacement_set.h); the
  // settings only where they differ from what the file holds.
  writeExportOfFile(io, exported, editor.settings, editor.itemFile, &editor.item, each);
  std::vector<data::FileReplacement*> changed;
  if (settingsDiffer) {
    data::RecordFile work(io, 1);
    work.beginReplacement(settings);
    io.ioCheck();
    work.writeRun(newSettings);
    io.ioCheck();
    work.finishReplacement(settings);
    io.ioCheck();
    changed.push_back(&settings);
  }
  changed.push_back(&exported);
  if (const data::SetOutcome outcome = data::replaceTogether(io, changed); outcome.error != 0) outcome.raise();
  if (settingsDiffer) {
    // The file under the name is the new one: the old one is let go.
    editor.settingsFile.open(editor.names.settings.name);
    io.ioCheck();
  }
  readSettingsBack(editor);
  editor.endFlag = true;
}

void writeExportOf(data::IoErrorPolicy& io, data::FileReplacement& replacement, const data::SettingsRecord& settings,
                   data::RecordFile& items, const ExportedItem& each) {
  writeExportOfFile(io, replacement, settings, items, nullptr, each);
}

}  // namespace tlw::editor
