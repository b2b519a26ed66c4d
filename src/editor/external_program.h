// The External Program field's test: the program an item runs must be a file
// the door will find when it runs it under DOS. The name is looked up as DOS
// would (platform/dos_path.h): a name with a drive letter through the drive
// directories of TLW_DOS_DRIVES, one without in the door's directory, every
// part in any letter case. A name on a drive that is not mapped cannot be
// looked up; it is taken, and the sysop is told that it was not checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace tlw::editor {

struct ProgramCheck {
  enum class Outcome : std::uint8_t { found, missing, unchecked };
  Outcome outcome = Outcome::found;
  // missing: the error window's text; unchecked: the status line's, at
  // most kProgramNoticeWidth characters.
  std::string message;
};

inline constexpr std::size_t kProgramNoticeWidth = 78;

// The test of `name` as stored (an empty name runs no program and is
// found). A missing one gives "NAME not found! Include drive, path and
// filename with extension"; one not checked "Not checked: drive C: is not
// mapped (TLW_DOS_DRIVES=C=/dir maps a drive)", or where that does not fit
// "NAME not checked: ... (TLW_DOS_DRIVES)", without the name where that
// would not fit either.
ProgramCheck checkExternalProgram(platform::FileSystem& fs, const platform::DosDrives& drives,
                                  const std::string& name);

// The missing program's message; nothing for a name that was found or could
// not be checked.
std::optional<std::string> missingProgramMessage(platform::FileSystem& fs, const platform::DosDrives& drives,
                                                 const std::string& name);

}  // namespace tlw::editor
