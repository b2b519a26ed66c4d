// TLWCFG SETTINGS-FILE: the configuration editor.
#include <cstdio>

#include "platform/command_line.h"
#include "editor/editor.h"
#include "platform/terminal_console.h"
#include "platform/terminal_mode.h"

namespace {

constexpr const char* kUsage =
    "Usage: tlwcfg SETTINGS-FILE\n"
    "Edits the settings file and TLWTRX.DAT in the current directory; on leaving,\n"
    "saves the settings and writes TLWITEMS.DAT for the door.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words = tlw::platform::commandWords(argc, argv);
  // A request for information is answered here with status 0, before a console is constructed, so
  // it does not depend on a usable terminal.
  if (std::string info = tlw::platform::informationRequest(words, "tlwcfg", kUsage); !info.empty()) {
    tlw::platform::standardOutput().write(info);
    return 0;
  }
  try {
    // Declared inside the try block, so a TerminalUnavailable thrown by the constructor or while
    // the editor runs reaches the handler below, and a constructed console is already destroyed
    // when that handler starts.
    tlw::platform::TerminalConsole console(tlw::platform::TerminalConsole::Start::onFirstUse);
    return tlw::editor::runEditor(words,
                                  {tlw::platform::realFileSystem(), tlw::platform::standardOutput(),
                                   tlw::platform::realClock(), console},
                                  [] { tlw::platform::restoreTerminal(); });
  } catch (const tlw::platform::TerminalUnavailable& e) {
    // Comes before the message, so that the text is printed to a restored terminal.
    tlw::platform::restoreTerminal();
    std::fprintf(stderr, "tlwcfg: %s\n", e.what());
    return 1;
  }
}
