// For tests of keys typed ahead: a headless console that keeps what the
// sysop would see, and the check that a run with the keys typed ahead saw
// nothing that the same run with every key waited for did not.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/screen/screen_text_fixture.h"
#include "platform/headless_console.h"

namespace tlw::screen::testing {

// The screen and the Insert flag at one moment, and how many inputs had
// been read by then.
struct Shot {
  std::size_t inputsRead = 0;
  platform::ScreenBuffer screen;
  bool insertFlag = false;
};

// Keeps the screen at every flush (a frame) and, once the console has
// brought it up to date, as every pause and beep begins.
class FrameConsole : public platform::HeadlessConsole {
 public:
  platform::KeyCode readKey() override {
    const platform::KeyCode key = HeadlessConsole::readKey();
    ++read_;
    return key;
  }
  platform::Input readInput() override {
    platform::Input input = HeadlessConsole::readInput();
    if (input.kind != platform::Input::Kind::key) ++read_;  // a key came through readKey
    return input;
  }
  void flush() override {
    HeadlessConsole::flush();
    frames.push_back(shot());
  }
  void delay(int milliseconds) override {
    HeadlessConsole::delay(milliseconds);
    pauses.push_back(shot());
  }
  void beep() override {
    HeadlessConsole::beep();
    pauses.push_back(shot());
  }

  std::vector<Shot> frames;
  std::vector<Shot> pauses;

 private:
  Shot shot() const { return {read_, screen(), insertFlag()}; }
  std::size_t read_ = 0;
};

inline ::testing::AssertionResult sameSight(const Shot& expected, const Shot& actual) {
  ::testing::AssertionResult same = sameScreen(expected.screen, actual.screen);
  if (same && expected.insertFlag != actual.insertFlag) same = ::testing::AssertionFailure() << "Insert flag differs";
  if (!same) same << "\n  after " << actual.inputsRead << " inputs";
  return same;
}

// The same pauses and beeps in the same order on the same screens, and
// fewer frames, each one a frame also shown after as many inputs one by one.
inline void expectSameSights(const std::vector<Shot>& aheadFrames, const std::vector<Shot>& aheadPauses,
                             const std::vector<Shot>& oneFrames, const std::vector<Shot>& onePauses) {
  ASSERT_EQ(aheadPauses.size(), onePauses.size());
  for (std::size_t i = 0; i < onePauses.size(); ++i) EXPECT_TRUE(sameSight(onePauses[i], aheadPauses[i])) << "pause " << i;
  EXPECT_LT(aheadFrames.size(), oneFrames.size());
  for (const Shot& frame : aheadFrames) {
    const Shot* last = nullptr;
    bool found = false;
    for (const Shot& f : oneFrames) {
      if (f.inputsRead != frame.inputsRead) continue;
      last = &f;
      found = found || sameSight(f, frame);
    }
    ASSERT_NE(last, nullptr) << "a frame after " << frame.inputsRead << " inputs";
    if (!found) {
      EXPECT_TRUE(sameSight(*last, frame));
    }
  }
}

// Scripts of inputs in which the sysop waits for the screen here and there.
namespace scripts {

// An input, or the sysop waiting (the input after it is not typed ahead).
struct Step {
  enum Kind { key, wheelUp, wheelDown, click, wait } kind = key;
  platform::KeyCode code = 0;
  int column = 0;
  int row = 0;
};
using Script = std::vector<Step>;

inline Step press(platform::KeyCode k) { return {Step::key, k}; }
inline Step waits() { return {Step::wait}; }
inline Script times(int n, platform::KeyCode k) { return Script(static_cast<std::size_t>(n), press(k)); }
inline Script typed(std::string_view text) {
  Script s;
  for (char c : text) s.push_back(press(static_cast<platform::KeyCode>(static_cast<unsigned char>(c))));
  return s;
}
inline Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Script operator+(Script a, Step b) {
  a.push_back(b);
  return a;
}

// Scripts the inputs: typed ahead, but for the first and those after a
// wait, or each one waited for.
inline void scriptInputs(platform::HeadlessConsole& console, const Script& script, bool typedAhead) {
  bool waiting = true;
  for (const Step& s : script) {
    if (s.kind == Step::wait) {
      waiting = true;
      continue;
    }
    console.setTypingAhead(typedAhead && !waiting);
    waiting = false;
    if (s.kind == Step::key) console.press(s.code);
    if (s.kind == Step::wheelUp || s.kind == Step::wheelDown) console.wheel(s.kind == Step::wheelUp);
    if (s.kind == Step::click) console.click(s.column, s.row);
  }
}

}  // namespace scripts

}  // namespace tlw::screen::testing
