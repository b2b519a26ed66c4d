#include "batch/door_check.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "batch/batch_files.h"
#include "batch/export_comparison.h"
#include "batch/field_catalogue.h"
#include "batch/findings.h"
#include "data/commit_record.h"
#include "data/door_names.h"
#include "data/interrupted_runs.h"
#include "data/real48.h"
#include "data/record_runs.h"
#include "data/number_text.h"
#include "editor/save_and_export.h"

namespace tlw::batch {
namespace {

namespace item = data::item;
using platform::err::kFileNotFound;

// The findings as they are made, to standard output in large pieces.
class FindingOutput {
 public:
  explicit FindingOutput(const BatchStreams& streams) : streams_(streams) {}

  void add(const std::string& line) {
    ++count_;
    out_ += line;
    out_ += '\n';
    if (out_.size() >= 64 * 1024) flush();
  }
  // Writes what is left; returns 0 or the error number of the first write
  // that failed (nothing is written after it).
  int finish() {
    flush();
    return error_;
  }
  std::size_t count() const { return count_; }

 private:
  void flush() {
    if (error_ == 0 && !out_.empty()) error_ = streams_.writeOutput(out_);
    out_.clear();
  }

  const BatchStreams& streams_;
  std::string out_;
  std::size_t count_ = 0;
  int error_ = 0;
};

// Opens an existing file for reading only; false after a message when it
// does not exist. Any other failure ends the run through ioCheck.
bool openToRead(data::RecordFile& file, data::IoErrorPolicy& io, const std::string& name, const std::string& what,
                const BatchStreams& streams) {
  file.openRead(name);
  const int opened = io.ioResult();
  if (opened == kFileNotFound) {
    streams.errors.write("tlwcfg: " + name + ": no such " + what + "\n");
    return false;
  }
  io.recordResult(opened, name);
  io.ioCheck();
  data::refuseOversized(io, file);
  return true;
}

// Puts each whole item of the open item file into `item`, from its start,
// a run at a time, and calls `each` with its number; the bytes of a partial
// record behind them are not read.
void forEachWholeItem(data::IoErrorPolicy& io, data::RecordFile& file, std::size_t count, data::ItemRecord& item,
                      const std::function<void(std::size_t number)>& each) {
  file.seek(0);
  io.ioCheck();
  std::vector<std::uint8_t> run(data::kRunRecords * data::ItemRecord::kSize);
  for (std::size_t read = 0; read < count;) {
    const std::size_t want = std::min(count - read, data::kRunRecords);
    const std::size_t got =
        data::readWholeRecords(io, file, data::ItemRecord::kSize, std::span(run).first(want * data::ItemRecord::kSize));
    if (got == 0) break;  // cut meanwhile
    for (std::size_t i = 0; i < got; ++i) {
      std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(i * data::ItemRecord::kSize), data::ItemRecord::kSize,
                  item.bytes.begin());
      each(read + i + 1);
    }
    read += got;
  }
}

// The name two items share when callers cannot tell them apart: any letter
// case. Empty names and DELETED items are no names given.
bool givesAName(const data::ItemRecord& item) {
  return !data::isDeletedItem(item) && item.string(item::itemName).length() > 0;
}
std::string nameKey(const data::ItemRecord& item) { return data::upperCase(item.string(item::itemName).text()); }

// The hash of nameKey, made without it (FNV-1a), through the export's
// upper-case map taken once into a table.
std::uint64_t nameHash(const data::ItemRecord& item) {
  static const std::array<std::uint8_t, 256> upper = [] {
    std::array<std::uint8_t, 256> map{};
    for (std::size_t b = 0; b < map.size(); ++b) map[b] = data::upperCaseByte(static_cast<std::uint8_t>(b));
    return map;
  }();
  std::uint64_t h = 14695981039346656037u;
  for (std::uint8_t c : item.string(item::itemName).characters()) {
    h ^= upper[c];
    h *= 1099511628211u;
  }
  return h;
}

// Names given twice, found in one walk: a table of every name's hash and
// its first item (open addressing, twice as many places as items), and, for
// a hash met again, the names themselves, the first item's read again from
// the file to tell a name given twice from two names of one hash.
class RepeatedNames {
 public:
  RepeatedNames(data::IoErrorPolicy& io, const std::string& itemFile, std::size_t items)
      : io_(io), itemFile_(itemFile) {
    std::size_t size = 16;
    while (size < 2 * items) size *= 2;
    hashes_.assign(size, 0);
    firsts_.assign(size, 0);
  }

