// Helpers for tests that run the whole editor on the headless console in a
// private temporary directory: item and settings files written and read
// back, a console that lets a test look at the editor while it waits for a
// key, the keys that open the item editor and card acceptance screens, and
// readers for what the item editor screen shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "programs/program_exit.h"
#include "data/records.h"
#include "editor/editor.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/screen_buffer.h"
#include "platform/text_output.h"
#include "support/fault_loop.h"

namespace tlw::editor::item_testing {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using platform::KeyCode;
using platform::ScreenBuffer;
namespace keys = platform::keys;
namespace item = data::item;

inline constexpr const char* kSettingsName = "BBS.CFG";

// --- files -----------------------------------------------------------------

// An item whose new security level tells items of the same name apart.
inline data::ItemRecord namedItem(const std::string& name, std::int16_t level = 0) {
  data::ItemRecord r;
  r.string(item::itemName).assign(name);
  r.setInt16(item::newSecurityLevel, level);
  return r;
}

inline void writeItemRecords(const std::vector<data::ItemRecord>& items) {
  Bytes all;
  for (const data::ItemRecord& r : items) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  tlw::testing::writeFile(data::files::kItemFile, all);
}

// Item i (from 0) gets security level i + 1.
inline void writeItems(const Names& names) {
  std::vector<data::ItemRecord> items;
  for (std::size_t i = 0; i < names.size(); ++i) items.push_back(namedItem(names[i], static_cast<std::int16_t>(i + 1)));
  writeItemRecords(items);
}

inline std::vector<data::ItemRecord> itemsInFile() {
  Bytes all = tlw::testing::readFile(data::files::kItemFile);
  std::vector<data::ItemRecord> items;
  for (std::size_t at = 0; at + data::ItemRecord::kSize <= all.size(); at += data::ItemRecord::kSize) {
    data::ItemRecord r;
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at), data::ItemRecord::kSize, r.bytes.begin());
    items.push_back(r);
  }
  return items;
}

inline Names namesInFile() {
  Names names;
  for (const data::ItemRecord& r : itemsInFile()) names.push_back(r.string(item::itemName).text());
  return names;
}

// Settings whose sysop name is `name`, the rest zero.
inline data::SettingsRecord sysop(const std::string& name) {
  data::SettingsRecord s;
  s.string(data::settings::sysopName).assign(name);
  return s;
}

inline void writeSettings(const data::SettingsRecord& s) {
  tlw::testing::writeFile(kSettingsName, Bytes(s.bytes.begin(), s.bytes.end()));
}

// The settings record in BBS.CFG.
inline data::SettingsRecord savedSettings() {
  data::SettingsRecord s;
  const Bytes b = tlw::testing::readFile(kSettingsName);
  EXPECT_GE(b.size(), s.bytes.size());
  std::copy_n(b.begin(), std::min(b.size(), s.bytes.size()), s.bytes.begin());
  return s;
}

// --- the console -----------------------------------------------------------

// A headless console on which a test can look at the editor at chosen
// moments: `probe` runs its check when the editor next waits for a key after
// the keys scripted so far (after the last key: when it asks for one more).
// Every explicit flush keeps a copy of the screen, so a window that is shown
// only while a file operation runs can be looked at afterwards.
class ProbeConsole : public platform::HeadlessConsole {
 public:
  void probe(std::function<void()> check) { probes_.push_back({keysRead_ + keysLeft(), std::move(check)}); }
  std::size_t probesLeft() const { return probes_.size(); }
  const std::vector<ScreenBuffer>& flushed() const { return flushed_; }

  KeyCode readKey() override {
    runProbes();
    KeyCode key = HeadlessConsole::readKey();
    ++keysRead_;
    return key;
  }
  // Clicks, wheel steps and pastes count as keys here (a scripted key comes
  // through readKey).
  platform::Input readInput() override {
    runProbes();
    platform::Input input = HeadlessConsole::readInput();
    if (input.kind != platform::Input::Kind::key) ++keysRead_;
    return input;
  }
  void flush() override {
    HeadlessConsole::flush();
    flushed_.push_back(screen());
  }
  // The screen as each pause of a second or more (the error line's) began.
  void delay(int milliseconds) override {
    if (milliseconds >= 1000) holds_.push_back(screen());
    HeadlessConsole::delay(milliseconds);
  }
  const std::vector<ScreenBuffer>& holds() const { return holds_; }

