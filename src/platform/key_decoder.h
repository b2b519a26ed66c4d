// Turns the bytes a terminal sends for key presses into PC key codes.
//
// The terminal sends characters as UTF-8, control keys as control bytes, and
// everything else (cursor and function keys, Ctrl combinations, replies to
// our queries) as escape sequences in several dialects. The decoder knows
// those of xterm and everything that copies it (tmux, screen), VT220, rxvt,
// the Linux console, the kitty keyboard protocol and xterm's
// modifyOtherKeys. It is a plain state machine: it reads nothing itself,
// never blocks and has no clock; the caller hands it bytes with the time
// they arrived and asks for inputs with the current time.
//
// What comes out:
// - printable characters as their code page 437 byte. Characters without
//   one are ignored, and so are those whose CP437 byte is a control byte
//   (the PC's smileys and arrows): a typed glyph must not act as a command.
// - control bytes as themselves (Ctrl-A is 1), except: 0x03 is Ctrl-Break
//   (key code 0), the erase byte is Backspace (0x08) and the other of
//   0x08/0x7F is Ctrl-Backspace (0x7F), LF is Ctrl-Enter, NUL is ignored.
// - the extended keys Ins, Del, Home, End, PgUp, PgDn, the arrows, F1-F10,
//   Shift-Tab, Ctrl with the arrows, Home, End, PgUp and PgDn, and Alt with
//   a letter (ESC and the letter, either case, or the kitty forms).
// - the keypad's keys in application mode or kitty's keypad codes as the
//   character or cursor key they are labelled with.
//
// Modifiers follow the PC keyboard. Shift leaves the cursor keys, Ins, Del,
// Esc, Enter and Backspace as they are, and Shift-Tab is its own key;
// Ctrl-Shift counts as Ctrl. A combination for which the PC has no key that
// the editor knows is dropped, never typed: Shift or Ctrl with a function
// key, Ctrl with Ins, Del or Tab, Alt with anything but a letter (Alt-Enter,
// Alt-arrows, Alt with a digit or a non-ASCII character), and anything with
// Super, Hyper or Meta; but ESC and Ctrl-C (Alt-Ctrl-C, or Esc with Ctrl-C
// right behind it) is Ctrl-Break. Caps Lock and Num Lock are ignored. In kitty's
// CSI code;m u a Shift with a letter gives the capital; with another
// character the shifted character the terminal reports beside it, or else
// the code as sent. kitty's key releases are dropped.
//
// Replies are not keys: CSI ? flags u, CSI ? ... c and the cursor position
// report CSI row ; column R come out as their own kinds; every other report
// (focus, mode reports) is swallowed. Unknown sequences are swallowed
// whole: a CSI up to its final byte, an SS3 up to its final byte, OSC, DCS,
// APC and PM strings up to BEL or ST. A control byte, or a byte of 0x80 and above, inside a CSI or SS3
// ends it (the sequence is dropped) and counts on its own, so Ctrl-Break
// always gets through.
//
// Mouse reports come out as MouseReports: the SGR form (CSI < b;x;y M for a
// press or a drag, m for a release), whose coordinates have no upper limit,
// and the X10 form (CSI M and three bytes, each 32 plus the value, so no
// coordinate past 223), whose release does not say which button. Buttons 4
// and 5 are the wheel; reports of the horizontal wheel and of the extra
// buttons 8 to 11, and reports with a coordinate of 0, are dropped. A report
// cut short is dropped like any other incomplete sequence.
//
// Terminals whose keyboard is not xterm's (the SCO console's CSI M for F1,
// DEL for Delete) are told by setTerminalKeys which of their key strings
// mean which key; those come before everything above, so that on such a
// terminal CSI M is F1 and starts no mouse report.
//
// Characters above ASCII come as UTF-8 unless setInputCharset says the
// terminal types code page 437 bytes (each byte above 127 is that
// character) or a single-byte character set (each byte through its table).
//
// ESC is ambiguous: Esc itself, the start of a sequence, or Alt. A lone
// ESC, and any incomplete sequence or UTF-8 character, stays pending until
// the Esc timeout (kEscTimeoutMs unless set) has passed since its last
// byte; then a lone ESC becomes Esc, ESC O and ESC P become Alt-O and
// Alt-P, and anything else that is incomplete is dropped. ESC O and ESC P followed at once by a byte that
// cannot continue them are Alt-O and Alt-P too. ESC ESC gives Esc for the
// first one and leaves the second pending (a held Esc key repeats).
//
// Bracketed paste (CSI 200~ ... CSI 201~): the pasted characters come out
// as Kind::pasted (UTF-8 to CP437 as above), never as keys, so a paste can
// never act as a command; every control byte in it (line ends and Tab
// included) and every escape sequence and mouse report inside it are
// dropped; replies still come out. The end of the paste comes out as
// Kind::pasteEnd. A paste that stays silent for kPasteIdleMs ends by itself
// (with a pasteEnd), so a lost end marker cannot leave the keyboard pasting
// for good.
//
// Memory is bounded: sequences are parsed as they arrive into a fixed-size
// record, and at most kMaxQueuedInputs decoded inputs wait for next(); more
// are dropped, as a full type-ahead buffer drops keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/charset_choice.h"
#include "platform/key.h"
#include "platform/terminal_key_table.h"

