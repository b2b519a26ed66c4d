/*
 * Drives a FieldEditor through scripted keys and compares the text it ends with, the cursor cell
 * and the command that left the field, if one did. Most tests are tables of Case rows: check runs
 * a row through run, which builds a field and an editor from it, plays the keys in order and stops
 * at the one that leaves. The tests that call the editor directly look at what a row cannot hold,
 * such as the caller's insert flag between two keys or the outcome of one command. Cells are
 * counted from 0, and text is padded with blanks to the field's width.
 */
#include "editor/screen/field_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tlw::screen {
namespace {

// One key of a case: a command, typed characters, Ctrl-P with a key, a
// paste, or a click on a cell of the field.
struct Key {
  // The kind decides which of the other members run reads. A click has no member of its own: its
  // cell number travels in command.
  enum class Kind { command, typed, literal, pasted, clicked } kind;
  Command command = cmdNone;
  std::string text;
};
Key cmd(Command c) { return {Key::Kind::command, c, {}}; }
Key typed(std::string text) { return {Key::Kind::typed, cmdNone, std::move(text)}; }
// run performs cmdLiteral itself for this kind, so what it takes from the key is the character in
// text.
Key literal(char c) { return {Key::Kind::literal, cmdLiteral, std::string(1, c)}; }
Key pasted(std::string text) { return {Key::Kind::pasted, cmdNone, std::move(text)}; }
Key clicked(int cell) { return {Key::Kind::clicked, static_cast<Command>(cell), {}}; }

// Rows are filled in by position, so a new member belongs at the end, with a default; put in
// between, it would shift the values of the existing rows. A row that needs a late member must
// spell out those before it: "std::nullopt, true, true" is left, insert and emptying.
struct Case {
  const char* name;
  std::string picture;
  std::string entry;  // the text the field is entered with, one character per cell
  std::vector<Key> keys;
  std::string text;   // after the keys
  int cursor;
  // Empty means that the field was still being edited after the last key.
  std::optional<Command> left = std::nullopt;  // the command the field was left with
  bool insert = true;
  bool emptying = false;
  EntryPoint entryPoint = EntryPoint::firstCell;
  FieldKind kind = FieldKind::text;
  bool zero = false;  // FieldOption::zeroReplacing
};

// What run saw at the end. The insert flag is reported too because the editor can switch it, but
// check does not compare it; a test that cares reads it from here.
struct Outcome {
  std::string text;
  int cursor;
  std::optional<Command> left;
  bool insert;
};

// Applies the keys until one leaves the field.
Outcome run(const Case& c) {
  EntryField field;
  field.kind = c.kind;
  field.picture = c.picture;
  field.width = static_cast<int>(c.picture.size());
  field.emptiesOnFirstCharacter = c.emptying;
  field.replacesZero = c.zero;
  // The case is const and the editor changes the flag it is given, so it works on a local copy,
  // which goes into the Outcome afterwards.
  bool insert = c.insert;
  FieldEditor editor(field, c.entry, insert, c.entryPoint);
  std::optional<Command> left;
  // Keeps the command of a result that leaves the field. Other outcomes, such as stay or help,
  // change nothing here and the script goes on.
  auto take = [&](EditResult r) {
    if (r.outcome == EditOutcome::leave) left = r.command;
  };
  for (const Key& key : c.keys) {
    switch (key.kind) {
      case Key::Kind::command:
        take(editor.perform(key.command));
        break;
      case Key::Kind::typed:
        for (char ch : key.text) {
          take(editor.typeCharacter(static_cast<std::uint8_t>(ch), false));
          // This break ends the loop over the characters, and the check of left after the switch
          // ends the one over the keys. With "abcd" typed into "XXX", c fills cell 2 and leaves,
          // so d is never sent and the text stays "abc".
          if (left) break;
        }
        break;
      case Key::Kind::literal: {
        // Ctrl-P takes two steps: the command must first be answered with the literal outcome, and
        // then the character is typed with the flag true. If the editor answers otherwise, the
        // character is not sent.
        const EditResult r = editor.perform(cmdLiteral);
        if (r.outcome == EditOutcome::literal)
          take(editor.typeCharacter(static_cast<std::uint8_t>(key.text[0]), true));
        break;
      }
      case Key::Kind::pasted:
        // Nothing goes through take here, so a paste cannot end the script, and the keys after it
        // are still applied.
        editor.paste(key.text);
        break;
      case Key::Kind::clicked:
        editor.pointAt(key.command);
        break;
    }
    if (left) break;
  }
  return {editor.text(), editor.cursor(), left, insert};
}

// A picture of n lower-case x cells. This picture capitalises words, while the upper-case X used
// in other rows leaves letters as typed: "a" gives "A" in the one, and "z" stays "z" in the other.
std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Entry text and picture must have the same length, since the text holds one character per
    // cell. A row that breaks this ends check at once, and the rows after it are not run; a failed
    // EXPECT below lets them go on.
    ASSERT_EQ(c.entry.size(), c.picture.size()) << c.name;
    const Outcome o = run(c);
    EXPECT_EQ(o.text, c.text) << c.name;
    EXPECT_EQ(o.cursor, c.cursor) << c.name;
    EXPECT_EQ(o.left, c.left) << c.name;
  }
}

