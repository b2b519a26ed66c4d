// The file services over POSIX.
//
// Uses open/read/write/lseek/fstat/fsync/close, unlink, a rename that
// never replaces (portable_calls.h: renameat2 with RENAME_NOREPLACE, or
// link + unlink), link and stat; opendir/readdir for listings, lstat/readlink
// to follow links, open with O_EXCL | O_NOFOLLOW plus fchown/fchmod for work
// files (and for a backup, the rights of the file it keeps), and record
// locks on the files themselves for the one lock (portable_calls.h: those
// of the open file where the system has them, else the process's). Every existing file is opened with
// O_NONBLOCK and looked at with fstat before anything is read or written, so
// a FIFO or a device is refused without waiting on it. Files are opened
// close-on-exec. Interrupted calls are made again. Every errno becomes an
// error number through dosError(), and only there; its text is kept for
// lastReason().
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "platform/portable_calls.h"

namespace tlw::platform {

int dosError(int errnoValue, Transfer transfer) {
  struct Mapping {
    int errnoValue;
    int dos;
  };
  static constexpr Mapping kTable[] = {
      {ENOENT, err::kFileNotFound},     {ENOTDIR, err::kPathNotFound},    {ELOOP, err::kPathNotFound},
      {ENAMETOOLONG, err::kPathNotFound}, {EMFILE, err::kTooManyOpenFiles}, {ENFILE, err::kTooManyOpenFiles},
      {EACCES, err::kAccessDenied},     {EPERM, err::kAccessDenied},      {EEXIST, err::kAccessDenied},
      {EISDIR, err::kAccessDenied},     {EXDEV, err::kNotSameDevice},     {ENOSPC, err::kDiskWrite},
      {EDQUOT, err::kDiskWrite},        {EFBIG, err::kDiskWrite},         {EROFS, err::kWriteProtected},
  };
  if (errnoValue == EIO) return transfer == Transfer::reading ? err::kReadFault : err::kWriteFault;
  for (const Mapping& m : kTable)
    if (m.errnoValue == errnoValue) return m.dos;
  return err::kHardwareFailure;
}

const char* kindName(FileKind kind) {
  switch (kind) {
    case FileKind::none: return "nothing";
    case FileKind::regular: return "a regular file";
    case FileKind::directory: return "a directory";
    case FileKind::characterDevice: return "a character device";
    case FileKind::blockDevice: return "a block device";
    case FileKind::fifo: return "a FIFO";
    case FileKind::socket: return "a socket";
    case FileKind::other: break;
  }
  return "no regular file";
}

std::uint32_t FileSystem::processUser() const { return static_cast<std::uint32_t>(::geteuid()); }

std::string userName(std::uint32_t uid) {
  struct passwd entry{};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return found->pw_name;
  return "user " + std::to_string(uid);
}

namespace {

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISCHR(mode)) return FileKind::characterDevice;
  if (S_ISBLK(mode)) return FileKind::blockDevice;
  if (S_ISFIFO(mode)) return FileKind::fifo;
  if (S_ISSOCK(mode)) return FileKind::socket;
  return FileKind::other;
}

void fill(FileAttributes& a, const struct stat& st) {
  a.exists = true;
  a.kind = kindOf(st.st_mode);
  a.isDirectory = a.kind == FileKind::directory;
  a.readOnly = (st.st_mode & 0222) == 0;
  a.device = static_cast<std::uint64_t>(st.st_dev);
  a.inode = static_cast<std::uint64_t>(st.st_ino);
  a.links = static_cast<std::uint64_t>(st.st_nlink);
  a.size = static_cast<std::uint64_t>(st.st_size);
  a.owner = st.st_uid;
  a.group = st.st_gid;
  a.mode = st.st_mode & 07777;
}

// A system call made again for as long as a signal interrupts it.
template <typename Call>
auto again(Call call) {
  for (;;) {
    auto r = call();
    if (r >= 0 || errno != EINTR) return r;
  }
}

// The system says "no such file" both for a missing file and for a missing
// directory on its path; the programs tell the two apart (2 and 3).
int notFoundError(const std::string& name) {
  struct stat st{};
  if (again([&] { return ::stat(directoryPart(name).c_str(), &st); }) != 0 || !S_ISDIR(st.st_mode))
    return err::kPathNotFound;
  return err::kFileNotFound;
}

