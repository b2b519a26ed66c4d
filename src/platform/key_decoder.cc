#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tlw::platform {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;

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
Modifiers decodeModifiers(std::uint32_t param) {
  const std::uint32_t m = (param > 0 ? param - 1 : 0) & ~(64u | 128u);
  return {(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & ~7u) != 0};
}

// What a key gives on the PC by itself, with Shift and with Ctrl (nullopt:
// nothing the editor knows). Alt gives nothing for any of these keys.
struct KeyRow {
  KeyCode plain;
  std::optional<KeyCode> shift;
  std::optional<KeyCode> ctrl;
};

std::optional<KeyCode> pcKey(const KeyRow& key, Modifiers m) {
  if (m.alt || m.other) return std::nullopt;
  if (m.ctrl) return key.ctrl;  // Ctrl-Shift counts as Ctrl
  if (m.shift) return key.shift;
  return key.plain;
}

constexpr KeyRow cursorKey(KeyCode plain, std::optional<KeyCode> ctrl) {
  return {plain, plain, ctrl};
}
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
constexpr KeyRow kTabKey{keys::kTab, keys::kShiftTab, std::nullopt};
constexpr KeyRow kShiftTabKey{keys::kShiftTab, keys::kShiftTab, std::nullopt};
constexpr KeyRow kEscKey{keys::kEsc, keys::kEsc, keys::kEsc};
constexpr KeyRow kBackspaceKey{keys::kBackspace, keys::kBackspace, keys::kCtrlBackspace};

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

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};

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
    // F1, F2 and F4 as kitty sends them and with xterm's modifiers. CSI 1;m R
    // is also a cursor position report, so F3 is only SS3 R or CSI 13~.
    {Form::csiLetter, 'P', functionKey(1)},
    {Form::csiLetter, 'Q', functionKey(2)},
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

// The finals of the numbered form: '~' carries the modifiers as a
// parameter, rxvt's finals stand for them.
struct NumberFinal {
  std::uint8_t final;
  Modifiers implied;
};
constexpr NumberFinal kNumberFinals[] = {
    {'~', {}}, {'^', kCtrl}, {'$', kShift}, {'@', kCtrl | kShift}};

const Sequence* findSequence(Form form, std::uint32_t id) {
  const auto* it = std::find_if(std::begin(kSequences), std::end(kSequences),
                                [&](const Sequence& s) { return s.form == form && s.id == id; });
  return it == std::end(kSequences) ? nullptr : it;
}

std::optional<KeyCode> sequenceKey(Form form, std::uint32_t id, Modifiers m) {
  const Sequence* s = findSequence(form, id);
  if (s == nullptr) return std::nullopt;
  return pcKey(s->key, m | s->implied);
}

bool isAsciiLetter(std::uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

KeyCode altKey(std::uint32_t letter) { return keys::alt(static_cast<char>(letter)); }

// The key of a control byte typed outside a paste.
std::optional<KeyCode> controlKey(std::uint8_t b, std::uint8_t erase) {
  if (b == 0x00) return std::nullopt;  // Ctrl-Space: no PC character
  if (b == 0x03) return keys::kCtrlBreak;
  if (b == erase) return keys::kBackspace;
  if (b == 0x08 || b == 0x7F) return keys::kCtrlBackspace;
  if (b == 0x0A) return keys::kCtrlEnter;
  return b;
}

// Ctrl with a letter, as the PC gives it (Ctrl-C being the terminal's break).
KeyCode ctrlLetterKey(std::uint32_t letter) {
  const auto b = static_cast<KeyCode>(letter & 0x1F);
  return b == 0x03 ? keys::kCtrlBreak : b;
}

// A typed character as a CP437 byte, or nullopt when there is none. The
// PC's glyphs for control bytes are not typed: they would act as commands.
std::optional<KeyCode> charKey(std::uint32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<KeyCode>(ch);
  if (ch < 0xA0 || ch > 0x10FFFF) return std::nullopt;
  const auto b = unicodeToCp437(static_cast<char32_t>(ch));
  if (!b || *b < 0x20 || *b == 0x7F) return std::nullopt;
  return *b;
}

}  // namespace

