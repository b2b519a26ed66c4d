/*
 * Plays a scripted queue of inputs back to its reader. Both read calls consume the same deque from
 * the front, and readInput leaves keys, an empty script and end requests to readKey, which alone
 * decides between Esc and throwing.
 */
#include "platform/headless_console.h"

#include <algorithm>

namespace tlw::platform {

void HeadlessConsole::type(std::string_view text) {
  // Without the unsigned char step, a signed char 0xE1 would widen to 0xFFE1 instead of 0x00E1.
  for (char c : text) press(static_cast<KeyCode>(static_cast<unsigned char>(c)));
}

void HeadlessConsole::flushUnlessTypedAhead() {
  if (script_.empty() || !script_.front().typedAhead) flush();
}

KeyCode HeadlessConsole::readKey() {
  while (!script_.empty() && script_.front().input.kind != Input::Kind::key) script_.pop_front();
  if (script_.empty() && scriptEnd_) requestEnd(*scriptEnd_);
  flushUnlessTypedAhead();
  if (endRequest()) {
    // Reads 1 to 100 after the end return Esc; read 101 throws.
    if (++readsAfterEnd_ > kReadsAfterEnd) throw KeyScriptExhausted();
    return keys::kEsc;
  }
  if (script_.empty()) throw KeyScriptExhausted();
  KeyCode key = script_.front().input.key;
  script_.pop_front();
  return key;
}

Input HeadlessConsole::readInput() {
  if (endRequest() || script_.empty() || script_.front().input.kind == Input::Kind::key)
    return Input::ofKey(readKey());
  flushUnlessTypedAhead();
  Input input = std::move(script_.front().input);
  script_.pop_front();
  return input;
}

bool HeadlessConsole::keyPressed() {
  // Searches the whole script, since readKey would discard any clicks or pastes ahead of the key.
  const bool scriptedKey =
      std::any_of(script_.begin(), script_.end(), [](const Scripted& in) { return in.input.kind == Input::Kind::key; });
  return scriptedKey || scriptEnd_ || endRequest();
}

}  // namespace tlw::platform
