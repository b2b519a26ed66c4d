#include "batch/kept_work.h"

#include <algorithm>
#include <vector>

#include "batch/field_catalogue.h"
#include "batch/json_dump.h"

namespace tlw::batch {

namespace {

// Every whole item of the open item file, the current one as it is shown.
// False when the file cannot be read.
bool itemsAsShown(editor::EditorData& editor, std::vector<data::ItemRecord>& items) {
  data::IoErrorPolicy& io = editor.io;
  data::RecordFile& file = editor.itemFile;
  const std::int32_t current = file.position();  // one past its record
  file.seek(0);
  data::ItemRecord record;
  // A partial record at the end (a cause of the failed save) is left out.
  while (file.readRun(record.bytes) == 1) items.push_back(record);
  if (io.ioResult() != 0) return false;
  if (items.empty())
    items.push_back(editor.item);
  else if (current >= 1 && static_cast<std::size_t>(current) <= items.size())
    items[static_cast<std::size_t>(current) - 1] = editor.item;
  return true;
}

}  // namespace

std::string keepWork(editor::EditorData& editor, const std::string& name) {
  data::IoErrorPolicy& io = editor.io;
  platform::FileSystem& fs = io.fileSystem();
  const int pending = io.ioResult();
  std::vector<data::ItemRecord> items;
  platform::WorkFile work;
  if (!itemsAsShown(editor, items) || fs.createWorkFile(name, work) != 0) {
    io.recordResult(pending);
    return "";
  }
  int r = 0;
  FieldCatalogue catalogue(editor);
  std::size_t next = 0;
  dumpDocument(
      catalogue, editor,
      [&](data::ItemRecord& item) {
        if (next == items.size()) return false;
        item = items[next++];
        return true;
      },
      [&](std::string_view piece) {
        r = fs.write(work.handle, std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        return r == 0;
      });
  if (r == 0) r = fs.sync(work.handle);
  if (int closed = fs.close(work.handle); r == 0) r = closed;
  if (r == 0) r = fs.renameReplace(work.name, name);
  if (r == 0) (void)fs.syncDirectoryOf(name);
  if (r != 0) (void)fs.remove(work.name);
  io.recordResult(pending);
  return r == 0 ? name : "";
}

}  // namespace tlw::batch