void KeyDecoder::Params::add(std::uint8_t b) {
  length = std::min(length + 1, 1 << 20);
  if (intermediates > 0) malformed = true;  // parameters after intermediates
  if (b >= '<') {
    digitsOnly = false;
    if (length == 1) {
      marker = static_cast<char>(b);
    } else {
      malformed = true;
    }
    return;
  }
  if (count == 0) count = 1;
  if (b == ';') {
    digitsOnly = false;
    count = std::min(count + 1, 1 << 20);
    sub = 0;
  } else if (b == ':') {
    digitsOnly = false;
    sub = std::min(sub + 1, 1 << 20);
  } else {
    const int i = count - 1;
    if (i < kMax && sub < kMax) {
      const std::uint32_t v = value[i][sub] * 10 + static_cast<std::uint32_t>(b - '0');
      value[i][sub] = std::min(v, kMaxValue);
      present[i][sub] = true;
    }
  }
}

void KeyDecoder::setEraseByte(std::uint8_t b) {
  if (b == 0x08 || b == 0x7F) erase_ = b;
}

void KeyDecoder::setTerminalKeys(const std::vector<TerminalKey>& keys) { ownKeys_.set(keys); }

void KeyDecoder::feed(std::string_view bytes, std::uint64_t nowMs) {
  if (bytes.empty()) return;
  resolveTimeout(nowMs);
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    while (!step(b)) {
    }
  }
  lastByteMs_ = nowMs;
}

std::optional<DecodedInput> KeyDecoder::next(std::uint64_t nowMs) {
  resolveTimeout(nowMs);
  if (queue_.empty()) return std::nullopt;
  DecodedInput in = queue_.front();
  queue_.pop_front();
  return in;
}

int KeyDecoder::msUntilTimeout(std::uint64_t nowMs) const {
  if (!queue_.empty()) return 0;
  const std::uint64_t elapsed = nowMs > lastByteMs_ ? nowMs - lastByteMs_ : 0;
  const auto left = [elapsed](int timeoutMs) {
    return elapsed >= static_cast<std::uint64_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
  };
  if (state_ != State::ground) return left(escTimeoutMs_);
  return inPaste_ ? left(kPasteIdleMs) : -1;
}

void KeyDecoder::resolveTimeout(std::uint64_t nowMs) {
  const std::uint64_t elapsed = nowMs > lastByteMs_ ? nowMs - lastByteMs_ : 0;
  if (state_ != State::ground && elapsed >= static_cast<std::uint64_t>(escTimeoutMs_)) {
    if (state_ == State::escape) {
      emitFromSequence(keys::kEsc);
    } else if (state_ == State::ss3 && params_.length == 0) {
      emitFromSequence(keys::alt('O'));
    } else if (state_ == State::dcsStart) {
      emitFromSequence(keys::alt('P'));
    }
    state_ = State::ground;
    utf8Drop_ = false;
  }
  if (inPaste_ && elapsed >= static_cast<std::uint64_t>(kPasteIdleMs)) endPaste();
}

void KeyDecoder::endPaste() {
  inPaste_ = false;
  emit({DecodedInput::Kind::pasteEnd, 0, 0});
}

void KeyDecoder::emit(const DecodedInput& in) {
  if (queue_.size() < kMaxQueuedInputs) queue_.push_back(in);
}

void KeyDecoder::emitFromSequence(std::optional<KeyCode> key) {
  if (key && !inPaste_) emit({DecodedInput::Kind::key, *key, 0});
}

void KeyDecoder::start(State s) {
  state_ = s;
  params_ = Params{};
}

bool KeyDecoder::step(std::uint8_t b) {
  switch (state_) {
    case State::ground:
      return stepGround(b);
    case State::utf8:
      return stepUtf8(b);
    case State::escape:
      return stepEscape(b);
    case State::csi:
      return stepCsi(b);
    case State::linuxFkey:
      state_ = State::ground;
      if (b < 0x40 || b > 0x7E) return false;
      emitFromSequence(sequenceKey(Form::linuxFkey, b, {}));
      return true;
    case State::ss3:
      return stepSs3(b);
    case State::dcsStart:
      if (b >= 0x20 && b <= 0x7E) {
        state_ = State::string;
        return true;
      }
      if (b == kEscByte || b == kBel) return stepString(b);
      state_ = State::ground;  // ESC P and then a key: that was Alt-P
      emitFromSequence(keys::alt('P'));
      return false;
    case State::string:
    case State::stringEscape:
      return stepString(b);
    case State::mouse:
      mouseBytes_[3 - mouseLeft_] = b;
      if (--mouseLeft_ <= 0) finishX10Mouse();
      return true;
  }
  return true;
}

