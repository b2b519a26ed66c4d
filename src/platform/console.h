// The machine the editor runs on: the text screen, the keyboard, the speaker
// and the clock. The real one is a terminal; the headless one (for tests) has
// a virtual screen, a key script and a virtual clock. The methods do nothing
// harmful by default so a program can start before a terminal exists.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/input.h"
#include "platform/key.h"
#include "platform/screen_buffer.h"

namespace tlw::platform {

// Why a console takes no more keys: the line to the terminal is gone (end
// of file or an error on reading, a hang-up), the program was told to stop,
// or the sysop pressed Esc where the screen could not be shown (a terminal
// too small for it). The program is to leave every open screen as Esc
// would, save, and end as that signal ends a program (with exit code 0 for
// the Esc).
struct EndRequest {
  // SIGHUP for a lost line or a hang-up, SIGTERM for a stop; 0: none.
  int signal = 0;
  // The signal itself came; else the line was found gone, and the program
  // ends with exit code 128 + signal instead of by the signal.
  bool delivered = false;
  // Esc, on a terminal too small for the screen (no signal then).
  bool byEsc = false;

  explicit operator bool() const { return signal != 0 || byEsc; }
  // What the shell shows for this ending.
  int exitCode() const { return byEsc ? 0 : 128 + signal; }
};

class Console {
 public:
  virtual ~Console() = default;

  ScreenBuffer& screen() { return screen_; }
  const ScreenBuffer& screen() const { return screen_; }

  // Brings the display up to date with screen().
  virtual void flush() {}
  // True while the display has not yet taken what earlier flushes sent (a
  // slow line's queue still holds it), so a frame that the next one
  // overdraws at once is better left out.
  virtual bool outputPending() { return false; }
  // Waits for a key press and returns the whole key. Flushes first, so the
  // effect of every key is visible before the next one is read, unless an
  // input is waiting already (typed ahead): then the frame waits until the
  // input has caught up, and shows the effect of every key read till then.
  // Clicks, wheel steps and pastes that come meanwhile are dropped.
  virtual KeyCode readKey() = 0;
  // Waits for a key press, a click, a wheel step or a paste, flushing first
  // as readKey does. A console without a mouse or pastes gives only keys.
  virtual Input readInput() { return Input::ofKey(readKey()); }
  // True when a key is waiting to be read.
  virtual bool keyPressed() = 0;
  // True when an input has come and not been read yet: reading now would
  // neither wait nor flush. Never waits for one; false on a console that
  // knows nothing of typing ahead.
  virtual bool inputWaiting() { return false; }
  // Waits `milliseconds`.
  virtual void delay(int milliseconds) = 0;
  // Waits as delay does, but only until an input comes (one waiting
  // already ends it at once); the input is left to be read. True when one
  // came. A console that knows nothing of typing ahead waits the whole time.
  virtual bool delayUntilInput(int milliseconds) {
    delay(milliseconds);
    return false;
  }
  // Drops every input that has come and not been read yet, as a PC's
  // keyboard buffer was cleared, but Ctrl-Break (Ctrl-C): the way out is
  // never thrown away.
  virtual void dropTypedAhead() {}
  // Puts `key` back to be read next, before anything that is waiting.
  virtual void putBack(KeyCode key) = 0;
  // A 700 Hz tone for 100 ms, or the nearest thing the display has.
  virtual void beep() = 0;

  // The end request, once there is one; it stays. From then on readKey
  // (and readInput) returns Esc at once every time, keyPressed is true, and
  // flush, delay and beep do nothing: nothing is drawn and nothing is
  // waited for.
  virtual EndRequest endRequest() { return end_; }

  // The Insert bit (0x80) of the BIOS keyboard flag, which the editor keeps
  // in step with insert mode.
  bool insertFlag() const { return insertFlag_; }
  void setInsertFlag(bool on) { insertFlag_ = on; }

  // Drawing may be put off while input is waiting (a screen drawn again with
  // more keys to come may never be seen); `catchUp` brings screen() up to
  // date, and the console runs it before it shows the screen: before every
  // flush, pause and beep. Empty (at first): nothing is ever put off.
  void setBeforeShowing(std::function<void()> catchUp) { beforeShowing_ = std::move(catchUp); }

 protected:
  void beforeShowing() {
    if (beforeShowing_) beforeShowing_();
  }
  // The first request holds; later ones are dropped.
  void requestEnd(EndRequest request) {
    if (!end_) end_ = request;
  }

 private:
  EndRequest end_;
  ScreenBuffer screen_;
  std::function<void()> beforeShowing_;
  bool insertFlag_ = false;
};

}  // namespace tlw::platform
