// Helpers for tests that run a program over the real file system in a
// private temporary directory, and for the loop that fails the program's
// k-th file operation for k = 1, 2, 3, ... until a run completes without
// reaching the fault.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/faulty_file_system.h"

namespace tlw::testing {

// Makes a fresh temporary directory and makes it the current directory for
// the object's lifetime.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

std::vector<std::uint8_t> readFile(const std::string& name);
void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
bool fileExists(const std::string& name);
// What stat says of `name` (owner, group, rights, inode); a failure to
// look fails the test.
struct stat statOf(const std::string& name);
// Every entry of the current directory, sorted.
std::vector<std::string> directoryEntries();
// The work files (of a replacement not put in place) in the current
// directory.
std::vector<std::string> workFilesLeft();

struct FaultRun {
  long k;             // the failed call
  std::string call;   // its name
  int exitCode;       // what the program returned
};

// True when the run completed (with `completedExitCode`, as without a
// fault) over a fault that the programs absorb by design: a directory that
// may not be listed (5) is looked at by the exact names only, and one that
// takes no new file (5) has an existing file rewritten in place.
bool absorbedFault(const FaultRun& run, int errorNumber, int completedExitCode = 0);

// For k = 1, 2, ...: `setUp` prepares the files, `run` runs the program over
// a file system whose k-th call fails with `errorNumber`, and `check` looks
// at the outcome. Stops after the first run that never reached the fault;
// returns how many faults were driven. Fails the test if that never happens
// within `limit` runs.
long forEachFault(int errorNumber, const std::function<void()>& setUp,
                  const std::function<int(platform::FileSystem&)>& run,
                  const std::function<void(const FaultRun&)>& check, long limit = 2000);
// The same with the k-th call failing as the system would with errno
// `errnoValue` (FaultyFileSystem::failWithErrno).
long forEachSystemFault(int errnoValue, const std::function<void()>& setUp,
                        const std::function<int(platform::FileSystem&)>& run,
                        const std::function<void(const FaultRun&)>& check, long limit = 2000);

// For k = 1, 2, ...: `setUp` prepares the files, a child process runs `run`
// over a file system that kills it at its k-th call (FaultyFileSystem::
// killAt), and `check` looks at what the kill left (FaultRun::exitCode is
// kKilledExitCode). Stops after the first run that completes; returns how
// many kills were made. Fails the test if that never happens within
// `limit` runs.
long forEachKill(const std::function<void()>& setUp, const std::function<int(platform::FileSystem&)>& run,
                 const std::function<void(const FaultRun&)>& check, long limit = 2000);

}  // namespace tlw::testing