bool KeyDecoder::stepGround(std::uint8_t b) {
  if (b == kEscByte) {
    start(State::escape);
    return true;
  }
  if (b < 0x20 || b == 0x7F) {
    if (!inPaste_) {
      std::optional<KeyCode> key = ownKeys_.find(0, TerminalKeyTable::kNoNumber, b);
      if (!key) key = controlKey(b, erase_);
      if (key) emit({DecodedInput::Kind::key, *key, 0});
    }
    return true;
  }
  if (b < 0x80) {
    emitCharacter(b);
    return true;
  }
  if (input_.kind != InputCharset::Kind::utf8) {
    const char32_t ch = input_.kind == InputCharset::Kind::cp437 ? cp437ToUnicode(b) : input_.high[b - 0x80u];
    if (ch != 0) {
      if (auto key = charKey(ch)) emitCharacter(*key);
    }
    return true;
  }
  // The lead byte of a UTF-8 character fixes its length and the range of the
  // next byte, which rules out overlong forms, surrogates and values past
  // U+10FFFF.
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8Left_ = 1;
    utf8Value_ = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8Left_ = 2;
    utf8Value_ = b & 0x0Fu;
    if (b == 0xE0) utf8Low_ = 0xA0;
    if (b == 0xED) utf8High_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8Left_ = 3;
    utf8Value_ = b & 0x07u;
    if (b == 0xF0) utf8Low_ = 0x90;
    if (b == 0xF4) utf8High_ = 0x8F;
  } else {
    utf8Drop_ = false;  // a stray continuation byte or no UTF-8 at all
    return true;
  }
  state_ = State::utf8;
  return true;
}

bool KeyDecoder::stepUtf8(std::uint8_t b) {
  if (b < utf8Low_ || b > utf8High_) {
    state_ = State::ground;  // broken character: dropped
    utf8Drop_ = false;
    return false;
  }
  utf8Value_ = (utf8Value_ << 6) | (b & 0x3Fu);
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  if (--utf8Left_ > 0) return true;
  state_ = State::ground;
  if (!utf8Drop_) {
    if (auto key = charKey(utf8Value_)) emitCharacter(*key);
  }
  utf8Drop_ = false;
  return true;
}

bool KeyDecoder::stepEscape(std::uint8_t b) {
  switch (b) {
    case '[':
      start(State::csi);
      return true;
    case 'O':
      start(State::ss3);
      return true;
    case 'P':
      start(State::dcsStart);
      return true;
    case ']':
    case '_':
    case '^':
      start(State::string);
      return true;
    case kEscByte:
      // Esc twice (a held Esc repeats): the first one is Esc, the second
      // waits for what follows it.
      emitFromSequence(keys::kEsc);
      return true;
    default:
      break;
  }
  state_ = State::ground;
  if (isAsciiLetter(b)) {
    emitFromSequence(altKey(b));
    return true;
  }
  if (b >= 0x80 && input_.kind != InputCharset::Kind::utf8) return true;  // Alt with a non-ASCII character
  if (b >= 0xC2 && b <= 0xF4) {
    utf8Drop_ = true;  // Alt with a non-ASCII character: no PC key
    return false;
  }
  return true;  // Alt with anything else: no PC key the editor knows
}

bool KeyDecoder::stepCsi(std::uint8_t b) {
  if (b >= 0x30 && b <= 0x3F) {
    params_.add(b);
    return true;
  }
  if (b >= 0x20 && b <= 0x2F) {
    // rxvt ends its Shift forms with '$', which is otherwise an
    // intermediate byte: it is the final when it follows one plain number.
    if (b == '$' && params_.count == 1 && params_.digitsOnly && params_.intermediates == 0) {
      finishCsi(b);
    } else {
      params_.intermediates = std::min(params_.intermediates + 1, 1 << 20);
    }
    return true;
  }
  if (b == '[' && params_.length == 0 && params_.intermediates == 0) {
    state_ = State::linuxFkey;
    return true;
  }
  if (b >= 0x40 && b <= 0x7E) {
    finishCsi(b);
    return true;
  }
  state_ = State::ground;  // a control byte or a byte of 0x80 and above
  return false;
}

