// One step back. Before a program first changes one of the door's files,
// it keeps the file as it was beside it as NAME.BAK (TLWTRX.DAT.BAK,
// TLWCFG.CFG.BAK): one generation, which the next backup replaces. Going
// back is copying the backup over the file (cp TLWTRX.DAT.BAK TLWTRX.DAT).
//
// A backup is written as any new version is (FileReplacement): to a work
// file beside it, flushed, and renamed over the old backup in one step, so
// an old backup is never half overwritten. It takes the rights of the file
// it keeps (permission bits, group, and the owner where this process may),
// not those of an old backup: a 0600 settings file, which holds the Varnek
// code, leaves no copy that others may read.
//
// The calls answer with an error number rather than ending the run: a
// backup that cannot be made stops the change it was made for, and the
// caller says so in its own way.
#pragma once

#include <string>

#include "data/door_file.h"
#include "data/file_replacement.h"
#include "data/io_state.h"

namespace tlw::data {

// The name of `name`'s backup: the file that answers to NAME.BAK in any
// letter case, under its own spelling, found as the door's files are
// (findDoorFile: two or more end the run); when there is none, NAME.BAK, or
// NAME.bak for a name whose last part has small letters and no capitals
// (tlwtrx.dat.bak).
std::string backupNameOf(IoState& io, const std::string& name);

// Copies every byte of the file `name` to `backup` through a work file
// renamed over it, with the rights of `name`. Where the directory takes no
// new file, `inPlace` allowed rewrites an existing backup in place (keeping
// its own rights). Returns 0, or the number of the first failure; then no
// work file is left, `name` is as it was, and so is an old backup unless it
// was being rewritten in place. The pending error number stays as it was.
int writeBackup(IoState& io, const std::string& name, const std::string& backup, FileReplacement::InPlace inPlace);

// Puts the file `name` back as `backup` holds it: a new version of `name`
// like any other (its own rights kept), through a work file renamed over
// it, or in place as `inPlace` allows. Returns as writeBackup does.
int restoreFromBackup(IoState& io, const std::string& backup, const std::string& name,
                      FileReplacement::InPlace inPlace);
// The same for a door file settled when the program opened its files: put
// back only where that file still is.
int restoreFromBackup(IoState& io, const std::string& backup, DoorFile& file, FileReplacement::Way way);

// "TLWTRX.DAT.BAK could not be written (error 101, disk full)": what the
// programs say of a backup that failed with `error`.
std::string backupFailure(const std::string& backup, int error);

}  // namespace tlw::data
