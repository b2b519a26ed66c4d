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
  int r = inner_.open(name, handle);
  if (r == 0) positions_[handle] = 0;
  return r;
}

int FaultyFileSystem::create(const std::string& name, FileHandle& handle) {
  if (strike("create")) {
    handle = -1;
    return errorNumber_;
  }
  int r = inner_.create(name, handle);
  if (r == 0) positions_[handle] = 0;
  return r;
}

int FaultyFileSystem::read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) {
  if (strike("read")) {
    got = 0;
    return errorNumber_;
  }
  int r = inner_.read(handle, data, got);
  if (r == 0) positions_[handle] += got;
  return r;
}

int FaultyFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data) {
  std::uint64_t& position = positions_[handle];
  if (strike("write")) {
    std::uint64_t length = 0;
    if (errorNumber_ == err::kDiskWrite && inner_.length(handle, length) == 0 &&
        position + data.size() > length) {
      // A full disk takes what fits in the room the file has, and some more.
      std::size_t old = position < length ? static_cast<std::size_t>(length - position) : 0;
      std::size_t part = old + (data.size() - old) / 2;
      if (part > 0 && inner_.write(handle, data.first(part)) == 0) position += part;
    }
    return errorNumber_;
  }
  int r = inner_.write(handle, data);
  if (r == 0) position += data.size();
  return r;
}

int FaultyFileSystem::seek(FileHandle handle, std::uint64_t bytePosition) {
  if (strike("seek")) return errorNumber_;
  int r = inner_.seek(handle, bytePosition);
  if (r == 0) positions_[handle] = bytePosition;
  return r;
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
    positions_.erase(handle);
    return errorNumber_;
  }
  positions_.erase(handle);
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

int FaultyFileSystem::listDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  return strike("listDirectory") ? errorNumber_ : inner_.listDirectory(directory, names);
}

int FaultyFileSystem::followLinks(const std::string& name, std::string& target) {
  return strike("followLinks") ? errorNumber_ : inner_.followLinks(name, target);
}

int FaultyFileSystem::createWorkFile(const std::string& target, std::string& workName, FileHandle& handle) {
  if (strike("createWorkFile")) {
    handle = -1;
    return errorNumber_;
  }
  int r = inner_.createWorkFile(target, workName, handle);
  if (r == 0) positions_[handle] = 0;
  return r;
}

int FaultyFileSystem::copyRightsOf(const std::string& model, FileHandle handle) {
  return strike("copyRightsOf") ? errorNumber_ : inner_.copyRightsOf(model, handle);
}

int FaultyFileSystem::lockDirectory(const std::string& directory, FileHandle& handle) {
  if (strike("lockDirectory")) {
    handle = -1;
    return errorNumber_;
  }
  return inner_.lockDirectory(directory, handle);
}

}  // namespace tlw::platform
