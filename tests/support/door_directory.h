// What the tests of the file layer and of the converters share: a door
// directory of the test's own (a fresh temporary directory, the current one
// while the test runs, removed after it) and the helpers that write, read
// and list its files. A test file takes the helpers' names with one
// using-directive: `using namespace tlw::testing;`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/io_error_policy.h"
#include "platform/file_system.h"
#include "support/fault_loop.h"

namespace tlw::testing {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

using platform::realFileSystem;

// A test that runs in its own empty door directory.
class DoorDirectoryTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

// The same, with the I/O state of a program working in it.
class FileLayerTest : public DoorDirectoryTest {
 protected:
  data::IoErrorPolicy io_{realFileSystem()};
};

}  // namespace tlw::testing
