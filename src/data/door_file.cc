#include "data/door_file.h"

#include "platform/failure.h"

namespace tlw::data {

using platform::FileKind;
using platform::ProgramExit;

namespace {

bool special(FileKind kind) { return kind != FileKind::none && kind != FileKind::regular && kind != FileKind::directory; }

// What `name` leads to now: the file at the end of its links, and what that
// is. False, with the failure noted naming `name`, when its links cannot be
// followed.
struct Look {
  std::string target;
  platform::FileAttributes attributes;
};
bool lookAt(IoErrorPolicy& io, const std::string& name, Look& look) {
  platform::FileSystem& fs = io.fileSystem();
  // A name that is no link is its own target: one look at it answers.
  look.target = name;
  look.attributes = fs.attributes(name);
  if (look.attributes.error == 0 && look.attributes.isLink) {
    if (int r = fs.followLinks(name, look.target); r != 0) {
      io.recordResult(r, name);
      return false;
    }
    look.attributes = fs.attributes(look.target);
  }
  // A name that could not be looked at is no missing file: its error is
  // the answer (an I/O error is 161, not "the file was removed").
  if (look.attributes.error == 0) return true;
  io.recordResult(look.attributes.error, name);
  return false;
}

void settle(DoorFile& file, const Look& look) {
  file.target = look.target;
  file.exists = look.attributes.exists;
  file.device = look.attributes.device;
  file.inode = look.attributes.inode;
  file.settled = true;
}

}  // namespace

DoorFile resolveDoorFile(IoErrorPolicy& io, const std::string& name) {
  DoorFile file;
  file.name = name;
  Look look;
  (void)lookAt(io, name, look);
  io.ioCheck();
  const platform::FileAttributes& a = look.attributes;
  if (special(a.kind)) {
    const std::string how = look.target == name ? " is " : " leads to " + look.target + ", ";
    throw ProgramExit{1, name + how + kindName(a.kind) + ", not a regular file: a Tillwright file is never "
                                                        "replaced by one. Nothing was changed."};
  }
  if (!a.exists && look.target != name)
    throw ProgramExit{1, name + " is a symbolic link to " + look.target +
                             ", which does not exist: make the file or remove the link. Nothing was changed."};
  settle(file, look);
  return file;
}

bool settleQuietly(IoErrorPolicy& io, DoorFile& file) {
  Look look;
  if (!lookAt(io, file.name, look)) return false;
  const platform::FileAttributes& a = look.attributes;
  std::string refusal;
  if (special(a.kind))
    refusal = std::string("Access denied: it is ") + kindName(a.kind) + ", not a regular file";
  else if (!a.exists && look.target != file.name)
    refusal = "Access denied: it is a symbolic link to " + look.target + ", which does not exist";
  if (!refusal.empty()) {
    io.recordFailure(platform::err::kAccessDenied, file.name, refusal);
    return false;
  }
  settle(file, look);
  return true;
}

bool stillInPlace(IoErrorPolicy& io, const DoorFile& file) {
  Look look;
  if (!lookAt(io, file.name, look)) return false;
  const std::string& target = look.target;
  const platform::FileAttributes& a = look.attributes;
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

void settleAgain(IoErrorPolicy& io, DoorFile& file) {
  const platform::FileAttributes a = io.fileSystem().attributes(file.target);
  file.exists = a.exists;
  file.device = a.device;
  file.inode = a.inode;
}

}  // namespace tlw::data
