/*
 * Applies commands and characters to one field's text, which stays exactly width_ characters long
 * with blanks as padding, so a cell number is also an index into the string. Commands go through
 * perform(), characters through typeCharacter(), and the returned EditResult tells the caller
 * whether to go on, leave the field or do something first. Neither writes to the field itself; the
 * result is read from text(). Two flags, armed_ and zeroArmed_, decide whether a typed character
 * replaces the old value, so the points where they are tested and cleared matter.
 */
#include "editor/screen/field_editor.h"

#include <algorithm>
#include <utility>

namespace tlw::screen {

// text_ and width_ are taken from the member entryText_, as the parameter has been moved from by
// then; this relies on entryText_ being declared before both.
FieldEditor::FieldEditor(const EntryField& field, std::string entryText, bool& insertMode, EntryPoint entry)
    : field_(field),
      entryText_(std::move(entryText)),
      text_(entryText_),
      insertMode_(insertMode),
      width_(static_cast<int>(entryText_.size())),
      armed_(true) {
  if (entry == EntryPoint::lastCell) cursor_ = std::max(0, width_ - 1);
  if (entry == EntryPoint::lastWord) cursor_ = startOfLastWord();
}

void FieldEditor::setCursor(int cell) { cursor_ = std::clamp(cell, 0, std::max(0, width_ - 1)); }

// Yes/no and nested fields take only the keys that leave, F1, Esc and
// their own characters.
bool FieldEditor::fullEditing() const {
  return field_.kind != FieldKind::yesNo && field_.kind != FieldKind::nested;
}

bool FieldEditor::leavesField(Command command) const {
  switch (command) {
    case cmdNextField:
    case cmdPreviousField:
    case cmdFieldAbove:
    case cmdFieldBelow:
    case cmdFirstField:
    case cmdLastField:
    case cmdPageUp:
    case cmdPageDown:
      return true;
    default:
      return endsProcessing(command);
  }
}

EditResult FieldEditor::perform(Command command) {
  if (command == cmdLiteral && fullEditing()) return {EditOutcome::literal, command};
  // Answered "no", the question leaves the edit as it was, first-character
  // emptying included.
  if (command == cmdLeaveUnsaved) return {EditOutcome::leaveUnsaved, command};
  // Cleared only after the literal return above, so a character typed after Ctrl-P can still empty
  // the field.
  armed_ = false;
  if (command == cmdHelp) return {EditOutcome::help, command};
  if (command == cmdQuit) {
    text_ = entryText_;
    return leave(cmdQuit);
  }
  if (command == cmdEnter) return leave(field_.kind == FieldKind::nested ? cmdNested : cmdEnter);
  if (leavesField(command)) return leave(command);

  switch (command) {
    case cmdCursorLeft:
      if (cursor_ == 0) return leave(command);
      --cursor_;
      return {};
    case cmdCursorRight:
      if (cursor_ >= width_ - 1) return leave(command);
      ++cursor_;
      return {};
    case cmdWordLeft: {
      if (cursor_ == 0) return leave(command);
      // Blanks to the left are skipped first, then the word: in "ab cd" cell 4 leads to 3, and
      // cell 3 to 0.
      int p = cursor_;
      while (p > 0 && at(p - 1) == ' ') --p;
      while (p > 0 && at(p - 1) != ' ') --p;
      cursor_ = p;
      return {};
    }
    case cmdWordRight: {
      int p = cursor_;
      while (p < width_ && at(p) != ' ') ++p;
      while (p < width_ && at(p) == ' ') ++p;
      if (p < width_) {
        cursor_ = p;
        return {};
      }
      // No word follows: from inside the last word the cursor first goes
      // behind it, as End would put it; only from there does the key leave.
      const int end = endOfText();
      // With "ab cd" in 8 cells, the cursor goes from 3 to 5, and the next press leaves.
      if (cursor_ < end) {
        cursor_ = end;
        return {};
      }
      return leave(command);
    }
    case cmdStartOfField:
      cursor_ = 0;
      return {};
    case cmdEndOfText:
      cursor_ = endOfText();
      return {};
    default:
      break;
  }
  return fullEditing() ? edit(command) : EditResult{};
}

// The keys that change the text or the mode.
EditResult FieldEditor::edit(Command command) {
  switch (command) {
    case cmdDeleteLeft:
      if (cursor_ > 0) {
        deleteRange(cursor_ - 1, cursor_);
        --cursor_;
      }
      break;
    case cmdDeleteChar:
      deleteRange(cursor_, cursor_ + 1);
      break;
    case cmdDeleteWord: {
      // In "ab cd ef" with the cursor on 0, cells 0 to 2 go and "cd ef" remains. On a blank, only
      // the blanks before the next word go.
      int end = cursor_;
      while (end < width_ && at(end) != ' ') ++end;
      int next = end;
      while (next < width_ && at(next) == ' ') ++next;
      deleteRange(cursor_, next < width_ ? next : end);
      break;
    }
    case cmdDeleteToEnd:
      deleteRange(cursor_, width_);
      break;
    case cmdDeleteToStart:
      deleteRange(0, cursor_);
      cursor_ = 0;
      break;
    case cmdEmptyField:
      text_.assign(static_cast<std::size_t>(width_), ' ');
      cursor_ = 0;
      break;
    case cmdToggleInsert:
      insertMode_ = !insertMode_;
      break;
    case cmdRestore:
      text_ = entryText_;
      cursor_ = 0;
      // Only the lone-zero rule is renewed; armed_ stays off after a restore.
      zeroArmed_ = true;
      break;
    default:
      break;  // no use for it in a field
  }
  return {};
}

EditResult FieldEditor::typeCharacter(std::uint8_t ch, bool literal) {
  if (ch < 0x20 && !literal) {
    armed_ = false;
    return {};
  }
  if (field_.kind == FieldKind::yesNo) {
    armed_ = false;
    if (!pictureAccepts(kPictureYesNo, ch)) return {};
    text_.assign(1, static_cast<char>(caseForCell(kPictureYesNo, ch, std::nullopt)));
    text_.resize(static_cast<std::size_t>(width_), ' ');
    return leave(cmdNextField);
  }
  // The width test also protects the indexing of picture and text below.
  if (field_.kind == FieldKind::nested || width_ == 0) {
    armed_ = false;
    return {};
  }
  const auto picture = [this](int cell) { return field_.picture[static_cast<std::size_t>(cell)]; };
  // Tested against the first cell's picture, because emptying moves the cursor there; a character
  // that cell refuses must not wipe the value.
  if ((armed_ && field_.emptiesOnFirstCharacter && pictureAccepts(picture(0), ch)) || replacesLoneZero(ch)) {
    text_.assign(static_cast<std::size_t>(width_), ' ');
    cursor_ = 0;
  }
  armed_ = false;
  if (!pictureAccepts(picture(cursor_), ch)) return {};
  zeroArmed_ = false;
  // Read after the possible emptying, so a replaced value never counts as the character before.
  const std::optional<std::uint8_t> before =
      cursor_ > 0 ? std::optional<std::uint8_t>(at(cursor_ - 1)) : std::nullopt;
  put(caseForCell(picture(cursor_), ch, before));
  if (cursor_ == width_ - 1) return leave(cmdNextField);
  ++cursor_;
  return {};
}

bool FieldEditor::replacesLoneZero(std::uint8_t ch) const {
  if (!zeroArmed_ || !field_.replacesZero) return false;
  const bool numberStart = (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
  if (!numberStart || !pictureAccepts(field_.picture[0], ch)) return false;
  // Only a 0 in the first cell with blanks behind it qualifies: "0  " gives way to 5, "05 " does
  // not.
  return text_.find_first_not_of(' ', 1) == std::string::npos && text_[0] == '0';
}

void FieldEditor::paste(std::string_view text) {
  for (char c : text) {
    // Unsigned, so that bytes from 0x80 up are not taken for control characters.
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch < 0x20) continue;
    if (typeCharacter(ch, false).outcome == EditOutcome::leave) return;  // the field is full
  }
}

void FieldEditor::setCursorNear(int cell) {
  setCursor(std::min(cell, endOfText()));
}

void FieldEditor::put(std::uint8_t ch) {
  const auto cell = static_cast<std::size_t>(cursor_);
  if (insertMode_) {
    text_.insert(cell, 1, static_cast<char>(ch));
    // Cuts off what the insertion pushed past the last cell: x typed on cell 1 of a full "abc"
    // gives "axb".
    text_.resize(static_cast<std::size_t>(width_));
  } else {
    text_[cell] = static_cast<char>(ch);
  }
}

void FieldEditor::deleteRange(int from, int to) {
  to = std::min(to, width_);
  if (from >= to) return;
  const auto count = static_cast<std::size_t>(to - from);
  text_.erase(static_cast<std::size_t>(from), count);
  text_.append(count, ' ');
}

int FieldEditor::endOfText() const {
  int end = width_;
  while (end > 0 && at(end - 1) == ' ') --end;
  // A full field has no cell behind its text, so the last cell is returned: 3 for "abc" in 5
  // cells, 4 for "abcde".
  return std::min(end, std::max(0, width_ - 1));
}

int FieldEditor::startOfLastWord() const {
  // Starts from width_ because endOfText() stops at the last cell and would miss a one-letter word
  // there, such as the c of "ab c" in 4 cells.
  int p = width_;
  while (p > 0 && at(p - 1) == ' ') --p;
  if (p == 0) return 0;
  while (p > 0 && at(p - 1) != ' ') --p;
  return p;
}

}  // namespace tlw::screen