 private:
  struct Probe {
    std::size_t at;
    std::function<void()> check;
  };
  void runProbes() {
    while (!probes_.empty() && probes_.front().at <= keysRead_) {
      Probe p = std::move(probes_.front());
      probes_.pop_front();
      p.check();
    }
  }
  std::deque<Probe> probes_;
  std::size_t keysRead_ = 0;
  std::vector<ScreenBuffer> flushed_;
  std::vector<ScreenBuffer> holds_;
};

// --- keys ------------------------------------------------------------------

// From "Sysop Name", where a run starts, to "Transaction Items" and into the
// item editor screen.
inline void openItemEditor(ProbeConsole& c) {
  for (int i = 0; i < 5; ++i) c.press(keys::kTab);
  c.press(keys::kEnter);
}
// From "Sysop Name" to "Acceptable Cards" and into the card acceptance
// screen.
inline void openCardScreen(ProbeConsole& c) {
  for (int i = 0; i < 6; ++i) c.press(keys::kTab);
  c.press(keys::kEnter);
}

// --- the screen ------------------------------------------------------------

inline std::string textAt(const ScreenBuffer& s, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) text.push_back(static_cast<char>(s.at(column, row).ch));
  return text;
}
inline std::string rightTrimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
// The item editor screen's "Item Name" field (interior row 2, columns 24 to
// 63) as the sysop reads it.
inline std::string nameShown(const ScreenBuffer& s) { return rightTrimmed(textAt(s, 3, 25, 64)); }
// The 18 cells of the position header (screen row 14 from column 31).
inline std::string headerShown(const ScreenBuffer& s) { return textAt(s, 14, 31, 48); }
// The prompt line window's text (screen row 17, columns 6 to 75), trimmed.
inline std::string promptShown(const ScreenBuffer& s) {
  std::string text = rightTrimmed(textAt(s, 17, 6, 75));
  return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}
// Every word on the screen, row after row, one blank between words: a
// message wrapped over several rows of a window reads as one text.
inline std::string wordsShown(const ScreenBuffer& s) {
  std::string words;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      const auto ch = static_cast<unsigned char>(s.at(column, row).ch);
      const char c = ch > ' ' && ch < 127 ? static_cast<char>(ch) : ' ';
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words.push_back(c);
    }
    if (!words.empty() && words.back() != ' ') words.push_back(' ');
  }
  return words;
}

inline std::string header(int position, int size) {
  char text[32];
  std::snprintf(text, sizeof text, " TRX %04d of %04d ", position, size);
  return text;
}

// --- a run -----------------------------------------------------------------

// One run of the editor over `fs` on the settings file BBS.CFG (empty when
// the test writes none), in the current directory. The test scripts the keys (ending the run with Esc on
// the main settings screen) and probes the console before calling run().
class EditorRun {
 public:
  explicit EditorRun(platform::FileSystem& fs = platform::realFileSystem())
      : editor_(EditorEnvironment{fs, out_, clock_, console_, errors_}) {}
  // External Program's names looked up through `drives`.
  explicit EditorRun(const platform::DosDrives& drives)
      : editor_(EditorEnvironment{.fs = platform::realFileSystem(),
                                  .out = out_,
                                  .clock = clock_,
                                  .console = console_,
                                  .errors = errors_,
                                  .dosDrives = drives}) {}

  // The exit code; the run-time error report and other messages are in
  // output(). A key script that ends too early fails the test.
  int run() {
    // A missing settings file would first be asked about: these runs begin
    // with an empty one, which reads as a new one does.
    // (Nothing is written through a link the test put there.)
    if (!std::filesystem::exists(std::filesystem::symlink_status(kSettingsName)))
      tlw::testing::writeFile(kSettingsName, {});
    int code = -1;
    try {
      code = programs::runWithErrorReport(out_, {errors_, "tlwcfg"}, [&] { return editor_.run({kSettingsName}); });
    } catch (const platform::KeyScriptExhausted&) {
      ADD_FAILURE() << "the editor asked for more keys than were scripted";
    }
    EXPECT_EQ(console_.probesLeft(), 0u) << "the editor ended before every probe ran";
    return code;
  }

  ProbeConsole& console() { return console_; }
  ScreenBuffer& screen() { return console_.screen(); }
  Editor& editor() { return editor_; }
  EditorData& data() { return editor_.data(); }
  const std::string& output() const { return out_.text(); }
  // What went to standard error.
  const std::string& errors() const { return errors_.text(); }
  std::string currentName() { return data().item.string(item::itemName).text(); }

 private:
  ProbeConsole console_;
  platform::StringOutput out_;
  platform::StringOutput errors_;
  platform::VirtualClock clock_;
  Editor editor_;
};

}  // namespace tlw::editor::item_testing
