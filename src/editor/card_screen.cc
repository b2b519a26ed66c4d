/*
 * Builds the framed card entry screen over the bytes of the settings record and runs it until a
 * leaving command.
 */
#include "editor/card_screen.h"

#include "editor/editor_screen.h"

namespace tlw::editor {

screen::CreatedEntryScreen buildCardScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                           MessageWindows& messages, data::SettingsRecord& record) {
  screen::CreatedEntryScreen created =
      createEditorScreen(desktop, keys, messages, {30, 8, 50, 14}, screen::kFramedScreenColours,
                         {.framed = true, .cleared = true, .alternateFrame = true});
  if (created.status != 0) return created;
  screen::EntryScreen& s = *created.screen;
  showPromptLines(s, messages, promptLinesOf(kCardFields));
  addFields(s, kCardFields, record.bytes);
  // Asked again because the status from creating the screen says nothing of the fields added
  // since.
  created.status = s.buildStatus();
  return created;
}

void runCardScreen(screen::EntryScreen& cards) {
  for (bool end = false; !end;) {
    cards.process();
    screen::Command c = cards.lastCommand();
    // Any other command, such as an item key's, goes round to process() again.
    end = c == screen::cmdQuit || c == screen::cmdDone || c == screen::cmdError;
  }
  cards.eraseScreen();
}

}  // namespace tlw::editor
