#include "batch/door_check.h"

#include <algorithm>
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
#include "data/door_files.h"
#include "data/door_lock.h"
#include "data/interrupted_runs.h"
#include "data/real48.h"
#include "data/record_runs.h"
#include "data/text_forms.h"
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
bool openToRead(data::RecordFile& file, data::IoState& io, const std::string& name, const std::string& what,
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

// Hands `each` the whole items of the open item file from its start, a run
// at a time; the bytes of a partial record behind them are not read.
void forEachWholeItem(data::IoState& io, data::RecordFile& file, std::size_t count,
                      const std::function<void(std::size_t number, const data::ItemRecord& item)>& each) {
  file.seek(0);
  io.ioCheck();
  std::vector<std::uint8_t> run(data::kRunRecords * data::ItemRecord::kSize);
  data::ItemRecord item;
  for (std::size_t read = 0; read < count;) {
    const std::size_t want = std::min(count - read, data::kRunRecords);
    const std::size_t got =
        data::readWholeRecords(io, file, data::ItemRecord::kSize, std::span(run).first(want * data::ItemRecord::kSize));
    if (got == 0) break;  // cut meanwhile
    for (std::size_t i = 0; i < got; ++i) {
      std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(i * data::ItemRecord::kSize), data::ItemRecord::kSize,
                  item.bytes.begin());
      each(read + i + 1, item);
    }
    read += got;
  }
}

// The name two items share when callers cannot tell them apart: any letter
// case. Empty names and DELETED items are no names given.
std::optional<std::string> nameKey(const data::ItemRecord& item) {
  if (data::isDeletedItem(item)) return std::nullopt;
  const std::string name = item.string(item::itemName).text();
  if (name.empty()) return std::nullopt;
  return data::upperCase(name);
}

// Names given twice, found in two walks so that only the names that come
// again are kept in memory: the first walk notes every name's hash, the
// second remembers the first item of each name whose hash came again.
class RepeatedNames {
 public:
  void note(const data::ItemRecord& item) {
    if (std::optional<std::string> key = nameKey(item)) hashes_.push_back(std::hash<std::string>{}(*key));
  }
  // After the first walk.
  void settle() {
    std::sort(hashes_.begin(), hashes_.end());
    std::vector<std::size_t> repeated;
    for (std::size_t i = 1; i < hashes_.size(); ++i)
      if (hashes_[i] == hashes_[i - 1] && (repeated.empty() || repeated.back() != hashes_[i]))
        repeated.push_back(hashes_[i]);
    hashes_ = std::move(repeated);
  }
  // In the second walk: the number of the first item of the same name, or
  // nothing when this is the first.
  std::optional<std::size_t> earlier(std::size_t number, const data::ItemRecord& item) {
    std::optional<std::string> key = nameKey(item);
    if (!key || !std::binary_search(hashes_.begin(), hashes_.end(), std::hash<std::string>{}(*key)))
      return std::nullopt;
    auto [at, added] = first_.try_emplace(std::move(*key), number);
    if (added) return std::nullopt;
    return at->second;
  }

 private:
  std::vector<std::size_t> hashes_;
  std::map<std::string, std::size_t> first_;
};

bool acceptsAnyCard(const data::SettingsRecord& s) {
  return std::any_of(editor::kCardFields.begin(), editor::kCardFields.end(),
                     [&s](const editor::FieldRow& card) { return s.flag(card.recordField); });
}

class DoorCheck {
 public:
  DoorCheck(platform::FileSystem& fs, const BatchStreams& streams)
      : io_(fs), editor_(io_), catalogue_(editor_), streams_(streams), out_(streams),
        programs_(io_, platform::dosDrivesFromEnvironment()) {}

  int run(const std::string& given) {
    const std::string settingsName = findDoorFiles(editor_, given, nullptr, streams_.errors);
    data::DoorNames& names = editor_.names;
    const std::vector<const data::DoorFile*> files = {&names.settings, &names.itemFile, &names.itemExport};
    data::DoorLock lock(io_);
    const bool locked = lock.share(files);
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
    for (FieldMember& m : catalogue_.settings())
      if (std::optional<std::string> f = rules_.findingOf(m)) out_.add(name + ": " + *f);
    if (!acceptsAnyCard(editor_.settings)) out_.add(name + ": no card accepted (callers cannot pay)");
    return true;
  }

  void checkItems(const std::string& name, const std::string& exportName) {
    data::RecordFile& file = editor_.itemFile;
    const std::uint64_t bytes = file.lengthInBytes();
    io_.ioCheck();
    const std::size_t count = bytes / data::ItemRecord::kSize;
    RepeatedNames repeated;
    forEachWholeItem(io_, file, count, [&](std::size_t, const data::ItemRecord& item) { repeated.note(item); });
    repeated.settle();

    ExportComparison exported(io_, exportName);
    const auto line = [&exported](std::string_view text) { exported.line(text); };
    editor::exportHead(editor_.settings, static_cast<std::int32_t>(count), line);
    forEachWholeItem(io_, file, count, [&](std::size_t number, const data::ItemRecord& item) {
      editor_.item = item;
      checkItem(name, number, repeated.earlier(number, item));
      editor::exportItem(item, line);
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
    for (FieldMember& m : catalogue_.item()) {
      if (std::optional<std::string> f = rules_.findingOf(m)) found_.push_back(std::move(*f));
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

  data::IoState io_;
  editor::EditorData editor_;
  FieldCatalogue catalogue_;
  const BatchStreams& streams_;
  FindingOutput out_;
  FieldRules rules_;
  ProgramFindings programs_;
  std::vector<std::string> found_;  // the item's findings
};

}  // namespace

int checkDoor(platform::FileSystem& fs, const std::string& given, const BatchStreams& streams) {
  return DoorCheck(fs, streams).run(given);
}

}  // namespace tlw::batch
