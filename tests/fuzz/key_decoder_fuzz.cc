// Fuzz target for the key decoder. The input's first byte chooses the erase
// byte (bit 0) and the input character set (bits 1-2: UTF-8, code page 437,
// a single-byte set); the rest is what the terminal sends. Split points, clock steps and
// the places where extra sequences go in come from a generator seeded with a
// hash of the input, so every input replays the same way.
//
// Every run checks that nothing crashes or hangs, that every key is one the
// decoder can produce, that waiting inputs stay within their cap and that
// msUntilTimeout agrees with what the decoder then does. Three comparisons
// catch wrong decoding without knowing the right one:
// - the same bytes split at other points, the pieces less than the Esc
//   timeout apart, must decode to the same inputs as all of them at once;
// - a complete sequence the decoder does not know, put in where nothing is
//   pending, must change nothing at all (it is swallowed whole);
// - on a clock with gaps of any length, a decoder asked for its inputs
//   before every feed must give the same ones as one left alone (feed
//   settles what timed out exactly as next does).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key.h"
#include "platform/key_decoder.h"

namespace {

using tlw::platform::DecodedInput;
using tlw::platform::KeyCode;
using tlw::platform::KeyDecoder;
namespace keys = tlw::platform::keys;

constexpr auto kEscTimeout = static_cast<std::uint64_t>(KeyDecoder::kEscTimeoutMs);
constexpr auto kSettle = static_cast<std::uint64_t>(2 * KeyDecoder::kPasteIdleMs);

#define FUZZ_CHECK(cond)                                                               \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "key decoder check failed: %s (%s:%d)\n", #cond, __FILE__, \
                   __LINE__);                                                          \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

struct Rng {
  std::uint64_t state;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
  bool chance(std::size_t inN) { return below(inN) == 0; }
};

std::uint64_t hashOf(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
  return h;
}

bool isProducibleKey(KeyCode k) {
  if ((k >> 8) == 0) return true;  // a character or control byte, Ctrl-Break included
  if ((k & 0xFF) != 0) return false;
  static constexpr KeyCode kExtended[] = {
      keys::kShiftTab, keys::kHome,     keys::kUp,       keys::kPgUp,     keys::kLeft,
      keys::kRight,    keys::kEnd,      keys::kDown,     keys::kPgDn,     keys::kIns,
      keys::kDel,      keys::kCtrlLeft, keys::kCtrlRight, keys::kCtrlEnd, keys::kCtrlPgDn,
      keys::kCtrlHome, keys::kCtrlPgUp, keys::kCtrlUp,   keys::kCtrlDown};
  for (KeyCode e : kExtended) {
    if (k == e) return true;
  }
  for (int n = 1; n <= 10; ++n) {
    if (k == keys::function(n)) return true;
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    if (k == keys::alt(c)) return true;
  }
  return false;
}

void checkInput(const DecodedInput& in) {
  if (in.kind != DecodedInput::Kind::mouse) FUZZ_CHECK(in.mouse == tlw::platform::MouseReport{});
  switch (in.kind) {
    case DecodedInput::Kind::key:
      FUZZ_CHECK(isProducibleKey(in.key));
      FUZZ_CHECK(in.value == 0);
      break;
    case DecodedInput::Kind::pasted:
      // A pasted character is never a control byte and never an extended key.
      FUZZ_CHECK(in.key >= 0x20 && in.key <= 0xFF && in.key != 0x7F);
      FUZZ_CHECK(in.value == 0);
      break;
    case DecodedInput::Kind::pasteEnd:
      FUZZ_CHECK(in.key == 0 && in.value == 0);
      break;
    case DecodedInput::Kind::mouse: {
      using Action = tlw::platform::MouseReport::Action;
      const auto& m = in.mouse;
      FUZZ_CHECK(in.key == 0 && in.value == 0);
      FUZZ_CHECK(m.column >= 1 && m.row >= 1);
      FUZZ_CHECK(m.button >= -1 && m.button <= 2);
      if (m.action == Action::press) FUZZ_CHECK(m.button >= 0);
      if (m.action == Action::wheelUp || m.action == Action::wheelDown) FUZZ_CHECK(m.button == 0);
      break;
    }
    case DecodedInput::Kind::kittyFlagsReply:
    case DecodedInput::Kind::deviceAttributesReply:
    case DecodedInput::Kind::cursorPositionReply:
      FUZZ_CHECK(in.value >= 0);
      FUZZ_CHECK(in.key == 0);
      break;
    default:
      FUZZ_CHECK(false);
  }
}

