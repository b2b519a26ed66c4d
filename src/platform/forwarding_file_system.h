// A FileSystem that passes every call to another one: the base for a test
// double that changes one or two calls and leaves the rest real.
#pragma once

#include "platform/file_system.h"

namespace tlw::platform {

// Hands the calls it overrides to the wrapped file system with arguments, results and error
// numbers unchanged. A subclass replaces the calls it wants to alter and reaches the real work
// through this class's version, since inner_ is private to it. No override goes through another,
// so a changed open leaves openRead, create and createWorkFile as they were. Handles are the
// wrapped system's own.
class ForwardingFileSystem : public FileSystem {
 public:
  // Keeps a reference and takes no ownership: the wrapped system must outlive this object.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  int open(const std::string& n, FileHandle& h) override { return inner_.open(n, h); }
  int openRead(const std::string& n, FileHandle& h) override { return inner_.openRead(n, h); }
  int create(const std::string& n, FileHandle& h) override { return inner_.create(n, h); }
  int read(FileHandle h, std::span<std::uint8_t> d, std::size_t& got) override { return inner_.read(h, d, got); }
  // positionedWrites() is not forwarded and stays false as in the base, so callers that respect it
  // write through here, where a subclass can see it, even when the wrapped system offers writeAt.
  int write(FileHandle h, std::span<const std::uint8_t> d) override { return inner_.write(h, d); }
  int seek(FileHandle h, std::uint64_t p) override { return inner_.seek(h, p); }
  int length(FileHandle h, std::uint64_t& b) override { return inner_.length(h, b); }
  int truncate(FileHandle h, std::uint64_t b) override { return inner_.truncate(h, b); }
  int sync(FileHandle h) override { return inner_.sync(h); }
  int close(FileHandle h) override { return inner_.close(h); }
  int describe(FileHandle h, FileAttributes& a) override { return inner_.describe(h, a); }
  int remove(const std::string& n) override { return inner_.remove(n); }
  int renameNoReplace(const std::string& f, const std::string& t) override { return inner_.renameNoReplace(f, t); }
  int renameReplace(const std::string& f, const std::string& t) override { return inner_.renameReplace(f, t); }
  int link(const std::string& e, const std::string& n) override { return inner_.link(e, n); }
  int syncDirectoryOf(const std::string& n) override { return inner_.syncDirectoryOf(n); }
  FileAttributes attributes(const std::string& n) override { return inner_.attributes(n); }
  std::uint32_t processUser() const override { return inner_.processUser(); }
  int listDirectory(const std::string& d, std::vector<std::string>& n) override { return inner_.listDirectory(d, n); }
  int followLinks(const std::string& n, std::string& t) override { return inner_.followLinks(n, t); }
  int createWorkFile(const std::string& t, WorkFile& w) override { return inner_.createWorkFile(t, w); }
  int copyRightsOf(const std::string& m, FileHandle h) override { return inner_.copyRightsOf(m, h); }
  int lockFile(const std::string& n, FileHandle& h) override { return inner_.lockFile(n, h); }
  int lockFileShared(const std::string& n, FileHandle& h) override { return inner_.lockFileShared(n, h); }
  void releaseLock(FileHandle h) override { inner_.releaseLock(h); }
  // A subclass that returns an error of its own making must override this too, or the words told
  // are those of the wrapped system's last failure.
  std::string lastReason() const override { return inner_.lastReason(); }

 private:
  FileSystem& inner_;
};

}  // namespace tlw::platform
