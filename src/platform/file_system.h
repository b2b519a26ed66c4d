// The file services the programs need, in the terms of the system they were
// written for: every call answers with an error number, 0 for success and
// otherwise one of the numbers below.
//
// Two implementations exist: `realFileSystem()` over POSIX, and
// `FaultyFileSystem`, a pass-through that a test arms to make the k-th call
// fail with a chosen number or system error, so every failure path can be
// driven without root tricks. Nobody outside `dosError()` looks at errno.
//
// Only regular files are opened, created or replaced: a device, FIFO or
// socket (or a link to one) is refused without ever being opened in a way
// that could wait or change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tlw::platform {

// Error numbers shared with the rest of the system.
namespace err {
// Internal: the file system cannot do this (hard links on some file
// systems); never reported to the user.
inline constexpr int kNotSupported = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kDiskRead = 100;
inline constexpr int kDiskWrite = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kWriteProtected = 150;
inline constexpr int kWriteFault = 160;
inline constexpr int kReadFault = 161;
inline constexpr int kHardwareFailure = 162;
// Internal: another process holds the lock (lockFile); the programs say so
// in words, never by this number.
inline constexpr int kInUse = 32;
}  // namespace err

// Whether a failed call was moving data from the disk or to it: an I/O error
// is a read fault (161) or a write fault (160).
enum class Transfer { reading, writing };

// Maps an errno value to the error number the programs report, through the
// one table the manual lists: ENOENT 2; ENOTDIR, ELOOP, ENAMETOOLONG 3;
// EMFILE, ENFILE 4; EACCES, EPERM 5 (and EEXIST, EISDIR: a rename onto an
// existing name, a directory where a file belongs); EXDEV 17; ENOSPC,
// EDQUOT, EFBIG 101; EROFS 150; EIO 160 writing, 161 reading; anything else
// 162. EINTR never reaches it: interrupted calls are made again.
int dosError(int errnoValue, Transfer transfer);

// What a name is on the disk.
enum class FileKind { none, regular, directory, characterDevice, blockDevice, fifo, socket, other };

// "a character device", "a FIFO", ... for messages.
const char* kindName(FileKind kind);

struct FileAttributes {
  bool exists = false;
  bool isDirectory = false;
  bool readOnly = false;
  bool hidden = false;  // a name starting with '.'
  // What the name leads to (through links), and whether the name itself is
  // a symbolic link.
  FileKind kind = FileKind::none;
  bool isLink = false;
  // This process may write the file (its effective user and groups).
  bool writable = false;
  // Which file it is (through links): two names with equal pairs name one
  // file. Meaningful only when it exists.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t links = 0;  // hard links
  std::uint64_t size = 0;   // bytes
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;  // permission bits
  // Not 0 when the name could not be looked at for another reason than its
  // absence (an I/O error, no memory): the error number, and nothing else
  // here is known. A name that is missing, or whose directory is, simply
  // does not exist.
  int error = 0;
};

