/*
 * Works out which field gets the editing once a key has left another. moveFor turns the command
 * into a Move, and moveFrom passes that on: to stepThrough for next and previous, to searchRows
 * for above and below. searchRows settles the row first and then has chooseOnRow settle the field
 * on it. The functions keep no state and see the fields only through the span; an index of -1
 * stands for nothing found until moveFrom replaces it with the current field.
 */
#include "editor/screen/field_moves.h"

#include <optional>

namespace tlw::screen {

namespace {

int count(std::span<const FieldPlace> fields) { return static_cast<int>(fields.size()); }

const FieldPlace& at(std::span<const FieldPlace> fields, int i) { return fields[static_cast<std::size_t>(i)]; }

// The next (direction 1) or previous (-1) enterable field.
int stepThrough(std::span<const FieldPlace> fields, int current, int direction, bool wrap) {
  const int n = count(fields);
  int i = current;
  // Counting from 1 gives n - 1 tries, so the walk ends before it is back at `current`. With 3
  // fields and wrap on, next from 2 looks at 0, then at 1.
  for (int k = 1; k < n; ++k) {
    i += direction;
    if (i < 0 || i >= n) {
      if (!wrap) return current;
      i = direction < 0 ? n - 1 : 0;
    }
    if (at(fields, i).enterable) return i;
  }
  return current;
}

bool rowHoldsEnterable(std::span<const FieldPlace> fields, int row) {
  for (const FieldPlace& f : fields)
    if (f.row == row && f.enterable) return true;
  return false;
}

// The field to take on `row` for a move from `column`.
int chooseOnRow(std::span<const FieldPlace> fields, int row, int column) {
  const int n = count(fields);
  int chosen = -1;
  // Protected fields take part in this first choice and are dealt with further down. With fields
  // at columns 5, 20 and 40, a move from column 30 picks 20; if that is protected, it picks 5. The
  // strict comparison lets the field added first win a tie.
  for (int i = 0; i < n; ++i) {
    const FieldPlace& f = at(fields, i);
    if (f.row != row || f.column > column) continue;
    if (chosen < 0 || f.column > at(fields, chosen).column) chosen = i;
  }
  if (chosen < 0) {
    for (int i = 0; i < n; ++i) {
      const FieldPlace& f = at(fields, i);
      if (f.row == row && (chosen < 0 || f.column < at(fields, chosen).column)) chosen = i;
    }
  }
  if (chosen < 0 || at(fields, chosen).enterable) return chosen;

  const int from = at(fields, chosen).column;
  int left = -1;
  int right = -1;
  for (int i = 0; i < n; ++i) {
    const FieldPlace& f = at(fields, i);
    if (f.row != row || !f.enterable) continue;
    if (f.column < from && (left < 0 || f.column > at(fields, left).column)) left = i;
    if (f.column > from && (right < 0 || f.column < at(fields, right).column)) right = i;
  }
  return left >= 0 ? left : right;
}

// The field above (direction -1) or below (1).
int searchRows(std::span<const FieldPlace> fields, int current, int direction, bool wrap) {
  const int n = count(fields);
  const FieldPlace& here = at(fields, current);
  std::optional<int> row;
  bool wrapped = false;
  int i = current;
  // n steps can bring a wrapping walk back to `current` itself, so its own row is the last
  // candidate.
  for (int k = 0; k < n && !row; ++k) {
    i += direction;
    if (i < 0 || i >= n) {
      if (!wrap) return current;
      i = direction < 0 ? n - 1 : 0;
      wrapped = true;
    }
    const FieldPlace& f = at(fields, i);
    // The field met only names the row and may itself be protected, as long as another on its row
    // can be entered.
    if (!rowHoldsEnterable(fields, f.row)) continue;
    // After a wrap the walk comes from the far end, where the row numbers compare the wrong way
    // round, so any row will do.
    if (wrapped || (direction < 0 ? f.row < here.row : f.row > here.row)) row = f.row;
  }
  if (!row) return current;
  const int chosen = chooseOnRow(fields, *row, here.column);
  return chosen >= 0 ? chosen : current;
}

}  // namespace

Move moveFor(Command command) {
  switch (command) {
    case cmdEnter:
    case cmdNextField:
    case cmdCursorRight:
    case cmdWordRight:
      return Move::next;
    case cmdPreviousField:
    case cmdCursorLeft:
    case cmdWordLeft:
      return Move::previous;
    case cmdFieldAbove:
      return Move::above;
    case cmdFieldBelow:
      return Move::below;
    case cmdFirstField:
    case cmdPageUp:
      return Move::first;
    case cmdLastField:
    case cmdPageDown:
      return Move::last;
    // Commands that end the processing come here, and so does cmdGoToField: none of them names a
    // neighbour to move to.
    default:
      return Move::stay;
  }
}

int firstEnterable(std::span<const FieldPlace> fields) {
  for (int i = 0; i < count(fields); ++i)
    if (at(fields, i).enterable) return i;
  return -1;
}

int lastEnterable(std::span<const FieldPlace> fields) {
  for (int i = count(fields) - 1; i >= 0; --i)
    if (at(fields, i).enterable) return i;
  return -1;
}

int moveFrom(std::span<const FieldPlace> fields, int current, Move move, bool wrap) {
  int target = current;
  switch (move) {
    case Move::stay:
      break;
    case Move::next:
      target = stepThrough(fields, current, 1, wrap);
      break;
    case Move::previous:
      target = stepThrough(fields, current, -1, wrap);
      break;
    case Move::above:
      target = searchRows(fields, current, -1, wrap);
      break;
    case Move::below:
      target = searchRows(fields, current, 1, wrap);
      break;
    case Move::first:
      target = firstEnterable(fields);
      break;
    case Move::last:
      target = lastEnterable(fields);
      break;
  }
  // Without an enterable field, first and last give -1, and the editing stays where it is.
  return target >= 0 ? target : current;
}

}  // namespace tlw::screen
