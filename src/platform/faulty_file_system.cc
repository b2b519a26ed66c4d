/*
 * Wraps a file system and, at one counted call, returns an error, lets the call through as
 * interrupted, or ends the process. Each counted method asks strike() first and goes to the inner
 * system only when it answers false; otherwise it returns failure_, which strike() has just set.
 * Opens, reads, writes, seeks and closes also keep positions_ up to date, which write needs to
 * tell how much of a failing write lies past the end of the file.
 */
#include "platform/faulty_file_system.h"

#include <string.h>
#include <unistd.h>

#include <cerrno>

namespace tlw::platform {

bool FaultyFileSystem::strike(const char* call, Transfer transfer) {
  ++calls_;
  // Cleared at each counted call, so lastReason() gives the injected words only until the next
  // counted call, then the inner system's again.
  lastWasFault_ = false;
  // The test is for equality, so one arming strikes once: with k = 3, calls 1 and 2 pass, 3 fails,
  // and 4 onwards pass again.
  if (failAt_ == 0 || calls_ != failAt_) return false;
  if (kill_) {
    // A direct system call, because _exit flushes no buffers; the "::" also keeps it from meaning
    // the member write.
    if (reportTo_ >= 0) (void)!::write(reportTo_, call, ::strlen(call));
    ::_exit(kKilledExitCode);
  }
  // Set before the EINTR test, so fired() also tells that an interrupted call was reached,
  // although that call then succeeds.
  fired_ = true;
  firedCall_ = call;
  // The system makes an interrupted call again: the call goes through.
  if (errno_ == EINTR) return false;
  lastWasFault_ = true;
  // A number given to failAt is returned as it is; only an errno value is translated, by the
  // direction of the transfer.
  failure_ = errno_ != 0 ? dosError(errno_, transfer) : errorNumber_;
  reason_ = errno_ != 0 ? ::strerror(errno_) : "";
  return true;
}

int FaultyFileSystem::opened(const char* call, Transfer transfer, FileHandle& handle,
                             const std::function<int()>& open) {
  if (strike(call, transfer)) {
    handle = -1;
    return failure_;
  }
  int r = open();
  // The callback has filled `handle` by now, so this is the new handle's entry.
  if (r == 0) positions_[handle] = 0;
  return r;
}

int FaultyFileSystem::open(const std::string& name, FileHandle& handle) {
  return opened("open", Transfer::reading, handle, [&] { return inner_.open(name, handle); });
}

int FaultyFileSystem::openRead(const std::string& name, FileHandle& handle) {
  return opened("openRead", Transfer::reading, handle, [&] { return inner_.openRead(name, handle); });
}

int FaultyFileSystem::create(const std::string& name, FileHandle& handle) {
  return opened("create", Transfer::writing, handle, [&] { return inner_.create(name, handle); });
}

int FaultyFileSystem::read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) {
  if (strike("read", Transfer::reading)) {
    got = 0;
    return failure_;
  }
  int r = inner_.read(handle, data, got);
  // Moves by what came, not by what was asked, so a short read at the end of the file keeps the
  // position right.
  if (r == 0) positions_[handle] += got;
  return r;
}

int FaultyFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data) {
  // A reference into the map: both the partial write and the full one below move the stored
  // position through it.
  std::uint64_t& position = positions_[handle];
  if (strike("write", Transfer::writing)) {
    std::uint64_t length = 0;
    // The length is asked of the inner system directly, so it does not count as a call and shift
    // k.
    if (failure_ == err::kDiskWrite && inner_.length(handle, length) == 0 && position + data.size() > length) {
      // A full disk takes what fits in the room the file has, and some more.
      std::size_t old = position < length ? static_cast<std::size_t>(length - position) : 0;
      // With a length of 100, a position of 90 and 30 bytes of data, old is 10 and part is 10 + 20
      // / 2 = 20, so the file ends at 110. At the end of the file, a single byte gives part 0 and
      // nothing is written.
      std::size_t part = old + (data.size() - old) / 2;
      if (part > 0 && inner_.write(handle, data.first(part)) == 0) position += part;
    }
    return failure_;
  }
  int r = inner_.write(handle, data);
  if (r == 0) position += data.size();
  return r;
}

