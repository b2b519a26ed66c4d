#include "editor/item_operations.h"

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <vector>

#include "data/file_replacement.h"
#include "data/record_runs.h"
#include "editor/save_and_export.h"
#include "platform/failure.h"

namespace tlw::editor {
namespace {

using data::ItemRecord;

std::span<const std::uint8_t> recordAt(const std::vector<std::uint8_t>& records, std::size_t i) {
  return std::span(records).subspan(i * ItemRecord::kSize, ItemRecord::kSize);
}

bool deletedName(std::span<const std::uint8_t> record) {
  return data::CountedStringView(record.subspan(data::item::itemName.offset, data::item::itemName.size)).text() ==
         data::kDeletedName;
}

// Moves the records so that record i holds what record order[i] held,
// following each cycle of the permutation with one spare record: the items
// are never held twice. `order` is used up.
void putInOrder(std::vector<std::uint8_t>& records, std::vector<std::uint32_t>& order) {
  constexpr std::size_t R = ItemRecord::kSize;
  std::array<std::uint8_t, R> spare;
  auto at = [&](std::size_t i) { return records.begin() + static_cast<std::ptrdiff_t>(i * R); };
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    std::copy_n(at(start), R, spare.begin());
    std::size_t j = start;
    for (;;) {
      const std::size_t from = order[j];
      order[j] = static_cast<std::uint32_t>(j);
      if (from == start) {
        std::copy(spare.begin(), spare.end(), at(j));
        break;
      }
      std::copy_n(at(from), R, at(j));
      j = from;
    }
  }
}

}  // namespace

void ItemOperations::seekCurrent() {
  data::RecordFile& file = editor_.itemFile;
  std::int32_t n = file.size();
  editor_.io.ioCheck();
  if (n > 0) {
    std::int32_t p = file.position();
    editor_.io.ioCheck();
    file.seek(p - 1);
  } else {
    file.seek(0);
  }
  editor_.io.ioCheck();
}

void ItemOperations::readCurrent() {
  editor_.itemFile.read(editor_.item.bytes);
  editor_.io.ioCheck();
  editor_.storedItem = editor_.item;
}

void ItemOperations::saveItem() {
  // A record that holds these bytes already is not written: browsing leaves
  // the file, its modification time included, as it was.
  if (!saveChangesFile()) return;
  seekCurrent();
  data::RecordFile& file = editor_.itemFile;
  const std::int32_t at = file.position();
  const bool existed = at < file.size();
  editor_.io.ioCheck();
  file.write(editor_.item.bytes);
  if (editor_.io.pending() != 0 && existed) {
    // A record only partly overwritten (an I/O error midway) gets its old
    // bytes back where the disk still takes them; the failure reported is
    // the write's, which stays pending. A record being added is cut off by
    // the write itself.
    file.seek(at);
    file.write(editor_.storedItem.bytes);
    file.seek(at + 1);
  }
  editor_.io.ioCheck();
  editor_.storedItem = editor_.item;
}

ItemOperations::Mark ItemOperations::mark() {
  const std::int32_t position = editor_.itemFile.position();
  editor_.io.ioCheck();
  return {editor_.item, editor_.storedItem, position};
}

bool ItemOperations::goBackTo(const Mark& before, const data::RuntimeError& failed) {
  if (view_ == nullptr) return false;
  data::IoErrorPolicy& io = editor_.io;
  (void)io.ioResult();
  data::RecordFile& file = editor_.itemFile;
  if (!file.isOpen()) {
    // Closed to be replaced: the name still leads to the file as it was
    // unless the replacement went through.
    file.open(editor_.names.itemFile.name);
    (void)file.isSettled(editor_.names.itemFile);
    if (io.ioResult() != 0) return false;
  }
  file.seek(before.position);
  if (io.ioResult() != 0) return false;
  editor_.item = before.item;
  editor_.storedItem = before.storedItem;
  const std::string reason = failed.reason().empty() ? data::errorText(failed.number()) : failed.reason();
  return view_->refused(failed.file() + ": " + reason + " (error " + std::to_string(failed.number()) +
                       "). The command was not carried out; the item shown is as you left it.");
}

