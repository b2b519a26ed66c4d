/*
 * Makes a change to several door files hold as a whole, using a small text record that survives an
 * interruption. keepOldVersion fills in the kept fields of an entry and so comes before
 * writeCommitRecord, which writes the entries down. putNewVersions then puts the new files in
 * place, putOldVersionsBack undoes that, and dropCommit removes the record and the spare files.
 * After an interruption, readCommitRecord rebuilds the entries from the text and finishLeftCommit
 * goes forward or back. Inode numbers carry the progress between runs: a target with its work
 * file's inode has had its rename.
 */
#include "data/commit_record.h"

#include <charconv>
#include <set>
#include <string_view>

#include "data/door_lock.h"
#include "data/interrupted_runs.h"
#include "platform/dos_name.h"

namespace tlw::data {

namespace {

namespace err = platform::err;
using platform::FileAttributes;

// parseRecord compares this literally, line break included, so changing it makes records already
// on disk unreadable.
constexpr std::string_view kHeading = "Tillwright commit record 1\n";
// Written last and required last, so a record cut short anywhere is refused.
constexpr std::string_view kEnd = "end\n";
// A record names three files at most; anything longer is none.
constexpr std::uint64_t kMaxRecordBytes = 64 * 1024;

// An error of 0 gives an empty CommitFailure, so a result can be passed straight in, as
// keepOldVersion does with its final sync.
CommitFailure failed(IoErrorPolicy& io, int error, const std::string& file) {
  return error == 0 ? CommitFailure{} : CommitFailure{error, file, io.fileSystem().lastReason()};
}

// Names are kept relative to the record's directory where they lie in it,
// so the record holds wherever the directory is reached from.
std::string storedName(const std::string& recordDirectory, const std::string& name) {
  if (platform::directoryPart(name) == recordDirectory) return platform::lastPart(name);
  // nameFromRecord takes a stored name without a slash to lie in the record's directory. The "./"
  // keeps a bare name from elsewhere out of that rule.
  return name.find('/') == std::string::npos ? "./" + name : name;
}

std::string nameFromRecord(const std::string& recordDirectory, const std::string& stored) {
  if (stored.find('/') != std::string::npos || recordDirectory == ".") return stored;
  // "/door" and "A" give "/door/A"; for the root the prefix is emptied, so the result is "/A" and
  // not "//A".
  return (recordDirectory == "/" ? "" : recordDirectory) + "/" + stored;
}

// `name` is `target` + `mark` + six capitals or digits: only files beside
// the door file are ever renamed or removed for a record.
bool besideTarget(const std::string& name, const std::string& target, const std::string& mark) {
  const std::string head = target + mark;
  // For target TLWTRX.DAT and mark ".tlwnew-" the head has 18 characters, so the name must have
  // 24: TLWTRX.DAT.tlwnew-A1B2C3 passes, the same with a1b2c3 does not. A slash in the last six
  // fails too, so the name cannot lead into another directory.
  if (name.size() != head.size() + 6 || !name.starts_with(head)) return false;
  for (char c : std::string_view(name).substr(head.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The file `name` is the one recorded: a regular file, no link, with the
// inode and size written down, owned by one of `owners`.
bool asRecorded(IoErrorPolicy& io, const std::string& name, std::uint64_t inode, std::uint64_t size,
                const std::set<std::uint32_t>& owners) {
  const FileAttributes a = io.fileSystem().attributes(name);
  return a.kind == platform::FileKind::regular && !a.isLink && a.inode == inode && a.size == size &&
         owners.contains(a.owner);
}

// A rename carries the inode along, so this tells whether an entry's rename has happened. It says
// nothing useful of a copy entry, whose target keeps its own inode.
bool holdsNewVersion(IoErrorPolicy& io, const CommitEntry& e) {
  const FileAttributes a = io.fileSystem().attributes(e.target);
  return a.exists && a.inode == e.workInode;
}

// Copies the whole file `from` into the existing file `into`, flushed.
int copyInto(platform::FileSystem& fs, const std::string& from, const std::string& into) {
  platform::FileHandle source = -1;
  platform::FileHandle target = -1;
  int r = fs.openRead(from, source);
  if (r != 0) return r;
  r = fs.open(into, target);
  if (r == 0) {
    r = copyContent(fs, source, target);
    // The close counts as part of the copy, but an earlier error is the one reported.
    if (int closed = fs.close(target); r == 0) r = closed;
  }
  (void)fs.close(source);
  return r;
}

// Six lines an entry, in the order parseRecord reads them; the two must change together. Two
// entries make 15 lines with the heading, the count and the end.
std::string recordText(const CommitRecord& record, const std::string& directory) {
  std::string text(kHeading);
  text += std::to_string(record.entries.size()) + "\n";
  for (const CommitEntry& e : record.entries) {
    text += e.how == CommitEntry::How::rename ? "rename\n" : "copy\n";
    text += storedName(directory, e.target) + "\n" + storedName(directory, e.work) + "\n";
    text += std::to_string(e.workInode) + " " + std::to_string(e.workSize) + "\n";
    // With no old version an empty line is still written, so each entry keeps its six lines.
    text += (e.kept.empty() ? "" : storedName(directory, e.kept)) + "\n";
    text += std::to_string(e.keptInode) + " " + std::to_string(e.keptSize) + "\n";
  }
  text += kEnd;
  return text;
}

// Reads the record's text line by line.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}
  bool line(std::string& out) {
    const std::size_t end = text_.find('\n', at_);
    // A last line without its line break is not accepted, and the position stays where it was.
    if (end == std::string_view::npos) return false;
    out = std::string(text_.substr(at_, end - at_));
    at_ = end + 1;
    return true;
  }
  bool number(std::uint64_t& out, char after) {
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The end is tested before *ptr is read. A sign, a leading blank or a number too large for 64
    // bits fails in from_chars.
    if (ec != std::errc() || ptr == last || *ptr != after) return false;
    at_ = static_cast<std::size_t>(ptr - text_.data()) + 1;
    return true;
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool atEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// On false, `record` may hold the entries read so far; readCommitRecord clears them.
bool parseRecord(std::string_view text, const std::string& directory, CommitRecord& record) {
  RecordReader in(text);
  std::uint64_t count = 0;
  if (!in.literal(kHeading) || !in.number(count, '\n') || count == 0 || count > 8) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    CommitEntry e;
    std::string how;
    std::string target;
    std::string work;
    std::string kept;
    if (!in.line(how) || (how != "rename" && how != "copy")) return false;
    e.how = how == "rename" ? CommitEntry::How::rename : CommitEntry::How::copy;
    // The chain reads the fields in file order and stops at the first that fails. Only the kept
    // line may be empty here; an empty work name falls to besideTarget below.
    if (!in.line(target) || target.empty() || !in.line(work) || !in.number(e.workInode, ' ') ||
        !in.number(e.workSize, '\n') || !in.line(kept) || !in.number(e.keptInode, ' ') || !in.number(e.keptSize, '\n'))
      return false;
    e.target = nameFromRecord(directory, target);
    e.work = nameFromRecord(directory, work);
    if (!kept.empty()) e.kept = nameFromRecord(directory, kept);
    if (!besideTarget(e.work, e.target, ".tlwnew-")) return false;
    if (!e.kept.empty() && !besideTarget(e.kept, e.target, kKeptMark)) return false;
    // A copy overwrites its target, so without a kept version it could not be undone.
    if (e.how == CommitEntry::How::copy && e.kept.empty()) return false;
    record.entries.push_back(std::move(e));
  }
  return in.literal(kEnd) && in.atEnd();
}

// The users whose files a record and what it names may be: the one running
// the program and the owners of the door files it changes.
std::set<std::uint32_t> trustedOwners(IoErrorPolicy& io, const CommitRecord& record) {
  std::set<std::uint32_t> owners{io.fileSystem().processUser()};
  for (const CommitEntry& e : record.entries)
    if (const FileAttributes a = io.fileSystem().attributes(e.target); a.exists) owners.insert(a.owner);
  return owners;
}

}  // namespace

// `suffixFrom` must have at least six characters, and its last six must be capitals or digits, or
// besideTarget will refuse the kept name when the record is read back.
CommitFailure keepOldVersion(IoErrorPolicy& io, CommitEntry& entry, const std::string& suffixFrom) {
  platform::FileSystem& fs = io.fileSystem();
  entry.kept = entry.target + kKeptMark + suffixFrom.substr(suffixFrom.size() - 6);
  // Starting from "not supported" sends a copy entry straight to the copying below, which also
  // serves where hard links cannot be made.
  int r = err::kNotSupported;
  // A new version copied into the file overwrites it: its old version
  // needs bytes of its own, not a second name.
  if (entry.how == CommitEntry::How::rename) r = fs.link(entry.target, entry.kept);
  if (r == err::kNotSupported) {
    platform::WorkFile work;
    r = fs.createWorkFile(entry.target, work);
    if (r == 0) {
      platform::FileHandle from = -1;
      r = fs.openRead(entry.target, from);
      if (r == 0) {
        r = copyContent(fs, from, work.handle);
        (void)fs.close(from);
      }
      if (int closed = fs.close(work.handle); r == 0) r = closed;
      // A file already at the kept name makes this fail instead of being overwritten.
      if (r == 0) r = fs.renameNoReplace(work.name, entry.kept);
      if (r != 0) (void)fs.remove(work.name);
    }
  }
  if (r != 0) {
    CommitFailure f = failed(io, r, entry.shownName());
    // Cleared so that no later step takes the name for an old version that can be put back.
    entry.kept.clear();
    return f;
  }
  // Taken from the kept file itself: a link shares the target's inode, a copy has its own.
  // asRecorded later compares with these values.
  const FileAttributes a = fs.attributes(entry.kept);
  entry.keptInode = a.inode;
  entry.keptSize = a.size;
  return failed(io, fs.syncDirectoryOf(entry.kept), entry.shownName());
}

CommitFailure writeCommitRecord(IoErrorPolicy& io, CommitRecord& record) {
  platform::FileSystem& fs = io.fileSystem();
  // The record must have at least one entry. It is placed beside the first target, and the stored
  // names are relative to that directory.
  const std::string& first = record.entries.front().target;
  const std::string directory = platform::directoryPart(first);
  for (const CommitEntry& e : record.entries)
    for (const std::string* name : {&e.target, &e.work, &e.kept})
      if (name->find('\n') != std::string::npos)
        return {err::kAccessDenied, e.shownName(), "a name with a line break cannot be recorded"};
  const std::string text = recordText(record, directory);
  // A failure is told as one of the file it was to change.
  const std::string& shown = record.entries.front().shownName();
  platform::WorkFile work;
  if (int r = fs.createWorkFile(first, work); r != 0) return failed(io, r, shown);
  const std::string name = first + kCommitMark + work.name.substr(work.name.size() - 6);
  CommitFailure f;
  auto step = [&](int r) {
    if (f.error == 0 && r != 0) f = failed(io, r, shown);
  };
  step(fs.write(work.handle, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  // The bytes must be on disk before the record gets its name, or a crash could leave a named
  // record without its content.
  if (f.error == 0) step(fs.sync(work.handle));
  step(fs.close(work.handle));
  if (f.error == 0) step(fs.renameNoReplace(work.name, name));
  if (f.error == 0) step(fs.syncDirectoryOf(name));
  if (f.error != 0) {
    // Not renamed: the work file goes; renamed but not made durable: the
    // record goes, and with it the change.
    (void)fs.remove(work.name);
    (void)fs.remove(name);
    return f;
  }
  // Set only once the record is durable; dropCommit takes an empty name to mean there is no record
  // to remove.
  record.name = name;
  return {};
}

bool readCommitRecord(IoErrorPolicy& io, const std::string& name, CommitRecord& record, std::string& why) {
  platform::FileSystem& fs = io.fileSystem();
  record = CommitRecord{};
  record.name = name;
  const FileAttributes a = fs.attributes(name);
  if (a.kind != platform::FileKind::regular || a.isLink) {
    why = "it is no regular file";
    return false;
  }
  if (a.size > kMaxRecordBytes) {
    why = "it is too long for a commit record";
    return false;
  }
  std::string text(static_cast<std::size_t>(a.size), '\0');
  platform::FileHandle h = -1;
  std::size_t got = 0;
  int r = fs.openRead(name, h);
  if (r == 0) {
    r = fs.read(h, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), got);
    (void)fs.close(h);
  }
  if (r != 0) {
    why = "it cannot be read (error " + std::to_string(r) + ")";
    return false;
  }
  // The length was looked up before the file was opened, so a short read is refused as well.
  if (got != a.size || !parseRecord(text, platform::directoryPart(name), record)) {
    why = "it is not a whole commit record";
    record.entries.clear();
    return false;
  }
  const std::uint32_t user = fs.processUser();
  // Another user's record is trusted only from the owner of every file it
  // changes: where none of them is there yet, it has no owner to be.
  bool anyTarget = false;
  bool ownersAgree = true;
  for (const CommitEntry& e : record.entries) {
    const FileAttributes t = fs.attributes(e.target);
    anyTarget = anyTarget || t.exists;
    if (t.exists && t.owner != a.owner) ownersAgree = false;
  }
  // Run by user 1000, a record of user 1001 passes while the targets present all belong to 1001,
  // and is refused once one belongs to 1002. A record of user 1000 passes whoever owns the
  // targets.
  if (a.owner != user && !(anyTarget && ownersAgree)) {
    why = "it belongs to " + platform::userName(a.owner) + ", who is neither " + platform::userName(user) +
          " nor the owner of the files it would change";
    record.entries.clear();
    return false;
  }
  return true;
}

// Returns the number of entries when all are in place, otherwise the index of the one that failed.
// That entry may already be changed (a partial copy, or a rename whose sync failed), so an undo
// has to include it.
std::size_t putNewVersions(IoErrorPolicy& io, const CommitRecord& record, std::size_t from, CommitFailure& failure) {
  platform::FileSystem& fs = io.fileSystem();
  for (std::size_t i = from; i < record.entries.size(); ++i) {
    const CommitEntry& e = record.entries[i];
    if (e.how == CommitEntry::How::copy) {
      // Marked before the copy, since even a failed one may have overwritten part of the target.
      io.markChanged();
      if (int r = copyInto(fs, e.work, e.target); r != 0) {
        failure = failed(io, r, e.shownName());
        return i;
      }
      continue;
    }
    // Lets a repeated run pass over renames already made; their work files no longer exist under
    // the work name.
    if (holdsNewVersion(io, e)) continue;
    // Locked before it takes the name, so no other program takes it between.
    if (DoorLock* lock = io.lock()) {
      if (int r = lock->lockNewVersion(e.work); r != 0) {
        failure = failed(io, r, e.shownName());
        return i;
      }
    }
    // Without a kept version there was no old file to save, so a file that has since appeared at
    // the target must not be replaced.
    const int r = e.kept.empty() ? fs.renameNoReplace(e.work, e.target) : fs.renameReplace(e.work, e.target);
    if (r != 0) {
      failure = failed(io, r, e.shownName());
      return i;
    }
    io.markChanged();
    if (int synced = fs.syncDirectoryOf(e.target); synced != 0) {
      failure = failed(io, synced, e.shownName());
      return i;
    }
  }
  return record.entries.size();
}

std::vector<std::string> putOldVersionsBack(IoErrorPolicy& io, const CommitRecord& record, std::size_t count,
                                            CommitFailure& failure) {
  platform::FileSystem& fs = io.fileSystem();
  std::vector<std::string> left;
  // Goes from the last entry to the first: a count of 2 visits 1, then 0, and a count of 0 visits
  // none.
  for (std::size_t i = count; i-- > 0;) {
    const CommitEntry& e = record.entries[i];
    int r = 0;
    if (e.how == CommitEntry::How::copy) {
      // Done without asking whether the new copy was begun; over an untouched target it writes the
      // same bytes again.
      r = copyInto(fs, e.kept, e.target);
    } else if (holdsNewVersion(io, e)) {
      // With no old version, undoing means removing the new file.
      r = e.kept.empty() ? fs.remove(e.target) : fs.renameReplace(e.kept, e.target);
      if (r == 0) r = fs.syncDirectoryOf(e.target);
    }
    if (r != 0) {
      // A failure the caller passes in is kept, and the loop goes on so that the other files are
      // still put back.
      if (failure.error == 0) failure = failed(io, r, e.shownName());
      left.push_back(e.shownName());
    }
  }
  return left;
}

bool newVersionsThere(IoErrorPolicy& io, const CommitRecord& record) {
  const std::set<std::uint32_t> owners = trustedOwners(io, record);
  for (const CommitEntry& e : record.entries) {
    // A finished rename has used up its work file. A copy entry still needs its own, because its
    // target may be half written.
    if (e.how == CommitEntry::How::rename && holdsNewVersion(io, e)) continue;
    if (!asRecorded(io, e.work, e.workInode, e.workSize, owners)) return false;
  }
  return true;
}

CommitFailure dropCommit(IoErrorPolicy& io, const CommitRecord& record) {
  platform::FileSystem& fs = io.fileSystem();
  CommitFailure first;
  auto note = [&](int r, const std::string& name) {
    if (r != 0 && first.error == 0) first = failed(io, r, name);
  };
  if (!record.name.empty()) {
    note(fs.remove(record.name), record.name);
    // While the record stands, the files it names must stay too: a later run would need them to
    // finish or undo the change.
    if (first.error != 0) return first;
    note(fs.syncDirectoryOf(record.name), record.name);
  }
  for (const CommitEntry& e : record.entries) {
    for (auto [name, inode] : {std::pair{&e.work, e.workInode}, std::pair{&e.kept, e.keptInode}}) {
      if (name->empty()) continue;
      const FileAttributes a = fs.attributes(*name);
      // The inode check spares a different file that has come to stand at the recorded name.
      if (a.exists && !a.isLink && a.inode == inode) note(fs.remove(*name), *name);
    }
  }
  return first;
}

CommitFailure finishLeftCommit(IoErrorPolicy& io, const CommitRecord& record) {
  const std::size_t n = record.entries.size();
  CommitFailure failure;
  // Every new version is checked before any is put in place. If putting them stops part way,
  // control falls through to the undo.
  if (newVersionsThere(io, record) && putNewVersions(io, record, 0, failure) == n) return dropCommit(io, record);
  // Back to the old versions: each one needed must be the one kept.
  const std::set<std::uint32_t> owners = trustedOwners(io, record);
  for (const CommitEntry& e : record.entries) {
    // A rename not yet made needs nothing, as its target is still the old file. All entries are
    // checked before the first is put back, so one missing old version stops the undo before it
    // starts.
    const bool needed = e.how == CommitEntry::How::copy || (holdsNewVersion(io, e) && !e.kept.empty());
    if (needed && !asRecorded(io, e.kept, e.keptInode, e.keptSize, owners)) {
      if (failure.error == 0)
        failure = {err::kAccessDenied, e.shownName(),
                   "its old version " + e.kept + " is missing or not the one kept, so it cannot be put back"};
      return failure;
    }
  }
  CommitFailure putBack;
  // All n entries are passed because how far the interrupted run got is not recorded; renames not
  // made are skipped. After a full undo the result is dropCommit's, so an empty failure means
  // settled, forward or back.
  if (!putOldVersionsBack(io, record, n, putBack).empty()) return putBack;
  return dropCommit(io, record);
}

}  // namespace tlw::data
