// One field of an entry screen: a prompt and a one-row input area bound to a
// field of a record in memory, with a picture that says which characters
// each cell takes.
//
// The functions here are the field's own rules, apart from the keys: how its
// edit text is made from the variable, the checks made when the field is
// left, and how a changed text is stored back. The variable is a view into
// the record's bytes; the record must outlive the field. Showing a field
// never touches them: a value the field cannot show whole (a name longer
// than the field, a number wider than its cells) is shown cut and stays
// whole in the record. Nothing but the variable's own bytes is ever
// written, and those only when the sysop leaves the field with a text other
// than the one it was entered with, so a field merely looked at keeps every
// byte (a real that would format and parse back to other bytes, the
// characters behind a counted string's length, lower case that the picture
// would capitalise when typed).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/counted_string.h"
#include "data/real48.h"

namespace tlw::screen {

enum class FieldKind : std::uint8_t { text, integer, longInteger, real, yesNo, nested };

// Picture characters.
inline constexpr char kPictureAnyCapitalised = 'x';  // any; capital at the start of a word
inline constexpr char kPictureAnyUpper = '!';        // any; letters upper-cased
inline constexpr char kPictureAny = 'X';             // any; no case rule
inline constexpr char kPictureDigits = '9';          // digits and the blank
inline constexpr char kPictureNumber = '#';          // digits, blank, '-' and '.'
inline constexpr char kPictureYesNo = 'Y';           // Y, N, y, n; upper-cased

// The no-value marker a real field of a stored record may hold: shown and
// checked as 0, kept until the field's text changes.
inline constexpr data::Real48 kNoValue{{0xFF, 0xF5, 0xBB, 0x6A, 0xD8, 0xE1}};

// Messages and their codes: while a field is left, and (the number checks)
// in the whole-screen check.
inline constexpr int kErrorIllegalCharacter = 27005;
inline constexpr int kErrorInvalidNumber = 27001;
inline constexpr int kErrorOutOfRange = 27002;
inline constexpr int kErrorScreenInvalidNumber = 7001;
inline constexpr int kErrorScreenOutOfRange = 7002;
inline constexpr std::string_view kMessageIllegalCharacter = "Illegal character entered";
inline constexpr std::string_view kMessageInvalidNumber = "Invalid number";
inline constexpr std::string_view kMessageOutOfRange = "Value not in valid range";

struct EntryField {
  std::uint16_t id = 0;
  FieldKind kind = FieldKind::text;
  std::string prompt;
  int promptRow = 0;
  int promptColumn = 0;
  int row = 0;  // first cell of the input area, inside the screen's interior
  int column = 0;
  int width = 0;  // 1 to 254, the picture's length
  std::string picture;
  // Integer, long integer and real fields; both limits belong to the range.
  // A real field's limits are Real48 values, and one whose limits are equal
  // has no range check.
  double low = 0;
  double high = 0;
  int decimals = 0;  // real fields
  std::uint16_t helpIndex = 0;
  bool isProtected = false;
  bool emptiesOnFirstCharacter = false;
  // A number field whose text is just "0" takes the first digit, point or
  // minus typed into it in place of the 0.
  bool replacesZero = false;
  // The variable: a counted string for a text field, else 2, 4, 6 or 1
  // bytes (integer, long integer, real, yes/no); none for a nested field.
  std::optional<data::CountedStringRef> text;
  std::span<std::uint8_t> bytes;
  // A real field's value as last formatted: a screen drawn again formats
  // every field again, and a value seldom changes between draws.
  struct FormattedReal {
    std::array<std::uint8_t, 6> bytes{};
    std::string text;
    bool valid = false;
  } formatted;
};

// The number of bytes the variable of a field of `kind` has (0 for text and
// nested fields, which have none or a counted string).
std::size_t variableSize(FieldKind kind);

// True when the picture character takes `ch`. Characters that no picture of
// the editor uses take anything.
bool pictureAccepts(char picture, std::uint8_t ch);

// The character as it goes into a cell of picture `picture`, `before` being
// the character in the cell left of it (none for the first cell): "x"
// upper-cases a letter at the start of the field and behind a blank or a
// "-", "!" and "Y" upper-case every letter.
std::uint8_t caseForCell(char picture, std::uint8_t ch, std::optional<std::uint8_t> before);

// The value's text: a text field's characters as far as the field shows
// them (the record keeps a longer value whole), a number in decimal, a real
// in fixed point with trailing zeros and point removed (the no-value marker
// as 0), "Y" or "N", and nothing for a nested field.
std::string valueText(EntryField& field);

// `text` placed in the field's cells from the left: blanks behind its end,
// characters beyond the last cell dropped. Always `width` characters.
std::string placeInField(std::string_view text, int width);

// The edit text made from the variable: placeInField(valueText(field)).
std::string makeEditText(EntryField& field);
// The same into `cells`, whose room is used again.
void makeEditText(EntryField& field, std::string& cells);
// What the field shows, taken now to be drawn later: a text field's
// characters as makeEditText shows them, the variable's bytes for the
// other kinds; nothing for a nested field. editTextOf makes the edit text
// of a value so taken.
void takeShownValue(EntryField& field, std::string& value);
void editTextOf(EntryField& field, std::string_view value, std::string& cells);

// The result of a check: code 0 when it passed, else the code, its message
// and, for a picture failure, the cell (from 0) that failed.
struct FieldCheck {
  int code = 0;
  std::string_view message;
  int cell = -1;
  bool passed() const { return code == 0; }
};

// The picture check: the first cell whose character its picture does not
// take fails with 27005.
FieldCheck checkPicture(const EntryField& field, std::string_view editText);

// The value check of the field's kind, with the codes of a field being left
// (27001 "Invalid number", 27002 "Value not in valid range"). Text, yes/no
// and nested fields always pass.
FieldCheck checkValue(const EntryField& field, std::string_view editText);

// Stores the edit text, without its leading and trailing blanks, into the
// variable: the text, the number (0 for an empty real field), true for "Y".
// Nothing for a nested field. Precondition: checkValue passed.
void storeEditText(EntryField& field, std::string_view editText);

// `text` without leading and trailing blanks.
std::string_view trimBlanks(std::string_view text);

}  // namespace tlw::screen
