// The few calls of the file layer (and the terminal's wake-up pipe) that
// Linux has in forms of its own, each with the POSIX form it falls back on
// where the system lacks it. CMake chooses at configure time
// (cmake/platform_checks.cmake); -DTLW_PORTABLE_FILES=ON takes the POSIX
// forms on Linux too, so that they are built and tested there.
//
// Each returns as the system call does: 0, or -1 with errno set.
#pragma once

#include <cstddef>

namespace tlw::platform::calls {

// Renames `from` to `to`, failing with EEXIST when `to` exists: in one call
// where the system has it (renameat2 with RENAME_NOREPLACE), otherwise, or
// where the file system refuses that call, as a second name made with link
// (which fails when the name exists) and the first name removed.
int renameNoReplace(const char* from, const char* to);

// Locks the whole file open as `fd` for `type` (F_WRLCK or F_RDLCK) without
// waiting: EAGAIN when another process holds it. Where the system
// has them, the lock belongs to the open file (an open-file-description
// lock). Otherwise it is a POSIX record lock, which belongs to the process:
// another lock of this process on the file is no conflict, and closing any
// handle of this process on the file drops every lock it holds there. So
// that a lock taken here holds until unlockAndClose, closeFile keeps such a
// handle open until then.
int lockWholeFile(int fd, short type);
// Drops the lock taken on `fd` with lockWholeFile and closes it.
void unlockAndClose(int fd);
// Closes `fd`, or, where locks belong to the process and `fd` leads to a
// file it holds locked, keeps it open until that lock is released (then
// 0; a failure to close it then goes unseen, as after a sync it does not
// happen).
int closeFile(int fd);

// Fills `bytes` with `count` (at most 256) random bytes; false when the
// system gives none.
bool randomBytes(unsigned char* bytes, std::size_t count);

// A pipe whose two ends are non-blocking and closed on exec.
int makePipe(int ends[2]);

}  // namespace tlw::platform::calls
