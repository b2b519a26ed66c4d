// File names as DOS sees them: letter case does not matter. Files copied
// from DOS disks and archives often arrive in lower case (tlwtrx.dat), and a
// program looking for TLWTRX.DAT must find them, not create a second file
// beside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tlw::platform {

// "BBS/S.CFG" is directory "BBS" and last part "S.CFG"; a name without a
// slash lies in ".", and "/S.CFG" in "/".
std::string directoryPart(const std::string& name);
std::string lastPart(const std::string& name);

// Equal but for the case of the ASCII letters; every other byte (digits,
// punctuation, bytes from 0x80) must be the same.
bool sameDosName(std::string_view a, std::string_view b);

struct DosNameMatches {
  int error = 0;                   // listing the directory failed
  std::vector<std::string> names;  // each with the directory part of the name asked
};

// Every file in the directory of `name` whose name is its last part, in any
// letter case, sorted. An empty list: none exists.
DosNameMatches findDosName(FileSystem& fs, const std::string& name);
// The same among `entries`, the directory of `name` listed once already
// for several names.
std::vector<std::string> dosNamesIn(const std::vector<std::string>& entries, const std::string& name);

}  // namespace tlw::platform
