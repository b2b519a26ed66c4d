#include "data/door_file.h"

#include "data/program_exit.h"

namespace tlw::data {

using platform::FileKind;

namespace {

bool special(FileKind kind) { return kind != FileKind::none && kind != FileKind::regular && kind != FileKind::directory; }

}  // namespace

DoorFile resolveDoorFile(IoState& io, const std::string& name) {
  platform::FileSystem& fs = io.fileSystem();
  DoorFile file;
  file.name = name;
  io.recordResult(fs.followLinks(name, file.target), name);
  io.ioCheck();
  const platform::FileAttributes a = fs.attributes(file.target);
  if (special(a.kind)) {
    const std::string how = file.target == name ? " is " : " leads to " + file.target + ", ";
    throw ProgramExit{1, name + how + kindName(a.kind) + ", not a regular file: a Tillwright file is never "
                                                        "replaced by one. Nothing was changed."};
  }
  if (!a.exists && file.target != name)
    throw ProgramExit{1, name + " is a symbolic link to " + file.target +
                             ", which does not exist: make the file or remove the link. Nothing was changed."};
  file.exists = a.exists;
  file.device = a.device;
  file.inode = a.inode;
  file.settled = true;
  return file;
}

bool settleQuietly(IoState& io, DoorFile& file) {
  platform::FileSystem& fs = io.fileSystem();
  std::string target;
  if (int r = fs.followLinks(file.name, target); r != 0) {
    io.recordResult(r, file.name);
    return false;
  }
  const platform::FileAttributes a = fs.attributes(target);
  std::string refusal;
  if (special(a.kind))
    refusal = std::string("Access denied: it is ") + kindName(a.kind) + ", not a regular file";
  else if (!a.exists && target != file.name)
    refusal = "Access denied: it is a symbolic link to " + target + ", which does not exist";
  if (!refusal.empty()) {
    io.recordFailure(platform::err::kAccessDenied, file.name, refusal);
    return false;
  }
  file.target = target;
  file.exists = a.exists;
  file.device = a.device;
  file.inode = a.inode;
  file.settled = true;
  return true;
}

bool stillInPlace(IoState& io, const DoorFile& file) {
  platform::FileSystem& fs = io.fileSystem();
  std::string target;
  if (int r = fs.followLinks(file.name, target); r != 0) {
    io.recordResult(r, file.name);
    return false;
  }
  const platform::FileAttributes a = fs.attributes(target);
  std::string change;
  if (target != file.target)
    change = "it now leads to " + target + " instead of " + file.target;
  else if (a.exists != file.exists)
    change = a.exists ? "a file was made there" : "the file was removed";
  else if (a.exists && (a.device != file.device || a.inode != file.inode))
    change = "another file was put in its place";
  else if (special(a.kind))
    change = std::string("it is now ") + kindName(a.kind);
  if (change.empty()) return true;
  io.recordFailure(platform::err::kAccessDenied, file.name,
              "changed while the program ran (" + change + "), so it is not written");
  return false;
}

void settleAgain(IoState& io, DoorFile& file) {
  const platform::FileAttributes a = io.fileSystem().attributes(file.target);
  file.exists = a.exists;
  file.device = a.device;
  file.inode = a.inode;
}

}  // namespace tlw::data
