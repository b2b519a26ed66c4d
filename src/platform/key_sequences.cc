/*
 * Turns parsed pieces of terminal input into PC key codes. An escape sequence is looked up by its
 * form and its letter or number, which yields a row of three results (plain, Shift, Ctrl), and the
 * modifiers then pick one of them. Control bytes, letters with Alt or Ctrl and typed characters
 * bypass the table and are computed directly. Nothing here keeps state, so results depend on the
 * arguments alone, and an empty optional means that no key comes out.
 */
#include "platform/key_sequences.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace tlw::platform::key_sequences {

// The parameter is 1 plus a sum of modifier bits: 6 is 1 + 1 + 4, Shift and Ctrl. Bits 64 and 128,
// the lock keys, are cleared, so 69 (1 + 4 + 64) is plain Ctrl. Any bit left above the lowest
// three sets the last field, which makes pcKey refuse the key.
Modifiers decodeModifiers(std::uint32_t param) {
  // An absent parameter may arrive as 0; subtracting 1 from that unsigned value would wrap round
  // and set every modifier.
  const std::uint32_t m = (param > 0 ? param - 1 : 0) & ~(64u | 128u);
  return {(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & ~7u) != 0};
}

// The order of the tests decides combinations: Alt and the other modifiers come first, so
// Ctrl-Alt-Up gives nothing rather than Ctrl-Up. An empty cell in the row is passed on as it is
// and drops the key.
std::optional<KeyCode> pcKey(const KeyRow& key, Modifiers m) {
  if (m.alt || m.other) return std::nullopt;
  if (m.ctrl) return key.ctrl;  // Ctrl-Shift counts as Ctrl
  if (m.shift) return key.shift;
  return key.plain;
}

