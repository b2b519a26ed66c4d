/*
 * Forks a child that locks the named files and then waits, with two pipes carrying the signals.
 * The child writes one byte to `ready` once it holds the locks, and the constructor blocks until
 * that byte comes. The child then stays in a read on `release` until the destructor closes the
 * other end and reaps it.
 */
#include "support/other_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "data/door_file.h"
#include "data/door_lock.h"

namespace tlw::testing {

OtherProgram::OtherProgram(const std::vector<std::string>& names) {
  int ready[2], release[2];
  if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) std::abort();
  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    char held = 'L';
    try {
      data::IoErrorPolicy io(platform::realFileSystem());
      std::vector<data::DoorFile> files;
      for (const std::string& name : names) files.push_back(data::resolveDoorFile(io, name));
      std::vector<const data::DoorFile*> all;
      for (const data::DoorFile& f : files) all.push_back(&f);
      data::DoorLock lock(io);
      lock.take(all, names);
      (void)!::write(ready[1], &held, 1);
      char end;
      // Nothing is ever sent here: the read returns 0 once no write end is open, which is why the
      // child closed its own copy.
      while (::read(release[0], &end, 1) < 0 && errno == EINTR) {
      }
    } catch (...) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char held = 0;
  ssize_t n;
  while ((n = ::read(ready[0], &held, 1)) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  // A child that threw exits without writing, so the read meets end of file and n is 0.
  if (n != 1) ADD_FAILURE() << "the other program could not lock its files";
}

OtherProgram::~OtherProgram() {
  ::close(release_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace tlw::testing
