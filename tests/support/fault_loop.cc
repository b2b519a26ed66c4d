/*
 * Gives tests a temporary working directory, small file helpers and loops that repeat a program
 * with a fault at call 1, 2, 3 and so on. Each round prepares the files anew, runs the program
 * over a fresh FaultyFileSystem and hands the outcome to the check, until a run ends without
 * meeting its fault. Injected errors run in the test's own process, while a kill takes a forked
 * child, which passes the call's name back through a pipe. Relative file names resolve against the
 * current directory, which a TempDir changes for the whole process.
 */
#include "support/fault_loop.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace tlw::testing {

TempDir::TempDir() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) != nullptr) previous_ = buffer;
  std::string pattern = (std::filesystem::temp_directory_path() / "tlw-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  if (::chdir(path_.c_str()) != 0) std::abort();
}

TempDir::~TempDir() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // Left where it is: the folder below is removed all the same.
  }
  std::error_code ignored;
  // A test may have taken rights away from the directory, and without them its entries could not
  // be removed. The error_code overloads report failure without throwing, which matters in a
  // destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// A missing file gives an empty vector, just as an empty file does; fileExists tells the two
// apart.
std::vector<std::uint8_t> readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

struct stat statOf(const std::string& name) {
  struct stat st{};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st;
}

std::vector<std::string> directoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool absorbedFault(const FaultRun& run, int errorNumber, int completedExitCode) {
  return run.exitCode == completedExitCode && errorNumber == platform::err::kAccessDenied &&
         (run.call == "listDirectory" || run.call == "createWorkFile");
}

std::vector<std::string> workFilesLeft() {
  std::vector<std::string> names = directoryEntries();
  std::erase_if(names, [](const std::string& n) { return n.find(".tlwnew-") == std::string::npos; });
  return names;
}

namespace {

// Only arm differs between the two public loops. For a program that makes 7 calls whatever fails,
// rounds 1 to 7 are checked, round 8 never fires and the result is 7. The limit must leave room
// for that last round: with a limit of 7 the test fails.
long eachFault(const std::function<void(platform::FaultyFileSystem&, long)>& arm, const std::function<void()>& setUp,
               const std::function<int(platform::FileSystem&)>& run,
               const std::function<void(const FaultRun&)>& check, long limit) {
  for (long k = 1; k <= limit; ++k) {
    setUp();
    platform::FaultyFileSystem faulty(platform::realFileSystem());
    arm(faulty, k);
    int exitCode = run(faulty);
    if (!faulty.fired()) return k - 1;
    SCOPED_TRACE("fault at call " + std::to_string(k) + " (" + faulty.firedCall() + ")");
    check(FaultRun{k, faulty.firedCall(), exitCode});
  }
  ADD_FAILURE() << "the program never completed within " << limit << " faults";
  return limit;
}

}  // namespace

long forEachFault(int errorNumber, const std::function<void()>& setUp,
                  const std::function<int(platform::FileSystem&)>& run,
                  const std::function<void(const FaultRun&)>& check, long limit) {
  return eachFault([&](platform::FaultyFileSystem& f, long k) { f.failAt(k, errorNumber); }, setUp, run, check,
                   limit);
}

long forEachSystemFault(int errnoValue, const std::function<void()>& setUp,
                        const std::function<int(platform::FileSystem&)>& run,
                        const std::function<void(const FaultRun&)>& check, long limit) {
  return eachFault([&](platform::FaultyFileSystem& f, long k) { f.failWithErrno(k, errnoValue); }, setUp, run,
                   check, limit);
}

long forEachKill(const std::function<void()>& setUp, const std::function<int(platform::FileSystem&)>& run,
                 const std::function<void(const FaultRun&)>& check, long limit) {
  for (long k = 1; k <= limit; ++k) {
    setUp();
    int report[2];
    if (::pipe(report) != 0) std::abort();
    // Output still buffered here would be copied into the child and could appear twice if the
    // child flushed it.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) {
      ::close(report[0]);
      platform::FaultyFileSystem faulty(platform::realFileSystem());
      faulty.killAt(k, report[1]);
      // A program that itself returns kKilledExitCode is reported as 1, so its normal return
      // cannot be taken for a kill.
      const int code = run(faulty);
      ::_exit(code == platform::FaultyFileSystem::kKilledExitCode ? 1 : code);
    }
    ::close(report[1]);
    std::string call;
    char buffer[64];
    // End of file comes once no process holds the write end, which is why the parent closed its
    // own copy first.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) call.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != platform::FaultyFileSystem::kKilledExitCode) return k - 1;
    SCOPED_TRACE("killed at call " + std::to_string(k) + " (" + call + ")");
    check(FaultRun{k, call, code});
  }
  ADD_FAILURE() << "the program never completed within " << limit << " kills";
  return limit;
}

}  // namespace tlw::testing