bool KeyDecoder::stepSs3(std::uint8_t b) {
  if (b >= 0x30 && b <= 0x3F) {
    params_.add(b);
    return true;
  }
  state_ = State::ground;
  if (b >= 0x40 && b <= 0x7E) {
    if (params_.length == 0) {
      if (std::optional<KeyCode> own = ownKeys_.find('O', TerminalKeyTable::kNoNumber, b)) {
        emitFromSequence(own);
        return true;
      }
    }
    if (!params_.malformed) {
      // Some terminals put the modifier straight after ESC O.
      const std::uint32_t mods = params_.count >= 2 ? params_.get(1, 0, 1) : params_.get(0, 0, 1);
      emitFromSequence(sequenceKey(Form::ss3, b, decodeModifiers(mods)));
    }
    return true;
  }
  if (params_.length == 0) emitFromSequence(keys::alt('O'));  // ESC O and then a key
  return false;
}

bool KeyDecoder::stepString(std::uint8_t b) {
  if (state_ == State::stringEscape) {
    state_ = State::ground;
    if (b == '\\') return true;  // ST
    state_ = State::escape;      // an ESC that ends the string starts a sequence
    return false;
  }
  if (b == kBel || b == kCan || b == kSub) {
    state_ = State::ground;
  } else if (b == kEscByte) {
    state_ = State::stringEscape;
  }
  return true;
}

void KeyDecoder::finishCsi(std::uint8_t final) {
  state_ = State::ground;
  const Params& p = params_;
  if (p.malformed || p.intermediates > 0) return;
  if (p.marker == '?') {
    if (final == 'u') {
      emit({DecodedInput::Kind::kittyFlagsReply, 0, static_cast<int>(p.get(0, 0, 0))});
    } else if (final == 'c') {
      emit({DecodedInput::Kind::deviceAttributesReply, 0, static_cast<int>(p.get(0, 0, 0))});
    }
    return;
  }
  if (p.marker == '<' && (final == 'M' || final == 'm')) {
    finishSgrMouse(final == 'm');
    return;
  }
  if (p.marker != 0) return;  // secondary attributes, ...
  if (p.count <= 1 && p.digitsOnly) {
    // The terminal's own keys first: on the SCO console CSI M is F1.
    const std::uint32_t number = p.has(0, 0) ? p.get(0, 0, 0) : TerminalKeyTable::kNoNumber;
    if (std::optional<KeyCode> own = ownKeys_.find('[', number, final)) {
      emitFromSequence(own);
      return;
    }
  }
  if (final == 'R' && p.count == 2) {
    emit({DecodedInput::Kind::cursorPositionReply, 0, static_cast<int>(p.get(1, 0, 1))});
    return;
  }
  if (p.get(1, 1, 1) == 3) return;  // a key release
  const std::uint32_t first = p.get(0, 0, 0);
  if (final == 'u') {
    if (p.has(0, 0)) finishCodepoint(first, p.get(0, 1, 0), p.get(1, 0, 1), p.get(1, 1, 1));
    return;
  }
  if (final == '~') {
    if (first == 27 && p.count == 3) {
      if (p.has(2, 0)) finishCodepoint(p.get(2, 0, 0), 0, p.get(1, 0, 1), 1);
      return;
    }
    if (first == 200 && p.count == 1) {
      inPaste_ = true;
      return;
    }
    if (first == 201 && p.count == 1) {
      if (inPaste_) endPaste();
      return;
    }
  }
  if (final == 'M' && p.length == 0) {
    state_ = State::mouse;  // X10 mouse report: three raw bytes follow
    mouseLeft_ = 3;
    return;
  }
  for (const NumberFinal& n : kNumberFinals) {
    if (n.final == final) {
      if (p.count <= 2) {
        const Modifiers m = decodeModifiers(p.get(1, 0, 1)) | n.implied;
        emitFromSequence(sequenceKey(Form::csiNumber, first, m));
      }
      return;
    }
  }
  if (p.count > 2) return;
  // CSI 1;m X, and from older terminals CSI m X.
  const std::uint32_t mods = p.count == 2 ? p.get(1, 0, 1) : std::max(p.get(0, 0, 1), 1u);
  emitFromSequence(sequenceKey(Form::csiLetter, final, decodeModifiers(mods)));
}

