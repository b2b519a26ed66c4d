// A pass-through FileSystem that fails one chosen call: arm it with
// failAt(k, n) and the k-th counted call (counting from 1) returns error n
// instead of doing its work; with failWithErrno(k, e) it fails as the system
// would with errno e (EIO while reading is 161, while writing 160), and
// e = EINTR interrupts the call once, which the real file system makes
// again: the call then does its work. A failing write of 101 that extends the file
// first writes what fits before the old end plus half of the rest, as a full
// disk would (it refuses only new room); any other failing call does
// nothing. `attributes` and `releaseLock` are not counted: they cannot fail.
//
// With killAt(k) the process ends at once at the k-th call, before it is
// made, with exit code kKilledExitCode, as a kill or a power cut would end
// it: nothing after it runs, no destructor, no clean-up (for a child
// process made to be killed). The call's name goes to `reportTo` first,
// when it is a descriptor.
//
// Tests run a program with k = 1, 2, 3, ... until a run completes without
// reaching the fault, checking after every run what is on the disk.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/file_system.h"

namespace tlw::platform {

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // REQUIRES: k >= 1. k = 0 disarms.
  void failAt(long k, int errorNumber) {
    failAt_ = k;
    errorNumber_ = errorNumber;
    errno_ = 0;
    kill_ = false;
    calls_ = 0;
    fired_ = false;
  }
  void failWithErrno(long k, int errnoValue) {
    failAt(k, 0);
    errno_ = errnoValue;
  }
  static constexpr int kKilledExitCode = 86;
  void killAt(long k, int reportTo = -1) {
    failAt(k, 0);
    kill_ = true;
    reportTo_ = reportTo;
  }
  long calls() const { return calls_; }
  bool fired() const { return fired_; }
  // The name of the call that failed ("write", "renameReplace", ...).
  const std::string& firedCall() const { return firedCall_; }

  int open(const std::string& name, FileHandle& handle) override;
  int openRead(const std::string& name, FileHandle& handle) override;
  int create(const std::string& name, FileHandle& handle) override;
  int read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) override;
  int write(FileHandle handle, std::span<const std::uint8_t> data) override;
  int seek(FileHandle handle, std::uint64_t bytePosition) override;
  int length(FileHandle handle, std::uint64_t& bytes) override;
  int truncate(FileHandle handle, std::uint64_t bytes) override;
  int sync(FileHandle handle) override;
  int close(FileHandle handle) override;
  int describe(FileHandle handle, FileAttributes& attributes) override;
  int remove(const std::string& name) override;
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int renameReplace(const std::string& from, const std::string& to) override;
  int link(const std::string& existing, const std::string& newName) override;
  int syncDirectoryOf(const std::string& name) override;
  FileAttributes attributes(const std::string& name) override { return inner_.attributes(name); }
  std::uint32_t processUser() const override { return inner_.processUser(); }
  int listDirectory(const std::string& directory, std::vector<std::string>& names) override;
  int followLinks(const std::string& name, std::string& target) override;
  int createWorkFile(const std::string& target, WorkFile& work) override;
  int copyRightsOf(const std::string& model, FileHandle handle) override;
  int lockFile(const std::string& name, FileHandle& handle) override;
  int lockFileShared(const std::string& name, FileHandle& handle) override;
  void releaseLock(FileHandle handle) override { inner_.releaseLock(handle); }
  std::string lastReason() const override { return fired_ && lastWasFault_ ? reason_ : inner_.lastReason(); }

 private:
  // Counts a call; true when this one is to fail, with `failure` set to
  // the number it returns. An interrupted call is not failed: the real
  // file system makes it again.
  bool strike(const char* call, Transfer transfer);
  // A call that opens a file through `open` unless it is the one to fail
  // (then `handle` is -1); a file opened is followed from byte 0.
  int opened(const char* call, Transfer transfer, FileHandle& handle, const std::function<int()>& open);

  // The file positions, followed through the calls, to know whether a write
  // extends its file.
  std::map<FileHandle, std::uint64_t> positions_;
  FileSystem& inner_;
  long failAt_ = 0;
  int errorNumber_ = 0;
  int errno_ = 0;
  bool kill_ = false;
  int reportTo_ = -1;
  int failure_ = 0;
  bool lastWasFault_ = false;
  std::string reason_;
  long calls_ = 0;
  bool fired_ = false;
  std::string firedCall_;
};

}  // namespace tlw::platform