namespace {

// Shift repeats the plain key, so a shifted arrow still moves the cursor; an empty ctrl drops the
// Ctrl combination, as for Ins and Del.
constexpr KeyRow cursorKey(KeyCode plain, std::optional<KeyCode> ctrl) {
  return {plain, plain, ctrl};
}
// The empty Shift and Ctrl cells make a modified function key vanish instead of acting as the
// plain one.
constexpr KeyRow functionKey(int n) { return {keys::function(n), std::nullopt, std::nullopt}; }
constexpr KeyRow keypadChar(char c) {
  return {static_cast<KeyCode>(c), static_cast<KeyCode>(c), std::nullopt};
}

constexpr KeyRow kUpKey = cursorKey(keys::kUp, keys::kCtrlUp);
constexpr KeyRow kDownKey = cursorKey(keys::kDown, keys::kCtrlDown);
constexpr KeyRow kRightKey = cursorKey(keys::kRight, keys::kCtrlRight);
constexpr KeyRow kLeftKey = cursorKey(keys::kLeft, keys::kCtrlLeft);
constexpr KeyRow kHomeKey = cursorKey(keys::kHome, keys::kCtrlHome);
constexpr KeyRow kEndKey = cursorKey(keys::kEnd, keys::kCtrlEnd);
constexpr KeyRow kPgUpKey = cursorKey(keys::kPgUp, keys::kCtrlPgUp);
constexpr KeyRow kPgDnKey = cursorKey(keys::kPgDn, keys::kCtrlPgDn);
constexpr KeyRow kInsKey = cursorKey(keys::kIns, std::nullopt);
constexpr KeyRow kDelKey = cursorKey(keys::kDel, std::nullopt);
constexpr KeyRow kEnterKey{keys::kEnter, keys::kEnter, keys::kCtrlEnter};
// A Tab reported as code point 9 with Shift ends up as the same key as CSI Z.
constexpr KeyRow kTabKey{keys::kTab, keys::kShiftTab, std::nullopt};
// CSI Z already means Shift-Tab, so the plain cell holds it too and a Shift parameter changes
// nothing.
constexpr KeyRow kShiftTabKey{keys::kShiftTab, keys::kShiftTab, std::nullopt};
constexpr KeyRow kEscKey{keys::kEsc, keys::kEsc, keys::kEsc};
// Serves code points 127 and 8 alike: in this form Ctrl comes from the modifiers, so the
// terminal's erase byte plays no part.
constexpr KeyRow kBackspaceKey{keys::kBackspace, keys::kBackspace, keys::kCtrlBackspace};

// Every key sequence the decoder knows. A sequence that is not here is
// swallowed without a trace.
constexpr Sequence kSequences[] = {
    {Form::csiLetter, 'A', kUpKey},
    {Form::csiLetter, 'B', kDownKey},
    {Form::csiLetter, 'C', kRightKey},
    {Form::csiLetter, 'D', kLeftKey},
    {Form::csiLetter, 'H', kHomeKey},
    {Form::csiLetter, 'F', kEndKey},
    {Form::csiLetter, 'Z', kShiftTabKey},
    // F1 to F4 as kitty sends them and with xterm's modifiers. CSI 1;m R
    // has the form of a cursor position report too; the console asks for
    // the position only below row 1, so a report of row 1 is this key.
    {Form::csiLetter, 'P', functionKey(1)},
    {Form::csiLetter, 'Q', functionKey(2)},
    {Form::csiLetter, 'R', functionKey(3)},
    {Form::csiLetter, 'S', functionKey(4)},
    {Form::csiLetter, 'a', kUpKey, kShift},  // rxvt's Shift-arrows
    {Form::csiLetter, 'b', kDownKey, kShift},
    {Form::csiLetter, 'c', kRightKey, kShift},
    {Form::csiLetter, 'd', kLeftKey, kShift},

    {Form::csiNumber, 1, kHomeKey},
    {Form::csiNumber, 2, kInsKey},
    {Form::csiNumber, 3, kDelKey},
    {Form::csiNumber, 4, kEndKey},
    {Form::csiNumber, 5, kPgUpKey},
    {Form::csiNumber, 6, kPgDnKey},
    {Form::csiNumber, 7, kHomeKey},
    {Form::csiNumber, 8, kEndKey},
    {Form::csiNumber, 11, functionKey(1)}, {Form::csiNumber, 12, functionKey(2)},
    {Form::csiNumber, 13, functionKey(3)}, {Form::csiNumber, 14, functionKey(4)},
    {Form::csiNumber, 15, functionKey(5)}, {Form::csiNumber, 17, functionKey(6)},
    {Form::csiNumber, 18, functionKey(7)}, {Form::csiNumber, 19, functionKey(8)},
    {Form::csiNumber, 20, functionKey(9)}, {Form::csiNumber, 21, functionKey(10)},

    {Form::ss3, 'A', kUpKey},
    {Form::ss3, 'B', kDownKey},
    {Form::ss3, 'C', kRightKey},
    {Form::ss3, 'D', kLeftKey},
    {Form::ss3, 'H', kHomeKey},
    {Form::ss3, 'F', kEndKey},
    {Form::ss3, 'P', functionKey(1)}, {Form::ss3, 'Q', functionKey(2)},
    {Form::ss3, 'R', functionKey(3)}, {Form::ss3, 'S', functionKey(4)},
    {Form::ss3, 'a', kUpKey, kCtrl},  // rxvt's Ctrl-arrows
    {Form::ss3, 'b', kDownKey, kCtrl},
    {Form::ss3, 'c', kRightKey, kCtrl},
    {Form::ss3, 'd', kLeftKey, kCtrl},
    {Form::ss3, 'M', kEnterKey},  // the keypad in application mode
    {Form::ss3, 'X', keypadChar('=')}, {Form::ss3, 'j', keypadChar('*')},
    {Form::ss3, 'k', keypadChar('+')}, {Form::ss3, 'l', keypadChar(',')},
    {Form::ss3, 'm', keypadChar('-')}, {Form::ss3, 'n', keypadChar('.')},
    {Form::ss3, 'o', keypadChar('/')}, {Form::ss3, 'p', keypadChar('0')},
    {Form::ss3, 'q', keypadChar('1')}, {Form::ss3, 'r', keypadChar('2')},
    {Form::ss3, 's', keypadChar('3')}, {Form::ss3, 't', keypadChar('4')},
    {Form::ss3, 'u', keypadChar('5')}, {Form::ss3, 'v', keypadChar('6')},
    {Form::ss3, 'w', keypadChar('7')}, {Form::ss3, 'x', keypadChar('8')},
    {Form::ss3, 'y', keypadChar('9')},

    {Form::linuxFkey, 'A', functionKey(1)}, {Form::linuxFkey, 'B', functionKey(2)},
    {Form::linuxFkey, 'C', functionKey(3)}, {Form::linuxFkey, 'D', functionKey(4)},
    {Form::linuxFkey, 'E', functionKey(5)},

    // Keys that have no character of their own. Every other code point is
    // the character itself (see finishCodepoint).
    {Form::codepoint, 27, kEscKey},
    {Form::codepoint, 13, kEnterKey},
    {Form::codepoint, 9, kTabKey},
    {Form::codepoint, 127, kBackspaceKey},
    {Form::codepoint, 8, kBackspaceKey},
    // kitty's keypad keys, which it reports apart under disambiguation.
    {Form::codepoint, 57399, keypadChar('0')}, {Form::codepoint, 57400, keypadChar('1')},
    {Form::codepoint, 57401, keypadChar('2')}, {Form::codepoint, 57402, keypadChar('3')},
    {Form::codepoint, 57403, keypadChar('4')}, {Form::codepoint, 57404, keypadChar('5')},
    {Form::codepoint, 57405, keypadChar('6')}, {Form::codepoint, 57406, keypadChar('7')},
    {Form::codepoint, 57407, keypadChar('8')}, {Form::codepoint, 57408, keypadChar('9')},
    {Form::codepoint, 57409, keypadChar('.')}, {Form::codepoint, 57410, keypadChar('/')},
    {Form::codepoint, 57411, keypadChar('*')}, {Form::codepoint, 57412, keypadChar('-')},
    {Form::codepoint, 57413, keypadChar('+')},
    {Form::codepoint, 57414, kEnterKey},
    {Form::codepoint, 57415, keypadChar('=')}, {Form::codepoint, 57416, keypadChar(',')},
    {Form::codepoint, 57417, kLeftKey},
    {Form::codepoint, 57418, kRightKey},
    {Form::codepoint, 57419, kUpKey},
    {Form::codepoint, 57420, kDownKey},
    {Form::codepoint, 57421, kPgUpKey},
    {Form::codepoint, 57422, kPgDnKey},
    {Form::codepoint, 57423, kHomeKey},
    {Form::codepoint, 57424, kEndKey},
    {Form::codepoint, 57425, kInsKey},
    {Form::codepoint, 57426, kDelKey},
};

}  // namespace

