// The edit of one field: its edit text, the cursor and what each editing
// key does to them. It reads no keys and draws nothing; the entry screen
// feeds it the commands and characters of the keys and draws the result.
//
// The cursor is a cell of the input area, 0 to width - 1; it never stands
// behind the last cell. Keys that leave the field do not move it, so after
// a failed check it is still on the cell it was on when the key was
// pressed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/screen/entry_field.h"
#include "editor/screen/key_table.h"

namespace tlw::screen {

// How the field was reached, which decides where the cursor starts.
enum class EntryPoint : std::uint8_t {
  firstCell,  // every way but the two below
  lastCell,   // Left from the field behind it
  lastWord,   // Ctrl-Left from the field behind it: the start of its last word
};

enum class EditOutcome : std::uint8_t {
  stay,     // editing goes on
  leave,    // the key leaves the field with `command`
  help,     // call the help procedure, then go on
  literal,  // read the next key and pass its character to typeCharacter(.., true)
  leaveUnsaved,  // call the leave procedure, then go on as if no key had come
};

struct EditResult {
  EditOutcome outcome = EditOutcome::stay;
  Command command = cmdNone;
};

class FieldEditor {
 public:
  // `entryText` is the field's edit text as it was entered (width
  // characters); `insertMode` is the screen's flag, switched by Ins.
  FieldEditor(const EntryField& field, std::string entryText, bool& insertMode, EntryPoint entry);

  const std::string& text() const { return text_; }
  const std::string& entryText() const { return entryText_; }
  int cursor() const { return cursor_; }
  void setCursor(int cell);

  // A key bound to `command`. Commands the field has no use for are
  // ignored; cmdQuit puts the entry text back before leaving; cmdEnter
  // leaves a nested field with cmdNested.
  EditResult perform(Command command);
  // A character typed. Control characters count only when `literal` (after
  // Ctrl-P); the picture decides whether the cell takes it. Typing into the
  // last cell leaves the field with cmdNextField, as does Y or N in a
  // yes/no field.
  EditResult typeCharacter(std::uint8_t ch, bool literal);
  // A key that does nothing here (an extended key not in the table, a
  // sequence not in the table); it still counts as the first key.
  void ignoreKey() { armed_ = false; }
  // Pasted text, typed character by character as typeCharacter would (the
  // picture decides, the first one may empty the field), except that it
  // never leaves the field: once the last cell has taken a character the
  // rest is dropped, as typing past the end would be. A yes/no field takes
  // the first Y or N. Control characters are dropped.
  void paste(std::string_view text);
  // The cursor to `cell`, or behind the text when the cell lies further
  // right (where a click on the input area puts it). Does not count as a
  // key; pointAt, the same for a click in the field being edited, does.
  void setCursorNear(int cell);
  void pointAt(int cell) {
    setCursorNear(cell);
    armed_ = false;
  }

 private:
  bool fullEditing() const;
  bool leavesField(Command command) const;
  EditResult leave(Command command) const { return {EditOutcome::leave, command}; }
  EditResult edit(Command command);
  void put(std::uint8_t ch);
  void deleteRange(int from, int to);  // cells [from, to), blanks coming in at the end
  int endOfText() const;
  int startOfLastWord() const;
  // True when `ch` is to take the place of the field's lone 0.
  bool replacesLoneZero(std::uint8_t ch) const;
  std::uint8_t at(int cell) const { return static_cast<std::uint8_t>(text_[static_cast<std::size_t>(cell)]); }

  const EntryField& field_;
  std::string entryText_;
  std::string text_;
  bool& insertMode_;
  int width_;
  int cursor_ = 0;
  bool armed_;  // first-character emptying still waits for the first key
  // No character has gone into the field since it was entered or restored:
  // a lone 0 still gives way to the first one (EntryField::replacesZero).
  bool zeroArmed_ = true;
};

}  // namespace tlw::screen
