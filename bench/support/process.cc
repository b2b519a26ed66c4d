#include "support/process.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tlw::bench {

namespace fs = std::filesystem;

std::string benchDirectory() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

std::string programDirectory() {
  if (const char* chosen = std::getenv("TLW_BIN_DIR"); chosen != nullptr && *chosen != '\0') return chosen;
  return (fs::path(benchDirectory()).parent_path() / "bin").string();
}

std::string helperDirectory() { return (fs::path(benchDirectory()).parent_path() / "helpers").string(); }

double secondsOf(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// Forks and runs argv in `directory` with its output dropped; `traced`
// makes the child stop for its parent at the exec.
pid_t start(const std::vector<std::string>& argv, const std::string& directory, bool traced) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, 1) < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (pid < 0) std::abort();
  return pid;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

long peakKilobytesOfRunning(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& directory) {
  ProcessRun run;
  auto begin = std::chrono::steady_clock::now();
  pid_t pid = start(argv, directory, false);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) std::abort();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.exitCode = exitCodeOf(status);
  return run;
}

long peakKilobytesOf(const std::vector<std::string>& argv, const std::string& directory, int exitCode) {
  pid_t pid = start(argv, directory, true);
  int status = 0;
  // Stopped at the exec: have it stop again as it exits, its memory still
  // there to be read.
  if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) std::abort();
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
  ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long peak = 0;
  while (::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = peakKilobytesOfRunning(pid);
    } else {
      signal = WSTOPSIG(status);
    }
    ::ptrace(PTRACE_CONT, pid, nullptr, signal);
  }
  if (exitCodeOf(status) != exitCode) std::abort();
  return peak;
}

ScratchDirectory::ScratchDirectory(const std::string& what) {
  std::string pattern = (fs::temp_directory_path() / ("tlw-" + what + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace tlw::bench
