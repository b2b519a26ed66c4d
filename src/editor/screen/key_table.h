// Commands and the key table that turns key presses into them.
//
// A command is a number: the key table produces the ones from 1 to 255, the
// entry screens' processing produces 5 (and 48 for a click that leaves a
// field for another), and a hook may set any 16-bit value
// as a screen's last command. Commands 4, 5, 46, 47 and every command from
// 200 up end the processing of an entry screen; the others edit a field or
// move between fields.
//
// One KeyTable serves all the entry screens of a run: a binding made while
// one screen is built holds for the others. A binding is one key or a
// sequence of two keys (Ctrl-K D). The table holds 250 bytes; a binding
// takes its key bytes (one for a character, two for an extended key) plus
// two. Once a binding has been refused (no room, or the key starts a bound
// two-key sequence) the table's error is set for good and every later
// binding is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/console.h"
#include "platform/key.h"

namespace tlw::screen {

using Command = std::uint16_t;

inline constexpr Command cmdNone = 0;            // a hook dropped the command
inline constexpr Command cmdLiteral = 2;         // take the next key as a character
inline constexpr Command cmdEnter = 3;           // next field; cmdNested in a nested field
inline constexpr Command cmdQuit = 4;            // Esc, Ctrl-Break
inline constexpr Command cmdError = 5;           // processing ended before any field was edited
inline constexpr Command cmdRestore = 7;         // put back the text the field was entered with
inline constexpr Command cmdStartOfField = 8;
inline constexpr Command cmdEndOfText = 9;
inline constexpr Command cmdCursorLeft = 10;
inline constexpr Command cmdCursorRight = 11;
inline constexpr Command cmdFieldAbove = 12;
inline constexpr Command cmdFieldBelow = 13;
inline constexpr Command cmdWordLeft = 16;
inline constexpr Command cmdWordRight = 17;
inline constexpr Command cmdPageUp = 18;
inline constexpr Command cmdPageDown = 19;
inline constexpr Command cmdDeleteLeft = 24;
inline constexpr Command cmdDeleteChar = 25;
inline constexpr Command cmdDeleteToEnd = 26;
inline constexpr Command cmdDeleteToStart = 27;
inline constexpr Command cmdEmptyField = 28;
inline constexpr Command cmdDeleteWord = 29;
inline constexpr Command cmdToggleInsert = 30;
inline constexpr Command cmdHelp = 31;
inline constexpr Command cmdNextField = 32;
inline constexpr Command cmdPreviousField = 33;
inline constexpr Command cmdTypePlusOrBlank = 38;  // the key's character is typed
inline constexpr Command cmdTypeMinus = 39;        // the key's character is typed
inline constexpr Command cmdFirstField = 44;
inline constexpr Command cmdLastField = 45;
inline constexpr Command cmdNested = 46;
inline constexpr Command cmdDone = 47;
// Produced by the processing, never by a key: a click on another field
// leaves the field being edited for that one.
inline constexpr Command cmdGoToField = 48;
// Leave the program without saving: the leave procedure decides, and
// editing goes on in the field when it returns. Bound to no key by default.
inline constexpr Command cmdLeaveUnsaved = 49;
// The editor's own commands start here; they end the processing without the
// whole-screen check.
inline constexpr Command cmdFirstOwnCommand = 200;

// True for the commands that end an entry screen's processing.
constexpr bool endsProcessing(Command c) {
  return c == cmdQuit || c == cmdError || c == cmdNested || c == cmdDone || c >= cmdFirstOwnCommand;
}

// Called for F1 with the screen's unit code and the field's help index.
using HelpProcedure = std::function<void(int unitCode, std::uint16_t helpIndex)>;
// Called for cmdLeaveUnsaved, with whether the field being edited holds a
// text other than the one it was entered with. It ends the program by
// throwing, or returns to let the sysop go on where he was.
using LeaveProcedure = std::function<void(bool fieldEdited)>;

// One key press as the table sees it: the key read last and the command it
// is bound to. A key that starts a two-key sequence is read together with
// the key after it; when that pair is not bound, the press is `ignored`.
struct KeyPress {
  platform::KeyCode key = 0;
  std::optional<Command> command;
  bool ignored = false;
};

class KeyTable {
 public:
  static constexpr std::size_t kCapacity = 250;

  // The standard contents, listed in key_table.cc.
  KeyTable();

  // Binds `key` to `command`: a key bound already gets the new command, a
  // key not yet bound is added, command 0 takes the key out (nothing happens
  // when it is not in the table). Refused, setting the table's error, when
  // the key is the first key of a bound two-key sequence or when adding it
  // would take the table past its capacity, or when the command is above
  // 255 (the table holds one byte per command). Does nothing once the error
  // is set.
  void bindKey(Command command, platform::KeyCode key);
  // The same for the two-key sequence `first`, `second`; `second` is a
  // letter and matches in either case and as its control character (Ctrl-K
  // D, Ctrl-K d and Ctrl-K Ctrl-D are one sequence). Also refused when
  // `first` is bound on its own.
  void bindKeys(Command command, platform::KeyCode first, platform::KeyCode second);

  bool failed() const { return failed_; }
  std::size_t bytesUsed() const { return bytesUsed_; }

  // The command bound to the single key, if any.
  std::optional<Command> commandFor(platform::KeyCode key) const;
  // The command bound to the sequence, if any.
  std::optional<Command> commandFor(platform::KeyCode first, platform::KeyCode second) const;
  // True when `key` is the first key of a bound two-key sequence.
  bool startsSequence(platform::KeyCode key) const;

  // Reads one key press from the console, two keys for a sequence. Blocks
  // in readKey (which flushes the display first); whatever readKey throws
  // goes through.
  KeyPress read(platform::Console& console) const;
  // The press that starts with `first`, already read: for the first key of
  // a sequence the second is read from the console.
  KeyPress complete(platform::Console& console, platform::KeyCode first) const;

  void setHelpProcedure(HelpProcedure help) { help_ = std::move(help); }
  const HelpProcedure& helpProcedure() const { return help_; }
  void setLeaveProcedure(LeaveProcedure leave) { leave_ = std::move(leave); }
  const LeaveProcedure& leaveProcedure() const { return leave_; }

 private:
  struct Binding {
    platform::KeyCode first;
    std::optional<platform::KeyCode> second;
    Command command;
  };

  void bind(Command command, platform::KeyCode first, std::optional<platform::KeyCode> second);
  static std::size_t sizeOf(const Binding& b);

  std::vector<Binding> bindings_;
  // The key complete() looked up last and what it found: keys come again
  // and again. Any binding forgets it.
  struct Looked {
    bool valid = false;
    platform::KeyCode key = 0;
    bool sequence = false;
    std::optional<Command> command;
  };
  mutable Looked looked_;
  std::size_t bytesUsed_ = 0;
  bool failed_ = false;
  HelpProcedure help_;
  LeaveProcedure leave_;
};

}  // namespace tlw::screen
