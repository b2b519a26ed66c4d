/*
 * Plays a scripted session as console input and keeps what a terminal would show. Reads take
 * inputs from the front of script_, applying resizes to view_ on the way and flushing first unless
 * the next input was typed ahead. A flush or pause goes through show, which copies the screen and
 * its visible rows for shownRowBytes. After an end request nothing more is shown and reads give
 * Esc.
 */
#include "platform/headless_console.h"

#include <algorithm>

#include "platform/too_small_terminal.h"

namespace tlw::platform {

void HeadlessConsole::type(std::string_view text) {
  // Through unsigned char, byte 0xE1 becomes key code 0x00E1; a signed char would widen to 0xFFE1.
  for (char c : text) press(static_cast<KeyCode>(static_cast<unsigned char>(c)));
}

void HeadlessConsole::pressDuringPause(KeyCode key, int afterMs) {
  press(key);
  script_.back().duringPauseMs = afterMs;
}

void HeadlessConsole::dropTypedAhead() {
  std::deque<Scripted> kept;
  // A resize never ends the walk, so keys typed ahead behind it are dropped too.
  while (!script_.empty() && (script_.front().typedAhead || script_.front().columns != 0)) {
    const Scripted& next = script_.front();
    const bool ctrlBreak = next.input.kind == Input::Kind::key && next.input.key == keys::kCtrlBreak;
    if (next.columns != 0 || ctrlBreak) kept.push_back(next);
    script_.pop_front();
  }
  script_.insert(script_.begin(), kept.begin(), kept.end());
}

// The key stays in the script for the next read. In a pause of 500, a key set for 200 ends it
// after 200; one set for 500 is too late.
bool HeadlessConsole::delayUntilInput(int milliseconds) {
  int waited = milliseconds;
  bool came = false;
  if (!endRequest() && !script_.empty()) {
    const Scripted& next = script_.front();
    if (next.typedAhead) {
      waited = 0;
      came = true;
    } else if (next.duringPauseMs >= 0 && next.duringPauseMs < milliseconds) {
      waited = next.duringPauseMs;
      came = true;
    }
  }
  delay(waited);
  return came;
}

void HeadlessConsole::clickShown(int column, int row) {
  add(Input::click(column, row));
  script_.back().onTerminal = true;
}

void HeadlessConsole::resize(int columns, int rows) {
  // The default Input has kind key, so only a nonzero columns tells a resize from a key press.
  add(Input{});
  script_.back().columns = columns;
  script_.back().rows = rows;
}

void HeadlessConsole::takeResizes() {
  while (!script_.empty() && script_.front().columns != 0) {
    view_.resize(script_.front().columns, script_.front().rows);
    script_.pop_front();
  }
}

void HeadlessConsole::show() {
  beforeShowing();
  if (endRequest()) return;
  view_.follow(screen());
  shownRows_ = view_.rows();
  shownTop_ = view_.top();
  if (shownRows_ > 0) shown_ = screen();
}

std::string HeadlessConsole::shownRowBytes(int row) const {
  if (row < 1 || row > shownRows_) return std::string(ScreenBuffer::kColumns, ' ');
  return shown_.rowBytes(row + shownTop_ - 1);
}

void HeadlessConsole::flushUnlessTypedAhead() {
  if (script_.empty() || !script_.front().typedAhead) flush();
}

KeyCode HeadlessConsole::readKey() {
  for (;;) {
    for (takeResizes(); !script_.empty() && script_.front().input.kind != Input::Kind::key; takeResizes())
      script_.pop_front();
    if (script_.empty() && scriptEnd_) requestEnd(*scriptEnd_);
    flushUnlessTypedAhead();
    if (endRequest()) {
      // The first 100 reads after the end get Esc; the next one throws.
      if (++readsAfterEnd_ > kReadsAfterEnd) throw KeyScriptExhausted();
      return keys::kEsc;
    }
    if (script_.empty()) throw KeyScriptExhausted();
    KeyCode key = script_.front().input.key;
    script_.pop_front();
    if (!view_.tooSmall()) return key;
    switch (blindKey(key, screen())) {
      case BlindKey::dropped:
        continue;
      case BlindKey::leaves:
        requestEnd({.byEsc = true});
        return key;
      case BlindKey::passed:
        return key;
    }
  }
}

Input HeadlessConsole::readInput() {
  for (;;) {
    takeResizes();
    if (endRequest() || script_.empty() || script_.front().input.kind == Input::Kind::key)
      return Input::ofKey(readKey());
    flushUnlessTypedAhead();
    Scripted next = std::move(script_.front());
    script_.pop_front();
    if (view_.tooSmall()) continue;
    if (next.onTerminal) {
      // Mapped only now, as resizes before this read can change which rows are in view; row 0
      // drops the click.
      next.input.row = view_.screenRow(next.input.row);
      if (next.input.row == 0) continue;
    }
    return next.input;
  }
}

bool HeadlessConsole::keyPressed() {
  // Looks past clicks and pastes, which readKey would drop to reach the key.
  const bool scriptedKey = std::any_of(script_.begin(), script_.end(), [](const Scripted& in) {
    return in.input.kind == Input::Kind::key && in.columns == 0;
  });
  return scriptedKey || scriptEnd_ || endRequest();
}

}  // namespace tlw::platform
