// Running programs as wholes for the benchmarks: the built programs, shell
// commands for the floors, and scratch directories for their files.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tlw::bench {

// The directory of the programs measured: TLW_BIN_DIR when set (to measure
// another build), otherwise build/bin, found from this benchmark's own place
// (build/bench).
std::string programDirectory();
// Where the build puts its helper programs (the demo file maker).
std::string helperDirectory();
// The directory this benchmark lives in (build/bench).
std::string benchDirectory();

// Seconds that `command` (run by the shell) takes; aborts when it fails.
double secondsOf(const std::string& command);

struct ProcessRun {
  double seconds = 0;
  int exitCode = -1;
};
// Runs argv[0] with its arguments in `directory`, output dropped, and waits.
ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& directory);

// As runProcess, but returns the program's resident size at its largest, in
// kilobytes, as the program itself had it (read as it ends; unlike the
// wait's figure, the pages of the benchmark it was forked from do not count).
// It must end with `exitCode`.
long peakKilobytesOf(const std::vector<std::string>& argv, const std::string& directory, int exitCode = 0);
// The resident size at its largest so far of the running process `pid`.
long peakKilobytesOfRunning(pid_t pid);

// A fresh directory under the temporary directory, removed with everything
// in it at the end.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& what);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace tlw::bench
