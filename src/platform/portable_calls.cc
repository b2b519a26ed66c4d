#include "platform/portable_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#if TLW_HAVE_SYS_RANDOM_H
#include <sys/random.h>
#endif

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tlw::platform::calls {

namespace {

// A system call made again for as long as a signal interrupts it.
template <typename Call>
int again(Call call) {
  for (;;) {
    const int r = call();
    if (r >= 0 || errno != EINTR) return r;
  }
}

}  // namespace

int renameNoReplace(const char* from, const char* to) {
#if TLW_HAVE_RENAMEAT2
  if (again([&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); }) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A second name that fails when it exists, then dropping the first, has
  // the same outcome.
  if (again([&] { return ::link(from, to); }) != 0) return -1;
  return again([&] { return ::unlink(from); });
}

#if TLW_HAVE_OFD_LOCKS

int lockWholeFile(int fd, short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock);
}

void unlockAndClose(int fd) { (void)::close(fd); }

int closeFile(int fd) { return ::close(fd); }

#else

namespace {

// The files this process holds record locks on, each with the handle the
// lock was taken through and the other handles on it closed since, kept
// open because closing them would drop the lock.
struct HeldLock {
  int fd;
  dev_t device;
  ino_t inode;
  std::vector<int> keptOpen;
};
std::vector<HeldLock>& heldLocks() {
  static std::vector<HeldLock> held;
  return held;
}

}  // namespace

int lockWholeFile(int fd, short type) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return -1;
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) != 0) {
    // POSIX lets a record lock held by another process be reported as
    // EACCES as well as EAGAIN; callers know only EAGAIN for it.
    if (errno == EACCES) errno = EAGAIN;
    return -1;
  }
  heldLocks().push_back({fd, st.st_dev, st.st_ino, {}});
  return 0;
}

void unlockAndClose(int fd) {
  std::vector<HeldLock>& held = heldLocks();
  auto lock = std::find_if(held.begin(), held.end(), [fd](const HeldLock& h) { return h.fd == fd; });
  if (lock == held.end()) {
    (void)::close(fd);
    return;
  }
  HeldLock gone = *lock;
  held.erase(lock);
  // Another lock of this process on the same file keeps every handle open.
  auto other = std::find_if(held.begin(), held.end(), [&](const HeldLock& h) {
    return h.device == gone.device && h.inode == gone.inode;
  });
  if (other != held.end()) {
    other->keptOpen.push_back(gone.fd);
    other->keptOpen.insert(other->keptOpen.end(), gone.keptOpen.begin(), gone.keptOpen.end());
    return;
  }
  for (int kept : gone.keptOpen) (void)::close(kept);
  (void)::close(gone.fd);
}

int closeFile(int fd) {
  std::vector<HeldLock>& held = heldLocks();
  struct stat st{};
  if (!held.empty() && ::fstat(fd, &st) == 0) {
    for (HeldLock& h : held)
      if (h.device == st.st_dev && h.inode == st.st_ino) {
        h.keptOpen.push_back(fd);
        return 0;
      }
  }
  return ::close(fd);
}

#endif

bool randomBytes(unsigned char* bytes, std::size_t count) {
#if TLW_HAVE_GETRANDOM
  return ::getrandom(bytes, count, 0) == static_cast<ssize_t>(count);
#elif TLW_HAVE_GETENTROPY
  return ::getentropy(bytes, count) == 0;
#else
  (void)bytes;
  (void)count;
  return false;
#endif
}

int makePipe(int ends[2]) {
#if TLW_HAVE_PIPE2
  return ::pipe2(ends, O_NONBLOCK | O_CLOEXEC);
#else
  if (::pipe(ends) != 0) return -1;
  for (int i = 0; i < 2; ++i)
    if (::fcntl(ends[i], F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(ends[i], F_SETFL, ::fcntl(ends[i], F_GETFL) | O_NONBLOCK) != 0) {
      const int e = errno;
      ::close(ends[0]);
      ::close(ends[1]);
      errno = e;
      return -1;
    }
  return 0;
#endif
}

}  // namespace tlw::platform::calls
