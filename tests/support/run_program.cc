/*
 * Runs a program with fork and execv, gathers its output through two pipes until both reach end of
 * file, then takes its exit status. For a run as nobody the path is settled first, in the parent:
 * the program itself if a forked probe can execute it, otherwise a copy that passed the same
 * probe. Copies are cached by path for the whole process, and their folders are removed at its
 * end.
 */
#include "support/run_program.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace tlw::testing {

namespace {

// Gives up root for nobody, as the child of a run does.
bool becomeNobody() {
  // The order matters: changing the groups needs root, which setuid gives up for good, so it comes
  // last.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Whether nobody may reach and execute `path`: every folder on the way
// searchable, the file executable, its file system not mounted noexec.
bool nobodyCanExecute(const std::string& path) {
  // Probed in a child because dropping root cannot be undone, and the test process must keep its
  // own identity. A failed fork or a child killed by a signal counts as no.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(becomeNobody() && ::access(path.c_str(), X_OK) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The private folders holding copies of programs; removed when the tests end.
class Copies {
 public:
  ~Copies() {
    std::error_code ignored;
    for (const std::string& dir : dirs_) std::filesystem::remove_all(dir, ignored);
  }
  // A copy of `path` that nobody can run, or empty with the reason.
  std::string copyOf(const std::string& path, std::string& whyNot) {
    if (auto known = copies_.find(path); known != copies_.end()) return known->second;
    std::error_code error;
    std::vector<std::string> places{"/tmp", "/var/tmp", "/dev/shm"};
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error) places.insert(places.begin(), temp.string());
    std::vector<std::string> tried;
    using std::filesystem::perms;
    constexpr perms kOpen =
        perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
    for (const std::string& place : places) {
      // With TMPDIR unset the temporary folder is usually /tmp, which is already listed, so it is
      // tried once.
      if (std::ranges::find(tried, place) != tried.end()) continue;
      tried.push_back(place);
      std::string dir = place + "/tlw-nobody-XXXXXX";
      if (::mkdtemp(dir.data()) == nullptr) continue;
      // Noted before the copying, so the folder is removed at the end even when this place proves
      // unusable.
      dirs_.push_back(dir);
      std::string copy = dir + "/" + std::filesystem::path(path).filename().string();
      error.clear();
      // mkdtemp makes the folder with mode 0700, which would keep nobody out.
      std::filesystem::permissions(dir, kOpen, error);
      if (!error) std::filesystem::copy_file(path, copy, error);
      if (!error) std::filesystem::permissions(copy, kOpen, error);
      // The copy is probed too, since a noexec mount or a closed parent folder refuses it whatever
      // its own mode. Only a copy that passes is remembered.
      if (!error && nobodyCanExecute(copy)) return copies_[path] = copy;
    }
    whyNot = "the user nobody can run neither " + path + " nor a copy of it in";
    for (const std::string& place : tried) whyNot += " " + place;
    return {};
  }

 private:
  std::vector<std::string> dirs_;
  std::map<std::string, std::string> copies_;
};

}  // namespace

std::string builtProgram(const std::string& name) {
  const char* dir = std::getenv("TLW_BIN_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

std::string runnableByNobody(const std::string& path, std::string* whyNot) {
  // Returning here leaves `whyNot` untouched; further down it is overwritten, with an empty string
  // when a copy was found.
  if (::geteuid() != 0 || nobodyCanExecute(path)) return path;
  static Copies copies;
  std::string reason;
  std::string copy = copies.copyOf(path, reason);
  if (whyNot != nullptr) *whyNot = reason;
  return copy;
}

ProgramResult runProgram(const std::string& given, const std::vector<std::string>& args,
                         const RunOptions& options) {
  const std::string path = options.asNobody ? runnableByNobody(given) : given;
  int outFds[2];
  int errFds[2];
  if (::pipe(outFds) != 0) return {};
  if (::pipe(errFds) != 0) {
    ::close(outFds[0]);
    ::close(outFds[1]);
    return {};
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFds[1], STDOUT_FILENO);
    ::dup2(errFds[1], STDERR_FILENO);
    // The parent sees end of file only when no write end is left open, so the spare descriptors go
    // before execv.
    for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]}) ::close(fd);
    if (options.fileSizeLimit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.asNobody && ::geteuid() == 0 && !becomeNobody()) ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outFds[1]);
  ::close(errFds[1]);
  ProgramResult result;
  // Both pipes at once, so that a child filling one is never stuck while
  // the other is read.
  pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  std::string* into[2] = {&result.output, &result.errors};
  for (int open = 2; open > 0;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, so the finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 128 + 9 = 137, as a shell reports it.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tlw::testing
