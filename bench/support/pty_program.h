// A program run on a pseudo-terminal of 80 x 25 as a sysop's terminal
// would run it: the benchmark types at it and reads everything it sends,
// answering its terminal queries as a terminal with the kitty keyboard
// protocol does (so a lone Esc is told from a sequence at once) or as a
// plain xterm, counting
// the bytes, and noting when files are renamed into its directory.
//
// Times are those at which the bytes or the renames were seen here; the
// loop that watches never sleeps while the program works.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tlw::bench {

using Clock = std::chrono::steady_clock;

class PtyProgram {
 public:
  struct Options {
    Options(std::string directory_, bool withoutDelays_ = true, bool kittyKeyboard_ = true,
            std::string pausesFile_ = "")
        : directory(std::move(directory_)),
          withoutDelays(withoutDelays_),
          kittyKeyboard(kittyKeyboard_),
          pausesFile(std::move(pausesFile_)) {}
    std::string directory;     // the current directory, watched for renames
    bool withoutDelays = true;  // the program's pauses take no time
    // Answers as a terminal with the kitty keyboard protocol, whose Esc key
    // needs no wait to be told from a sequence; otherwise as a plain xterm,
    // which leaves the query unanswered.
    bool kittyKeyboard = true;
    // With withoutDelays: the file the skipped pauses are counted in (see
    // support/no_delays.cc; read with skippedPauses).
    std::string pausesFile;
  };
  // Starts argv[0] with the arguments; the clock starts just before the
  // process is made. Aborts when the pseudo-terminal cannot be had.
  PtyProgram(const std::vector<std::string>& argv, const Options& options);
  // Ends the program if it still runs (SIGTERM, then SIGKILL) and waits.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  Clock::time_point started() const { return started_; }
  pid_t pid() const { return pid_; }
  // Everything the program sent so far, and its count.
  const std::string& output() const { return output_; }
  std::size_t bytesSent() const { return output_.size(); }

  // Types `keys`; they go out while the output is read. Returns the time the
  // first of them was written.
  Clock::time_point type(std::string_view keys);
  // Reads until the program sent nothing for `quiet` (or ended); returns
  // when its last byte came (when the last keys were typed or the program
  // started, if nothing came since).
  Clock::time_point waitUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(250));
  // Reads until `name` was renamed into the directory (at most `limit`);
  // returns when that was seen, or Clock::time_point{} when it was not.
  Clock::time_point waitForRename(const std::string& name,
                                  std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
  // Sends the program a resize to the same 80 x 25, as a terminal does after
  // its window was redrawn: the program repaints the whole screen.
  void resize();
  // The program's resident size at its largest so far, in kilobytes.
  long peakKilobytes() const;
  // Waits until the program ends; its exit code (-1 for a signal).
  int waitForExit();
  // When the program was seen to end (after waitForExit).
  Clock::time_point exitedAt() const { return exitedAt_; }
  // The time of the pauses the program has taken (skipped) so far, counted
  // in Options::pausesFile; 0 without one.
  double skippedPauseSeconds() const;

 private:
  // One round of reading, writing and noting renames; waits at most
  // `timeoutMs` for something to happen.
  void pump(int timeoutMs);
  void answerQueries(std::size_t from);
  // Notes the renames the directory's watch has seen, as seen at `now`.
  void readRenames(Clock::time_point now);
  // Notes the program's end when it has ended (or waits for it).
  void reap(bool wait);

  Clock::time_point started_;
  pid_t pid_ = -1;
  int master_ = -1;
  int watch_ = -1;
  bool exited_ = false;
  Clock::time_point exitedAt_;
  int exitCode_ = -1;
  std::string output_;
  std::string pendingInput_;
  bool kittyKeyboard_ = true;
  std::string pausesFile_;
  int positionsAnswered_ = 0;  // cursor position queries answered so far
  Clock::time_point lastActivity_;  // the last output, typing or the start
  struct Rename {
    std::string name;
    Clock::time_point at;
  };
  std::vector<Rename> renames_;
};

}  // namespace tlw::bench
