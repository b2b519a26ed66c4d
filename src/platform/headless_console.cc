#include "platform/headless_console.h"

namespace tlw::platform {

void HeadlessConsole::type(std::string_view text) {
  for (char c : text) script_.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
}

KeyCode HeadlessConsole::readKey() {
  flush();
  if (script_.empty()) throw KeyScriptExhausted();
  KeyCode key = script_.front();
  script_.pop_front();
  return key;
}

}  // namespace tlw::platform
