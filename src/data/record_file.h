// A disk file of fixed-size records with no header and no trailer: record n
// occupies bytes n*R to n*R+R-1. The size in records is the length divided
// by R, rounded down; a trailing part shorter than R is not counted, and
// reading it fails with 100.
//
// Every operation reports failure through the program's pending I/O error
// number (IoErrorPolicy) and never ends the program itself. Any record operation
// on a closed file fails with 103, overwriting a number already pending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/door_file.h"
#include "data/io_error_policy.h"

namespace tlw::data {

class FileReplacement;

class RecordFile {
 public:
  // REQUIRES: recordSize > 0.
  RecordFile(IoErrorPolicy& io, std::size_t recordSize) : io_(io), recordSize_(recordSize) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing file for reading and writing at record 0. A file that
  // is still open is closed first. On failure the file stays closed.
  void open(const std::string& name);
  // Opens an existing file for reading only, at record 0: a file that is
  // only read need not be writable (a read-only copy or mount).
  // `shownAs` is the name messages give, when not `name` (a work file read
  // back).
  void openRead(const std::string& name, const std::string& shownAs = "");
  // Creates the file or truncates an existing one; otherwise as open.
  void create(const std::string& name);
  // Opens, at record 0, where `replacement` puts the new version of its
  // file (see FileReplacement::begin); otherwise as create.
  void beginReplacement(FileReplacement& replacement);
  // Ends the new version at the position, flushes it to the disk and closes
  // the file; replacement.replace() then puts it in place.
  void finishReplacement(FileReplacement& replacement);

  // Sets the position to record n. Seeking past the end is allowed; a write
  // there extends the file.
  void seek(std::int32_t n);
  // Reads one record at the position into `record` (R bytes) and advances.
  // Fails with 100 when fewer than R bytes remain; the position stays.
  void read(std::span<std::uint8_t> record);
  // Writes one record (R bytes) at the position and advances; 101 when the
  // disk takes fewer bytes, and then a file that the write was extending is
  // cut back to its old length.
  void write(std::span<const std::uint8_t> record);

  // Reads up to records.size() / R whole records in one call; returns how
  // many came. Stops short at the end of the file without an error; the
  // position advances past what was read.
  std::size_t readRun(std::span<std::uint8_t> records);
  // Writes whole records (a multiple of R bytes) in one call and advances.
  void writeRun(std::span<const std::uint8_t> records);

  std::int32_t size();
  // The file's length in bytes, partial record included (0 on failure).
  std::uint64_t lengthInBytes();
  std::int32_t position();
  bool atEnd();
  void close();

  // Flushes the file's data to the disk (open file).
  void sync();
  // True when the open file is `file` as settled (same device and inode);
  // otherwise notes error 5 naming it. A file reopened by its name after
  // this program replaced it is checked so.
  bool isSettled(const DoorFile& file);

  // Operations on the closed file, by the name it was opened under.
  void erase();
  // Renames; fails with 5 when a file of the new name exists. On success the
  // file goes by the new name.
  void rename(const std::string& newName);
  // Renames over `target` in one atomic step, replacing it, and makes the
  // rename durable. On success the file goes by the new name.
  void renameOver(const std::string& target);
  // Gives the closed file a second name, `newName` (5 when it exists;
  // platform::err::kNotSupported where the file system has no hard links).
  void link(const std::string& newName);

  bool isOpen() const { return handle_ >= 0; }
  const std::string& name() const { return name_; }
  // The name messages give: the file's own, the replaced file's for a work
  // file.
  const std::string& shownName() const { return shownName_; }
  std::size_t recordSize() const { return recordSize_; }

 private:
  enum class Access { readWrite, readOnly, create };
  void openWith(const std::string& name, Access access, const std::string& shownAs = "");
  void recordResult(int errorNumber) { io_.recordResult(errorNumber, shownName_); }
  // A failure of the program's own (100, 103), with its own words.
  void recordOwn(int errorNumber) { io_.recordFailure(errorNumber, shownName_, errorText(errorNumber)); }
  bool requireOpen();
  // Moves the system's file position to ours when they differ.
  int placeSystemPosition();
  // The file's length in bytes. Only this program writes the file while it
  // is open, so the length is asked once and then followed through writes.
  int fileLength(std::uint64_t& bytes);
  static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};
  platform::FileSystem& fs() { return io_.fileSystem(); }

  IoErrorPolicy& io_;
  std::size_t recordSize_;
  platform::FileHandle handle_ = -1;
  std::string name_;
  std::string shownName_;
  // A work file of a replacement: writing it changes none of the door's
  // files.
  bool workFile_ = false;
  std::uint64_t bytePosition_ = 0;
  std::uint64_t systemPosition_ = kUnknownPosition;
  std::uint64_t knownLength_ = kUnknownPosition;
};

}  // namespace tlw::data
