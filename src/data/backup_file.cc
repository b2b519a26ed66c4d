#include "data/backup_file.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "data/door_names.h"
#include "data/record_file.h"
#include "platform/dos_name.h"

namespace tlw::data {
namespace {

constexpr std::size_t kCopyRun = 64 * 1024;

// Small letters and no capitals: a name as DOS files copied to Unix often
// have them.
bool lowerCaseName(const std::string& name) {
  const bool small = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool capital = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return small && !capital;
}

// 64-bit FNV-1a, fed a run at a time.
class Checksum {
 public:
  void add(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) value_ = (value_ ^ b) * 0x100000001B3ull;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Copies every byte of the open file `from` to `into` (at its position),
// returning 0 or the first error; `sum` and `copied` follow the bytes.
int copyBytes(platform::FileSystem& fs, platform::FileHandle from, const std::function<int(std::span<const std::uint8_t>)>& into,
              Checksum& sum, std::uint64_t& copied) {
  std::vector<std::uint8_t> run(kCopyRun);
  for (;;) {
    std::size_t got = 0;
    if (int r = fs.read(from, run, got); r != 0) return r;
    if (got == 0) return 0;
    const auto bytes = std::span<const std::uint8_t>(run).first(got);
    sum.add(bytes);
    copied += got;
    if (int r = into(bytes); r != 0) return r;
  }
}

// Copies the file `from` into the new version `replacement` makes and puts
// it in place; `check`, when given, looks at the source as read (its open
// handle, length and checksum) and may refuse it before anything is put in
// place. The work file takes the rights of `rightsFrom` unless that is
// empty. Failures are left pending.
void copyInto(IoErrorPolicy& io, const std::string& from, FileReplacement& replacement, const std::string& rightsFrom,
              const std::function<bool(platform::FileHandle, std::uint64_t, std::uint64_t)>& check = {}) {
  platform::FileSystem& fs = io.fileSystem();
  if (!rightsFrom.empty()) replacement.takeRightsFrom(rightsFrom);
  platform::FileHandle source = -1;
  if (int r = fs.openRead(from, source); r != 0) return io.recordResult(r, from);
  RecordFile copy(io, 1);  // one-byte records: the file's bytes
  copy.beginReplacement(replacement);
  Checksum sum;
  std::uint64_t copied = 0;
  if (io.pending() == 0) {
    const int r = copyBytes(
        fs, source,
        [&](std::span<const std::uint8_t> bytes) {
          copy.writeRun(bytes);
          return io.pending();
        },
        sum, copied);
    if (io.pending() == 0) io.recordResult(r, from);
  }
  if (io.pending() == 0 && check) (void)check(source, copied, sum.value());
  if (io.pending() == 0) copy.finishReplacement(replacement);
  if (int r = fs.close(source); io.pending() == 0) io.recordResult(r, from);
  if (io.pending() == 0) replacement.replace();
}

// The copy with the caller's pending error number put back afterwards.
int copyKeepingPending(IoErrorPolicy& io, const std::string& from, FileReplacement& replacement,
                       const std::string& rightsFrom) {
  const int pending = io.ioResult();
  copyInto(io, from, replacement, rightsFrom);
  const int result = io.ioResult();
  io.recordResult(pending);
  return result;
}

// Why the file at `backup` is no longer what writeBackup made, or "" when it
// still is: the open handle `held`, read whole.
std::string backupChange(platform::FileSystem& fs, platform::FileHandle held, std::uint64_t size,
                         std::uint64_t checksum, const BackupIdentity& expected) {
  platform::FileAttributes a;
  if (fs.describe(held, a) != 0 || a.device != expected.device || a.inode != expected.inode)
    return "another file was put in its place";
  if (size != expected.size)
    return "it holds " + std::to_string(size) + " bytes, not the " + std::to_string(expected.size) + " it was made with";
  if (checksum != expected.checksum) return "its bytes were changed";
  return "";
}

// A file at `backup` that a backup may be written into: a regular file of
// this user, no link, with no other name.
bool rewritableInPlace(platform::FileSystem& fs, const platform::FileAttributes& a) {
  return a.kind == platform::FileKind::regular && !a.isLink && a.links == 1 && a.owner == fs.processUser();
}

// Writes the copy of `name` into the backup itself (a directory that takes
// no new file), making sure the file opened is the one looked at.
int rewriteInPlace(platform::FileSystem& fs, const std::string& name, const std::string& backup,
                   const platform::FileAttributes& looked, BackupIdentity& made) {
  platform::FileHandle from = -1;
  if (int r = fs.openRead(name, from); r != 0) return r;
  platform::FileHandle into = -1;
  int r = fs.open(backup, into);
  platform::FileAttributes opened;
  if (r == 0) r = fs.describe(into, opened);
  if (r == 0 && !platform::sameFile(opened, looked)) r = platform::err::kAccessDenied;
  Checksum sum;
  std::uint64_t copied = 0;
  if (r == 0) r = copyBytes(fs, from, [&](std::span<const std::uint8_t> bytes) { return fs.write(into, bytes); }, sum, copied);
  if (r == 0) r = fs.truncate(into, copied);
  if (r == 0) r = fs.sync(into);
  made = {true, opened.device, opened.inode, copied, sum.value()};
  if (into >= 0) {
    if (int closed = fs.close(into); r == 0) r = closed;
  }
  if (int closed = fs.close(from); r == 0) r = closed;
  return r;
}

// Writes the copy of `name` to a new work file renamed over `backup`,
// whatever is at that name.
// `noWorkFile` tells a directory that takes none.
int replaceWhole(platform::FileSystem& fs, const std::string& name, const std::string& backup, BackupIdentity& made,
                 bool& noWorkFile) {
  platform::WorkFile work;
  if (int r = fs.createWorkFile(backup, work); r != 0) {
    noWorkFile = r == platform::err::kAccessDenied || r == platform::err::kWriteProtected;
    return r;
  }
  platform::FileHandle from = -1;
  int r = fs.copyRightsOf(name, work.handle);
  if (r == 0) r = fs.openRead(name, from);
  Checksum sum;
  std::uint64_t copied = 0;
  if (r == 0)
    r = copyBytes(fs, from, [&](std::span<const std::uint8_t> bytes) { return fs.write(work.handle, bytes); }, sum,
                  copied);
  if (from >= 0) {
    if (int closed = fs.close(from); r == 0) r = closed;
  }
  if (r == 0) r = fs.sync(work.handle);
  platform::FileAttributes a;
  if (r == 0) r = fs.describe(work.handle, a);
  made = {true, a.device, a.inode, copied, sum.value()};
  if (int closed = fs.close(work.handle); r == 0) r = closed;
  // A rename replaces a link or another user's file at the name; it never
  // writes into what the name leads to.
  if (r == 0) r = fs.renameReplace(work.name, backup);
  if (r != 0) {
    (void)fs.remove(work.name);
    return r;
  }
  return fs.syncDirectoryOf(backup);
}

// The words errorText gives, started small, for the numbers a file
// operation reports; a read that came up short is one here, not a record
// cut at the end of a file.
std::string errorWords(int error) {
  namespace err = platform::err;
  switch (error) {
    case err::kDiskRead: return "short read";
    case err::kFileNotFound:
    case err::kPathNotFound:
    case err::kTooManyOpenFiles:
    case err::kAccessDenied:
    case err::kNotSameDevice:
    case err::kDiskWrite:
    case err::kFileNotOpen:
    case err::kWriteProtected:
    case err::kWriteFault:
    case err::kReadFault:
    case err::kHardwareFailure: {
      std::string words = errorText(error);
      words[0] = static_cast<char>(words[0] - 'A' + 'a');
      return words;
    }
    default: return "";
  }
}

}  // namespace

std::string backupNameOf(IoErrorPolicy& io, const std::string& name) {
  const std::string capitals = name + ".BAK";
  const std::string found = findDoorFile(io, capitals);
  if (found != capitals || io.fileSystem().attributes(capitals).exists) return found;
  return lowerCaseName(platform::lastPart(name)) ? name + ".bak" : capitals;
}

int writeBackup(IoErrorPolicy& io, const std::string& name, const std::string& backup, FileReplacement::InPlace inPlace,
                BackupIdentity* made) {
  platform::FileSystem& fs = io.fileSystem();
  BackupIdentity identity;
  bool noRoom = false;
  int r = replaceWhole(fs, name, backup, identity, noRoom);
  if (noRoom && inPlace == FileReplacement::InPlace::allowed) {
    const platform::FileAttributes a = fs.attributes(backup);
    if (a.exists && rewritableInPlace(fs, a)) r = rewriteInPlace(fs, name, backup, a, identity);
  }
  if (r == 0 && made != nullptr) *made = identity;
  return r;
}

int restoreFromBackup(IoErrorPolicy& io, const std::string& backup, const std::string& name,
                      FileReplacement::InPlace inPlace) {
  FileReplacement replacement(io, name, inPlace);
  return copyKeepingPending(io, backup, replacement, "");
}

int restoreFromBackup(IoErrorPolicy& io, const std::string& backup, DoorFile& file, FileReplacement::Way way,
                      const BackupIdentity& expected) {
  platform::FileSystem& fs = io.fileSystem();
  const platform::FileAttributes a = fs.attributes(backup);
  // A look that failed (an I/O error) tells nothing of the backup: it is
  // its own error, not a backup gone.
  if (a.error != 0) {
    io.recordFailure(a.error, backup, fs.lastReason());
    return io.pending();
  }
  std::string change;
  if (!expected.made || !a.exists)
    change = "it was removed";
  else if (a.isLink || a.device != expected.device || a.inode != expected.inode)
    change = "another file was put in its place";
  if (!change.empty()) {
    io.recordFailure(platform::err::kAccessDenied, backup, "it is no longer the copy this run made: " + change);
    return io.pending();
  }
  FileReplacement replacement(io, file, way);
  copyInto(io, backup, replacement, "", [&](platform::FileHandle held, std::uint64_t size, std::uint64_t checksum) {
    const std::string why = backupChange(fs, held, size, checksum, expected);
    if (!why.empty()) io.recordFailure(platform::err::kAccessDenied, backup, "it is no longer the copy this run made: " + why);
    return why.empty();
  });
  return io.pending();
}

std::string backupFailure(const std::string& backup, int error) {
  const std::string words = errorWords(error);
  return backup + " could not be written (error " + std::to_string(error) + (words.empty() ? "" : ", " + words) +
         ")";
}

}  // namespace tlw::data