TEST(FieldEditorTest, Typing) {
  // The fifth row fills its field exactly: 15 characters in 15 cells, so the last one leaves with
  // the cursor on cell 14, while the ten of "john smith" in 12 cells stay with it on 10. The
  // expected text with the control character is written as two literals because a hex escape would
  // otherwise swallow the b after it and become a different character.
  check({
      {"insert moves the rest right", x(6), "bc    ", {typed("a")}, "Abc   ", 1},
      {"overtype replaces", x(6), "bc    ", {typed("a")}, "Ac    ", 1, std::nullopt, false},
      {"insert into a full field loses the last character", "XXXXX", "abcde", {typed("z")}, "zabcd", 1},
      {"the last cell leaves the field", "XXX", "   ", {typed("abcd")}, "abc", 2, cmdNextField},
      {"words capitalised after blanks and hyphens", x(15), std::string(15, ' '), {typed("o'neil-smith jr")},
       "O'neil-Smith Jr", 14, cmdNextField},
      {"john smith", x(12), std::string(12, ' '), {typed("john smith")}, "John Smith  ", 10},
      {"! upper-cases every letter", "!!!!!!", "      ", {typed("abc12")}, "ABC12 ", 5},
      {"9 refuses letters without a word", "9999", "    ", {typed("1a2-3")}, "123 ", 3},
      {"# takes a sign and a point", "#####", "     ", {typed("-1.5")}, "-1.5 ", 4},
      {"control characters need Ctrl-P", x(4), "    ", {typed("\x01"), literal('\x01'), typed("b")},
       "\x01" "b  ", 2},
      {"Ctrl-P still asks the picture", "9999", "    ", {literal('a'), literal('7')}, "7   ", 1},
  });
}

TEST(FieldEditorTest, FirstCharacterEmptying) {
  const std::string old = "Old Name  ";
  // Emptying is armed until the first key, whether or not that key changes the text. In "a5" the
  // refused a uses it up, so 5 is inserted before 12 and gives "512 ". After End the blank goes to
  // cell 8 and j to cell 9, the last, which leaves before r is typed. Ins also switches to
  // overtype, so B replaces the O of "Old".
  check({
      {"typing at once replaces the value", x(10), old, {typed("new")}, "New       ", 3, std::nullopt, true, true},
      {"End, then typing appends", x(10), old, {cmd(cmdEndOfText), typed(" jr")}, "Old Name J", 9,
       cmdNextField, true, true},
      {"a refused character disarms it", "9999", "12  ", {typed("a5")}, "512 ", 1, std::nullopt, true, true},
      {"Ins disarms it", x(10), old, {cmd(cmdToggleInsert), typed("B")}, "Bld Name  ", 1, std::nullopt, true,
       true},
      {"entered from the right, the typed character still comes first", x(10), old, {typed("z")}, "Z         ",
       1, std::nullopt, true, true, EntryPoint::lastCell},
      {"without the option typing edits", x(10), old, {typed("a")}, "AOld Name ", 1},
  });
}

