// A Console without a terminal, for tests: keys, clicks, wheel steps and
// pastes come from a script, time is virtual (delay advances it and returns
// at once) and beeps are counted. Reading past the end of the script throws
// KeyScriptExhausted, so a test that expects more keys than it scripted
// fails at once instead of hanging. Reading flushes first, unless the input
// read was typed ahead (setTypingAhead). readKey drops the clicks, wheel steps
// and pastes before the next key, as a terminal does. A script may end instead with an end request (a lost line, a
// signal); a program that goes on reading keys long after it (more than
// kReadsAfterEnd) also gets KeyScriptExhausted. setSlowLine(true) makes a
// line whose queue never drains: once anything has been flushed, output
// stays pending.
//
// The console stands for a terminal of 80 x 25 unless it is given another
// size (at the start or as a step of the script): one of 20 to 24 rows
// shows that many of the screen's rows, a smaller one none, as the real
// terminal does
// (shown_rows.h, too_small_terminal.h). Each flush, pause and beep shows
// the screen on it, as far as it can; keys read while it is too small go
// blind as they do there.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/console.h"
#include "platform/shown_rows.h"

namespace tlw::platform {

struct KeyScriptExhausted : std::logic_error {
  KeyScriptExhausted() : std::logic_error("readKey called after the key script ended") {}
};

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(int columns = ScreenBuffer::kColumns, int rows = ScreenBuffer::kRows) {
    screen().clear();
    view_.resize(columns, rows);
  }

  // Appends keys to the script.
  void press(KeyCode key) { add(Input::ofKey(key)); }
  void press(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) press(k);
  }
  // Appends one key per character of `text` (bytes of code page 437).
  void type(std::string_view text);
  // Appends a key that is pressed `afterMs` into a pause that ends on input
  // (delayUntilInput), if one comes before it is read. Any other scripted
  // input is pressed once the program reads again: the sysop waits out
  // every pause.
  void pressDuringPause(KeyCode key, int afterMs);
  // Appends a click on the screen cell, a wheel step, a paste of `text`.
  void click(int column, int row) { add(Input::click(column, row)); }
  void wheel(bool up) { add(Input::wheel(up)); }
  void paste(std::string_view text) { add(Input::paste(std::string(text))); }
  // Appends a click on the terminal's cell (column, row), which is on the
  // screen row the terminal shows there when it is read.
  void clickShown(int column, int row);
  // Appends a resize of the terminal, which takes effect when the script
  // reaches it; setTerminalSize resizes it now.
  void resize(int columns, int rows);
  void setTerminalSize(int columns, int rows) { view_.resize(columns, rows); }
  // While on, the inputs scripted are typed ahead: they are already waiting
  // when the program comes to read them, so reading one flushes nothing (as
  // on a terminal); the read after the last of them flushes. Off at first:
  // every read flushes.
  void setTypingAhead(bool on) { typingAhead_ = on; }
  std::size_t keysLeft() const { return script_.size(); }
  // Once the script's keys are used up, the next read makes `request` the
  // console's end request (a lost line is {SIGHUP, false}).
  void endScriptWith(EndRequest request) { scriptEnd_ = request; }
  // The request comes now, as a signal does between two keys.
  void requestEndNow(EndRequest request) { requestEnd(request); }

  static constexpr int kReadsAfterEnd = 100;

  KeyCode readKey() override;
  // A scripted key is read through readKey (so a test's console that
  // watches readKey sees it), and so is everything once an end request has
  // come; anything else is taken as it is.
  Input readInput() override;
  bool keyPressed() override;
  // The next input of the script, when it was typed ahead.
  bool inputWaiting() override { return !endRequest() && !script_.empty() && script_.front().typedAhead; }
  // Drops the inputs typed ahead at the head of the script (but Ctrl-Break
  // and resizes).
  void dropTypedAhead() override;
  // Ends when an input typed ahead is waiting, or at the time a key scripted
  // with pressDuringPause comes.
  bool delayUntilInput(int milliseconds) override;
  // The key goes to the head of the script, typed ahead.
  void putBack(KeyCode key) override { script_.push_front({Input::ofKey(key), true}); }
  // The screen is up to date during a pause or a beep, as on a terminal,
  // which flushes first.
  void delay(int milliseconds) override {
    show();
    if (!endRequest()) nowMs_ += static_cast<std::uint64_t>(milliseconds);
  }
  void beep() override {
    show();
    if (endRequest()) return;
    ++beeps_;
    nowMs_ += 100;
  }
  void flush() override {
    show();
    if (!endRequest()) ++flushes_;
  }
  bool outputPending() override { return slowLine_ && flushes_ > 0; }
  void setSlowLine(bool slow) { slowLine_ = slow; }

  // The terminal as the last flush, pause or beep left it: how many of the
  // screen's rows it shows (0 while too small), from which row on, and the
  // characters on its row `row` (80 bytes of code page 437; blanks on a row
  // it does not have).
  int shownRows() const { return shownRows_; }
  int shownTop() const { return shownTop_; }
  std::string shownRowBytes(int row) const;
  bool tooSmall() const { return view_.tooSmall(); }

  std::uint64_t nowMs() const { return nowMs_; }
  int beeps() const { return beeps_; }
  int flushes() const { return flushes_; }

 private:
  struct Scripted {
    Input input;
    bool typedAhead;
    bool onTerminal = false;  // a click on the terminal's row, not the screen's
    int duringPauseMs = -1;   // pressed this long into a pause (pressDuringPause)
    int columns = 0;          // a resize to columns x rows, when not 0
    int rows = 0;
  };
  void add(Input input) { script_.push_back({std::move(input), typingAhead_}); }
  // Flushes unless the next input of the script is waiting already.
  void flushUnlessTypedAhead();
  // Takes the resizes at the head of the script.
  void takeResizes();
  void show();

  std::deque<Scripted> script_;
  bool typingAhead_ = false;
  std::optional<EndRequest> scriptEnd_;
  int readsAfterEnd_ = 0;
  std::uint64_t nowMs_ = 0;
  int beeps_ = 0;
  int flushes_ = 0;
  bool slowLine_ = false;
  ShownRows view_;
  ScreenBuffer shown_;
  int shownRows_ = 0;
  int shownTop_ = 1;
};

}  // namespace tlw::platform