namespace tlw::platform {

// One mouse report. Coordinates count from 1 at the terminal's top-left
// cell.
struct MouseReport {
  enum class Action : std::uint8_t { press, release, drag, wheelUp, wheelDown };
  Action action = Action::press;
  // 0 left, 1 middle, 2 right; -1 for an X10 release and for a drag with no
  // button held. 0 for the wheel.
  int button = 0;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  std::uint32_t column = 0;
  std::uint32_t row = 0;

  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct DecodedInput {
  enum class Kind { key, kittyFlagsReply, deviceAttributesReply, cursorPositionReply, mouse, pasted, pasteEnd };
  Kind kind = Kind::key;
  KeyCode key = 0;  // for Kind::key; for Kind::pasted the character's CP437 byte
  // For kittyFlagsReply: the flags number of "CSI ? flags u". For
  // deviceAttributesReply: the first parameter of "CSI ? ... c" (the
  // terminal's class, 0 when absent). For cursorPositionReply: the column.
  int value = 0;
  MouseReport mouse{};  // for Kind::mouse

  friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 50;
  static constexpr int kPasteIdleMs = 1000;
  static constexpr std::size_t kMaxQueuedInputs = 16384;

  // The byte the terminal sends for its Backspace key (termios VERASE), 0x7F
  // or 0x08; the other one of the two is then Ctrl-Backspace. Any other value
  // is ignored. The default is 0x7F.
  void setEraseByte(std::uint8_t b);

  // How bytes above 127 are read; UTF-8 by default.
  void setInputCharset(const InputCharset& charset) { input_ = charset; }

  // The terminal's own key strings, in place of what the decoder would read
  // them as (see terminfo_keys.h). Each is one of the forms the decoder can
  // tell apart as it goes: a single control byte other than ESC, ESC [ with
  // at most one number and a final byte (CSI M, CSI 224 z), or ESC O and a
  // final byte; any other string is ignored. The last string given wins.
  void setTerminalKeys(const std::vector<TerminalKey>& keys);

  // The Esc timeout in milliseconds (0 or more); kEscTimeoutMs by default.
  void setEscTimeoutMs(int ms) { escTimeoutMs_ = ms < 0 ? kEscTimeoutMs : ms; }
  int escTimeoutMs() const { return escTimeoutMs_; }

  // Hands over bytes read from the terminal at time nowMs (milliseconds, any
  // epoch). Pending bytes whose timeout has passed by nowMs are resolved
  // first, so bytes fed 50 ms after a lone ESC do not join it. Never reads
  // past `bytes`; keeps no reference to them.
  void feed(std::string_view bytes, std::uint64_t nowMs);

  // The next complete input at time nowMs, or nullopt. A lone ESC (or an
  // incomplete prefix) stays pending until the Esc timeout has passed since
  // its last byte arrived, then resolves (a lone ESC becomes Esc; an
  // incomplete unknown sequence is dropped whole). A clock that goes back
  // counts as no time passed.
  std::optional<DecodedInput> next(std::uint64_t nowMs);

  // Milliseconds from nowMs until pending bytes resolve by timeout, or an
  // open paste ends by silence, whichever comes first; -1 when nothing is
  // pending and no paste is open, 0 when an input is already waiting for
  // next(). The terminal's poll loop uses it as its timeout.
  int msUntilTimeout(std::uint64_t nowMs) const;

  // True while bytes of an incomplete sequence or character are held.
  bool hasPendingBytes() const { return state_ != State::ground; }
  // True between the start and the end of a bracketed paste.
  bool inPaste() const { return inPaste_; }
  // Decoded inputs waiting for next(); never more than kMaxQueuedInputs.
  std::size_t queuedInputs() const { return queue_.size(); }

 private:
  // Parameters of a CSI or SS3 sequence, parsed byte by byte into fixed room.
  // Only the first three parameters and their first three sub-parameters
  // (separated by ':') are kept; the rest is counted and ignored.
  struct Params {
    static constexpr int kMax = 3;
    static constexpr std::uint32_t kMaxValue = 99'999'999;
    std::uint32_t value[kMax][kMax] = {};
    bool present[kMax][kMax] = {};
    int length = 0;         // parameter bytes seen, saturating
    int count = 0;          // parameters begun, saturating
    int sub = 0;            // sub-parameter index within the current one
    char marker = 0;        // '<', '=', '>' or '?' as the first byte
    int intermediates = 0;  // bytes 0x20-0x2F seen, saturating
    bool malformed = false;
    bool digitsOnly = true;  // every parameter byte so far a digit

    void add(std::uint8_t b);
    bool has(int i, int s) const { return i < kMax && s < kMax && present[i][s]; }
    std::uint32_t get(int i, int s, std::uint32_t fallback) const {
      return has(i, s) ? value[i][s] : fallback;
    }
  };

  enum class State {
    ground,
    utf8,          // inside a multi-byte UTF-8 character
    escape,        // after ESC
    csi,           // after ESC [
    linuxFkey,     // after ESC [ [
    ss3,           // after ESC O
    dcsStart,      // after ESC P, nothing more yet
    string,        // inside an OSC, DCS, APC or PM string
    stringEscape,  // ESC inside such a string (ST is ESC backslash)
    mouse,         // the three raw bytes of an X10 mouse report after CSI M
  };

  // Each step handles one byte in its state and returns false when the byte
  // ended the current sequence without belonging to it: it is then handled
  // again in the state the step left (ground, or escape after a string).
  bool step(std::uint8_t b);
  bool stepGround(std::uint8_t b);
  bool stepUtf8(std::uint8_t b);
  bool stepEscape(std::uint8_t b);
  bool stepCsi(std::uint8_t b);
  bool stepSs3(std::uint8_t b);
  bool stepString(std::uint8_t b);
  void resolveTimeout(std::uint64_t nowMs);
  void start(State s);
  void finishCsi(std::uint8_t final);
  void finishCodepoint(std::uint32_t code, std::uint32_t shifted, std::uint32_t mods,
                       std::uint32_t event);
  void emit(const DecodedInput& in);
  // A typed character, or a pasted one inside a paste.
  void emitCharacter(KeyCode ch);
  void finishSgrMouse(bool release);
  void finishX10Mouse();
  void emitMouse(std::uint32_t code, std::uint32_t column, std::uint32_t row, bool release);
  // CSI 200~ (start) or CSI 201~ (end; ignored outside a paste).
  void pasteMarker(bool start);
  void endPaste();
  // A key that a sequence stands for: dropped inside a paste.
  void emitFromSequence(std::optional<KeyCode> key);

  State state_ = State::ground;
  std::uint8_t erase_ = 0x7F;
  InputCharset input_;
  int escTimeoutMs_ = kEscTimeoutMs;
  std::uint64_t lastByteMs_ = 0;
  bool inPaste_ = false;
  // UTF-8 character in progress.
  char32_t utf8Value_ = 0;
  int utf8Left_ = 0;
  std::uint8_t utf8Low_ = 0x80, utf8High_ = 0xBF;  // range of the next byte
  bool utf8Drop_ = false;  // the character came with Alt: drop it
  int mouseLeft_ = 0;
  std::uint8_t mouseBytes_[3] = {};
  Params params_;
  TerminalKeyTable ownKeys_;
  std::deque<DecodedInput> queue_;
};

}  // namespace tlw::platform
