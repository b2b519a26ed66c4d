// Work done in a second process: locks belong to the process on systems
// without open-file-description locks, so only another process shows
// whether a lock keeps it out.
#pragma once

#include <functional>
#include <string>

namespace tlw::testing {

// Runs `work` in a child process (a fork of this one) and returns the text
// it gave back; a child that ended otherwise gives a text saying how.
std::string inAnotherProcess(const std::function<std::string()>& work);

}  // namespace tlw::testing