// A number field showing just 0 (as a new item's do): typing 25 must give
// 25, not 250, wherever the cursor stands.
TEST(FieldEditorTest, ALoneZeroGivesWayToTheFirstCharacterTyped) {
  // Every row below leaves emptying off, so a 0 that gives way does so because of the zero option,
  // not because the whole field is emptied.
  const auto real = FieldKind::real;
  const auto integer = FieldKind::integer;
  const auto first = EntryPoint::firstCell;
  const std::string price = "#########";
  const std::string zero9 = "0        ";
  // Unlike emptying, this outlasts a refused character and cursor keys: if the refused minus in
  // "-7" ended it, 7 would go in before the 0 and give "70". An accepted character ends it, even
  // another 0, so after 0 and Home the 5 is inserted and gives "50". Ctrl-R arms it again together
  // with the 0.
  check({
      {"25 into 0", "9999", "0   ", {typed("25")}, "25  ", 2, std::nullopt, true, false, first, integer, true},
      {"a price", price, zero9, {typed("19.95")}, "19.95    ", 5, std::nullopt, true, false, first, real, true},
      {"a point first", "######", "0     ", {typed(".5")}, ".5    ", 2, std::nullopt, true, false, first, real,
       true},
      {"a minus first where the picture takes it", "######", "0     ", {typed("-2")}, "-2    ", 2, std::nullopt,
       true, false, first, real, true},
      {"a minus the picture refuses changes nothing", "9999", "0   ", {typed("-7")}, "7   ", 1, std::nullopt, true,
       false, first, integer, true},
      {"behind the 0 too", "9999", "0   ", {cmd(cmdEndOfText), typed("25")}, "25  ", 2, std::nullopt, true, false,
       first, integer, true},
      {"in overtype mode", "9999", "0   ", {cmd(cmdEndOfText), typed("5")}, "5   ", 1, std::nullopt, false, false,
       first, integer, true},
      {"entered from the right it stays in the field", "9999", "0   ", {typed("2")}, "2   ", 1, std::nullopt, true,
       false, EntryPoint::lastCell, integer, true},
      {"only the first character", "9999", "0   ", {typed("0"), cmd(cmdStartOfField), typed("5")}, "50  ", 1,
       std::nullopt, true, false, first, integer, true},
      {"Ctrl-R brings it back", "9999", "0   ", {typed("3"), cmd(cmdRestore), typed("25")}, "25  ", 2,
       std::nullopt, true, false, first, integer, true},
      {"another value is edited", "9999", "10  ", {typed("5")}, "510 ", 1, std::nullopt, true, false, first,
       integer, true},
      {"a pasted number", price, zero9, {pasted("25")}, "25       ", 2, std::nullopt, true, false, first, real,
       true},
      {"without the option typing edits", "9999", "0   ", {typed("25")}, "250 ", 2, std::nullopt, true, false,
       first, integer, false},
  });
}