  // The number of the first item of the same name, or nothing when this is
  // the first.
  std::optional<std::size_t> earlier(std::size_t number, const data::ItemRecord& item) {
    if (!givesAName(item)) return std::nullopt;
    const std::uint64_t hash = nameHash(item) | 1;  // 0 marks a free place
    for (std::size_t at = hash & (hashes_.size() - 1);; at = (at + 1) & (hashes_.size() - 1)) {
      if (hashes_[at] == 0) {
        hashes_[at] = hash;
        firsts_[at] = static_cast<std::uint32_t>(number);
        return std::nullopt;
      }
      if (hashes_[at] == hash) return sameHash(number, item, firsts_[at]);
    }
  }

 private:
  std::optional<std::size_t> sameHash(std::size_t number, const data::ItemRecord& item, std::size_t first) {
    if (first_.empty() || !first_.contains(nameKey(item))) {
      if (!reader_) {
        reader_.emplace(io_, data::ItemRecord::kSize);
        reader_->openRead(itemFile_);
        io_.ioCheck();
      }
      data::ItemRecord earlier;
      reader_->seek(static_cast<std::int32_t>(first - 1));
      io_.ioCheck();
      reader_->read(earlier.bytes);
      io_.ioCheck();
      first_.try_emplace(nameKey(earlier), first);
    }
    auto [at, added] = first_.try_emplace(nameKey(item), number);
    if (added) return std::nullopt;  // another name of the same hash
    return at->second;
  }

  data::IoErrorPolicy& io_;
  std::string itemFile_;
  std::vector<std::uint64_t> hashes_;  // 0: a free place
  std::vector<std::uint32_t> firsts_;  // the first item of each hash
  std::map<std::string, std::size_t> first_;  // the names met again, and their first items
  std::optional<data::RecordFile> reader_;
};

bool acceptsAnyCard(const data::SettingsRecord& s) {
  return std::any_of(editor::kCardFields.begin(), editor::kCardFields.end(),
                     [&s](const editor::FieldRow& card) { return s.flag(card.recordField); });
}

class DoorCheck {
 public:
  DoorCheck(platform::FileSystem& fs, const BatchStreams& streams, const platform::DosDrives& drives)
      : io_(fs), editor_(io_), catalogue_(editor_), streams_(streams), out_(streams),
        programs_(io_, drives) {}

  int run(const std::string& given) {
    const data::OpenDoor door = openDoorFiles(editor_, given, data::DoorHold::shared, streams_.errors);
    const bool locked = door.locked;
    data::DoorNames& names = editor_.names;
    const std::string settingsName = names.settings.name;
    const std::vector<const data::DoorFile*> files = {&names.settings, &names.itemFile, &names.itemExport};
    if (!locked)
      streams_.errors.write(
          "tlwcfg: the door's files are in use by another Tillwright program: checked as they stand, "
          "without looking for what an interrupted run left\n");
    if (!openToRead(editor_.settingsFile, io_, settingsName, "settings file", streams_)) return kFileNotFound;
    if (!checkSettings(settingsName)) return finish();
    if (!openToRead(editor_.itemFile, io_, names.itemFile.name, "item file", streams_)) return kFileNotFound;
    checkItems(names.itemFile.name, names.itemExport.name);
    if (locked) checkLeftovers(files);
    return finish();
  }

 private:
  // False when the file holds too few bytes for the settings to be looked
  // at (version 1.0 settings most likely).
  bool checkSettings(const std::string& name) {
    data::RecordFile& file = editor_.settingsFile;
    const std::uint64_t bytes = file.lengthInBytes();
    io_.ioCheck();
    if (bytes > 0 && bytes < data::SettingsRecord::kSize) {
      out_.add(name + ": " + std::to_string(bytes) +
               " bytes (too few for version 1.1 settings: convert them with tlw10-11)");
      return false;
    }
    if (bytes > 0) {
      file.read(editor_.settings.bytes);
      io_.ioCheck();
    }
    file.close();
    io_.ioCheck();
    for (std::size_t i = 0; i < catalogue_.settings().size(); ++i)
      if (std::optional<std::string> f = settingsRules_.findingOf(catalogue_.settings()[i], i))
        out_.add(name + ": " + *f);
    if (!acceptsAnyCard(editor_.settings)) out_.add(name + ": no card accepted (callers cannot pay)");
    return true;
  }