void KeyDecoder::emitCharacter(KeyCode ch) {
  emit({inPaste_ ? DecodedInput::Kind::pasted : DecodedInput::Kind::key, ch, 0});
}

void KeyDecoder::finishSgrMouse(bool release) {
  const Params& p = params_;
  if (p.count != 3 || !p.has(0, 0) || !p.has(1, 0) || !p.has(2, 0)) return;
  if (p.has(0, 1) || p.has(1, 1) || p.has(2, 1)) return;  // sub-parameters: not a mouse report
  emitMouse(p.get(0, 0, 0), p.get(1, 0, 0), p.get(2, 0, 0), release);
}

void KeyDecoder::finishX10Mouse() {
  state_ = State::ground;
  const auto value = [this](int i) { return static_cast<std::uint32_t>(mouseBytes_[i]) - 32u; };
  if (mouseBytes_[0] < 32 || mouseBytes_[1] < 32 || mouseBytes_[2] < 32) return;
  const std::uint32_t code = value(0);
  const bool release = (code & 0xE3u) == 3;  // button 3 is "released", no motion, no wheel
  emitMouse(code, value(1), value(2), release);
}

// The button code: bits 0-1 the button, 4 Shift, 8 Alt (Meta), 16 Ctrl,
// 32 motion, 64 the wheel group, 128 the extra buttons.
void KeyDecoder::emitMouse(std::uint32_t code, std::uint32_t column, std::uint32_t row, bool release) {
  if (inPaste_ || column == 0 || row == 0 || code > 255 || (code & 128) != 0) return;
  MouseReport m;
  m.shift = (code & 4) != 0;
  m.alt = (code & 8) != 0;
  m.ctrl = (code & 16) != 0;
  m.column = column;
  m.row = row;
  const int button = static_cast<int>(code & 3);
  if ((code & 64) != 0) {
    if (button > 1 || release || (code & 32) != 0) return;  // the horizontal wheel
    m.action = button == 0 ? MouseReport::Action::wheelUp : MouseReport::Action::wheelDown;
  } else if (release) {
    m.action = MouseReport::Action::release;
    m.button = button == 3 ? -1 : button;
  } else if ((code & 32) != 0) {
    m.action = MouseReport::Action::drag;
    m.button = button == 3 ? -1 : button;
  } else if (button == 3) {
    return;  // a press of no button: not a report any terminal sends
  } else {
    m.button = button;
  }
  DecodedInput in{DecodedInput::Kind::mouse, 0, 0};
  in.mouse = m;
  emit(in);
}

void KeyDecoder::finishCodepoint(std::uint32_t code, std::uint32_t shifted, std::uint32_t mods,
                                 std::uint32_t event) {
  const Modifiers m = decodeModifiers(mods);
  if (event == 3 || m.other) return;
  if (const Sequence* s = findSequence(Form::codepoint, code)) {
    emitFromSequence(pcKey(s->key, m));
    return;
  }
  if (isAsciiLetter(code)) {
    if (m.alt) {
      if (!m.ctrl) emitFromSequence(altKey(code));
    } else if (m.ctrl) {
      emitFromSequence(ctrlLetterKey(code));
    } else if (m.shift) {
      // kitty names the unshifted key and may add the shifted one.
      emitFromSequence(charKey(shifted != 0 ? shifted : (code & ~0x20u)));
    } else {
      emitFromSequence(charKey(code));
    }
    return;
  }
  if (m.alt) return;
  if (m.ctrl) {
    if (code >= '[' && code <= '_') emitFromSequence(static_cast<KeyCode>(code & 0x1F));
    return;
  }
  emitFromSequence(charKey(m.shift && shifted != 0 ? shifted : code));
}

}  // namespace tlw::platform
