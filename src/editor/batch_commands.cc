/*
 * Runs the three commands that work on the door's files without a screen. Each finds the file
 * names, opens both files through the helpers of batch_files and hands the loaded EditorData to
 * the export, the dump or the load. A load works in memory first: it compares the new bytes with
 * the old, replaces the files that differ, and then exports. Exit codes pass straight back to the
 * caller, while failures caught by ioCheck end in the error report set up by runBatchCommand.
 */
#include "editor/batch_commands.h"

#include "data/program_exit.h"
#include "editor/batch_files.h"
#include "editor/field_catalogue.h"
#include "editor/item_export.h"
#include "editor/json_dump.h"
#include "editor/json_load.h"

namespace tlw::editor {
namespace {

constexpr std::string_view kExport = "--export";
constexpr std::string_view kDump = "--dump";
constexpr std::string_view kLoad = "--load";

void closeFiles(EditorData& editor) {
  editor.settingsFile.close();
  editor.io.ioCheck();
  editor.itemFile.close();
  editor.io.ioCheck();
}

int exportCommand(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams) {
  data::IoState io(fs);
  EditorData editor(io);
  data::DirectoryLock lock(io);
  const std::string name = findDoorFiles(editor, given, &lock);
  // A result of -1 means go on; 0 or more is the exit code, with its message already written.
  if (int code = openExistingFiles(editor, name, streams.errors); code >= 0) return code;
  exportItemList(editor);
  closeFiles(editor);
  return 0;
}

int dumpCommand(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams) {
  data::IoState io(fs);
  EditorData editor(io);
  FieldCatalogue catalogue(editor);
  // Only reads: no lock, so a dump may be taken while the editor is open.
  const std::string name = findDoorFiles(editor, given, nullptr);
  if (int code = openExistingFiles(editor, name, streams.errors); code >= 0) return code;
  const std::vector<data::ItemRecord> items = readAllItems(editor);
  // The items are in memory by now, so neither file stays open while the text is built and
  // written.
  closeFiles(editor);
  const std::string text = dumpText(catalogue, editor, items);
  if (int error = streams.writeOutput(text); error != 0) {
    streams.errors.write("tlwcfg: writing standard output failed (error " + std::to_string(error) + ")\n");
    return error;
  }
  return 0;
}

int loadCommand(platform::FileSystem& fs, const std::string& given, const std::string& file,
                const BatchStreams& streams) {
  const std::string source = file == "-" ? "standard input" : file;
  std::string text;
  // Read before the lock is taken and the door files are opened: slow standard input holds up
  // nobody, and a failure leaves nothing to undo.
  if (int error = streams.readInput(file, text); error != 0) {
    streams.errors.write("tlwcfg: " + source + " cannot be read (error " + std::to_string(error) +
                         "); nothing was changed\n");
    return 1;
  }
  auto refuse = [&](const LoadRefusal& r) {
    streams.errors.write("tlwcfg: " + source + ": " + r.text() + "; nothing was changed\n");
    return 1;
  };
  data::IoState io(fs);
  EditorData editor(io);
  FieldCatalogue catalogue(editor);
  data::DirectoryLock lock(io);
  const std::string name = findDoorFiles(editor, given, &lock);
  if (int code = openExistingFiles(editor, name, streams.errors); code >= 0) return code;
  std::vector<data::ItemRecord> items = readAllItems(editor);
  // Taken before loadDocument changes the items, and built by the same function as the new bytes,
  // so a difference means a changed record.
  const std::vector<std::uint8_t> oldItems = itemFileBytes(items);
  closeFiles(editor);
  const std::vector<std::uint8_t> oldSettings = readWholeFile(io, name);
  // The document is applied to the settings and items in memory; a refusal returns here, ahead of
  // replaceFiles, with both files as they were.
  if (auto refusal = loadDocument(text, catalogue, editor, items)) return refuse(*refusal);
  text = std::string();

  // Record 0 is the settings; whatever else the file holds stays.
  std::vector<std::uint8_t> settings = oldSettings;
  // openExistingFiles lets an empty settings file through. It grows to one record here, so it
  // differs from oldSettings and is written even if the JSON changes no value.
  if (settings.size() < data::SettingsRecord::kSize) settings.resize(data::SettingsRecord::kSize);
  std::copy(editor.settings.bytes.begin(), editor.settings.bytes.end(), settings.begin());
  std::vector<std::uint8_t> itemBytes = itemFileBytes(items);
  std::vector<NewVersion> changed;
  // Both new versions go into one replaceFiles call, which prepares them all before it puts the
  // first in place. With no difference the list stays empty and only the export runs.
  if (settings != oldSettings) changed.push_back({name, std::move(settings)});
  if (itemBytes != oldItems) changed.push_back({editor.names.itemFile, std::move(itemBytes)});
  replaceFiles(io, changed);

  // Then the export, as leaving the editor writes it.
  editor.settingsFile.open(name);
  io.ioCheck();
  editor.itemFile.open(editor.names.itemFile);
  io.ioCheck();
  exportItemList(editor);
  closeFiles(editor);
  return 0;
}

int missingArgument(std::string_view command, std::string_view what, const BatchStreams& streams) {
  streams.errors.write("tlwcfg: " + std::string(command) + " needs " + std::string(what) +
                       "\nTry 'tlwcfg --help' for more information.\n");
  return 1;
}

}  // namespace

bool isBatchCommand(const std::vector<std::string>& words) {
  return !words.empty() && (words[0] == kExport || words[0] == kDump || words[0] == kLoad);
}

int runBatchCommand(const std::vector<std::string>& words, platform::FileSystem& fs, const BatchStreams& streams) {
  const std::string& command = words.at(0);
  // Argument checks come before the error report is set up, as they touch no file.
  if (words.size() < 2) return missingArgument(command, "the settings file's name", streams);
  const std::string& name = words[1];
  if (command == kLoad && words.size() < 3)
    return missingArgument(command, "the settings file's name and the JSON file (- for standard input)", streams);
  return data::runWithErrorReport(streams.errors, {streams.errors, "tlwcfg"}, [&] {
    if (command == kExport) return exportCommand(fs, name, streams);
    if (command == kDump) return dumpCommand(fs, name, streams);
    return loadCommand(fs, name, words[2], streams);
  });
}

}  // namespace tlw::editor