// The rights of a file created now: what open(..., 0666) would give.
mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A name in `directory` for a work file: the target's name, a mark and six
// random letters and digits, so no other run (nor anyone guessing) has it.
std::string workFileName(const std::string& target) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (!calls::randomBytes(random, sizeof random)) {
    static unsigned counter = 0;
    unsigned seed = static_cast<unsigned>(::getpid()) * 7919u + ++counter;
    for (unsigned char& r : random) r = static_cast<unsigned char>(seed = seed * 1103515245u + 12345u);
  }
  std::string name = target + ".tlwnew-";
  for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

// Gives the work file `fd` the rights of `model`: group and owner first
// (changing them clears the set-id bits), then the permission bits. A
// process that may not give the file away keeps it, and the group too
// where it is no member of the model's; then the group's bits are dropped,
// so the new file is never open to a group the old one was not. True when
// owner, group and bits are the model's.
bool copyRights(int fd, const struct stat& model) {
  if (again([&] { return ::fchown(fd, model.st_uid, model.st_gid); }) != 0 &&
      again([&] { return ::fchown(fd, static_cast<uid_t>(-1), model.st_gid); }) != 0) {
    // Neither: the file stays this process's, in its group.
  }
  mode_t mode = model.st_mode & 07777;
  struct stat now{};
  if (::fstat(fd, &now) != 0 || now.st_gid != model.st_gid) mode &= ~static_cast<mode_t>(02070);
  (void)again([&] { return ::fchmod(fd, mode); });
  return ::fstat(fd, &now) == 0 && now.st_uid == model.st_uid && now.st_gid == model.st_gid &&
         (now.st_mode & 07777) == (model.st_mode & 07777);
}

class PosixFileSystem final : public FileSystem {
 public:
  int open(const std::string& name, FileHandle& handle) override { return openExisting(name, O_RDWR, handle); }
  int openRead(const std::string& name, FileHandle& handle) override {
    return openExisting(name, O_RDONLY, handle);
  }

