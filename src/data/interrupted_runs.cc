#include "data/interrupted_runs.h"

#include <algorithm>
#include <map>
#include <vector>

#include "data/door_files.h"
#include "platform/dos_name.h"
#include "platform/failure.h"

namespace tlw::data {

using platform::ProgramExit;

namespace {

constexpr const char* kWorkMark = ".tlwnew-";
constexpr const char* kSavedMark = ".tlwold-";

// `entry` is `base` + `mark` + six letters or digits.
bool marked(const std::string& entry, const std::string& base, const std::string& mark) {
  const std::string head = base + mark;
  if (entry.size() != head.size() + 6 || !entry.starts_with(head)) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(head.size()), entry.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The entries of each directory the door files lie in, listed once for all
// of them (the door's files share one directory as a rule).
class Listings {
 public:
  explicit Listings(IoState& io) : io_(io) {}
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
  IoState& io_;
  std::map<std::string, std::vector<std::string>> listed_;
};

// Names in the directory of `target` that stopped runs left for it (for its
// backup too, with `withBackup`), with the directory's prefix.
std::vector<std::string> leftBeside(IoState& io, Listings& listings, const std::string& target,
                                    const std::string& mark, bool withBackup = false) {
  platform::FileSystem& fs = io.fileSystem();
  const std::string base = platform::lastPart(target);
  const std::string prefix = target.substr(0, target.size() - base.size());
  const std::vector<std::string>& entries = listings.of(platform::directoryPart(target), target);
  std::vector<std::string> found;
  for (const std::string& entry : entries) {
    if (!marked(entry, base, mark) &&
        !(withBackup && (marked(entry, base + ".BAK", mark) || marked(entry, base + ".bak", mark))))
      continue;
    const platform::FileAttributes a = fs.attributes(prefix + entry);
    if (a.kind == platform::FileKind::regular && !a.isLink) found.push_back(prefix + entry);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void giveBack(IoState& io, const DoorFile& file, const std::string& saved) {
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

std::string saveOldContent(IoState& io, const DoorFile& file) {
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

void putRightInterruptedRuns(IoState& io, const std::vector<const DoorFile*>& files) {
  platform::FileSystem& fs = io.fileSystem();
  // What is put right removes only names that were listed, and adds none.
  Listings listings(io);
  for (const DoorFile* file : files) {
    if (file->name.empty()) continue;
    const std::vector<std::string> saved = leftBeside(io, listings, file->target, kSavedMark);
    if (saved.size() > 1)
      throw ProgramExit{1, "Several saved copies of " + file->name + " were left by runs that were stopped (" +
                               nameList(saved) + "): copy the right one over " + file->name +
                               " and remove them. Nothing was changed."};
    if (saved.size() == 1) giveBack(io, *file, saved.front());
    for (const std::string& work : leftBeside(io, listings, file->target, kWorkMark, true)) (void)fs.remove(work);
  }
}

}  // namespace tlw::data
