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
    return platform::err::kAccessDenied;
  }
};

}  // namespace tlw::testing
