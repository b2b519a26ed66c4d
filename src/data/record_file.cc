/*
 * Turns record numbers into byte offsets and carries them out through the platform file system,
 * handing failures to `io_` as the pending error. Three values steer the calls: `bytePosition_` is
 * where the next record operation takes place, `systemPosition_` is where the open handle stands,
 * and `knownLength_` is the length followed so far. Seeking moves only the first; reads and writes
 * then bring the handle into line when the two differ. A failed transfer sets `systemPosition_` to
 * unknown, so the next operation places the handle afresh.
 */
#include "data/record_file.h"

#include <algorithm>
#include <vector>

#include "data/file_replacement.h"

namespace tlw::data {

using platform::err::kDiskRead;
using platform::err::kFileNotOpen;

// A failure of this close is dropped; code that needs to know of it calls `close()` first.
RecordFile::~RecordFile() {
  if (isOpen()) (void)fs().close(handle_);
}

// The names are set before the attempt, so a failed open is reported under the name that was asked
// for.
void RecordFile::openWith(const std::string& name, Access access, const std::string& shownAs) {
  if (isOpen()) close();
  // The name is used whole: a cut name would open a different file.
  name_ = name;
  shownName_ = shownAs.empty() ? name : shownAs;
  bytePosition_ = 0;
  workFile_ = false;
  platform::FileHandle h = -1;
  int result = access == Access::create     ? fs().create(name, h)
               : access == Access::readOnly ? fs().openRead(name, h)
                                            : fs().open(name, h);
  if (result != 0) {
    handle_ = -1;
    recordResult(result);
    return;
  }
  // Creating empties an existing file, so it counts as a change even if no record is ever written.
  if (access == Access::create) io_.markChanged();
  handle_ = h;
  systemPosition_ = 0;
  // A created file is known to be empty; the length of an opened one is asked for when first
  // needed.
  knownLength_ = access == Access::create ? 0 : kUnknownPosition;
}

void RecordFile::beginReplacement(FileReplacement& replacement) {
  if (isOpen()) close();
  handle_ = replacement.begin();
  name_ = replacement.writtenName();
  shownName_ = replacement.shownName();
  workFile_ = !replacement.inPlace();
  bytePosition_ = 0;
  systemPosition_ = 0;
  // Written in place, the file may still have its old bytes, so its length is not assumed to be 0.
  knownLength_ = replacement.inPlace() ? kUnknownPosition : 0;
}

// The position is taken as the end of the new version, so it must stand behind the last record
// here. The flush needs the handle and so comes before the close.
void RecordFile::finishReplacement(FileReplacement& replacement) {
  if (!requireOpen()) return;
  replacement.flush(handle_, bytePosition_);
  close();
}

int RecordFile::fileLength(std::uint64_t& bytes) {
  if (knownLength_ != kUnknownPosition) {
    bytes = knownLength_;
    return 0;
  }
  int r = fs().length(handle_, bytes);
  if (r == 0) knownLength_ = bytes;
  return r;
}

void RecordFile::open(const std::string& name) { openWith(name, Access::readWrite); }
void RecordFile::openRead(const std::string& name, const std::string& shownAs) {
  openWith(name, Access::readOnly, shownAs);
}
void RecordFile::create(const std::string& name) { openWith(name, Access::create); }

// The unknown marker is the largest 64-bit value, which no record offset reaches, so an unknown
// position leads to a real seek. The error number is only returned; the caller records it.
int RecordFile::placeSystemPosition() {
  if (systemPosition_ == bytePosition_) return 0;
  int r = fs().seek(handle_, bytePosition_);
  systemPosition_ = r == 0 ? bytePosition_ : kUnknownPosition;
  return r;
}

bool RecordFile::requireOpen() {
  if (isOpen()) return true;
  recordOwn(kFileNotOpen);
  return false;
}

void RecordFile::seek(std::int32_t n) {
  if (!requireOpen()) return;
  if (n < 0) {
    recordOwn(kDiskRead);
    return;
  }
  // Widened before multiplying, since offsets can pass 32 bits. Record 3 of 145-byte records
  // starts at byte 435.
  bytePosition_ = static_cast<std::uint64_t>(n) * recordSize_;
}

void RecordFile::read(std::span<std::uint8_t> record) {
  if (!requireOpen()) return;
  if (int r = placeSystemPosition(); r != 0) return recordResult(r);
  std::size_t got = 0;
  int r = fs().read(handle_, record.first(recordSize_), got);
  // After a short read the two positions differ on purpose. In a 300-byte file of 145-byte
  // records, a read at 290 gets 10 bytes: the handle stands at 300, `bytePosition_` stays at 290,
  // and the next read seeks back.
  systemPosition_ = r == 0 ? bytePosition_ + got : kUnknownPosition;
  if (r != 0) return recordResult(r);
  if (got < recordSize_) return recordOwn(kDiskRead);
  bytePosition_ += recordSize_;
}

void RecordFile::write(std::span<const std::uint8_t> record) { writeRun(record.first(recordSize_)); }

std::size_t RecordFile::readRun(std::span<std::uint8_t> records) {
  if (!requireOpen()) return 0;
  if (int r = placeSystemPosition(); r != 0) {
    recordResult(r);
    return 0;
  }
  std::size_t got = 0;
  // Rounded down to whole records: room for 1000 bytes with 145-byte records asks for 870.
  std::size_t wanted = records.size() / recordSize_ * recordSize_;
  int r = fs().read(handle_, records.first(wanted), got);
  systemPosition_ = r == 0 ? bytePosition_ + got : kUnknownPosition;
  if (r != 0) {
    recordResult(r);
    return 0;
  }
  std::size_t whole = got / recordSize_;
  // Only whole records count. If 300 bytes came, two are returned and the position moves by 290,
  // leaving the last 10 bytes ahead of it.
  bytePosition_ += whole * recordSize_;
  return whole;
}

void RecordFile::writeRun(std::span<const std::uint8_t> records) {
  if (!requireOpen()) return;
  // A record written back where it was read: the system position stays
  // on the record read next, where the file system can leave it there.
  const bool positionedWrite =
      systemPosition_ != bytePosition_ && systemPosition_ != kUnknownPosition && fs().positionedWrites();
  if (!positionedWrite) {
    if (int r = placeSystemPosition(); r != 0) return recordResult(r);
  }
  std::uint64_t lengthBefore = 0;
  // Asked before writing, because a failed write that was extending the file is cut back to this
  // length.
  if (int r = fileLength(lengthBefore); r != 0) return recordResult(r);
  // Marked before the write, since a write that fails may still have altered bytes.
  if (!workFile_) io_.markChanged();
  int r = positionedWrite ? fs().writeAt(handle_, bytePosition_, records) : fs().write(handle_, records);
  // A positioned write leaves the handle where it was, so `systemPosition_` remains valid without
  // an update.
  if (!positionedWrite) systemPosition_ = r == 0 ? bytePosition_ + records.size() : kUnknownPosition;
  if (r != 0) {
    recordResult(r);  // with the system's reason, before the cut below asks it again
    knownLength_ = kUnknownPosition;
    // A disk that filled up took part of the records: cut the file back so
    // it never ends in a partial record.
    if (bytePosition_ + records.size() > lengthBefore) (void)fs().truncate(handle_, lengthBefore);
    return;
  }
  // Overwriting earlier records must not shorten the known length, hence the maximum.
  if (knownLength_ != kUnknownPosition)
    knownLength_ = std::max(knownLength_, bytePosition_ + records.size());
  bytePosition_ += records.size();
}

// 0 stands for an empty file as well as for a failure; the pending error tells them apart.
std::int32_t RecordFile::size() {
  if (!requireOpen()) return 0;
  std::uint64_t bytes = 0;
  if (int r = fileLength(bytes); r != 0) {
    recordResult(r);
    return 0;
  }
  return static_cast<std::int32_t>(bytes / recordSize_);
}

std::uint64_t RecordFile::lengthInBytes() {
  if (!requireOpen()) return 0;
  std::uint64_t bytes = 0;
  if (int r = fileLength(bytes); r != 0) {
    recordResult(r);
    return 0;
  }
  return bytes;
}

std::int32_t RecordFile::position() {
  if (!requireOpen()) return 0;
  return static_cast<std::int32_t>(bytePosition_ / recordSize_);
}

// Failures answer true, so a loop that runs until the end stops. Trailing bytes too few for a
// record still answer false, which is how `readWholeRecords` finds a partial record.
bool RecordFile::atEnd() {
  if (!requireOpen()) return true;
  std::uint64_t bytes = 0;
  if (int r = fileLength(bytes); r != 0) {
    recordResult(r);
    return true;
  }
  return bytePosition_ >= bytes;
}

void RecordFile::close() {
  if (!requireOpen()) return;
  int r = fs().close(handle_);
  // Cleared even when the system's close failed, so the same handle is not closed a second time.
  // The names stay for `erase()` and the renames.
  handle_ = -1;
  recordResult(r);
}

void RecordFile::sync() {
  if (!requireOpen()) return;
  recordResult(fs().sync(handle_));
}

bool RecordFile::isSettled(const DoorFile& file) {
  if (!requireOpen()) return false;
  platform::FileAttributes a;
  // Described through the handle, not the name, so the answer is about the file that is really
  // open.
  if (int r = fs().describe(handle_, a); r != 0) {
    recordResult(r);
    return false;
  }
  if (a.device == file.device && a.inode == file.inode) return true;
  io_.recordFailure(platform::err::kAccessDenied, file.name, "changed while the program ran, so it is not written");
  return false;
}

void RecordFile::erase() {
  io_.markChanged();
  recordResult(fs().remove(name_));
}

void RecordFile::rename(const std::string& newName) {
  int r = fs().renameNoReplace(name_, newName);
  if (r == 0) {
    io_.markChanged();
    name_ = newName;
  }
  recordResult(r);
}

void RecordFile::renameOver(const std::string& target) {
  int r = fs().renameReplace(name_, target);
  if (r != 0) return recordResult(r);
  io_.markChanged();
  // The rename has happened by now, so the name changes even if making it durable fails below.
  name_ = target;
  recordResult(fs().syncDirectoryOf(target));
}

void RecordFile::link(const std::string& newName) { recordResult(fs().link(name_, newName)); }

}  // namespace tlw::data