bool ItemOperations::saveChangesFile() {
  if (editor_.item.bytes != editor_.storedItem.bytes) return true;
  const std::int32_t n = editor_.itemFile.size();
  editor_.io.ioCheck();
  return n == 0;
}

void ItemOperations::showPreviousItem() {
  data::RecordFile& file = editor_.itemFile;
  std::int32_t p = file.position();
  editor_.io.ioCheck();
  if (p > 1) {
    file.seek(p - 2);
  } else {
    std::int32_t n = file.size();
    editor_.io.ioCheck();
    file.seek(n - 1);
  }
  editor_.io.ioCheck();
  readCurrent();
}

void ItemOperations::showNextItem() {
  data::RecordFile& file = editor_.itemFile;
  std::int32_t n = file.size();
  editor_.io.ioCheck();
  std::int32_t p = file.position();
  editor_.io.ioCheck();
  if (p >= n) {
    file.seek(0);
    editor_.io.ioCheck();
  }
  readCurrent();
}

void ItemOperations::showFirstItem() {
  editor_.itemFile.seek(0);
  editor_.io.ioCheck();
  readCurrent();
}

void ItemOperations::showLastItem() {
  std::int32_t n = editor_.itemFile.size();
  editor_.io.ioCheck();
  editor_.itemFile.seek(n - 1);
  editor_.io.ioCheck();
  readCurrent();
}

void ItemOperations::showItem(std::int32_t index) {
  editor_.itemFile.seek(index);
  editor_.io.ioCheck();
  readCurrent();
}

void ItemOperations::addItem() {
  std::int32_t n = editor_.itemFile.size();
  editor_.io.ioCheck();
  editor_.itemFile.seek(n);
  editor_.io.ioCheck();
  editor_.itemFile.write(editor_.item.bytes);
  editor_.io.ioCheck();
  editor_.storedItem = editor_.item;
}

bool ItemOperations::mayReplaceItemFile(data::FileReplacement& replacement, const char* what) {
  data::IoErrorPolicy& io = editor_.io;
  replacement.prepare();
  if (io.pending() == 0) return true;
  if (view_ == nullptr) io.ioCheck();
  try {
    io.ioCheck();
  } catch (const data::RuntimeError& e) {
    const std::string reason = e.reason().empty() ? data::errorText(e.number()) : e.reason();
    if (!view_->refused(std::string(what) + " " + e.file() + ": " + reason + " (error " +
                        std::to_string(e.number()) + ")."))
      throw;
  }
  return false;
}

template <typename Writer>
void ItemOperations::replaceItemFile(data::FileReplacement& replacement, Writer writeContents) {
  data::IoErrorPolicy& io = editor_.io;
  data::RecordFile work(io, ItemRecord::kSize);
  work.beginReplacement(replacement);
  io.ioCheck();
  writeContents(work);
  work.finishReplacement(replacement);
  io.ioCheck();
  editor_.itemFile.close();
  io.ioCheck();
  // One step: TLWTRX.DAT holds all the old items or all the new ones.
  replacement.replace();
  io.ioCheck();
  editor_.itemFile.open(editor_.names.itemFile.name);
  io.ioCheck();
  // The name is opened again: it must lead to the new version just put
  // there, not to whatever was swapped in since.
  (void)editor_.itemFile.isSettled(editor_.names.itemFile);
  io.ioCheck();
}

