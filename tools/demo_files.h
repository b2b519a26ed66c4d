// The demo door directory of the README's quick start and of its pictures:
// a settings file TLWCFG.CFG and an item file TLWTRX.DAT of a few realistic
// items, in the version 1.1 layouts or (to try the converters on) the
// version 1.0 layouts.
#pragma once

#include <string>

namespace tlw::demo {

// Writes both files into `dir` (which must exist), replacing what is there.
// Returns an empty string on success, otherwise what failed and the error
// number.
std::string writeDemoFiles(const std::string& dir, bool v10);

}  // namespace tlw::demo
