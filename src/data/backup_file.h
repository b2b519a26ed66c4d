// One step back. Before a program first changes one of the door's files,
// it keeps the file as it was beside it as NAME.BAK (TLWTRX.DAT.BAK,
// TLWCFG.CFG.BAK): one generation, which the next backup replaces. Going
// back is copying the backup over the file (cp TLWTRX.DAT.BAK TLWTRX.DAT).
//
// A backup is written to a work file beside it, flushed, and renamed over
// the name in one step, so an old backup is never half overwritten, and
// whatever is at the name (a symbolic link, a file of another user, one
// with further hard links) is replaced, never written through. It takes the
// rights of the file it keeps (permission bits, group, and the owner where
// this process may), not those of an old backup: a 0600 settings file,
// which holds the Varnek code, leaves no copy that others may read.
//
// The backups are the sysop's: they may be removed, cut or replaced at any
// time. A program that goes back to one later (the editor's Ctrl-C) keeps
// what it made (BackupIdentity) and uses the backup only while it is still
// that: the same file, of the same length, with the same bytes.
//
// The calls answer with an error number rather than ending the run: a
// backup that cannot be made stops the change it was made for, and the
// caller says so in its own way.
#pragma once

#include <cstdint>
#include <string>

#include "data/door_file.h"
#include "data/file_replacement.h"
#include "data/io_error_policy.h"

namespace tlw::data {

// The name of `name`'s backup: the file that answers to NAME.BAK in any
// letter case, under its own spelling, found as the door's files are
// (findDoorFile: two or more end the run); when there is none, NAME.BAK, or
// NAME.bak for a name whose last part has small letters and no capitals
// (tlwtrx.dat.bak).
std::string backupNameOf(IoErrorPolicy& io, const std::string& name);

// What a backup was when it was made: which file, how long, and a
// checksum of its bytes (64-bit FNV-1a).
struct BackupIdentity {
  bool made = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
};

// Copies every byte of the file `name` to `backup` through a work file
// renamed over it, with the rights of `name`. Where the directory takes no
// new file, `inPlace` allowed rewrites an existing backup in place (keeping
// its own rights), but only a regular file of this user with no other
// name: anything else at the name is never written into. Returns 0, or the
// number of the first failure; then no work file is left, `name` is as it
// was, and so is an old backup unless it was being rewritten in place. The
// pending error number stays as it was. `made`, when given, is set to what
// the backup is on success.
int writeBackup(IoErrorPolicy& io, const std::string& name, const std::string& backup, FileReplacement::InPlace inPlace,
                BackupIdentity* made = nullptr);

// Puts the file `name` back as `backup` holds it: a new version of `name`
// like any other (its own rights kept), through a work file renamed over
// it, or in place as `inPlace` allows. Returns as writeBackup does.
int restoreFromBackup(IoErrorPolicy& io, const std::string& backup, const std::string& name,
                      FileReplacement::InPlace inPlace);
// The same for a door file settled when the program opened its files: put
// back only where that file still is, and only from the backup `expected`
// describes; a backup that is no longer that one (removed, another file at
// its name, another length or other bytes) fails with 5 and nothing is put
// back. Unlike the calls above it leaves a failure pending, with the file
// it concerns and the reason (IoErrorPolicy::pendingReason), and returns its
// number. REQUIRES: no error pending.
int restoreFromBackup(IoErrorPolicy& io, const std::string& backup, DoorFile& file, FileReplacement::Way way,
                      const BackupIdentity& expected);

// "TLWTRX.DAT.BAK could not be written (error 101, disk full)": what the
// programs say of a backup that failed with `error`.
std::string backupFailure(const std::string& backup, int error);

}  // namespace tlw::data