void ItemOperations::deleteItem() {
  data::IoErrorPolicy& io = editor_.io;
  // Never rewritten in place unless the old items are saved first: where no
  // work file can be made, the pack is refused and nothing changes.
  data::FileReplacement replacement(io, editor_.names.itemFile, data::FileReplacement::Way::keepFile);
  if (!mayReplaceItemFile(replacement, "Nothing was deleted:")) return;
  // The current item goes, and so does every item named "DELETED". It is
  // marked in memory only: the file keeps the old items until the packed
  // file replaces it whole.
  editor_.item.string(data::item::itemName).assign(data::kDeletedName);
  std::int32_t n = editor_.itemFile.size();
  io.ioCheck();
  std::int32_t dropped = -1;
  if (n > 0) {
    dropped = editor_.itemFile.position() - 1;
    io.ioCheck();
  }

  const std::unique_ptr<ItemOperationsView::Progress> progress = view_ != nullptr ? view_->packing() : nullptr;
  replaceItemFile(replacement, [&](data::RecordFile& work) {
    data::RecordFile& file = editor_.itemFile;
    file.seek(0);
    io.ioCheck();
    std::vector<std::uint8_t> out;
    out.reserve(data::kRunRecords * ItemRecord::kSize);
    std::int32_t index = 0;
    data::forEachRecordRun(io, file, ItemRecord::kSize, [&](std::span<const std::uint8_t> run) {
      out.clear();
      for (std::size_t at = 0; at < run.size(); at += ItemRecord::kSize, ++index) {
        auto record = run.subspan(at, ItemRecord::kSize);
        if (index != dropped && !deletedName(record)) out.insert(out.end(), record.begin(), record.end());
      }
      work.writeRun(out);
      io.ioCheck();
    });
  });
  editor_.itemFile.seek(0);
  io.ioCheck();
  std::int32_t kept = editor_.itemFile.size();
  io.ioCheck();
  if (kept > 0) {
    readCurrent();
  } else {
    editor_.item = ItemRecord{};
    editor_.storedItem = editor_.item;
  }
}

void ItemOperations::abortSort() {
  data::IoErrorPolicy& io = editor_.io;
  // The settings edits of this run are saved first, so the abort loses
  // nothing but the sort.
  writeSettingsInPlace(editor_);
  editor_.itemFile.sync();
  io.ioCheck();
  editor_.itemFile.close();
  io.ioCheck();
  throw platform::ProgramExit{1, "\a Error during sort... Aborting! \r\n", true};
}

void ItemOperations::sortItems(std::size_t maxItems) {
  data::IoErrorPolicy& io = editor_.io;
  data::RecordFile& file = editor_.itemFile;
  std::int32_t n = file.size();
  io.ioCheck();

  // More items than the sort takes: it cannot hold them all.
  if (static_cast<std::size_t>(std::max(n, 0)) > maxItems) abortSort();
  data::FileReplacement replacement(io, editor_.names.itemFile, data::FileReplacement::Way::keepFile);
  if (!mayReplaceItemFile(replacement, "The items were not sorted:")) return;
  std::vector<std::uint8_t> items;
  std::vector<std::uint32_t> order;
  try {
    items.resize(static_cast<std::size_t>(std::max(n, 0)) * ItemRecord::kSize);
    order.reserve(static_cast<std::size_t>(std::max(n, 0)));
  } catch (const std::bad_alloc&) {
    return;  // no room to start: nothing changes
  }

  // Every whole record in one read, straight into the sort's storage.
  file.seek(0);
  io.ioCheck();
  const std::size_t collected = data::readAllRecords(io, file, ItemRecord::kSize, items);
  items.resize(collected * ItemRecord::kSize);
  order.resize(collected);
  std::iota(order.begin(), order.end(), 0u);
  auto nameOf = [&](std::uint32_t i) {
    return data::CountedStringView(recordAt(items, i).subspan(0, data::item::itemName.size));
  };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
  putInOrder(items, order);

  replaceItemFile(replacement, [&](data::RecordFile& work) {
    for (std::size_t at = 0; at < collected; at += data::kRunRecords) {
      const std::size_t count = std::min(data::kRunRecords, collected - at);
      work.writeRun(std::span(items).subspan(at * ItemRecord::kSize, count * ItemRecord::kSize));
      io.ioCheck();
    }
  });
  if (collected > 0) {
    auto last = recordAt(items, collected - 1);
    std::copy(last.begin(), last.end(), editor_.item.bytes.begin());
    editor_.storedItem = editor_.item;
  }
  file.seek(static_cast<std::int32_t>(collected));
  io.ioCheck();
}

}  // namespace tlw::editor