int FaultyFileSystem::seek(FileHandle handle, std::uint64_t bytePosition) {
  if (strike("seek", Transfer::reading)) return failure_;
  int r = inner_.seek(handle, bytePosition);
  if (r == 0) positions_[handle] = bytePosition;
  return r;
}

int FaultyFileSystem::length(FileHandle handle, std::uint64_t& bytes) {
  return strike("length", Transfer::reading) ? failure_ : inner_.length(handle, bytes);
}

int FaultyFileSystem::truncate(FileHandle handle, std::uint64_t bytes) {
  return strike("truncate", Transfer::writing) ? failure_ : inner_.truncate(handle, bytes);
}

int FaultyFileSystem::sync(FileHandle handle) {
  return strike("sync", Transfer::writing) ? failure_ : inner_.sync(handle);
}

int FaultyFileSystem::close(FileHandle handle) {
  // A close that fails still releases the handle, as the system's does.
  if (strike("close", Transfer::writing)) {
    (void)inner_.close(handle);
    // Dropped on both paths, so a later file given the same handle number does not inherit this
    // position.
    positions_.erase(handle);
    return failure_;
  }
  positions_.erase(handle);
  return inner_.close(handle);
}

int FaultyFileSystem::describe(FileHandle handle, FileAttributes& attributes) {
  return strike("describe", Transfer::reading) ? failure_ : inner_.describe(handle, attributes);
}

int FaultyFileSystem::remove(const std::string& name) {
  return strike("remove", Transfer::writing) ? failure_ : inner_.remove(name);
}

int FaultyFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  return strike("renameNoReplace", Transfer::writing) ? failure_ : inner_.renameNoReplace(from, to);
}

int FaultyFileSystem::renameReplace(const std::string& from, const std::string& to) {
  return strike("renameReplace", Transfer::writing) ? failure_ : inner_.renameReplace(from, to);
}

int FaultyFileSystem::link(const std::string& existing, const std::string& newName) {
  return strike("link", Transfer::writing) ? failure_ : inner_.link(existing, newName);
}

int FaultyFileSystem::syncDirectoryOf(const std::string& name) {
  return strike("syncDirectoryOf", Transfer::writing) ? failure_ : inner_.syncDirectoryOf(name);
}

int FaultyFileSystem::listDirectory(const std::string& directory, std::vector<std::string>& names) {
  // Cleared before the strike, so a failed listing does not leave the names of an earlier one.
  names.clear();
  return strike("listDirectory", Transfer::reading) ? failure_ : inner_.listDirectory(directory, names);
}

int FaultyFileSystem::followLinks(const std::string& name, std::string& target) {
  return strike("followLinks", Transfer::reading) ? failure_ : inner_.followLinks(name, target);
}

int FaultyFileSystem::createWorkFile(const std::string& target, WorkFile& work) {
  // The reset leaves an empty name and handle -1, so nothing from an earlier work file can be
  // taken for this one.
  if (strike("createWorkFile", Transfer::writing)) {
    work = WorkFile{};
    return failure_;
  }
  int r = inner_.createWorkFile(target, work);
  // Work files are written through the same write(), so they need a starting position as opened
  // files do.
  if (r == 0) positions_[work.handle] = 0;
  return r;
}

int FaultyFileSystem::copyRightsOf(const std::string& model, FileHandle handle) {
  return strike("copyRightsOf", Transfer::reading) ? failure_ : inner_.copyRightsOf(model, handle);
}

int FaultyFileSystem::lockFile(const std::string& name, FileHandle& handle) {
  if (strike("lockFile", Transfer::reading)) {
    handle = -1;
    return failure_;
  }
  return inner_.lockFile(name, handle);
}

int FaultyFileSystem::lockFileShared(const std::string& name, FileHandle& handle) {
  if (strike("lockFileShared", Transfer::reading)) {
    handle = -1;
    return failure_;
  }
  return inner_.lockFileShared(name, handle);
}

}  // namespace tlw::platform
