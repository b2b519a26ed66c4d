#include "platform/headless_console.h"

namespace tlw::platform {

void HeadlessConsole::type(std::string_view text) {
  for (char c : text) script_.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
}

KeyCode HeadlessConsole::readKey() {
  if (script_.empty() && scriptEnd_) requestEnd(*scriptEnd_);
  flush();
  if (endRequest()) {
    if (++readsAfterEnd_ > kReadsAfterEnd) throw KeyScriptExhausted();
    return keys::kEsc;
  }
  if (script_.empty()) throw KeyScriptExhausted();
  KeyCode key = script_.front();
  script_.pop_front();
  return key;
}

}  // namespace tlw::platform