TEST(FieldEditorTest, CursorKeys) {
  // The words start on cells 0, 3 and 7, and the text ends on cell 8. Word right from cell 0
  // therefore stops on 3, 7 and 9, behind the text, and the fourth press leaves. A full field has
  // no cell behind its text, so the stop is its last cell instead.
  const std::string words = "ab cd  ef ";
  check({
      {"Left on the first cell leaves", x(10), words, {cmd(cmdCursorLeft)}, words, 0, cmdCursorLeft},
      {"Left moves", x(10), words, {cmd(cmdEndOfText), cmd(cmdCursorLeft)}, words, 8},
      {"Right past the last cell leaves", "XX", "ab", {cmd(cmdCursorRight), cmd(cmdCursorRight)}, "ab", 1,
       cmdCursorRight},
      {"End behind the last character", x(10), words, {cmd(cmdEndOfText)}, words, 9},
      {"End on the last cell of a full field", "XXX", "abc", {cmd(cmdEndOfText)}, "abc", 2},
      {"Home", x(10), words, {cmd(cmdEndOfText), cmd(cmdStartOfField)}, words, 0},
      {"word right", x(10), words, {cmd(cmdWordRight), cmd(cmdWordRight)}, words, 7},
      {"word right on the last word goes behind it", x(10), words,
       {cmd(cmdWordRight), cmd(cmdWordRight), cmd(cmdWordRight)}, words, 9},
      {"word right behind the last word leaves", x(10), words,
       {cmd(cmdWordRight), cmd(cmdWordRight), cmd(cmdWordRight), cmd(cmdWordRight)}, words, 9, cmdWordRight},
      {"word right in a full field stops on the last cell", "XXXX", "abcd", {cmd(cmdWordRight)}, "abcd", 3},
      {"word right on the last cell of a full field leaves", "XXXX", "abcd",
       {cmd(cmdWordRight), cmd(cmdWordRight)}, "abcd", 3, cmdWordRight},
      {"word right in an empty field leaves", "XXXX", "    ", {cmd(cmdWordRight)}, "    ", 0, cmdWordRight},
      {"word left", x(10), words, {cmd(cmdEndOfText), cmd(cmdWordLeft), cmd(cmdWordLeft)}, words, 3},
      {"word left on the first cell leaves", x(10), words, {cmd(cmdWordLeft)}, words, 0, cmdWordLeft},
      {"entered from the right: last cell", x(10), words, {}, words, 9, std::nullopt, true, false,
       EntryPoint::lastCell},
      {"entered by word left: start of the last word", x(10), words, {}, words, 7, std::nullopt, true, false,
       EntryPoint::lastWord},
      {"leaving keys leave where the cursor is", x(10), words, {cmd(cmdWordRight), cmd(cmdFieldAbove)}, words, 3,
       cmdFieldAbove},
  });
}

TEST(FieldEditorTest, Deleting) {
  const std::string words = "ab cd  ef ";
  // Deleting closes the gap and fills up with blanks on the right. Ctrl-T on cell 3 takes "cd" and
  // two blanks, four cells, so "ef" moves from 7 to 3. Ctrl-R puts the cursor back on cell 0,
  // whereas Esc restores the text but leaves the cursor where typing "zz" had put it, on 2.
  check({
      {"Backspace on the first cell does nothing", x(10), words, {cmd(cmdDeleteLeft)}, words, 0},
      {"Backspace", x(10), words, {cmd(cmdWordRight), cmd(cmdDeleteLeft)}, "abcd  ef  ", 2},
      {"Del pulls a blank in at the end", "XXXX", "abcd", {cmd(cmdDeleteChar)}, "bcd ", 0},
      {"Ctrl-T takes the word and the blanks behind it", x(10), words, {cmd(cmdWordRight), cmd(cmdDeleteWord)},
       "ab ef     ", 3},
      {"Ctrl-T on the last word keeps nothing behind", x(10), words,
       {cmd(cmdEndOfText), cmd(cmdWordLeft), cmd(cmdDeleteWord)}, "ab cd     ", 7},
      {"Ctrl-Q Y blanks to the end", x(10), words, {cmd(cmdWordRight), cmd(cmdDeleteToEnd)}, "ab        ", 3},
      {"Ctrl-Q Y on the last cell blanks that cell", "XXX", "abc", {cmd(cmdEndOfText), cmd(cmdDeleteToEnd)},
       "ab ", 2},
      {"delete to the start of the field", x(10), words, {cmd(cmdWordRight), cmd(cmdDeleteToStart)},
       "cd  ef    ", 0},
      {"Ctrl-Y empties", x(10), words, {cmd(cmdEndOfText), cmd(cmdEmptyField)}, std::string(10, ' '), 0},
      {"Ctrl-R puts the entry text back", x(10), words, {cmd(cmdEmptyField), typed("zz"), cmd(cmdRestore)}, words,
       0},
      {"Esc puts it back and leaves", x(10), words, {typed("zz"), cmd(cmdQuit)}, words, 2, cmdQuit},
      {"ENTER leaves as typed", x(10), words, {typed("q"), cmd(cmdEnter)}, "Qab cd  ef", 1, cmdEnter},
  });
}