void drain(KeyDecoder& d, std::uint64_t nowMs, std::vector<DecodedInput>& out) {
  while (auto in = d.next(nowMs)) {
    checkInput(*in);
    out.push_back(*in);
  }
  FUZZ_CHECK(d.queuedInputs() == 0);
}

// A whole sequence the decoder must swallow: it names no key, or a key with
// modifiers that the PC has no code for, and is no mouse report.
std::string unknownSequence(Rng& rng) {
  // (R is left out: CSI row;column R is the cursor position report.)
  static constexpr std::string_view kCsiFinals = "EGIJKLNOTUVWXY\\]_`efghijklmnopqrstvwxyz{|}";
  static constexpr std::string_view kSs3Finals = "EGIJKLNOTUVWYZ[\\]_`efghiz{|}~";
  static constexpr std::string_view kLinuxFinals = "FGHZ~";
  static constexpr std::string_view kNumberFinals = "~^$@";
  static constexpr std::string_view kCursorFinals = "ABCDHF";
  static constexpr std::string_view kStringIntroducers = "]P_^";
  // Numbers of CSI n ~ that name no key.
  static constexpr unsigned kUnknownNumbers[] = {0, 9, 10, 16, 22, 23, 24, 25, 26, 28, 29, 31,
                                                 34, 99, 199, 202, 999, 57427};
  // Modifier parameters with Alt, Super, Hyper or Meta.
  static constexpr unsigned kAltModifiers[] = {3, 4, 7, 8, 9, 11, 13, 16, 17, 33, 67, 131};
  std::string s = "\x1b";
  auto params = [&] {
    const std::size_t n = rng.below(12);
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(0x30 + rng.below(16));
  };
  auto altModifier = [&] {
    return std::to_string(kAltModifiers[rng.below(std::size(kAltModifiers))]);
  };
  switch (rng.below(8)) {
    case 0:
      s += '[';
      params();
      for (std::size_t i = rng.below(3); i > 0; --i) {
        const char c = static_cast<char>(0x20 + rng.below(16));
        s += c == '$' ? '#' : c;  // a '$' after a plain number is rxvt's Shift
      }
      s += kCsiFinals[rng.below(kCsiFinals.size())];
      if (s[2] == '<' && s.back() == 'm') s[2] = '=';  // that would be a mouse release
      break;
    case 1:
      s += 'O';
      params();
      s += kSs3Finals[rng.below(kSs3Finals.size())];
      break;
    case 2:
      s += "[[";
      s += kLinuxFinals[rng.below(kLinuxFinals.size())];
      break;
    case 3: {
      const char final = kNumberFinals[rng.below(kNumberFinals.size())];
      s += '[';
      s += std::to_string(kUnknownNumbers[rng.below(std::size(kUnknownNumbers))]);
      // rxvt's '$' ends a sequence only after one plain number.
      if (final != '$' && rng.chance(2)) {
        s += ';';
        s += std::to_string(rng.below(20));
      }
      s += final;
      break;
    }
    case 4:  // a cursor key with Alt
      s += "[1;";
      s += altModifier();
      s += kCursorFinals[rng.below(kCursorFinals.size())];
      break;
    case 5:  // a numbered key with Alt
      s += '[';
      s += std::to_string(1 + rng.below(8));
      s += ';';
      s += altModifier();
      s += '~';
      break;
    case 6:  // kitty: a key release, or a key with no PC code
      s += '[';
      if (rng.chance(2)) {
        s += std::to_string(rng.below(0x110000));
        s += ';';
        s += std::to_string(1 + rng.below(8));
        s += ":3u";
      } else {
        s += std::to_string(57344 + rng.below(55));
        s += 'u';
      }
      break;
    default:
      s += kStringIntroducers[rng.below(kStringIntroducers.size())];
      s += static_cast<char>(0x20 + rng.below(0x5F));
      for (std::size_t i = rng.below(40); i > 0; --i) {
        s += static_cast<char>(rng.chance(4) ? 0x80 + rng.below(0x80) : 0x20 + rng.below(0x5F));
      }
      s += rng.chance(2) ? "\x07" : "\x1b\\";
      break;
  }
  return s;
}

