/*
 * Turns the value behind an entry field into the padded text shown on screen, and checks and
 * stores what was typed there. On the way out, numberText reads the variable's bytes, or
 * textCharacters the counted string, and the edit text functions fit the result to the field's
 * width. On the way back, checkPicture tests single cells, checkValue the whole text, and
 * storeEditText writes the value. Storing repeats no check, so both have to pass first. checkValue
 * and storeEditText share the same parsers, so a number is stored as it was judged.
 */
#include "editor/screen/entry_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/little_endian.h"
#include "data/number_text.h"

namespace tlw::screen {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number as the number fields take it, or nothing when the text is
// not one. Magnitudes beyond any field's range are held at a bound far
// outside every range instead of overflowing.
std::optional<std::int64_t> parseWhole(std::string_view text) {
  text = trimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // A blank field or a lone sign is no whole number, whereas parseReal reads a blank field as 0.
  if (text.empty()) return std::nullopt;
  constexpr std::int64_t kBound = 1'000'000'000'000'000;
  std::int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    // Digits are added only below the bound, so the result stays under 10^16 and cannot overflow:
    // twenty nines stop at sixteen nines, which checkValue then finds out of range. Later
    // characters must still be digits.
    if (value < kBound) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// A real as the real fields take it: blanks around it ignored, a trailing
// point dropped, a leading point (also behind a minus sign) read as "0.",
// an empty text as 0; then digits with an optional "-" in front and an
// optional point with further digits. Nothing when the text is not one.
std::optional<double> parseReal(std::string_view text) {
  std::string_view t = trimBlanks(text);
  // The point goes before the test for empty, so a lone "." also reads as 0, while "-." leaves
  // just "-" and is refused below for want of a digit.
  if (!t.empty() && t.back() == '.') t.remove_suffix(1);
  if (t.empty()) return 0.0;
  std::string s;
  if (t[0] == '-') {
    s.push_back('-');
    t.remove_prefix(1);
  }
  // "-.5" becomes "-0.5" here, so the scan below can insist on a digit before the point.
  if (!t.empty() && t[0] == '.') s.push_back('0');
  s.append(t);

  // The text is scanned by hand because from_chars would also take forms such as "1e5" or "inf".
  std::size_t i = s[0] == '-' ? 1 : 0;
  const std::size_t integerStart = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  const std::size_t integerEnd = i;
  if (integerEnd == integerStart) return std::nullopt;
  if (i < s.size()) {
    if (s[i] != '.') return std::nullopt;
    const std::size_t fractionStart = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == fractionStart || i != s.size()) return std::nullopt;
  }

  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars leaves the value untouched in this case, so it has to be chosen here.
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: a non-zero integer part means
    // too large.
    bool large = false;
    for (std::size_t k = integerStart; k < integerEnd; ++k) large = large || s[k] != '0';
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
    if (s[0] == '-') value = -value;
  } else if (error != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return value;
}

// The value as the variable would hold it.
double asStored(double value) { return data::toDouble(data::fromDouble(value)); }

std::pair<std::int64_t, std::int64_t> typeLimits(FieldKind kind) {
  if (kind == FieldKind::integer)
    return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
  return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

// The -1 says that no single cell is at fault; checkPicture gives the cell's index instead.
FieldCheck failure(int code, std::string_view message) { return FieldCheck{code, message, -1}; }

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::size_t variableSize(FieldKind kind) {
  switch (kind) {
    case FieldKind::integer:
      return 2;
    case FieldKind::longInteger:
      return 4;
    case FieldKind::real:
      return 6;
    case FieldKind::yesNo:
      return 1;
    case FieldKind::text:
    case FieldKind::nested:
      break;
  }
  return 0;
}

// Blanks pass in number cells because the edit text is padded with them to the field's width.
bool pictureAccepts(char picture, std::uint8_t ch) {
  const bool digit = ch >= '0' && ch <= '9';
  switch (picture) {
    case kPictureDigits:
      return digit || ch == ' ';
    case kPictureNumber:
      return digit || ch == ' ' || ch == '-' || ch == '.';
    case kPictureYesNo:
      return ch == 'Y' || ch == 'N' || ch == 'y' || ch == 'n';
    default:
      return true;
  }
}

// An empty `before` stands for the first cell. With the capitalising picture "mary-ann lee"
// becomes "Mary-Ann Lee"; letters inside a word stay as typed.
std::uint8_t caseForCell(char picture, std::uint8_t ch, std::optional<std::uint8_t> before) {
  switch (picture) {
    case kPictureAnyCapitalised:
      if (!before || *before == ' ' || *before == '-') return data::upperCaseByte(ch);
      return ch;
    case kPictureAnyUpper:
    case kPictureYesNo:
      return data::upperCaseByte(ch);
    default:
      return ch;
  }
}

namespace {

// A text field's characters as far as the field shows them: a longer value
// is shown cut to the field's width, but stays whole in the record until the
// sysop changes the field's text.
std::string_view textCharacters(const EntryField& field) {
  std::span<const std::uint8_t> characters = field.text->characters();
  characters = characters.first(std::min(characters.size(), static_cast<std::size_t>(field.width)));
  return {reinterpret_cast<const char*>(characters.data()), characters.size()};
}

// The value's text from the variable's bytes, for the kinds other than text.
std::string numberText(EntryField& field, std::span<const std::uint8_t> bytes) {
  switch (field.kind) {
    case FieldKind::integer:
      return data::formatInteger(data::readInt16(bytes, 0));
    case FieldKind::longInteger:
      return data::formatInteger(data::readInt32(bytes, 0));
    case FieldKind::real: {
      EntryField::FormattedReal& last = field.formatted;
      // The formatted text is reused while the bytes are the same. Only the bytes are compared, so
      // field.decimals must not change between calls.
      if (last.valid && std::equal(last.bytes.begin(), last.bytes.end(), bytes.begin(), bytes.end()))
        return last.text;
      const data::Real48 value = data::readReal48(bytes, 0);
      std::string text = value == kNoValue ? "0" : data::formatFixed(value, field.decimals);
      // Trailing zeros go, then a bare point: with two decimals 12.50 shows as "12.5" and 3.00 as
      // "3". Without decimals this is skipped, or 100 would shrink to "1".
      if (value != kNoValue && field.decimals != 0) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
      }
      last.text = std::string(trimBlanks(text));
      std::copy(bytes.begin(), bytes.end(), last.bytes.begin());
      last.valid = true;
      return last.text;
    }
    case FieldKind::yesNo:
      return data::readBool(bytes, 0) ? "Y" : "N";
    case FieldKind::text:
    case FieldKind::nested:
      break;
  }
  return {};
}

std::span<const std::uint8_t> asBytes(std::string_view value) {
  return {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()};
}

}  // namespace

std::string valueText(EntryField& field) {
  if (field.kind == FieldKind::text) return std::string(textCharacters(field));
  return numberText(field, field.bytes);
}

std::string placeInField(std::string_view text, int width) {
  std::string cells(text.substr(0, static_cast<std::size_t>(width)));
  cells.resize(static_cast<std::size_t>(width), ' ');
  return cells;
}

std::string makeEditText(EntryField& field) {
  std::string cells;
  makeEditText(field, cells);
  return cells;
}

void makeEditText(EntryField& field, std::string& cells) {
  if (field.kind == FieldKind::text) {
    cells.assign(textCharacters(field));
  } else {
    cells.assign(numberText(field, field.bytes));
  }
  // This cuts as well as pads: 12345 in a width of 4 would show as "1234", so the width must hold
  // the longest number.
  cells.resize(static_cast<std::size_t>(field.width), ' ');
}

// Keeps a number as its raw bytes, not as text. Only editTextOf, given a field of the same kind,
// can turn such a value back into cells.
void takeShownValue(EntryField& field, std::string& value) {
  if (field.kind == FieldKind::text) {
    value.assign(textCharacters(field));
  } else {
    value.assign(reinterpret_cast<const char*>(field.bytes.data()), field.bytes.size());
  }
}

void editTextOf(EntryField& field, std::string_view value, std::string& cells) {
  if (field.kind == FieldKind::text) {
    cells.assign(value);
  } else {
    cells.assign(numberText(field, asBytes(value)));
  }
  cells.resize(static_cast<std::size_t>(field.width), ' ');
}

FieldCheck checkPicture(const EntryField& field, std::string_view editText) {
  // Most pictures take anything in every cell: a look at all of it first.
  bool restricting = false;
  for (char p : field.picture) restricting |= p == kPictureDigits || p == kPictureNumber || p == kPictureYesNo;
  if (!restricting) return {};
  // Cells beyond the end of the picture are not restricted.
  for (std::size_t i = 0; i < editText.size() && i < field.picture.size(); ++i) {
    if (!pictureAccepts(field.picture[i], static_cast<std::uint8_t>(editText[i])))
      return FieldCheck{kErrorIllegalCharacter, kMessageIllegalCharacter, static_cast<int>(i)};
  }
  return {};
}

FieldCheck checkValue(const EntryField& field, std::string_view editText) {
  switch (field.kind) {
    case FieldKind::integer:
    case FieldKind::longInteger: {
      const std::optional<std::int64_t> value = parseWhole(editText);
      if (!value) return failure(kErrorInvalidNumber, kMessageInvalidNumber);
      const auto [least, most] = typeLimits(field.kind);
      const auto v = static_cast<double>(*value);
      // Both ranges must hold: an integer field with a high limit of 50000 still refuses 40000, as
      // its variable ends at 32767.
      if (*value < least || *value > most || v < field.low || v > field.high)
        return failure(kErrorOutOfRange, kMessageOutOfRange);
      return {};
    }
    case FieldKind::real: {
      const std::optional<double> value = parseReal(editText);
      if (!value) return failure(kErrorInvalidNumber, kMessageInvalidNumber);
      // Equal limits mean no range check for a real. Whole numbers have no such exception: equal
      // limits there admit just that one value.
      if (field.low == field.high) return {};
      const double v = asStored(*value);
      if (v < asStored(field.low) || v > asStored(field.high)) return failure(kErrorOutOfRange, kMessageOutOfRange);
      return {};
    }
    case FieldKind::text:
    case FieldKind::yesNo:
    case FieldKind::nested:
      break;
  }
  return {};
}

// Text that does not parse is stored as 0, and a number too large for its variable is cut to its
// low bits: 70000 in an integer field would become 4464.
void storeEditText(EntryField& field, std::string_view editText) {
  const std::string_view text = trimBlanks(editText);
  switch (field.kind) {
    case FieldKind::text:
      // Replaces the whole string, including any part too long to be shown, and drops blanks at
      // both ends.
      field.text->assign(text);
      return;
    case FieldKind::integer:
      data::writeInt16(field.bytes, 0, static_cast<std::int16_t>(parseWhole(text).value_or(0)));
      return;
    case FieldKind::longInteger:
      data::writeInt32(field.bytes, 0, static_cast<std::int32_t>(parseWhole(text).value_or(0)));
      return;
    case FieldKind::real:
      data::writeReal48(field.bytes, 0, data::fromDouble(parseReal(text).value_or(0.0)));
      return;
    case FieldKind::yesNo:
      // Only a capital Y counts as yes, so the cell must already have gone through caseForCell.
      data::writeBool(field.bytes, 0, text == "Y");
      return;
    case FieldKind::nested:
      return;
  }
}

}  // namespace tlw::screen
