// The mouse on an entry screen: key labels, clicks on fields.
#include "editor/screen/entry_screen.h"

#include <algorithm>

#include "editor/screen/key_labels.h"

namespace tlw::screen {

// Records where each label lies in interior coordinates, the ones applyClick tests: a label at
// offset 4 of a text at column 10 starts at column 14. A refused text returns before that, so an
// item that was not added leaves no area to click.
int EntryScreen::addKeyText(std::string_view text, int row, int column, std::uint8_t colour,
                            std::uint8_t monochrome) {
  const int status = addText(text, row, column, colour, monochrome);
  if (status != kStatusOk) return status;
  for (const KeyLabel& label : findKeyLabels(text))
    keyAreas_.push_back({row, column + label.offset, label.length, label.key});
  return kStatusOk;
}

// True when a window drawn after the screen's lies over the cell.
bool EntryScreen::coveredAt(int column, int row) const {
  const std::vector<Window*>& stack = window_->desktop().windows();
  auto above = std::find(stack.begin(), stack.end(), window_.get());
  if (above == stack.end()) return true;  // not on the display
  return std::any_of(above + 1, stack.end(), [&](const Window* w) { return w->frameRect().contains(column, row); });
}

EditResult EntryScreen::applyClick(FieldEditor& editor, int column, int row) {
  const Rect& interior = window_->interior();
  if (!interior.contains(column, row) || coveredAt(column, row)) return {};
  // Display cells become interior cells counted from 1: with x1 at 11, a click in column 15 gives
  // c = 5.
  const int r = row - interior.y1 + 1;
  const int c = column - interior.x1 + 1;
  // Labels are tested before fields, so where both cover a cell the key wins.
  for (const KeyArea& area : keyAreas_) {
    if (area.row == r && c >= area.column && c < area.column + area.width)
      return applyPress(editor, keys_.complete(console(), area.key));
  }
  for (const EntryField& field : fields_) {
    const bool onInput = r == field.row && c >= field.column && c < field.column + field.width;
    const bool onPrompt = !field.prompt.empty() && r == field.promptRow && c >= field.promptColumn &&
                          c < field.promptColumn + static_cast<int>(field.prompt.size());
    if (!onInput && !onPrompt) continue;
    if (field.isProtected) return {};
    const int cell = onInput ? c - field.column : 0;
    // A click in the field being edited never leaves it; one on its prompt does not even move the
    // cursor.
    if (field.id == current_) {
      if (onInput) editor.pointAt(cell);
      return {};
    }
    // The command alone does not say which field was clicked, so field and cell are kept in the
    // screen.
    clickedField_ = field.id;
    clickedCell_ = cell;
    return {EditOutcome::leave, cmdGoToField};
  }
  return {};
}

}  // namespace tlw::screen
