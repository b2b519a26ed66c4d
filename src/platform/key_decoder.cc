// The key decoder's state machine: bytes in, inputs out. Which key a
// sequence stands for is in key_sequences; mouse reports and bracketed
// paste have files of their own.
#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_sequences.h"

namespace tlw::platform {

using namespace key_sequences;

namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;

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

void KeyDecoder::emit(const DecodedInput& in) {
  if (queue_.size() < kMaxQueuedInputs) queue_.push_back(in);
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
  // Ctrl-C with Alt, or so soon after Esc that the two come as one: the
  // way out is Ctrl-C all the same, never dropped as a combination.
  if (b == 0x03) {
    emitFromSequence(keys::kCtrlBreak);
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
  // xterm's Shift-, Ctrl- and Alt-F3 (CSI 1;m R) are no answer: the
  // console never asks for the position on row 1.
  if (final == 'R' && p.count == 2 && p.get(0, 0, 0) != 1) {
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
    if ((first == 200 || first == 201) && p.count == 1) {
      pasteMarker(first == 200);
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