inline bool sameFile(const FileAttributes& a, const FileAttributes& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// The login name of user `uid`, or its number when it has none.
std::string userName(std::uint32_t uid);

// An open file. Handles are owned by the FileSystem that opened them and are
// released by close(); -1 is never a valid handle.
using FileHandle = int;

// A new work file (createWorkFile).
struct WorkFile {
  std::string name;
  FileHandle handle = -1;
  // It has the model's owner, group and permission bits exactly; false when
  // this process could not give it the owner or the group.
  bool rightsKept = true;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file for reading and writing at position 0.
  virtual int open(const std::string& name, FileHandle& handle) = 0;
  // Opens an existing regular file for reading only, at position 0.
  virtual int openRead(const std::string& name, FileHandle& handle) = 0;
  // Creates the file, or truncates an existing regular one; reading and
  // writing. A symbolic link that leads nowhere is not created through.
  virtual int create(const std::string& name, FileHandle& handle) = 0;
  // Reads up to data.size() bytes at the position; `got` is how many came.
  // A short count at the end of the file is not an error here.
  virtual int read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) = 0;
  // Writes all of data at the position; a short write (disk full) is 101.
  virtual int write(FileHandle handle, std::span<const std::uint8_t> data) = 0;
  // A file system may offer writes at a byte position that leave the
  // position where it was, in one call (as write does otherwise, 101 for a
  // short one). One that does not never has writeAt called.
  virtual bool positionedWrites() const { return false; }
  virtual int writeAt(FileHandle, std::uint64_t, std::span<const std::uint8_t>) { return err::kNotSupported; }
  virtual int seek(FileHandle handle, std::uint64_t bytePosition) = 0;
  virtual int length(FileHandle handle, std::uint64_t& bytes) = 0;
  // Cuts the file (or extends it with zeros) to `bytes`.
  virtual int truncate(FileHandle handle, std::uint64_t bytes) = 0;
  // Flushes the file's data to the disk.
  virtual int sync(FileHandle handle) = 0;
  virtual int close(FileHandle handle) = 0;
  // What the open file is (device, inode, rights).
  virtual int describe(FileHandle handle, FileAttributes& attributes) = 0;

  virtual int remove(const std::string& name) = 0;
  // Renames, failing with 5 when `to` exists (checked by the system call
  // itself, never by a look beforehand).
  virtual int renameNoReplace(const std::string& from, const std::string& to) = 0;
  // Renames, atomically replacing `to` when it exists.
  virtual int renameReplace(const std::string& from, const std::string& to) = 0;
  // Gives the file `existing` a second name; 5 when `newName` exists, and
  // err::kNotSupported where the file system has no hard links.
  virtual int link(const std::string& existing, const std::string& newName) = 0;
  // Flushes the directory that holds `name`, so a rename in it is durable.
  virtual int syncDirectoryOf(const std::string& name) = 0;
  // A name that does not exist is told as such; any other failure to look
  // at it is told in `error` (FileAttributes), never as a missing file.
  virtual FileAttributes attributes(const std::string& name) = 0;
  // The user this process acts as (its effective user id): the files it
  // makes are this user's.
  virtual std::uint32_t processUser() const;

  // The names in `directory` ("." and ".." left out), in no set order.
  virtual int listDirectory(const std::string& directory, std::vector<std::string>& names) = 0;
  // The file `name` reaches: a symbolic link at the last part is followed,
  // and so is the link it leads to, to the end (a link's relative target
  // counts from the link's directory). A name that is no link, or does not
  // exist, is its own target.
  virtual int followLinks(const std::string& name, std::string& target) = 0;
  // Creates a new, empty regular file in the directory of `target`, named
  // after it with ".tlwnew-" and six random letters or digits, under a name
  // that nothing had there (never following a link, never opening an
  // existing file), for reading and writing. It gets the rights of `target`
  // when that exists (permission bits and group, and the owner where this
  // process may give it; work.rightsKept tells whether all of them came),
  // else those of a newly created file. REQUIRES: `target` is no symbolic
  // link.
  virtual int createWorkFile(const std::string& target, WorkFile& work) = 0;
  // Gives the open file `handle` the rights of the file `model` reaches, as
  // createWorkFile gives a work file those of its target (a backup takes
  // those of the file it keeps). Fails only when `model` cannot be looked
  // at.
  virtual int copyRightsOf(const std::string& model, FileHandle handle) = 0;
  // Opens the existing regular file `name` and takes an exclusive lock on
  // the whole of it (a lock of the open file, as network file systems pass
  // on), held until releaseLock(handle) or the end of the process;
  // err::kInUse, without waiting, when another open of it holds a lock. A
  // file this process may only read gets a shared lock, which still keeps
  // out every program that would change it.
  virtual int lockFile(const std::string& name, FileHandle& handle) = 0;
  // As lockFile, for a program that only reads: opens `name` for reading
  // and takes a shared lock, which others that only read share and which
  // keeps out every program that would change the file; err::kInUse,
  // without waiting, while one that would change it holds its lock.
  virtual int lockFileShared(const std::string& name, FileHandle& handle) = 0;
  // Never fails: the lock goes with the handle whatever the close says.
  virtual void releaseLock(FileHandle handle) = 0;

  // The system's own words for the last failure this file system reported
  // ("Input/output error"), or "" where it has none.
  virtual std::string lastReason() const = 0;
};

// The process's real file system. Lives for the whole run.
FileSystem& realFileSystem();

}  // namespace tlw::platform
