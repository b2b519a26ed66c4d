#include "data/interrupted_runs.h"

#include <algorithm>
#include <map>
#include <vector>

#include "data/commit_record.h"
#include "data/door_names.h"
#include "data/door_lock.h"
#include "data/records.h"
#include "platform/dos_name.h"
#include "platform/failure.h"

namespace tlw::data {

using platform::ProgramExit;

namespace {

constexpr const char* kWorkMark = ".tlwnew-";
constexpr const char* kSavedMark = ".tlwold-";

// `entry` ends in `mark` and six letters or digits.
bool endsMarked(const std::string& entry, const std::string& mark) {
  const std::size_t tail = mark.size() + 6;
  if (entry.size() <= tail || entry.compare(entry.size() - tail, mark.size(), mark) != 0) return false;
  return std::all_of(entry.end() - 6, entry.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// `entry` is `base` + `mark` + six letters or digits.
bool marked(const std::string& entry, const std::string& base, const std::string& mark) {
  return entry.size() == base.size() + std::string(mark).size() + 6 && entry.starts_with(base) &&
         endsMarked(entry, mark);
}

// The entries of each directory the door files lie in, listed once for all
// of them (the door's files share one directory as a rule).
class Listings {
 public:
  explicit Listings(IoErrorPolicy& io) : io_(io) {}
  // The entries of `directory`; none where it may not be listed, which
  // hides what is left in it (the programs work there all the same).
  const std::vector<std::string>& of(const std::string& directory, const std::string& forFile) {
    if (auto known = listed_.find(directory); known != listed_.end()) return known->second;
    std::vector<std::string>& entries = listed_[directory];
    const int listing = io_.fileSystem().listDirectory(directory, entries);
    if (listing == platform::err::kAccessDenied || listing == platform::err::kFileNotFound ||
        listing == platform::err::kPathNotFound) {
      entries.clear();
      return entries;
    }
    io_.recordResult(listing, forFile);
    io_.ioCheck();
    return entries;
  }

 private:
  IoErrorPolicy& io_;
  std::map<std::string, std::vector<std::string>> listed_;
};

// The prefix that names in the directory of `target` take.
std::string prefixOf(const std::string& target) {
  return target.substr(0, target.size() - platform::lastPart(target).size());
}

// Names in the directory of `target` that stopped runs left for it (for its
// backup too, with `withBackup`), with the directory's prefix: regular
// files only, or anything there (to be judged by the caller).
enum class Found { regularFiles, anything };
std::vector<std::string> leftBeside(IoErrorPolicy& io, Listings& listings, const std::string& target,
                                    const std::string& mark, Found kinds, bool withBackup = false) {
  platform::FileSystem& fs = io.fileSystem();
  const std::string base = platform::lastPart(target);
  const std::string prefix = prefixOf(target);
  const std::vector<std::string>& entries = listings.of(platform::directoryPart(target), target);
  std::vector<std::string> found;
  for (const std::string& entry : entries) {
    if (!marked(entry, base, mark) &&
        !(withBackup && (marked(entry, base + ".BAK", mark) || marked(entry, base + ".bak", mark))))
      continue;
    const platform::FileAttributes a = fs.attributes(prefix + entry);
    // What a change finished above removed is passed over.
    if ((kinds == Found::anything && (a.exists || a.isLink)) || (a.kind == platform::FileKind::regular && !a.isLink))
      found.push_back(prefix + entry);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The size a saved copy of `file` may have: that of a file the programs
// write there. A saved item file holds whole records.
bool sizeFits(const DoorFile& file, std::uint64_t size) {
  const std::string base = platform::lastPart(file.name);
  if (platform::sameDosName(base, files::kItemFile)) return size % ItemRecord::kSize == 0;
  if (platform::sameDosName(base, files::kItemBackupV10)) return size % ItemRecordV10::kSize == 0;
  if (platform::sameDosName(base, files::kItemExport)) return true;
  // A settings file: empty, version 1.0 (converted in place), or a record
  // and whatever follows it.
  return size == 0 || size == SettingsRecordV10::kSize || size >= SettingsRecord::kSize;
}

// Why the file `left` beside `file` is not trusted, or "" when it is; a
// copy to be put back must have a size that `file` can have.
enum class Size { checked, any };
std::string distrust(IoErrorPolicy& io, const DoorFile& file, const std::string& left, Size size = Size::checked) {
  platform::FileSystem& fs = io.fileSystem();
  const platform::FileAttributes a = fs.attributes(left);
  if (a.isLink) return "it is a symbolic link";
  if (a.kind != platform::FileKind::regular) return std::string("it is ") + kindName(a.kind) + ", not a regular file";
  const std::uint32_t user = fs.processUser();
  const platform::FileAttributes door = fs.attributes(file.target);
  if (a.owner != user && !(door.exists && a.owner == door.owner))
    return "it belongs to " + platform::userName(a.owner) + ", who is neither " + platform::userName(user) +
           " nor the owner of " + file.name;
  if (size == Size::checked && !sizeFits(file, a.size)) return "its " + std::to_string(a.size) + " bytes are no copy of " + file.name;
  return "";
}

std::string leftAlone(const std::string& name, const std::string& why) {
  return name + " was left alone: " + why + ".";
}

// The same directory and the same last part: `a` and `b` name one entry.
bool sameEntry(IoErrorPolicy& io, const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (platform::lastPart(a) != platform::lastPart(b)) return false;
  return platform::sameFile(io.fileSystem().attributes(platform::directoryPart(a)),
                            io.fileSystem().attributes(platform::directoryPart(b)));
}

// Finishes the changes recorded beside `files` that change any of them.
void finishLeftCommits(IoErrorPolicy& io, Listings& listings, const std::vector<DoorFile*>& files,
                       std::vector<std::string>& notes) {
  std::vector<std::string> directories;
  for (const DoorFile* file : files) {
    if (file->name.empty()) continue;
    const std::string directory = platform::directoryPart(file->target);
    if (std::find(directories.begin(), directories.end(), directory) != directories.end()) continue;
    directories.push_back(directory);
    std::vector<std::string> records;
    for (const std::string& entry : listings.of(directory, file->target))
      if (endsMarked(entry, kCommitMark)) records.push_back(prefixOf(file->target) + entry);
    std::sort(records.begin(), records.end());
    for (const std::string& name : records) {
      CommitRecord record;
      std::string why;
      if (!readCommitRecord(io, name, record, why)) {
        notes.push_back(leftAlone(name, why));
        continue;
      }
      const bool ours = std::any_of(record.entries.begin(), record.entries.end(), [&](const CommitEntry& e) {
        return std::any_of(files.begin(), files.end(),
                           [&](const DoorFile* f) { return !f->name.empty() && sameEntry(io, e.target, f->target); });
      });
      if (!ours) continue;
      // Every file it changes is held before any is touched.
      for (const CommitEntry& e : record.entries) {
        DoorFile target{e.target, e.target};
        if (!settleQuietly(io, target)) io.ioCheck();
        if (DoorLock* lock = io.lock()) lock->add(target);
      }
      if (CommitFailure f = finishLeftCommit(io, record); f.error != 0) {
        io.recordFailure(f.error, f.file,
                         (f.reason.empty() ? errorText(f.error) : f.reason) + ", while finishing the change that " +
                             name + " records");
        io.ioCheck();
      }
    }
  }
}

void giveBack(IoErrorPolicy& io, const DoorFile& file, const std::string& saved) {
  platform::FileSystem& fs = io.fileSystem();
  platform::FileHandle from = -1;
  platform::FileHandle into = -1;
  io.recordResult(fs.openRead(saved, from), saved);
  io.ioCheck();
  int r = fs.open(file.target, into);
  if (r == platform::err::kFileNotFound) r = fs.create(file.target, into);
  if (r == 0) {
    io.markChanged();
    r = copyContent(fs, from, into);
    if (int closed = fs.close(into); r == 0) r = closed;
  }
  (void)fs.close(from);
  io.recordResult(r, file.name);
  io.ioCheck();
  io.recordResult(fs.remove(saved), saved);
  io.ioCheck();
  io.recordResult(fs.syncDirectoryOf(saved), saved);
  io.ioCheck();
}

}  // namespace

int copyContent(platform::FileSystem& fs, platform::FileHandle from, platform::FileHandle into) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::uint64_t at = 0;
  if (int r = fs.seek(from, 0); r != 0) return r;
  if (int r = fs.seek(into, 0); r != 0) return r;
  for (;;) {
    std::size_t got = 0;
    if (int r = fs.read(from, buffer, got); r != 0) return r;
    if (got == 0) break;
    if (int r = fs.write(into, std::span(buffer).first(got)); r != 0) return r;
    at += got;
  }
  if (int r = fs.truncate(into, at); r != 0) return r;
  return fs.sync(into);
}

std::string saveOldContent(IoErrorPolicy& io, const DoorFile& file) {
  platform::FileSystem& fs = io.fileSystem();
  platform::WorkFile work;
  if (int r = fs.createWorkFile(file.target, work); r != 0) {
    io.recordResult(r, file.name);
    return "";
  }
  platform::FileHandle from = -1;
  int r = fs.openRead(file.target, from);
  if (r == 0) {
    r = copyContent(fs, from, work.handle);
    (void)fs.close(from);
  }
  if (int closed = fs.close(work.handle); r == 0) r = closed;
  const std::string saved =
      file.target + kSavedMark + work.name.substr(work.name.size() - 6);
  if (r == 0) r = fs.renameNoReplace(work.name, saved);
  if (r == 0) r = fs.syncDirectoryOf(saved);
  if (r != 0) {
    io.recordResult(r, file.name);
    (void)fs.remove(work.name);
    return "";
  }
  return saved;
}

std::vector<std::string> putRightInterruptedRuns(IoErrorPolicy& io, const std::vector<DoorFile*>& files) {
  platform::FileSystem& fs = io.fileSystem();
  std::vector<std::string> notes;
  // What is put right removes only names that were listed, and adds none;
  // a change of several files first, as its work files are among those
  // removed below.
  Listings listings(io);
  finishLeftCommits(io, listings, files, notes);
  for (DoorFile* file : files) {
    if (file->name.empty()) continue;
    std::vector<std::string> saved;
    for (const std::string& name : leftBeside(io, listings, file->target, kSavedMark, Found::anything)) {
      if (std::string why = distrust(io, *file, name); !why.empty())
        notes.push_back(leftAlone(name, why));
      else
        saved.push_back(name);
    }
    if (saved.size() > 1)
      throw ProgramExit{1, "Several saved copies of " + file->name + " were left by runs that were stopped (" +
                               nameList(saved) + "): copy the right one over " + file->name +
                               " and remove them. Nothing was changed."};
    if (saved.size() == 1) giveBack(io, *file, saved.front());
    for (const std::string& kept : leftBeside(io, listings, file->target, kKeptMark, Found::anything)) {
      if (std::string why = distrust(io, *file, kept, Size::any); !why.empty())
        notes.push_back(leftAlone(kept, why));
      else
        (void)fs.remove(kept);
    }
    for (const std::string& work : leftBeside(io, listings, file->target, kWorkMark, Found::regularFiles, true)) (void)fs.remove(work);
    if (file->settled) settleAgain(io, *file);
  }
  return notes;
}

std::vector<std::string> halfMadeChanges(IoErrorPolicy& io, const std::vector<const DoorFile*>& files) {
  Listings listings(io);
  std::vector<std::string> found;
  for (const DoorFile* file : files) {
    if (file->name.empty()) continue;
    for (const std::string& entry : listings.of(platform::directoryPart(file->target), file->target)) {
      const std::string name = prefixOf(file->target) + entry;
      if ((endsMarked(entry, kCommitMark) || marked(entry, platform::lastPart(file->target), kSavedMark)) &&
          std::find(found.begin(), found.end(), name) == found.end())
        found.push_back(name);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

Leftovers findInterruptedRuns(IoErrorPolicy& io, const std::vector<const DoorFile*>& files) {
  Leftovers found{halfMadeChanges(io, files), {}};
  Listings listings(io);
  for (const DoorFile* file : files) {
    if (file->name.empty()) continue;
    for (const char* mark : {kWorkMark, kKeptMark})
      for (std::string& work : leftBeside(io, listings, file->target, mark, Found::regularFiles, mark == kWorkMark))
        found.workFiles.push_back(std::move(work));
  }
  return found;
}

}  // namespace tlw::data