  int create(const std::string& name, FileHandle& handle) override {
    handle = -1;
    // A new file first, never through a link; then an existing one, cut
    // only once it is known to be a regular file.
    int fd = again([&] { return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
    if (fd >= 0) {
      handle = fd;
      return 0;
    }
    if (errno != EEXIST) return nameFailure(name, Transfer::writing);
    if (int r = openExisting(name, O_RDWR, handle); r != 0) return r;
    if (again([&] { return ::ftruncate(handle, 0); }) != 0) {
      int r = failure(Transfer::writing);
      calls::closeFile(handle);
      handle = -1;
      return r;
    }
    return 0;
  }

  int read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) override {
    got = 0;
    while (got < data.size()) {
      ssize_t n = again([&] { return ::read(handle, data.data() + got, data.size() - got); });
      if (n < 0) return failure(Transfer::reading);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int write(FileHandle handle, std::span<const std::uint8_t> data) override {
    return writeAll(data, [handle](const std::uint8_t* from, std::size_t size, std::size_t) {
      return ::write(handle, from, size);
    });
  }

  bool positionedWrites() const override { return true; }

  int writeAt(FileHandle handle, std::uint64_t bytePosition, std::span<const std::uint8_t> data) override {
    return writeAll(data, [handle, bytePosition](const std::uint8_t* from, std::size_t size, std::size_t done) {
      return ::pwrite(handle, from, size, static_cast<off_t>(bytePosition + done));
    });
  }

  int seek(FileHandle handle, std::uint64_t bytePosition) override {
    if (::lseek(handle, static_cast<off_t>(bytePosition), SEEK_SET) < 0) return failure(Transfer::reading);
    return 0;
  }

  int length(FileHandle handle, std::uint64_t& bytes) override {
    struct stat st{};
    if (::fstat(handle, &st) != 0) return failure(Transfer::reading);
    bytes = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int truncate(FileHandle handle, std::uint64_t bytes) override {
    return again([&] { return ::ftruncate(handle, static_cast<off_t>(bytes)); }) == 0 ? 0
                                                                                        : failure(Transfer::writing);
  }

  int sync(FileHandle handle) override {
    return again([&] { return ::fsync(handle); }) == 0 ? 0 : failure(Transfer::writing);
  }

  int close(FileHandle handle) override {
    // Never made again: the handle is gone whatever close says, and an
    // interrupted close has done its work.
    if (calls::closeFile(handle) == 0 || errno == EINTR) return 0;
    return failure(Transfer::writing);
  }

  int describe(FileHandle handle, FileAttributes& attributes) override {
    attributes = FileAttributes{};
    struct stat st{};
    if (::fstat(handle, &st) != 0) return failure(Transfer::reading);
    fill(attributes, st);
    attributes.writable = (::fcntl(handle, F_GETFL) & O_ACCMODE) != O_RDONLY;
    return 0;
  }

  int remove(const std::string& name) override {
    return again([&] { return ::unlink(name.c_str()); }) == 0 ? 0 : nameFailure(name, Transfer::writing);
  }

  int renameNoReplace(const std::string& from, const std::string& to) override {
    return calls::renameNoReplace(from.c_str(), to.c_str()) == 0 ? 0 : nameFailure(from, Transfer::writing);
  }

  int renameReplace(const std::string& from, const std::string& to) override {
    return again([&] { return ::rename(from.c_str(), to.c_str()); }) == 0 ? 0 : nameFailure(from, Transfer::writing);
  }

  int link(const std::string& existing, const std::string& newName) override {
    if (again([&] { return ::link(existing.c_str(), newName.c_str()); }) == 0) return 0;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) return err::kNotSupported;
    return nameFailure(existing, Transfer::writing);
  }

  int syncDirectoryOf(const std::string& name) override {
    int fd = again([&] { return ::open(directoryPart(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // A directory that may not be read cannot be opened to be flushed;
    // the rename in it is done all the same.
    if (fd < 0) return errno == EACCES ? 0 : failure(Transfer::writing);
    int result = 0;
    // Some file systems cannot sync a directory; the rename itself is done.
    if (again([&] { return ::fsync(fd); }) != 0 && errno != EINVAL) result = failure(Transfer::writing);
    ::close(fd);
    return result;
  }

  FileAttributes attributes(const std::string& name) override {
    FileAttributes a;
    struct stat st{};
    // A name that is missing leads nowhere; one that is no link is already
    // described by what lstat gave.
    if (again([&] { return ::lstat(name.c_str(), &st); }) != 0) return unseen(a, Transfer::reading);
    if (S_ISLNK(st.st_mode)) {
      a.isLink = true;
      if (again([&] { return ::stat(name.c_str(), &st); }) != 0) return unseen(a, Transfer::reading);
    }
    fill(a, st);
    std::size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    a.hidden = !base.empty() && base[0] == '.' && base != "." && base != "..";
    a.writable = again([&] { return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS); }) == 0;
    // Not writable for want of rights is an answer; an I/O error is none.
    if (!a.writable && errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY) {
      a.exists = false;
      return unseen(a, Transfer::reading);
    }
    return a;
  }

  int listDirectory(const std::string& directory, std::vector<std::string>& names) override {
    names.clear();
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) return nameFailure(directory + "/.", Transfer::reading);
    errno = 0;
    while (const dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
      errno = 0;
    }
    int result = errno != 0 ? failure(Transfer::reading) : 0;
    ::closedir(d);
    return result;
  }

  int followLinks(const std::string& name, std::string& target) override {
    target = name;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st{};
      if (again([&] { return ::lstat(target.c_str(), &st); }) != 0 || !S_ISLNK(st.st_mode)) return 0;
      std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      ssize_t n = again([&] { return ::readlink(target.c_str(), to.data(), to.size()); });
      if (n < 0) return failure(Transfer::reading);
      to.resize(static_cast<std::size_t>(n));
      std::string directory = directoryPart(target);
      if (to.empty() || to[0] == '/' || (directory == "." && target.find('/') == std::string::npos))
        target = to;
      else
        target = (directory == "/" ? "" : directory) + "/" + to;
    }
    errno = ELOOP;
    return failure(Transfer::reading);
  }

  int createWorkFile(const std::string& target, WorkFile& work) override {
    work = WorkFile{};
    struct stat model{};
    bool modelled = again([&] { return ::stat(target.c_str(), &model); }) == 0 && S_ISREG(model.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = workFileName(target);
      // Only the owner can open it until it has its final rights.
      int fd = again([&] { return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return nameFailure(name, Transfer::writing);
      }
      if (modelled) {
        work.rightsKept = copyRights(fd, model);
      } else {
        (void)again([&] { return ::fchmod(fd, newFileMode()); });
      }
      work.name = name;
      work.handle = fd;
      return 0;
    }
    reason_ = "no free name for a work file";
    return err::kAccessDenied;
  }

  int copyRightsOf(const std::string& model, FileHandle handle) override {
    struct stat st{};
    if (again([&] { return ::stat(model.c_str(), &st); }) != 0) return nameFailure(model, Transfer::reading);
    (void)copyRights(handle, st);
    return 0;
  }

  int lockFile(const std::string& name, FileHandle& handle) override {
    handle = -1;
    short type = F_WRLCK;
    int r = openExisting(name, O_RDWR, handle);
    if (r == err::kAccessDenied || r == err::kWriteProtected) {
      type = F_RDLCK;
      r = openExisting(name, O_RDONLY, handle);
    }
    if (r != 0) return r;
    return lockOpen(handle, type);
  }

  int lockFileShared(const std::string& name, FileHandle& handle) override {
    handle = -1;
    if (int r = openExisting(name, O_RDONLY, handle); r != 0) return r;
    return lockOpen(handle, F_RDLCK);
  }

  void releaseLock(FileHandle handle) override { calls::unlockAndClose(handle); }

  std::string lastReason() const override { return reason_; }

 private:
  // Takes a lock of `type` on the whole of the open `handle`; closes it and
  // sets it to -1 when that fails.
  int lockOpen(FileHandle& handle, short type) {
    if (again([&] { return calls::lockWholeFile(handle, type); }) == 0) return 0;
    int e = errno;
    calls::closeFile(handle);
    handle = -1;
    // Held by another: EAGAIN. An EACCES here is a refusal of the system
    // (a security module, a network file system), reported as such.
    if (e == EAGAIN) return err::kInUse;
    errno = e;
    return failure(Transfer::reading);
  }

  // Keeps the system's words for errno and returns its number.
  int failure(Transfer transfer) {
    int e = errno;
    reason_ = ::strerror(e);
    return dosError(e, transfer);
  }
  int nameFailure(const std::string& name, Transfer transfer) {
    if (errno != ENOENT) return failure(transfer);
    reason_ = ::strerror(ENOENT);
    return notFoundError(name);
  }

  // Opens an existing file without waiting on it (a FIFO with no writer, a
  // terminal) and keeps it only when it is a regular file.
  int openExisting(const std::string& name, int access, FileHandle& handle) {
    handle = -1;
    int fd = again([&] { return ::open(name.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
      // A FIFO opened for writing with no reader says "no such device".
      if (errno == ENXIO || errno == ENODEV || errno == EOPNOTSUPP) {
        struct stat st{};
        if (again([&] { return ::stat(name.c_str(), &st); }) == 0 && !S_ISREG(st.st_mode))
          return notRegular(kindOf(st.st_mode));
      }
      return nameFailure(name, Transfer::reading);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
      int r = failure(Transfer::reading);
      ::close(fd);
      return r;
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return notRegular(kindOf(st.st_mode));
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    handle = fd;
    return 0;
  }

  // The attributes of a name that could not be looked at: missing, or the
  // error that kept it from being seen.
  FileAttributes& unseen(FileAttributes& a, Transfer transfer) {
    if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP && errno != ENAMETOOLONG) a.error = failure(transfer);
    return a;
  }

  int notRegular(FileKind kind) {
    reason_ = std::string("it is ") + kindName(kind) + ", not a regular file";
    return err::kAccessDenied;
  }

  // All of `data` through `once(from, size, done)`, one system write that
  // may take less; a write that takes nothing is a full disk.
  template <typename Write>
  int writeAll(std::span<const std::uint8_t> data, Write once) {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = again([&] { return once(data.data() + done, data.size() - done, done); });
      if (n < 0) return failure(Transfer::writing);
      if (n == 0) {
        reason_ = ::strerror(ENOSPC);
        return err::kDiskWrite;
      }
      done += static_cast<std::size_t>(n);
    }
    return 0;
  }

  std::string reason_;
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace tlw::platform