// The form is part of the search key because ids overlap: 13 is F3 as a csiNumber but Enter as a
// codepoint, and 'A' is Up after CSI but F1 as a linuxFkey. The first match wins, so a second row
// with the same pair would never be reached. The pointer leads into a constant table and stays
// valid; it is null for an unknown sequence.
const Sequence* findSequence(Form form, std::uint32_t id) {
  const auto* it = std::find_if(std::begin(kSequences), std::end(kSequences),
                                [&](const Sequence& s) { return s.form == form && s.id == id; });
  return it == std::end(kSequences) ? nullptr : it;
}

// Empty both for an unknown sequence and for a known key without that combination; findSequence
// tells the two apart.
std::optional<KeyCode> sequenceKey(Form form, std::uint32_t id, Modifiers m) {
  const Sequence* s = findSequence(form, id);
  if (s == nullptr) return std::nullopt;
  // The row's implied modifiers join those sent, as rxvt puts them in the letter: SS3 a carries no
  // parameter, yet picks the Ctrl cell of Up.
  return pcKey(s->key, m | s->implied);
}

bool isAsciiLetter(std::uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The argument must have passed isAsciiLetter: the cast keeps only the low byte, so 0x161 would
// pass for 'a' (0x61).
KeyCode altKey(std::uint32_t letter) { return keys::alt(static_cast<char>(letter)); }

// The erase byte has to be tested before the 0x08/0x7F pair, so that whichever of the two is left
// over becomes Ctrl-Backspace: with erase 0x08, 0x08 is Backspace and 0x7F is Ctrl-Backspace.
// Bytes without a rule, such as 0x0D or 0x1B, come back unchanged.
std::optional<KeyCode> controlKey(std::uint8_t b, std::uint8_t erase) {
  if (b == 0x00) return std::nullopt;  // Ctrl-Space: no PC character
  if (b == 0x03) return keys::kCtrlBreak;
  if (b == erase) return keys::kBackspace;
  if (b == 0x08 || b == 0x7F) return keys::kCtrlBackspace;
  if (b == 0x0A) return keys::kCtrlEnter;
  return b;
}

// The low five bits are the same for both cases: 'c' (0x63) and 'C' (0x43) both give 3, hence
// Ctrl-Break. Unlike controlKey it knows no erase byte, so 'h' gives 0x08 whatever the terminal's
// Backspace sends.
KeyCode ctrlLetterKey(std::uint32_t letter) {
  const auto b = static_cast<KeyCode>(letter & 0x1F);
  return b == 0x03 ? keys::kCtrlBreak : b;
}

// Printable ASCII maps to itself without a lookup. DEL and the C1 controls (0x7F to 0x9F) are
// refused, as is anything beyond the last Unicode code point.
std::optional<KeyCode> charKey(std::uint32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<KeyCode>(ch);
  if (ch < 0xA0 || ch > 0x10FFFF) return std::nullopt;
  const auto b = unicodeToCp437(static_cast<char32_t>(ch));
  // A glyph that shares its CP437 byte with a control code must not pass, since the caller could
  // not tell it from the command: a smiley at byte 1 would act as Ctrl-A.
  if (!b || *b < 0x20 || *b == 0x7F) return std::nullopt;
  return *b;
}

}  // namespace tlw::platform::key_sequences
