// A small program on the terminal console, for the end-to-end test: it
// draws coloured text, a frame and the last screen cell, shows the code of
// every key it reads (and every click, wheel step and paste: a paste is
// typed), and ends on Esc. "X" throws an exception nobody
// catches; "K" crashes (SIGSEGV); "R" ends like the run-time error report
// (restore, print, exit 5); "B" beeps; F2 cycles the cursor shape. With
// TLW_DEMO_KEY_LOG set, it writes "ready" and then the code of every key to
// that file (what it shows for the other inputs), for terminals whose screen
// a test cannot read back.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/key.h"
#include "platform/terminal_console.h"
#include "platform/terminal_mode.h"

namespace {

using tlw::platform::Cell;
using tlw::platform::CursorShape;
using tlw::platform::Input;
using tlw::platform::KeyCode;
using tlw::platform::ScreenBuffer;

void write(ScreenBuffer& s, int column, int row, const std::string& text, std::uint8_t attr) {
  for (char c : text) s.put(column++, row, Cell{static_cast<std::uint8_t>(c), attr});
}

void draw(ScreenBuffer& s) {
  s.clear(0x07);
  write(s, 1, 1, "Terminal demo", 0x1E);
  write(s, 1, 3, "Red", 0x04);
  write(s, 5, 3, "Blue", 0x01);
  write(s, 10, 3, "Brown", 0x06);
  write(s, 16, 3, "Bright", 0x0E);
  write(s, 23, 3, "Blink", 0x8F);
  write(s, 29, 3, "Reverse", 0x70);
  // A double-line frame around a word.
  write(s, 1, 5, "\xC9\xCD\xCD\xCD\xCD\xCD\xBB", 0x3F);
  write(s, 1, 6, "\xBA Box \xBA", 0x3F);
  write(s, 1, 7, "\xC8\xCD\xCD\xCD\xCD\xCD\xBC", 0x3F);
  write(s, 1, 25, "Last row", 0x02);
  s.put(80, 25, Cell{'#', 0x4F});
  write(s, 1, 10, "Key: none", 0x70);
  write(s, 1, 11, "Typed:", 0x07);
}

}  // namespace

int main() {
  try {
    tlw::platform::TerminalConsole console(tlw::platform::readProcessEnvironment().terminal);
    ScreenBuffer& s = console.screen();
    draw(s);
    int typed = 8;
    s.setCursor(typed, 11);
    const char* logName = std::getenv("TLW_DEMO_KEY_LOG");
    std::FILE* log = logName != nullptr ? std::fopen(logName, "w") : nullptr;
    if (log != nullptr) {
      console.flush();  // the terminal is taken over before the test types
      std::fputs("ready\n", log);
      std::fflush(log);
    }
    for (;;) {
      const Input input = console.readInput();
      char shown[32];
      const KeyCode key = input.kind == Input::Kind::key ? input.key : KeyCode{0xFFFF};
      switch (input.kind) {
        case Input::Kind::key: std::snprintf(shown, sizeof shown, "Key: %04X   ", key); break;
        case Input::Kind::click: std::snprintf(shown, sizeof shown, "Click: %d,%d   ", input.column, input.row); break;
        case Input::Kind::wheelUp: std::snprintf(shown, sizeof shown, "Wheel: up   "); break;
        case Input::Kind::wheelDown: std::snprintf(shown, sizeof shown, "Wheel: down "); break;
        case Input::Kind::paste: std::snprintf(shown, sizeof shown, "Paste: %zu   ", input.text.size()); break;
      }
      write(s, 1, 10, shown, 0x70);
      if (log != nullptr) {
        if (input.kind == Input::Kind::key) {
          std::fprintf(log, "%04X\n", key);
        } else {
          std::fprintf(log, "%s\n", shown);
        }
        std::fflush(log);
      }
      for (char c : input.text) {
        if (typed <= 80) s.put(typed++, 11, Cell{static_cast<std::uint8_t>(c), 0x0A});
        s.setCursor(typed, 11);
      }
      if (key == tlw::platform::keys::kEsc) {
        // A lost line or a signal to stop: the program's one exit path.
        tlw::platform::EndRequest end = console.endRequest();
        if (end.delivered) tlw::platform::endBySignal(end.signal);
        return end ? end.exitCode() : 0;
      }
      if (key == 'X') throw std::runtime_error("the demo's uncaught exception");
      if (key == 'K') std::raise(SIGSEGV);
      if (key == 'R') {
        tlw::platform::restoreTerminal();
        std::printf("Runtime error 005 at demo.\n");
        std::exit(5);
      }
      if (key == 'B') console.beep();
      if (key == tlw::platform::keys::function(2)) {
        s.setCursorShape(static_cast<CursorShape>((static_cast<int>(s.cursorShape()) + 1) % 3));
      }
      if (!tlw::platform::isExtended(key) && key >= 0x20 && typed <= 80) {
        s.put(typed++, 11, Cell{tlw::platform::keyChar(key), 0x0A});
        s.setCursor(typed, 11);
      }
    }
  } catch (const tlw::platform::TerminalUnavailable& e) {
    std::fprintf(stderr, "terminal_demo: %s\n", e.what());
    return 2;
  }
}
