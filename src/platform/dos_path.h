// DOS path names as the door, running under DOS, takes them, looked up in
// this machine's file system: "C:\PCB\DOORS\CDORDER.EXE" names a file on
// drive C, which the DOS machine (an emulator, a DOS box) shows from some
// directory here. Which one is said by TLW_DOS_DRIVES, a list of drive
// letters and directories: "C=/srv/dos/c:D=/mnt/cd".
//
// A name is split at its backslashes (and slashes, which DOS takes as
// well); every part matches a directory entry in any letter case, as DOS
// names do (dos_name.h). A name with a drive letter starts in that drive's
// directory; one without a drive starts in the door's directory (the
// current directory), or, when it starts with a backslash, at the root of
// the drive that holds the door's directory. A drive that is not mapped
// cannot be looked in: such a name is neither found nor missing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tlw::platform {

inline constexpr const char* kDosDrivesVariable = "TLW_DOS_DRIVES";

// The directories of the DOS drives.
class DosDrives {
 public:
  // `text` as TLW_DOS_DRIVES holds it: entries separated by ':', each a
  // letter (either case), '=' and a directory. An entry of another form,
  // or one with an empty directory, maps nothing; a letter given twice
  // keeps its first directory.
  static DosDrives parse(std::string_view text);

  // The directory of drive `letter` (either case); empty when the drive is
  // not mapped.
  const std::string& directory(char letter) const;
  bool empty() const;

 private:
  std::array<std::string, 26> directories_;
};

enum class DosLookup : std::uint8_t {
  found,      // a file of that name exists (not a directory)
  missing,    // nothing of that name, a directory, or a name with wildcards
  unchecked,  // the name lies on a drive that is not mapped
};

struct DosFileLookup {
  DosLookup outcome = DosLookup::missing;
  std::string hostName;  // found: the file's name here
  std::string reason;    // unchecked: why, as "drive C: is not mapped"
  // The error number of the first directory that could not be listed for
  // another reason than its absence or the rights (which leave the name to
  // be looked at as it is spelt); 0 when there was none. The outcome is
  // then what could be seen without it.
  int error = 0;
};

// Looks `dosName` up as described above. Read-only and hidden files count
// as found; a name with "*" or "?" is missing, as DOS finds no file of
// that name.
DosFileLookup findDosFile(FileSystem& fs, const DosDrives& drives, std::string_view dosName);

}  // namespace tlw::platform
