// The machine the editor runs on: the text screen, the keyboard, the speaker
// and the clock. The real one is a terminal; the headless one (for tests) has
// a virtual screen, a key script and a virtual clock. The methods do nothing
// harmful by default so a program can start before a terminal exists.
#pragma once

#include <cstdint>

#include "platform/key.h"
#include "platform/screen_buffer.h"

namespace tlw::platform {

class Console {
 public:
  virtual ~Console() = default;

  ScreenBuffer& screen() { return screen_; }
  const ScreenBuffer& screen() const { return screen_; }

  // Brings the display up to date with screen().
  virtual void flush() {}
  // Waits for a key press and returns the whole key. Flushes first, so the
  // effect of every key is visible before the next one is read.
  virtual KeyCode readKey() = 0;
  // True when a key is waiting to be read.
  virtual bool keyPressed() = 0;
  // Waits `milliseconds`.
  virtual void delay(int milliseconds) = 0;
  // A 700 Hz tone for 100 ms, or the nearest thing the display has.
  virtual void beep() = 0;

  // The Insert bit (0x80) of the BIOS keyboard flag, which the editor keeps
  // in step with insert mode.
  bool insertFlag() const { return insertFlag_; }
  void setInsertFlag(bool on) { insertFlag_ = on; }

 private:
  ScreenBuffer screen_;
  bool insertFlag_ = false;
};

}  // namespace tlw::platform
