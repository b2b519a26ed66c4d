// The file services over POSIX.
//
// Uses open/read/write/lseek/fstat/fsync/close, unlink, renameat2 with
// RENAME_NOREPLACE (falling back to link + unlink where the file system
// refuses it), link and stat; opendir/readdir for listings, lstat/readlink
// to follow links, open with O_EXCL | O_NOFOLLOW plus fchown/fchmod for work
// files (and for a backup, the rights of the file it keeps), and flock on a
// directory opened read-only for the one lock. Files
// are opened close-on-exec. Every errno becomes an error number through
// dosError(), and only there.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_name.h"
#include "platform/file_system.h"

namespace tlw::platform {

// One table for the whole mapping; anything not listed passes through.
int dosError(int errnoValue) {
  struct Mapping {
    int errnoValue;
    int dos;
  };
  static constexpr Mapping kTable[] = {
      {ENOENT, err::kFileNotFound},     {ENOTDIR, err::kPathNotFound},
      {EMFILE, err::kTooManyOpenFiles}, {ENFILE, err::kTooManyOpenFiles},
      {EACCES, err::kAccessDenied},     {EPERM, err::kAccessDenied},
      {EROFS, err::kAccessDenied},      {EISDIR, err::kAccessDenied},
      {EEXIST, err::kAccessDenied},     {ENOTEMPTY, err::kAccessDenied},
      {ETXTBSY, err::kAccessDenied},    {EXDEV, err::kNotSameDevice},
      {ENOSPC, err::kDiskWrite},        {EFBIG, err::kDiskWrite},
      {EDQUOT, err::kDiskWrite},        {EBADF, err::kFileNotOpen},
  };
  for (const Mapping& m : kTable)
    if (m.errnoValue == errnoValue) return m.dos;
  return errnoValue;
}

namespace {

// The system says "no such file" both for a missing file and for a missing
// directory on its path; the programs tell the two apart (2 and 3).
int notFoundError(const std::string& name) {
  struct stat st{};
  if (::stat(directoryPart(name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err::kPathNotFound;
  return err::kFileNotFound;
}

int lastError(const std::string& name) {
  int e = errno;
  return e == ENOENT ? notFoundError(name) : dosError(e);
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
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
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
// so the new file is never open to a group the old one was not.
void copyRights(int fd, const struct stat& model) {
  if (::fchown(fd, model.st_uid, model.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), model.st_gid) != 0) {
    // Neither: the file stays this process's, in its group.
  }
  mode_t mode = model.st_mode & 07777;
  struct stat now{};
  if (::fstat(fd, &now) != 0 || now.st_gid != model.st_gid) mode &= ~static_cast<mode_t>(02070);
  (void)::fchmod(fd, mode);
}

int openWith(const std::string& name, int flags, FileHandle& handle) {
  handle = -1;
  int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return lastError(name);
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return err::kAccessDenied;
  }
  handle = fd;
  return 0;
}

// All of `data` through `once(from, size, done)`, one system write that
// may take less; a write that takes nothing is a full disk.
template <typename Write>
int writeAll(std::span<const std::uint8_t> data, Write once) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = once(data.data() + done, data.size() - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosError(errno);
    }
    if (n == 0) return err::kDiskWrite;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

class PosixFileSystem final : public FileSystem {
 public:
  int open(const std::string& name, FileHandle& handle) override {
    return openWith(name, O_RDWR, handle);
  }
  int create(const std::string& name, FileHandle& handle) override {
    return openWith(name, O_RDWR | O_CREAT | O_TRUNC, handle);
  }

  int read(FileHandle handle, std::span<std::uint8_t> data, std::size_t& got) override {
    got = 0;
    while (got < data.size()) {
      ssize_t n = ::read(handle, data.data() + got, data.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return dosError(errno);
      }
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
    if (::lseek(handle, static_cast<off_t>(bytePosition), SEEK_SET) < 0) return dosError(errno);
    return 0;
  }

  int length(FileHandle handle, std::uint64_t& bytes) override {
    struct stat st{};
    if (::fstat(handle, &st) != 0) return dosError(errno);
    bytes = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int truncate(FileHandle handle, std::uint64_t bytes) override {
    return ::ftruncate(handle, static_cast<off_t>(bytes)) == 0 ? 0 : dosError(errno);
  }

  int sync(FileHandle handle) override { return ::fsync(handle) == 0 ? 0 : dosError(errno); }

  int close(FileHandle handle) override { return ::close(handle) == 0 ? 0 : dosError(errno); }

  int remove(const std::string& name) override {
    return ::unlink(name.c_str()) == 0 ? 0 : lastError(name);
  }

  int renameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return lastError(from);
    // The file system cannot rename without replacing: a second name that
    // fails when it exists, then dropping the first, has the same outcome.
    if (::link(from.c_str(), to.c_str()) != 0) return lastError(from);
    if (::unlink(from.c_str()) != 0) return lastError(from);
    return 0;
  }

  int renameReplace(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError(from);
  }

  int link(const std::string& existing, const std::string& newName) override {
    if (::link(existing.c_str(), newName.c_str()) == 0) return 0;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) return err::kNotSupported;
    return lastError(existing);
  }

  int syncDirectoryOf(const std::string& name) override {
    int fd = ::open(directoryPart(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return dosError(errno);
    int result = ::fsync(fd) == 0 ? 0 : dosError(errno);
    ::close(fd);
    // Some file systems cannot sync a directory; the rename itself is done.
    return result == dosError(EINVAL) ? 0 : result;
  }

  FileAttributes attributes(const std::string& name) override {
    FileAttributes a;
    struct stat st{};
    if (::stat(name.c_str(), &st) != 0) return a;
    a.exists = true;
    a.isDirectory = S_ISDIR(st.st_mode);
    a.readOnly = (st.st_mode & 0222) == 0;
    std::size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    a.hidden = !base.empty() && base[0] == '.' && base != "." && base != "..";
    a.device = static_cast<std::uint64_t>(st.st_dev);
    a.inode = static_cast<std::uint64_t>(st.st_ino);
    return a;
  }

  int listDirectory(const std::string& directory, std::vector<std::string>& names) override {
    names.clear();
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) return lastError(directory + "/.");
    errno = 0;
    while (const dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
      errno = 0;
    }
    int result = errno != 0 ? dosError(errno) : 0;
    ::closedir(d);
    return result;
  }

  int followLinks(const std::string& name, std::string& target) override {
    target = name;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st{};
      if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
      std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
      if (n < 0) return dosError(errno);
      to.resize(static_cast<std::size_t>(n));
      std::string directory = directoryPart(target);
      if (to.empty() || to[0] == '/' || (directory == "." && target.find('/') == std::string::npos))
        target = to;
      else
        target = (directory == "/" ? "" : directory) + "/" + to;
    }
    return dosError(ELOOP);
  }

  int createWorkFile(const std::string& target, std::string& workName, FileHandle& handle) override {
    handle = -1;
    struct stat model{};
    bool modelled = ::stat(target.c_str(), &model) == 0 && S_ISREG(model.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = workFileName(target);
      // Only the owner can open it until it has its final rights.
      int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return lastError(name);
      }
      if (modelled) {
        copyRights(fd, model);
      } else {
        (void)::fchmod(fd, newFileMode());
      }
      workName = name;
      handle = fd;
      return 0;
    }
    return err::kAccessDenied;
  }

  int copyRightsOf(const std::string& model, FileHandle handle) override {
    struct stat st{};
    if (::stat(model.c_str(), &st) != 0) return lastError(model);
    copyRights(handle, st);
    return 0;
  }

  int lockDirectory(const std::string& directory, FileHandle& handle) override {
    handle = -1;
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError(directory + "/.");
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return e == EWOULDBLOCK ? err::kInUse : dosError(e);
    }
    handle = fd;
    return 0;
  }

  void releaseLock(FileHandle handle) override { (void)::close(handle); }
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace tlw::platform