KeyDecoder makeDecoder(std::uint8_t config) {
  KeyDecoder d;
  d.setEraseByte((config & 1) != 0 ? 0x08 : 0x7F);
  tlw::platform::InputCharset charset;
  switch ((config >> 1) & 3) {
    case 1:
      charset.kind = tlw::platform::InputCharset::Kind::cp437;
      break;
    case 2:  // ISO 8859-1: every byte its own code point
      charset.kind = tlw::platform::InputCharset::Kind::singleByte;
      for (std::size_t i = 0; i < charset.high.size(); ++i) charset.high[i] = static_cast<char32_t>(0x80 + i);
      break;
    default:
      break;
  }
  d.setInputCharset(charset);
  return d;
}

// Random pieces at random times, the inputs sometimes left waiting: the
// contract's invariants must hold throughout, and a second decoder that is
// asked for its inputs just before every feed must give the same ones.
void runWithRandomClock(std::uint8_t config, std::string_view bytes, Rng& rng) {
  KeyDecoder d = makeDecoder(config);
  KeyDecoder eager = makeDecoder(config);
  std::vector<DecodedInput> out;
  std::vector<DecodedInput> eagerOut;
  std::uint64_t now = 1'000'000;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t n = 1 + rng.below(std::min<std::size_t>(bytes.size() - pos, 24));
    switch (rng.below(6)) {
      case 0: now += rng.below(50); break;
      case 1: now += 49 + rng.below(3); break;
      case 2: now += rng.below(1500); break;
      case 3: now -= std::min<std::uint64_t>(now, rng.below(100)); break;  // a clock stepping back
      default: break;
    }
    const std::string_view piece = bytes.substr(pos, n);
    pos += n;
    drain(eager, now, eagerOut);
    eager.feed(piece, now);
    d.feed(piece, now);
    FUZZ_CHECK(d.queuedInputs() <= KeyDecoder::kMaxQueuedInputs);
    if (rng.chance(3)) continue;  // leave the inputs waiting for a while
    drain(d, now, out);
    const int wait = d.msUntilTimeout(now);
    const bool pending = d.hasPendingBytes();
    FUZZ_CHECK(wait >= -1 && wait <= (pending ? KeyDecoder::kEscTimeoutMs : KeyDecoder::kPasteIdleMs));
    FUZZ_CHECK((wait == -1) == !(pending || d.inPaste()));
    if (wait > 0 && rng.chance(2)) {
      // Waiting exactly as long as the decoder asked must settle it: the
      // pending bytes, or else the open paste.
      now += static_cast<std::uint64_t>(wait);
      drain(d, now, out);
      FUZZ_CHECK(!d.hasPendingBytes());
      if (!pending) FUZZ_CHECK(!d.inPaste());
      drain(eager, now, eagerOut);  // it saw the same moment
    }
  }
  now += kSettle;
  drain(d, now, out);
  drain(eager, now, eagerOut);
  FUZZ_CHECK(!d.hasPendingBytes() && !d.inPaste());
  FUZZ_CHECK(d.msUntilTimeout(now) == -1);
  if (bytes.size() < KeyDecoder::kMaxQueuedInputs) FUZZ_CHECK(out == eagerOut);
}

// The bytes in pieces less than the Esc timeout apart, with unknown
// sequences put in where `withUnknown` and nothing is pending.
std::vector<DecodedInput> runInPieces(std::uint8_t config, std::string_view bytes, Rng& rng,
                                      bool withUnknown) {
  KeyDecoder d = makeDecoder(config);
  std::vector<DecodedInput> out;
  std::uint64_t now = 5000;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (withUnknown && !d.hasPendingBytes() && !d.inPaste() && rng.chance(3)) {
      d.feed(unknownSequence(rng), now);
    }
    const std::size_t n = 1 + rng.below(std::min<std::size_t>(bytes.size() - pos, 32));
    d.feed(bytes.substr(pos, n), now);
    pos += n;
    drain(d, now, out);
    now += rng.below(kEscTimeout);
  }
  drain(d, now + kSettle, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t config = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Rng rng{hashOf(data, size)};

  runWithRandomClock(config, bytes, rng);

  // The whole input at once is the reference; the cap on waiting inputs
  // would cut it short for very long inputs.
  if (bytes.size() >= KeyDecoder::kMaxQueuedInputs) return 0;
  KeyDecoder whole = makeDecoder(config);
  std::vector<DecodedInput> expected;
  whole.feed(bytes, 5000);
  drain(whole, 5000, expected);
  drain(whole, 5000 + kSettle, expected);

  Rng splitRng{rng.next()};
  FUZZ_CHECK(runInPieces(config, bytes, splitRng, false) == expected);
  Rng unknownRng{rng.next()};
  FUZZ_CHECK(runInPieces(config, bytes, unknownRng, true) == expected);
  return 0;
}
