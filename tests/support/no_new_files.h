// A file system whose directories take no new file, as a directory without
// write permission for the program's user: root, who runs the tests here,
// would write anyway. Everything else is real.
#pragma once

#include "platform/forwarding_file_system.h"

namespace tlw::testing {

class NoNewFiles final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int createWorkFile(const std::string&, platform::WorkFile& work) override {
    work = platform::WorkFile{};
    refusedLast_ = true;
    return platform::err::kAccessDenied;
  }
  // The refusal has no system reason of its own: what the real file system
  // last failed with belongs to another call, maybe of an earlier test.
  std::string lastReason() const override { return refusedLast_ ? std::string() : ForwardingFileSystem::lastReason(); }

 private:
  bool refusedLast_ = false;
};

}  // namespace tlw::testing
