/*
 * Keeps the bindings of keys and two-key sequences to commands and reads key presses through them.
 * The constructor fills the table by way of bindKey and bindKeys, which both end in bind, where
 * range, clashes and room are checked. read fetches a key and gives it to complete, which decides
 * from the bindings whether a second key has to be read. secondKeyForm brings that second key to
 * one form both when it is bound and when it is looked up. bind and complete share looked_, the
 * last lookup, which bind has to drop.
 */
#include "editor/screen/key_table.h"

namespace tlw::screen {

namespace keys = platform::keys;
using platform::KeyCode;

namespace {

// The second key of a sequence matches as a letter in either case or as the
// letter's control character; it is kept as the capital letter.
KeyCode secondKeyForm(KeyCode key) {
  if (platform::isExtended(key)) return key;
  const std::uint8_t c = platform::keyChar(key);
  // Ctrl-D has the code 4 and becomes 'A' + 4 - 1, the letter D.
  if (c >= 1 && c <= 26) return static_cast<KeyCode>('A' + c - 1);
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c - 'a' + 'A');
  return key;
}

std::size_t keyBytes(KeyCode key) { return platform::isExtended(key) ? 2 : 1; }

}  // namespace

KeyTable::KeyTable() {
  struct Single {
    Command command;
    KeyCode key;
  };
  static constexpr Single kSingles[] = {
      {cmdQuit, keys::kCtrlBreak},       {cmdQuit, keys::kEsc},
      {cmdEnter, keys::kEnter},          {cmdDone, keys::kCtrlEnter},
      {cmdNextField, keys::kTab},        {cmdPreviousField, keys::kShiftTab},
      {cmdHelp, keys::kF1},              {cmdFieldAbove, keys::kUp},
      {cmdFieldAbove, keys::ctrl('e')},  {cmdFieldBelow, keys::kDown},
      {cmdFieldBelow, keys::ctrl('x')},  {cmdCursorLeft, keys::kLeft},
      {cmdCursorLeft, keys::ctrl('s')},  {cmdCursorRight, keys::kRight},
      {cmdCursorRight, keys::ctrl('d')}, {cmdWordLeft, keys::kCtrlLeft},
      {cmdWordLeft, keys::ctrl('a')},    {cmdWordRight, keys::kCtrlRight},
      {cmdWordRight, keys::ctrl('f')},   {cmdStartOfField, keys::kHome},
      {cmdEndOfText, keys::kEnd},        {cmdPageUp, keys::kPgUp},
      {cmdPageDown, keys::kPgDn},        {cmdFirstField, keys::kCtrlPgUp},
      {cmdLastField, keys::kCtrlPgDn},   {cmdToggleInsert, keys::kIns},
      {cmdToggleInsert, keys::ctrl('v')}, {cmdDeleteChar, keys::kDel},
      {cmdDeleteChar, keys::ctrl('g')},  {cmdDeleteLeft, keys::kBackspace},
      {cmdDeleteLeft, keys::kCtrlBackspace}, {cmdDeleteWord, keys::ctrl('t')},
      {cmdEmptyField, keys::ctrl('y')},  {cmdDeleteToEnd, keys::kCtrlEnd},
      {cmdDeleteToStart, keys::kCtrlHome}, {cmdRestore, keys::ctrl('r')},
      {cmdLiteral, keys::ctrl('p')},     {cmdTypePlusOrBlank, '+'},
      {cmdTypePlusOrBlank, ' '},         {cmdTypeMinus, '-'},
  };
  struct Pair {
    Command command;
    char prefix;
    char letter;
  };
  static constexpr Pair kPairs[] = {
      {cmdDone, 'k', 'D'},          {cmdDone, 'k', 'Q'},         {cmdStartOfField, 'q', 'S'},
      {cmdEndOfText, 'q', 'D'},     {cmdFirstField, 'q', 'R'},   {cmdLastField, 'q', 'C'},
      {cmdDeleteToEnd, 'q', 'Y'},   {cmdRestore, 'q', 'L'},
  };
  // The standard keys go through the same calls as later bindings, so they count towards the
  // capacity and obey the clash rule. Ctrl-K and Ctrl-Q must therefore stay out of kSingles: bound
  // there, they would have their pairs refused and the table's error set from the start.
  for (const Single& s : kSingles) bindKey(s.command, s.key);
  for (const Pair& p : kPairs) bindKeys(p.command, keys::ctrl(p.prefix), static_cast<KeyCode>(p.letter));
}