TEST(FieldEditorTest, InsertKeySwitchesTheScreensMode) {
  EntryField field;
  field.picture = "XXXX";
  field.width = 4;
  bool insert = true;
  // The editor works on the caller's flag itself, so a switch made in one field shows in the
  // variable as soon as the key is performed.
  FieldEditor editor(field, "abcd", insert, EntryPoint::firstCell);
  editor.perform(cmdToggleInsert);
  EXPECT_FALSE(insert);
  editor.typeCharacter('z', false);
  EXPECT_EQ(editor.text(), "zbcd");
  editor.perform(cmdToggleInsert);
  EXPECT_TRUE(insert);
  // The overtyped z left the cursor on cell 1, so y goes in there, pushes b and c right and drops
  // d off the full field.
  editor.typeCharacter('y', false);
  EXPECT_EQ(editor.text(), "zybc");
  EXPECT_EQ(editor.perform(cmdHelp).outcome, EditOutcome::help);
}

TEST(FieldEditorTest, YesNoAndNestedFields) {
  const auto yesNo = [](const char* name, std::string entry, std::vector<Key> keys, std::string text,
                        std::optional<Command> left) {
    // The cursor is expected on 0 throughout, as the field has a single cell.
    return Case{name, "Y", std::move(entry), std::move(keys), std::move(text), 0, left, true, false,
                EntryPoint::firstCell, FieldKind::yesNo};
  };
  const auto nested = [](const char* name, std::vector<Key> keys, std::optional<Command> left) {
    return Case{name, "!", " ", std::move(keys), " ", 0, left, true, false, EntryPoint::firstCell,
                FieldKind::nested};
  };
  // In a nested field ENTER comes back as a different command, cmdNested, while Tab and Down keep
  // their own. Typed letters change nothing there, so "abc" before ENTER still leaves the blank.
  check({
      yesNo("y sets Y and moves on", "N", {typed("y")}, "Y", cmdNextField),
      yesNo("n sets N", "Y", {typed("n")}, "N", cmdNextField),
      yesNo("other characters are ignored", "N", {typed("a1 +")}, "N", std::nullopt),
      yesNo("editing keys do nothing", "Y",
            {cmd(cmdDeleteChar), cmd(cmdEmptyField), cmd(cmdToggleInsert), cmd(cmdDeleteToEnd), literal('n')}, "Y",
            std::nullopt),
      yesNo("Left leaves", "N", {cmd(cmdCursorLeft)}, "N", cmdCursorLeft),
      yesNo("Esc leaves with the entry text", "N", {cmd(cmdQuit)}, "N", cmdQuit),
      nested("ENTER gives cmdNested", {typed("abc"), cmd(cmdEnter)}, cmdNested),
      nested("Tab moves on", {cmd(cmdNextField)}, cmdNextField),
      nested("Down moves down", {cmd(cmdFieldBelow)}, cmdFieldBelow),
  });
  // Ins does nothing in a yes/no field.
  const Outcome o = run(yesNo("Ins", "N", {cmd(cmdToggleInsert)}, "N", std::nullopt));
  EXPECT_TRUE(o.insert);
}

