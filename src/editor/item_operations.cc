#include "editor/item_operations.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <vector>

#include "data/program_exit.h"

namespace tlw::editor {
namespace {

using data::ItemRecord;
constexpr std::size_t kRunRecords = 512;

std::span<const std::uint8_t> recordAt(const std::vector<std::uint8_t>& records, std::size_t i) {
  return std::span(records).subspan(i * ItemRecord::kSize, ItemRecord::kSize);
}

bool deletedName(std::span<const std::uint8_t> record) {
  return data::CountedStringView(record.subspan(data::item::itemName.offset, data::item::itemName.size)).text() ==
         data::kDeletedName;
}

// The packing progress window: shown at once, saving what it covers.
class PackingWindow {
 public:
  explicit PackingWindow(screen::Desktop& desktop) {
    window_ = screen::createWindow(desktop, {25, 12, 55, 12}, screen::kMessageColours,
                                   {.framed = true, .cleared = true, .keepsContents = true})
                  .window;
    window_->addHeader(" Pack TRX File ", screen::HeaderPlace::topCentre);
    window_->addHeader(" Please Wait ", screen::HeaderPlace::bottomCentre);
    window_->addShadow();
    window_->drawWindow();
    window_->writeCentred("Packing TRX File...", 1, 0x4E);
    desktop.console().flush();
  }
  ~PackingWindow() { screen::disposeWindow(window_); }
  PackingWindow(const PackingWindow&) = delete;
  PackingWindow& operator=(const PackingWindow&) = delete;

 private:
  std::unique_ptr<screen::Window> window_;
};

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
}

void ItemOperations::saveItem() {
  seekCurrent();
  editor_.itemFile.write(editor_.item.bytes);
  editor_.io.ioCheck();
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

void ItemOperations::addItem() {
  std::int32_t n = editor_.itemFile.size();
  editor_.io.ioCheck();
  editor_.itemFile.seek(n);
  editor_.io.ioCheck();
  editor_.itemFile.write(editor_.item.bytes);
  editor_.io.ioCheck();
}

template <typename Writer>
void ItemOperations::replaceItemFile(Writer writeContents) {
  data::IoState& io = editor_.io;
  data::RecordFile work(io, ItemRecord::kSize);
  work.create(kItemWorkFile);
  io.ioCheck();
  writeContents(work);
  work.sync();
  io.ioCheck();
  work.close();
  io.ioCheck();
  editor_.itemFile.close();
  io.ioCheck();
  // One step: TLWTRX.DAT holds all the old items or all the new ones.
  work.renameOver(data::files::kItemFile);
  io.ioCheck();
  editor_.itemFile.open(data::files::kItemFile);
  io.ioCheck();
}

void ItemOperations::deleteItem() {
  data::IoState& io = editor_.io;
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

  PackingWindow progress(desktop_);
  replaceItemFile([&](data::RecordFile& work) {
    data::RecordFile& file = editor_.itemFile;
    file.seek(0);
    io.ioCheck();
    std::vector<std::uint8_t> in(kRunRecords * ItemRecord::kSize);
    std::vector<std::uint8_t> out;
    out.reserve(in.size());
    std::int32_t index = 0;
    for (;;) {
      bool end = file.atEnd();
      io.ioCheck();
      if (end) break;
      std::size_t got = file.readRun(in);
      io.ioCheck();
      if (got == 0) {  // a partial record: reading it fails with 100
        readCurrent();
      }
      out.clear();
      for (std::size_t i = 0; i < got; ++i, ++index) {
        auto record = recordAt(in, i);
        if (index != dropped && !deletedName(record)) out.insert(out.end(), record.begin(), record.end());
      }
      work.writeRun(out);
      io.ioCheck();
    }
  });
  editor_.itemFile.seek(0);
  io.ioCheck();
  std::int32_t kept = editor_.itemFile.size();
  io.ioCheck();
  if (kept > 0) {
    readCurrent();
  } else {
    editor_.item = ItemRecord{};
  }
}

void ItemOperations::sortItems(std::size_t maxItems) {
  data::IoState& io = editor_.io;
  data::RecordFile& file = editor_.itemFile;
  std::int32_t n = file.size();
  io.ioCheck();

  std::vector<std::uint8_t> items;
  std::vector<std::uint32_t> order;
  try {
    const std::size_t expected = std::min(static_cast<std::size_t>(n), maxItems);
    items.reserve(expected * ItemRecord::kSize);
    order.reserve(expected);
  } catch (const std::bad_alloc&) {
    return;  // no room to start: nothing changes
  }

  file.seek(0);
  io.ioCheck();
  std::size_t collected = 0;
  for (;;) {
    bool end = file.atEnd();
    io.ioCheck();
    if (end) break;
    const std::size_t room = std::min(kRunRecords, maxItems - std::min(collected, maxItems));
    if (room == 0) {
      // The sort cannot take the next item. The settings edits of this run
      // are saved first, so the abort loses nothing but the sort.
      editor_.settingsFile.seek(0);
      io.ioCheck();
      editor_.settingsFile.write(editor_.settings.bytes);
      io.ioCheck();
      file.close();
      io.ioCheck();
      throw data::ProgramExit{1, "\a Error during sort... Aborting! \r\n"};
    }
    items.resize((collected + room) * ItemRecord::kSize);
    std::size_t got = file.readRun(std::span(items).subspan(collected * ItemRecord::kSize));
    io.ioCheck();
    if (got == 0) readCurrent();  // a partial record: fails with 100
    collected += got;
  }
  items.resize(collected * ItemRecord::kSize);
  order.resize(collected);
  std::iota(order.begin(), order.end(), 0u);
  auto nameOf = [&](std::uint32_t i) {
    return data::CountedStringView(recordAt(items, i).subspan(0, data::item::itemName.size));
  };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });

  replaceItemFile([&](data::RecordFile& work) {
    std::vector<std::uint8_t> run;
    run.reserve(kRunRecords * ItemRecord::kSize);
    for (std::size_t i = 0; i < order.size(); ++i) {
      auto record = recordAt(items, order[i]);
      run.insert(run.end(), record.begin(), record.end());
      if (run.size() == run.capacity() || i + 1 == order.size()) {
        work.writeRun(run);
        io.ioCheck();
        run.clear();
      }
    }
  });
  if (!order.empty()) {
    auto last = recordAt(items, order.back());
    std::copy(last.begin(), last.end(), editor_.item.bytes.begin());
  }
  file.seek(static_cast<std::int32_t>(collected));
  io.ioCheck();
}

}  // namespace tlw::editor
