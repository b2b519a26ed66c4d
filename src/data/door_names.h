// What the three programs make sure of about the door's files before they
// touch any of them: which file each name means (DOS ignores letter case,
// and files copied from DOS often arrive in lower case), that the settings
// name is none of the programs' own files, and that a file fits the formats.
//
// Each refusal ends the run with ProgramExit (exit code 1, a message, nothing
// touched); a failed file operation ends it through ioCheck.
#pragma once

#include <string>
#include <vector>

#include "data/door_file.h"
#include "data/io_error_policy.h"
#include "data/record_file.h"
#include "data/records.h"

namespace tlw::data {

// The door's files, each under the spelling it has on the disk (today's
// upper-case spelling for one that does not exist): the settings file where
// the program has one, and those in the current directory. findDoorNames
// gives the names; a program settles what each of the files it works on is
// with resolveDoorNames before it reads or changes any.
struct DoorNames {
  DoorFile settings;
  DoorFile itemFile{files::kItemFile, files::kItemFile};
  DoorFile itemExport{files::kItemExport, files::kItemExport};
  DoorFile itemBackup{files::kItemBackupV10, files::kItemBackupV10};
};

// The file `name` means: the one file in its directory whose name equals its
// last part ignoring the case of ASCII letters, under that file's own
// spelling; `name` itself when there is none, or when the directory is
// missing or may not be listed (errors 2, 3, 5). Two or more such files end
// the run, naming them.
std::string findDoorFile(IoErrorPolicy& io, const std::string& name);
DoorNames findDoorNames(IoErrorPolicy& io);
// Settles each of `files` by its name (resolveDoorFile).
void resolveDoorNames(IoErrorPolicy& io, const std::vector<DoorFile*>& files);

// "A", "A and B", "A, B and C".
std::string nameList(const std::vector<std::string>& names);

// Every name the programs use for their own files, work files of earlier
// versions included.
const std::vector<std::string>& ownFileNames();

// Ends the run when `settingsName` is one of the programs' own files: its
// last part is one of ownFileNames() in any letter case, directly or through
// symbolic links, or it is the same file as one of them in the current
// directory.
void refuseOwnFileAsSettings(IoErrorPolicy& io, const std::string& settingsName);

// The longest file the formats hold: file lengths and record numbers are
// 32-bit signed counts.
inline constexpr std::uint64_t kMaxFileBytes = 0x7FFFFFFF;

// Ends the run when the open `file` is longer than kMaxFileBytes.
void refuseOversized(IoErrorPolicy& io, RecordFile& file);

}  // namespace tlw::data