  void checkItems(const std::string& name, const std::string& exportName) {
    data::RecordFile& file = editor_.itemFile;
    const std::uint64_t bytes = file.lengthInBytes();
    io_.ioCheck();
    const std::size_t count = bytes / data::ItemRecord::kSize;
    RepeatedNames repeated(io_, name, count);
    ExportComparison exported(io_, exportName);
    const auto line = [&exported](std::string_view text) { exported.line(text); };
    editor::exportHead(editor_.settings, static_cast<std::int32_t>(count), line);
    std::string itemText;  // an item's lines of the export, compared at once
    const auto itemLine = [&itemText](std::string_view text) { itemText.append(text).append("\r\n"); };
    forEachWholeItem(io_, file, count, editor_.item, [&](std::size_t number) {
      checkItem(name, number, repeated.earlier(number, editor_.item));
      itemText.clear();
      editor::exportItem(editor_.item, itemLine);
      exported.lines(itemText);
    });
    editor::exportTail(editor_.settings, line);
    file.close();
    io_.ioCheck();

    if (const std::uint64_t partial = bytes % data::ItemRecord::kSize; partial != 0)
      out_.add(name + ": " + std::to_string(partial) + " bytes after item " + std::to_string(count) +
               " (a partial record: the editor and --export stop at it with error 100)");
    if (exported.missing()) {
      out_.add(exportName + ": missing (the door has no list of items to read)");
    } else if (const std::size_t differs = exported.firstDifference(); differs != 0) {
      out_.add(exportName + ": line " + std::to_string(differs) +
               " differs from what leaving the editor would write (the door reads a stale list)");
    }
  }

  // The item in editor_.item, number `number`; each finding after the
  // file and the item's place, made only when there is one.
  void checkItem(const std::string& file, std::size_t number, std::optional<std::size_t> sameNameAs) {
    const data::ItemRecord& item = editor_.item;
    found_.clear();
    for (std::size_t i = 0; i < catalogue_.item().size(); ++i) {
      FieldMember& m = catalogue_.item()[i];
      if (std::optional<std::string> f = itemRules_.findingOf(m, i)) found_.push_back(std::move(*f));
      const int id = m.row->id;
      if (id == editor::item_field::itemName) {
        if (data::isDeletedItem(item)) found_.push_back(finding(m, "named as deleted: gone at the next delete"));
        if (sameNameAs) found_.push_back(finding(m, "given twice: also item " + std::to_string(*sameNameAs)));
      } else if (id == editor::item_field::price) {
        const data::Real48 price = item.real(item::price);
        if (price == screen::kNoValue || data::toDouble(price) == 0)
          found_.push_back(finding(m, "the door sells it free"));
      } else if (id == editor::item_field::externalProgram && item.string(item::externalProgram).length() > 0) {
        const std::string place = file + ": " + itemPlace(number, item);
        if (std::optional<std::string> f = programs_.of(item, place)) found_.push_back(std::move(*f));
      }
    }
    if (found_.empty()) return;
    const std::string place = file + ": " + itemPlace(number, item) + ": ";
    for (const std::string& f : found_) out_.add(place + f);
  }

  void checkLeftovers(const std::vector<const data::DoorFile*>& files) {
    const data::Leftovers left = data::findInterruptedRuns(io_, files);
    for (const std::string& half : left.halfMade)
      out_.add(half + (half.find(data::kCommitMark) != std::string::npos
                           ? ": the record of a change of several files a stopped run left half made (the next run "
                             "completes it or puts the files back)"
                           : ": the old content of a file, saved by a run that was stopped (the next run copies it "
                             "back)"));
    for (const std::string& work : left.workFiles)
      out_.add(work + ": a work file left by a run that was stopped (the next run removes it)");
  }

  int finish() {
    if (int error = out_.finish(); error != 0) {
      streams_.errors.write("tlwcfg: writing standard output failed (error " + std::to_string(error) + ")\n");
      return error;
    }
    return out_.count() == 0 ? 0 : 1;
  }

  data::IoErrorPolicy io_;
  editor::EditorData editor_;
  FieldCatalogue catalogue_;
  const BatchStreams& streams_;
  FindingOutput out_;
  FieldRules settingsRules_;
  FieldRules itemRules_;
  ProgramFindings programs_;
  std::vector<std::string> found_;  // the item's findings
};

}  // namespace

int checkDoor(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams,
              const platform::DosDrives& drives) {
  return DoorCheck(fs, streams, drives).run(given);
}

}  // namespace tlw::batch
