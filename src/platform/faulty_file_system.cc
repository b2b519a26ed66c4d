#include "platform/faulty_file_system.h"

namespace tlw::platform {

bool FaultyFileSystem::strike(const char* call) {
  ++calls_;
  if (failAt_ == 0 || calls_ != failAt_) return false;
  fired_ = true;
  firedCall_ = call;
  return true;
}

int FaultyFileSystem::open(const std::string& name, FileHandle& handle) {
  if (strike("open")) {
    handle = -1;
    return errorNumber_;
  }
  return inner_.open(name, handle);
}

int FaultyFileSystem::create(const std::string& name, FileHandle& handle) {
  if (strike("create")) {
    handle = -1;
    return errorNumber_;
  }
  return inner_.create(name, handle);
}

int FaultyFileSystem::read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) {
  if (strike("read")) {
    got = 0;
    return errorNumber_;
  }
  return inner_.read(handle, data, got);
}

int FaultyFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data) {
  if (strike("write")) {
    // A full disk takes part of the data before it refuses the rest.
    if (errorNumber_ == err::kDiskWrite && data.size() > 1) {
      int partial = inner_.write(handle, data.first(data.size() / 2));
      if (partial != 0) return partial;
    }
    return errorNumber_;
  }
  return inner_.write(handle, data);
}

int FaultyFileSystem::seek(FileHandle handle, std::uint64_t bytePosition) {
  return strike("seek") ? errorNumber_ : inner_.seek(handle, bytePosition);
}

int FaultyFileSystem::length(FileHandle handle, std::uint64_t& bytes) {
  return strike("length") ? errorNumber_ : inner_.length(handle, bytes);
}

int FaultyFileSystem::truncate(FileHandle handle, std::uint64_t bytes) {
  return strike("truncate") ? errorNumber_ : inner_.truncate(handle, bytes);
}

int FaultyFileSystem::sync(FileHandle handle) {
  return strike("sync") ? errorNumber_ : inner_.sync(handle);
}

int FaultyFileSystem::close(FileHandle handle) {
  // A close that fails still releases the handle, as the system's does.
  if (strike("close")) {
    (void)inner_.close(handle);
    return errorNumber_;
  }
  return inner_.close(handle);
}

int FaultyFileSystem::remove(const std::string& name) {
  return strike("remove") ? errorNumber_ : inner_.remove(name);
}

int FaultyFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  return strike("renameNoReplace") ? errorNumber_ : inner_.renameNoReplace(from, to);
}

int FaultyFileSystem::renameReplace(const std::string& from, const std::string& to) {
  return strike("renameReplace") ? errorNumber_ : inner_.renameReplace(from, to);
}

int FaultyFileSystem::link(const std::string& existing, const std::string& newName) {
  return strike("link") ? errorNumber_ : inner_.link(existing, newName);
}

int FaultyFileSystem::syncDirectoryOf(const std::string& name) {
  return strike("syncDirectoryOf") ? errorNumber_ : inner_.syncDirectoryOf(name);
}

}  // namespace tlw::platform