// A paste types its characters but never leaves the field: what does not
// fit is dropped.
TEST(FieldEditorTest, PastedText) {
  // A paste that fills the field leaves the cursor on the last cell, and the next typed character
  // acts there as usual: after "abcd" the z replaces d and leaves with cmdNextField. In overtype
  // mode from that cell, x is taken and y and z are dropped.
  check({
      {"typed as characters", x(10), "          ", {pasted("john smith")}, "John Smith", 9},
      {"what does not fit is dropped", "XXXX", "    ", {pasted("abcdefgh"), typed("z")}, "abcz", 3, cmdNextField},
      {"a paste that fills the field stays in it", "XXXX", "    ", {pasted("abcd")}, "abcd", 3},
      {"control characters left out", "XXXXXX", "      ", {pasted("a\r\nb\tc\x1b")}, "abc   ", 3},
      {"the picture refuses what it refuses", "#####", "     ", {pasted("1a2.b5%")}, "12.5 ", 4},
      {"insert mode pushes the text right", "XXXXXX", "cd    ", {cmd(cmdEndOfText), cmd(cmdStartOfField), pasted("ab")},
       "abcd  ", 2},
      {"it empties the field as typing would", x(8), "Old one ", {pasted("new")}, "New     ", 3, std::nullopt, true,
       true},
      {"overtype from the last cell takes one character", "XXX", "abc", {cmd(cmdEndOfText), pasted("xyz")}, "abx", 2,
       std::nullopt, false},
  });
  // A yes/no field takes the first Y or N and stays.
  const Outcome o = run({"yes/no", "Y", "N", {pasted("maybe yes")}, "", 0, std::nullopt, true, false,
                         EntryPoint::firstCell, FieldKind::yesNo});
  // The m and a are ignored, the y sets Y, and the rest changes nothing. The case went to run
  // directly, so its empty expected text is not compared with anything.
  EXPECT_EQ(o.text, "Y");
  EXPECT_EQ(o.left, std::nullopt);
}

// A click in the field being edited puts the cursor on the cell, or behind
// the text; it counts as the first key.
TEST(FieldEditorTest, AClickMovesTheCursor) {
  // The first row has emptying armed: the click uses it up, so the l is inserted on cell 2 of "Old
  // Name" instead of replacing the value. A click on cell 8 behind "Old" lands on 3, the first
  // cell after the text.
  check({
      {"on a cell of the text", x(10), "Old Name  ", {clicked(2), typed("l")}, "Olld Name ", 3, std::nullopt, true, true},
      {"behind the text", x(10), "Old       ", {clicked(8)}, "Old       ", 3},
      {"in an empty field", x(10), std::string(10, ' '), {clicked(5)}, std::string(10, ' '), 0},
      {"in a full field, the last cell", "XXXX", "abcd", {clicked(3)}, "abcd", 3},
  });
}

TEST(FieldEditorTest, CommandsThatEndTheProcessingLeaveTheField) {
  EntryField field;
  field.picture = "XX";
  field.width = 2;
  bool insert = true;
  for (Command c : {cmdDone, cmdError, cmdNested, Command{201}, Command{207}, cmdFirstField, cmdLastField,
                    cmdPreviousField, cmdFieldBelow}) {
    // A new editor for every command, so that one which has already been left cannot influence the
    // next result.
    FieldEditor editor(field, "ab", insert, EntryPoint::firstCell);
    const EditResult r = editor.perform(c);
    EXPECT_EQ(r.outcome, EditOutcome::leave) << c;
    EXPECT_EQ(r.command, c);
  }
  // A command the field has no use for is ignored.
  FieldEditor editor(field, "ab", insert, EntryPoint::firstCell);
  EXPECT_EQ(editor.perform(Command{100}).outcome, EditOutcome::stay);
}

}  // namespace
}  // namespace tlw::screen
