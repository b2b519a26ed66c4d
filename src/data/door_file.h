// A file of the door's, settled once when the program opens its files: the
// name it goes by, the file that name leads to through symbolic links, and
// which file that is (device and inode). Every later replacement checks it
// again and refuses to write where the name no longer leads to the same file
// by the same way (a name swapped for a link while the editor runs is never
// written through).
#pragma once

#include <cstdint>
#include <string>

#include "data/io_error_policy.h"

namespace tlw::data {

struct DoorFile {
  std::string name;    // as the program uses it, under its own spelling
  std::string target;  // the file it leads to; `name` when it is no link
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Settled by resolveDoorFile; a replacement settles a file that was not
  // when it starts.
  bool settled = false;
};

// Settles what `name` is. A name that is, or leads to, a device, a FIFO or a
// socket, and a symbolic link that leads to nothing, end the run with
// ProgramExit (exit code 1, a message naming the file, nothing touched); a
// failure to follow its links ends it through ioCheck. A directory or a
// missing file is settled as what it is: opening or replacing it fails
// later with its own error.
DoorFile resolveDoorFile(IoErrorPolicy& io, const std::string& name);

// Settles `file` by its name as resolveDoorFile does, but notes error 5
// (or the failure to follow its links) naming it, instead of ending the
// run, and returns false then: for a replacement made by name.
bool settleQuietly(IoErrorPolicy& io, DoorFile& file);

// True when `file` is still what it was settled as: the name leads by the
// same links to the same file, or still to nothing. Otherwise notes error 5
// with the reason, naming the file, and returns false.
bool stillInPlace(IoErrorPolicy& io, const DoorFile& file);

// Settles `file` again after this program made or replaced it.
void settleAgain(IoErrorPolicy& io, DoorFile& file);

}  // namespace tlw::data
