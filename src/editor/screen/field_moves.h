// Where editing goes when a field is left: the next or previous field in
// the order of adding, the field above or below, the first or the last
// field. Protected fields are never stopped at.
//
// With wrap mode on, the next field after the last is the first and the
// previous before the first the last; the search for a row above (below)
// goes on past the first (last) field added with the last (first) one.
// With wrap mode off, a move that would need to wrap stays where it is.
#pragma once

#include <cstdint>
#include <span>

#include "editor/screen/key_table.h"

namespace tlw::screen {

// A field as the moves see it: where its input area starts and whether it
// can be entered.
struct FieldPlace {
  int row = 0;
  int column = 0;
  bool enterable = true;
};

enum class Move : std::uint8_t { stay, next, previous, above, below, first, last };

// The move a command that left a field asks for: ENTER, Tab, Right past
// the last cell and Ctrl-Right behind the last word go to the next field;
// Shift-Tab, Left and Ctrl-Left on the first cell to the previous one; Up
// and Down to the field above and below; Ctrl-PgUp and PgUp to the first
// field, Ctrl-PgDn and PgDn to the last. Every other command stays.
Move moveFor(Command command);

// The index of the field that `move` reaches from field `current` (an index
// into `fields`); `current` itself when the move finds no other field.
// Precondition: 0 <= current < fields.size().
//
// Field above: walking back through the fields in the reverse order of
// adding from the current one, the first field on a row above the current
// field's row gives the row, provided the row holds an enterable field
// (after wrapping past the first field, the first such field met gives it,
// whatever its row: the row of the last field added, normally). The order
// of adding decides, not the distance: a row added out of order is found
// only when the walk meets it. On that
// row the field is taken that starts at or left of the current field's
// first column and nearest to it, or the leftmost one when all start
// further right; when that one is protected, the nearest enterable field
// left of it on the row, else the nearest one right of it. Field below: the
// same forwards.
int moveFrom(std::span<const FieldPlace> fields, int current, Move move, bool wrap);

// The first and the last enterable field in the order of adding; -1 when
// none can be entered.
int firstEnterable(std::span<const FieldPlace> fields);
int lastEnterable(std::span<const FieldPlace> fields);

}  // namespace tlw::screen
