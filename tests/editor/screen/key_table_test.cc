/*
 * Checks the table that turns key presses into editor commands: the bindings it starts with,
 * rebinding and removal, the bytes it may use, and reading keys from a console. A lookup takes one
 * key, or a prefix and its second key, and gives nothing when there is no binding. A refused
 * binding shows in failed(), and from then on the table takes no further change, so the tests
 * watch failed() and bytesUsed() beside the lookups. The reading test scripts its keys on a
 * headless console.
 */
#include "editor/screen/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/headless_console.h"

namespace tlw::screen {
namespace {

namespace keys = platform::keys;
using platform::KeyCode;

struct SingleCase {
  const char* name;
  KeyCode key;
  Command command;
};

TEST(KeyTableTest, StandardSingleKeys) {
  // Several keys may share a command, as Up and Ctrl-E share 12. Where a row gives a bare number,
  // a binding that moves to another number fails here; rows with a cmd name follow the constant.
  const SingleCase cases[] = {
      {"Ctrl-Break", keys::kCtrlBreak, cmdQuit},     {"Esc", keys::kEsc, cmdQuit},
      {"ENTER", keys::kEnter, cmdEnter},             {"Ctrl-Enter", keys::kCtrlEnter, cmdDone},
      {"Tab", keys::kTab, 32},                       {"Shift-Tab", keys::kShiftTab, 33},
      {"F1", keys::kF1, 31},                         {"Up", keys::kUp, 12},
      {"Ctrl-E", keys::ctrl('e'), 12},               {"Down", keys::kDown, 13},
      {"Ctrl-X", keys::ctrl('x'), 13},               {"Left", keys::kLeft, 10},
      {"Ctrl-S", keys::ctrl('s'), 10},               {"Right", keys::kRight, 11},
      {"Ctrl-D", keys::ctrl('d'), 11},               {"Ctrl-Left", keys::kCtrlLeft, 16},
      {"Ctrl-A", keys::ctrl('a'), 16},               {"Ctrl-Right", keys::kCtrlRight, 17},
      {"Ctrl-F", keys::ctrl('f'), 17},               {"Home", keys::kHome, 8},
      {"End", keys::kEnd, 9},                        {"PgUp", keys::kPgUp, 18},
      {"PgDn", keys::kPgDn, 19},                     {"Ctrl-PgUp", keys::kCtrlPgUp, 44},
      {"Ctrl-PgDn", keys::kCtrlPgDn, 45},            {"Ins", keys::kIns, 30},
      {"Ctrl-V", keys::ctrl('v'), 30},               {"Del", keys::kDel, 25},
      {"Ctrl-G", keys::ctrl('g'), 25},               {"Backspace", keys::kBackspace, 24},
      {"Ctrl-Backspace", keys::kCtrlBackspace, 24},  {"Ctrl-T", keys::ctrl('t'), 29},
      {"Ctrl-Y", keys::ctrl('y'), 28},               {"Ctrl-End", keys::kCtrlEnd, 26},
      {"Ctrl-Home", keys::kCtrlHome, 27},            {"Ctrl-R", keys::ctrl('r'), 7},
      {"Ctrl-P", keys::ctrl('p'), 2},                {"+", '+', 38},
      {"blank", ' ', 38},                            {"-", '-', 39},
  };
  const KeyTable table;
  for (const SingleCase& c : cases) EXPECT_EQ(table.commandFor(c.key), std::optional<Command>(c.command)) << c.name;
  EXPECT_FALSE(table.failed());
  // Ordinary characters and unbound extended keys are not in the table.
  EXPECT_EQ(table.commandFor('a'), std::nullopt);
  EXPECT_EQ(table.commandFor(keys::alt('d')), std::nullopt);
  EXPECT_EQ(table.commandFor(keys::function(2)), std::nullopt);
}

TEST(KeyTableTest, StandardSequencesMatchTheLetterInAnyForm) {
  struct Case {
    char prefix;
    char letter;
    Command command;
  };
  const Case cases[] = {{'k', 'd', 47}, {'k', 'q', 47}, {'q', 's', 8}, {'q', 'd', 9},
                        {'q', 'r', 44}, {'q', 'c', 45}, {'q', 'y', 26}, {'q', 'l', 7}};
  const KeyTable table;
  for (const Case& c : cases) {
    const KeyCode prefix = keys::ctrl(c.prefix);
    EXPECT_TRUE(table.startsSequence(prefix));
    // The second key counts in lower case, in upper case and with Ctrl held. For 'd' the sum 'd' -
    // 'a' + 'A' gives 'D', so Ctrl-K d, Ctrl-K D and Ctrl-K Ctrl-D must all give 47.
    for (KeyCode second : {KeyCode(c.letter), KeyCode(c.letter - 'a' + 'A'), keys::ctrl(c.letter)})
      EXPECT_EQ(table.commandFor(prefix, second), std::optional<Command>(c.command)) << c.prefix << " " << second;
  }
  EXPECT_EQ(table.commandFor(keys::ctrl('k'), 'z'), std::nullopt);
  // A prefix is not a single-key binding.
  EXPECT_EQ(table.commandFor(keys::ctrl('k')), std::nullopt);
}

TEST(KeyTableTest, StandardContentsLeaveRoomForTheItemScreensKeys) {
  KeyTable table;
  EXPECT_LE(table.bytesUsed(), KeyTable::kCapacity);
  table.bindKey(0, keys::kPgUp);
  table.bindKey(0, keys::kPgDn);
  const std::pair<KeyCode, Command> own[] = {{keys::kPgUp, 201},     {keys::kPgDn, 202},
                                                  {keys::kCtrlHome, 203}, {keys::kCtrlEnd, 204},
                                                  {keys::alt('d'), 205},  {keys::alt('a'), 206},
                                                  {keys::alt('s'), 207}};
  // PgUp and PgDn were just removed and take up their old room again, and Ctrl-Home and Ctrl-End
  // are standard keys whose command is replaced in place. Just the three Alt keys are new, so at 4
  // bytes each the table grows by 12 bytes over its standard contents.
  for (const auto& [key, command] : own) table.bindKey(command, key);
  EXPECT_FALSE(table.failed());
  for (const auto& [key, command] : own) EXPECT_EQ(table.commandFor(key), std::optional<Command>(command));
  // Ctrl-Q Y still deletes to the end of the field.
  EXPECT_EQ(table.commandFor(keys::ctrl('q'), 'Y'), std::optional<Command>(cmdDeleteToEnd));
}

TEST(KeyTableTest, RebindingReplacesAndZeroRemoves) {
  KeyTable table;
  const std::size_t before = table.bytesUsed();
  table.bindKey(201, keys::kPgUp);
  EXPECT_EQ(table.commandFor(keys::kPgUp), std::optional<Command>(201));
  EXPECT_EQ(table.bytesUsed(), before);  // replaced in place

  table.bindKey(0, keys::kPgUp);
  EXPECT_EQ(table.commandFor(keys::kPgUp), std::nullopt);
  EXPECT_EQ(table.bytesUsed(), before - 4);  // two key bytes plus two

  table.bindKey(201, keys::kPgUp);  // PgUp rebound after its removal
  EXPECT_EQ(table.commandFor(keys::kPgUp), std::optional<Command>(201));
  EXPECT_EQ(table.bytesUsed(), before);

  table.bindKey(0, keys::alt('x'));  // removing an unbound key changes nothing
  EXPECT_EQ(table.bytesUsed(), before);
  EXPECT_FALSE(table.failed());
}

TEST(KeyTableTest, ARefusedBindingSetsAStickyError) {
  KeyTable table;
  // A key that starts a sequence cannot also be bound alone. The refusal must leave the table as
  // it was, so Ctrl-K still has no command by itself and Ctrl-K D still works.
  table.bindKey(205, keys::ctrl('k'));  // the first key of Ctrl-K D
  EXPECT_TRUE(table.failed());
  EXPECT_EQ(table.commandFor(keys::ctrl('k')), std::nullopt);
  EXPECT_EQ(table.commandFor(keys::ctrl('k'), 'D'), std::optional<Command>(cmdDone));

  table.bindKey(206, keys::alt('a'));  // a good binding, ignored from now on
  // The error blocks removal as well as adding, so Esc keeps its command.
  table.bindKey(0, keys::kEsc);
  EXPECT_EQ(table.commandFor(keys::alt('a')), std::nullopt);
  EXPECT_EQ(table.commandFor(keys::kEsc), std::optional<Command>(cmdQuit));
}

TEST(KeyTableTest, ACommandAbove255CannotBeBound) {
  KeyTable table;
  // 256 is the first number that does not fit into one byte. Cut down to a byte it would become 0,
  // which asks for removal, so it has to be refused outright.
  table.bindKey(256, keys::alt('a'));
  EXPECT_TRUE(table.failed());
  EXPECT_EQ(table.commandFor(keys::alt('a')), std::nullopt);
}

TEST(KeyTableTest, CapacityIs250Bytes) {
  KeyTable table;
  // Add extended keys (4 bytes each) until the table is refused: the
  // shifted, Ctrl- and Alt- function keys, none of them bound.
  std::uint8_t scan = 0x54;
  std::size_t added = 0;
  // The range 0x54 to 0x71 offers 30 keys, 120 bytes in all. Were the table not full by then, the
  // loop would still end, and the check of failed() after it would report that.
  while (!table.failed() && scan <= 0x71) {
    const std::size_t used = table.bytesUsed();
    table.bindKey(210, platform::extendedKey(scan++));
    if (!table.failed()) {
      EXPECT_EQ(table.bytesUsed(), used + 4);
      ++added;
    } else {
      // A refused binding must not leave part of an entry behind, and it may be refused only when
      // its 4 bytes would really pass the capacity.
      EXPECT_EQ(table.bytesUsed(), used);
      EXPECT_GT(used + 4, KeyTable::kCapacity);
    }
  }
  EXPECT_TRUE(table.failed());
  EXPECT_GT(added, 0u);
  EXPECT_LE(table.bytesUsed(), KeyTable::kCapacity);
  // A one-byte character would still have fitted into what is left, but
  // the error is sticky.
  table.bindKey(210, '~');
  EXPECT_EQ(table.commandFor('~'), std::nullopt);
}

TEST(KeyTableTest, ReadTakesTwoKeysForASequence) {
  const KeyTable table;
  platform::HeadlessConsole console;
  // Seven keys make five reads, because Ctrl-K and Ctrl-Q each take the key after them. The press
  // then reports the second key, 'd' or 'z', not the prefix. An unknown sequence is marked
  // ignored, which sets it apart from a plain 'a' that has no command but may still be typed text.
  console.press({keys::kTab, 'a', keys::ctrl('k'), 'd', keys::ctrl('q'), 'z', keys::alt('d')});
  struct Expect {
    KeyCode key;
    std::optional<Command> command;
    bool ignored;
  };
  const Expect expected[] = {{keys::kTab, 32, false},
                             {'a', std::nullopt, false},
                             {'d', cmdDone, false},
                             {'z', std::nullopt, true},
                             {keys::alt('d'), std::nullopt, false}};
  for (const Expect& e : expected) {
    const KeyPress press = table.read(console);
    EXPECT_EQ(press.key, e.key);
    EXPECT_EQ(press.command, e.command);
    EXPECT_EQ(press.ignored, e.ignored);
  }
  // The script must be used up exactly here: a read that took too few keys would find one left and
  // not throw.
  EXPECT_THROW(table.read(console), platform::KeyScriptExhausted);
}

}  // namespace
}  // namespace tlw::screen
