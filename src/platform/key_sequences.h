// What each thing a terminal sends stands for on the PC keyboard, for the
// key decoder: the modifiers of a sequence, the table of every key sequence
// it knows (in the forms of xterm, VT220, rxvt, the Linux console, the kitty
// keyboard protocol and modifyOtherKeys), and the keys of control bytes and
// typed characters. The decoder's state machine finds a sequence's form and
// number; this says which key it is.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/key.h"

namespace tlw::platform::key_sequences {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool other = false;  // Super, Hyper or Meta: the PC has none of them
};

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return {a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl, a.other || b.other};
}

// A modifier parameter is 1 plus a bit mask: 1 Shift, 2 Alt, 4 Ctrl, 8 Super
// (Meta in xterm), 16 Hyper, 32 Meta, 64 Caps Lock, 128 Num Lock. The locks
// do not change which key was pressed.
Modifiers decodeModifiers(std::uint32_t param);

// What a key gives on the PC by itself, with Shift and with Ctrl (nullopt:
// nothing the editor knows). Alt gives nothing for any of these keys.
struct KeyRow {
  KeyCode plain;
  std::optional<KeyCode> shift;
  std::optional<KeyCode> ctrl;
};

// The key `key` gives with the modifiers `m`, or nullopt.
std::optional<KeyCode> pcKey(const KeyRow& key, Modifiers m);

// How a sequence names its key.
enum class Form : std::uint8_t {
  csiLetter,  // CSI X, CSI 1;m X (xterm, tmux, screen, Linux console, kitty)
  csiNumber,  // CSI n ~, CSI n;m ~ (VT220 and most others); rxvt's CSI n ^ $ @
  ss3,        // ESC O X (application cursor keys and keypad), ESC O m X
  linuxFkey,  // CSI [ X (Linux console F1-F5)
  codepoint,  // kitty's CSI code;m u and xterm's CSI 27;m;code ~
};

struct Sequence {
  Form form;
  std::uint32_t id;  // the final byte, or the number
  KeyRow key;
  Modifiers implied = {};  // what the form itself says about the modifiers
};

inline constexpr Modifiers kShift{.shift = true};
inline constexpr Modifiers kCtrl{.ctrl = true};

// The finals of the numbered form: '~' carries the modifiers as a
// parameter, rxvt's finals stand for them.
struct NumberFinal {
  std::uint8_t final;
  Modifiers implied;
};
inline constexpr NumberFinal kNumberFinals[] = {
    {'~', {}}, {'^', kCtrl}, {'$', kShift}, {'@', kCtrl | kShift}};

// The sequence of that form and number, or nullptr when the decoder does not
// know it (it is then swallowed without a trace).
const Sequence* findSequence(Form form, std::uint32_t id);

// The key of the sequence of that form and number with the modifiers `m`
// (and those the sequence implies), or nullopt.
std::optional<KeyCode> sequenceKey(Form form, std::uint32_t id, Modifiers m);

bool isAsciiLetter(std::uint32_t c);

// Alt with an ASCII letter, either case.
KeyCode altKey(std::uint32_t letter);

// The key of a control byte typed outside a paste.
std::optional<KeyCode> controlKey(std::uint8_t b, std::uint8_t erase);

// Ctrl with a letter, as the PC gives it (Ctrl-C being the terminal's break).
KeyCode ctrlLetterKey(std::uint32_t letter);

// A typed character as a CP437 byte, or nullopt when there is none. The
// PC's glyphs for control bytes are not typed: they would act as commands.
std::optional<KeyCode> charKey(std::uint32_t ch);

}  // namespace tlw::platform::key_sequences