std::size_t KeyTable::sizeOf(const Binding& b) {
  // A sequence of two character keys takes 1 + 1 + 2 = 4 bytes, as does a single extended key with
  // 2 + 2.
  return keyBytes(b.first) + (b.second ? keyBytes(*b.second) : 0) + 2;
}

void KeyTable::bindKey(Command command, KeyCode key) { bind(command, key, std::nullopt); }

void KeyTable::bindKeys(Command command, KeyCode first, KeyCode second) {
  bind(command, first, secondKeyForm(second));
}

void KeyTable::bind(Command command, KeyCode first, std::optional<KeyCode> second) {
  // Without this, complete could go on giving the old command for the key it looked up last.
  looked_.valid = false;
  if (failed_) return;
  if (command > 255) {
    failed_ = true;
    return;
  }
  // An existing binding is changed or removed ahead of the clash and room tests, so this works in
  // a full table too. A new command leaves the size as it was; command 0 gives the bytes back.
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
    if (it->first != first || it->second != second) continue;
    if (command == cmdNone) {
      bytesUsed_ -= sizeOf(*it);
      // erase makes `it` invalid, so the loop must not go on. It need not, as a key or sequence is
      // held at most once.
      bindings_.erase(it);
    } else {
      it->command = command;
    }
    return;
  }
  // Taking out a key that is not bound ends here, before the tests that could set the error.
  if (command == cmdNone) return;
  // A single key that starts a sequence would hide the sequence, and a
  // sequence behind a bound single key could never be typed.
  const bool clashes = second ? commandFor(first).has_value() : startsSequence(first);
  const Binding binding{first, second, command};
  // The table may be filled exactly: with 246 bytes used a binding of 4 still fits, with 247 it is
  // refused.
  if (clashes || bytesUsed_ + sizeOf(binding) > kCapacity) {
    failed_ = true;
    return;
  }
  bindings_.push_back(binding);
  bytesUsed_ += sizeOf(binding);
}

std::optional<Command> KeyTable::commandFor(KeyCode key) const {
  for (const Binding& b : bindings_)
    if (b.first == key && !b.second) return b.command;
  return std::nullopt;
}

std::optional<Command> KeyTable::commandFor(KeyCode first, KeyCode second) const {
  const KeyCode form = secondKeyForm(second);
  // A single-key binding has an empty `second`, which never equals a key, so it cannot match here.
  for (const Binding& b : bindings_)
    if (b.first == first && b.second == form) return b.command;
  return std::nullopt;
}

bool KeyTable::startsSequence(KeyCode key) const {
  for (const Binding& b : bindings_)
    if (b.first == key && b.second) return true;
  return false;
}

KeyPress KeyTable::read(platform::Console& console) const { return complete(console, console.readKey()); }

KeyPress KeyTable::complete(platform::Console& console, KeyCode first) const {
  KeyPress press;
  if (!looked_.valid || looked_.key != first) {
    // Whether the key starts a sequence and its own command, in one look.
    looked_ = {true, first, false, std::nullopt};
    for (const Binding& b : bindings_) {
      if (b.first != first) continue;
      if (b.second) {
        looked_.sequence = true;
        // bind keeps a key from being both bound alone and the start of a sequence, so one
        // sequence found settles the matter and no command is missed.
        break;
      }
      if (!looked_.command) looked_.command = b.command;
    }
  }
  if (!looked_.sequence) {
    press.key = first;
    // An unbound single key comes back without a command but with `ignored` false, which tells it
    // from a pair that is not bound.
    press.command = looked_.command;
    return press;
  }
  // The second key is used up even when the pair is not bound. The caller gets it as it was read,
  // not in the capital form used for the lookup.
  press.key = console.readKey();
  press.command = commandFor(first, press.key);
  press.ignored = !press.command.has_value();
  return press;
}

}  // namespace tlw::screen
