// Helpers for tests that run the whole editor the way a sysop does: the
// editor on a headless console in a private temporary directory, a key
// script, and afterwards what the screen showed whenever a key was read,
// what was said on standard output, and the files on the disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"
#include "editor/editor.h"
#include "editor/screen/screen_text_fixture.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/text_output.h"
#include "programs/program_exit.h"
#include "support/fault_loop.h"

namespace tlw::editor::editor_testing {

using Bytes = std::vector<std::uint8_t>;
using platform::ScreenBuffer;
using screen::testing::textAt;

// A headless console that remembers the screen whenever a key is read (just
// before the key is taken) and whenever a pause begins.
class WatchingConsole : public platform::HeadlessConsole {
 public:
  struct Seen {
    ScreenBuffer screen;
    std::uint64_t atMs;
  };
  struct Pause {
    ScreenBuffer screen;
    std::uint64_t atMs;
    int milliseconds;
  };

  platform::KeyCode readKey() override {
    if (keysLeft() > 0) {
      seen.push_back({screen(), nowMs()});
      if (onKey) onKey(seen.size() - 1);
    }
    return HeadlessConsole::readKey();
  }
  void delay(int milliseconds) override {
    pauses.push_back({screen(), nowMs(), milliseconds});
    HeadlessConsole::delay(milliseconds);
  }

  // The pauses of at least `milliseconds` (the growing effect's steps are
  // left out by asking for more than 15).
  std::vector<Pause> pausesOf(int milliseconds) const {
    std::vector<Pause> found;
    for (const Pause& p : pauses)
      if (p.milliseconds >= milliseconds) found.push_back(p);
    return found;
  }

  std::vector<Seen> seen;
  std::vector<Pause> pauses;
  // Called with the number of the key about to be read (from 0).
  std::function<void(std::size_t)> onKey;
};

inline Bytes bytesOf(std::span<const std::uint8_t> record) { return Bytes(record.begin(), record.end()); }

inline std::string fileText(const std::string& name) {
  Bytes b = tlw::testing::readFile(name);
  return std::string(b.begin(), b.end());
}

// The lines of a text, each ended by CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  return lines;
}

// One run of the editor in the current directory: its console, standard
// output and clock. The settings file is BBS.CFG unless a test names another.
class EditorSession {
 public:
  static constexpr const char* kSettings = "BBS.CFG";

  void writeSettings(const data::SettingsRecord& s, const std::string& name = kSettings) {
    tlw::testing::writeFile(name, bytesOf(s.bytes));
  }
  void writeItems(const std::vector<data::ItemRecord>& items) {
    Bytes all;
    for (const auto& r : items) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    tlw::testing::writeFile(data::files::kItemFile, all);
  }

  // Runs the editor as tlwcfg would (failed file operations become the
  // run-time error report on `out`) and returns the exit code.
  int run(const std::vector<std::string>& words = {kSettings},
          platform::FileSystem& fs = platform::realFileSystem()) {
    exitCode = programs::runWithErrorReport(out, {errors, "tlwcfg"},
                                            [&] { return runEditor(words, {fs, out, clock, console, errors, restoreDisplay}); });
    return exitCode;
  }

  // What the screen showed when key `n` (from 0) was about to be read.
  const ScreenBuffer& atKey(std::size_t n) const {
    if (n >= console.seen.size()) {
      ADD_FAILURE() << "only " << console.seen.size() << " keys were read";
      static const ScreenBuffer blank;
      return blank;
    }
    return console.seen[n].screen;
  }
  // What the screen showed before the last key of the script was read.
  const ScreenBuffer& beforeLastKey() const { return atKey(console.seen.size() - 1); }

  data::SettingsRecord savedSettings(const std::string& name = kSettings) const {
    data::SettingsRecord s;
    Bytes b = tlw::testing::readFile(name);
    EXPECT_GE(b.size(), s.bytes.size()) << name << " holds no settings record";
    std::copy_n(b.begin(), std::min(b.size(), s.bytes.size()), s.bytes.begin());
    return s;
  }
  std::vector<std::string> exportLines() const { return splitLines(fileText(data::files::kItemExport)); }

  WatchingConsole console;
  // What gives the display back before the run's outcome is written.
  std::function<void()> restoreDisplay;
  platform::StringOutput out;
  platform::StringOutput errors;
  platform::VirtualClock clock;
  int exitCode = -1;
};

// A session in a fresh temporary directory of its own.
class EditorRun : public EditorSession {
 public:
  tlw::testing::TempDir dir;
};

// The characters of `length` cells from (column, row), as a person reads them.
inline std::string cells(const ScreenBuffer& screen, int column, int row, int length) {
  return textAt(screen, row, column, column + length - 1);
}

}  // namespace tlw::editor::editor_testing
