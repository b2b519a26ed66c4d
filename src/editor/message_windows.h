// The editor's messages outside its fields: the prompt line window (a short
// description of the field being edited), the help window (F1), the error
// window, and the error line across the top row of the screen.
//
// The windows use the message colour set, the standard frame with the
// single-line frame as the second frame, a cleared interior and the
// see-through shadow, and appear and disappear at once. Each is created when
// opened and disposed of when closed, but the prompt line window, which is
// made once and drawn and erased as it opens and closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/help_text.h"
#include "editor/screen/entry_screen.h"
#include "editor/screen/window.h"

namespace tlw::editor {

class MessageWindows {
 public:
  explicit MessageWindows(screen::Desktop& desktop) : desktop_(desktop) {}

  // Opens the prompt line window with `text` centred in its 70 columns; it
  // stays until closePrompt. A prompt line already open is closed first.
  void showPrompt(std::string_view text);
  // Closes and disposes of the prompt line window; nothing when none is open.
  void closePrompt();
  bool promptOpen() const { return prompt_ != nullptr && prompt_->onDisplay(); }

  // Shows the five lines, each centred as stored, with "Press Any Key" on the
  // bottom frame; returns when a key has been pressed or the mouse clicked
  // (the key or click is consumed, but Ctrl-C, which is put back to be acted
  // on next; wheel steps and pastes are dropped), with the window gone.
  // `keys`, when not empty, goes on the top frame (the main settings
  // screen's help names the ways out there).
  void showHelp(const HelpLines& lines, std::string_view keys = {});
  // Shows `text` (in as many rows as it takes, 74 characters each) and
  // "Press Any Key", beeps, and returns after a key press or a click, as
  // showHelp.
  void showError(std::string_view text);
  // What Ctrl-C does to a question: answers it as N, and is either used up
  // (the question is the one Ctrl-C asked) or put back to be acted on next.
  enum class CtrlC : std::uint8_t { usedUp, passesOn };
  // Shows `question` centred, in as many rows as it takes as showError's
  // text, and waits for the answer: true for Y,
  // false for N, Esc or Ctrl-C, the answers that change nothing. Other
  // keys, clicks, wheel steps and pastes are dropped. The window is gone
  // when it returns.
  bool askYesNo(std::string_view question, CtrlC ctrlC = CtrlC::usedUp);
  // The entry screens' error hook: "ERROR: " with the unit code and the
  // error code (as an unsigned 16-bit number) run together, two blanks and
  // the message, written over the top row in 0x70; holds for two seconds,
  // or until a key is pressed (which is then read as usual). What was typed
  // ahead before it opened is dropped, but Ctrl-C, which ends the hold.
  void showErrorLine(int unitCode, int errorCode, std::string_view message);
  // `text` on the error line as showErrorLine writes its message, held as
  // long.
  void showErrorText(std::string_view text);
  // The help procedure of the shared key table: the help window for
  // `helpIndex` when the help text table has an entry for it.
  void fieldHelp(int helpIndex);
  // Installs the error line as `screen`'s error hook and the field help as
  // the help procedure of the shared key table.
  void serve(screen::EntryScreen& screen);

 private:
  std::unique_ptr<screen::Window> open(const screen::Rect& interior);

  screen::Desktop& desktop_;
  std::unique_ptr<screen::Window> prompt_;
  std::string promptLine_;  // the prompt line's text, centred
};

}  // namespace tlw::editor
