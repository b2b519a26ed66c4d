// The main settings screen as the sysop sees and works it: its first
// display, its fields and their checks, the moves between fields, the help
// window, the error line, and the cases that take the whole editor (values
// from the settings file that lie outside a field, PgDn).
#include "editor/main_settings_screen.h"

#include <cstring>

#include <gtest/gtest.h>

#include "data/real48.h"
#include "editor/editor_fixture.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::editor_testing;
using platform::KeyCode;
using screen::testing::allAttrs;
using screen::testing::sameScreen;
using tlw::testing::readFile;
namespace keys = platform::keys;
namespace settings = data::settings;

// The screen built alone over a settings record, as the editor builds it.
class MainScreenTest : public ::testing::Test {
 protected:
  void build(bool monochrome = false) {
    console_.screen().setMonochrome(monochrome);
    built_ = buildMainSettingsScreen(desktop_, keys_, messages_, record_);
    ASSERT_EQ(built_.status, 0);
    ASSERT_NE(built_.screen, nullptr);
    EXPECT_EQ(built_.screen->buildStatus(), 0);
  }
  screen::EntryScreen& main() { return *built_.screen; }
  // Processes the screen once with the keys (which must end it) and returns
  // the command that ended it.
  screen::Command process(std::initializer_list<KeyCode> script) {
    console_.press(script);
    main().process();
    EXPECT_EQ(console_.keysLeft(), 0u) << "the processing ended before the script";
    return main().lastCommand();
  }
  const ScreenBuffer& atKey(std::size_t n) const {
    EXPECT_LT(n, console_.seen.size());
    return console_.seen.at(n).screen;
  }
  const ScreenBuffer& beforeLastKey() const { return console_.seen.back().screen; }

  WatchingConsole console_;
  screen::Desktop desktop_{console_};
  screen::KeyTable keys_;
  MessageWindows messages_{desktop_};
  data::SettingsRecord record_;
  screen::CreatedEntryScreen built_;
};

std::string centred(std::string_view text, int width) { return screen::centre(text, ' ', width); }

void put(ScreenBuffer& s, int column, int row, std::string_view text, std::uint8_t attr) {
  for (char c : text) s.put(column++, row, {static_cast<std::uint8_t>(c), attr});
}

using screen::testing::Attrs;
using screen::testing::CellRun;
using screen::testing::Layout;

constexpr Attrs kWindow{0x70, 0x0F}, kPrompt{0x70, 0x07}, kCurrentPrompt{0x74, 0x07}, kField{0x71, 0x07},
    kCurrentField{0x0F, 0x70}, kBox{0x78, 0x1D}, kTitle{0x71, 0x31}, kRed{0x4F, 0x4F}, kMessageText{0x4E, 0x0F},
    kMessageFrame{0x48, 0x07}, kShadow{0x07, 0x0F};

// The whole first screen of an all-zero record, cell by cell, with the
// prompt line of "Sysop Name" open over it. The notice line's wording is the
// editor's own; it is taken from `notice`.
Layout firstScreen(const std::string& notice) {
  const std::string boxLine(78, '\xC4');
  const std::string frameLine(70, '\xCD');
  Layout layout{
      {
          {"box top", 1, 1, "\xDA" + boxLine + "\xBF", kBox},
          {"box left", 1, 2, "\xB3", kBox},
          {"box right", 80, 2, "\xB3", kBox},
          {"box bottom", 1, 3, "\xC0" + boxLine + "\xD9", kBox},
          {"Esc label", 3, 2, " ESC=Exit ", kRed},
          {"title", 18, 2, " Tillwright Configuration v1.2 ", kTitle},
          {"F1 label", 70, 2, " F1=Help ", kRed},
          {"notice", 1, 25, notice, kRed},
          {"Sysop Name", 3, 5, "Sysop Name", kCurrentPrompt},
          {"its field", 15, 5, std::string(30, ' '), kCurrentField},
          {"Varnek Code", 3, 7, "Varnek Code", kPrompt},
          {"its field", 15, 7, "      ", kField},
          {"Varnek Check/Savings #", 49, 7, "Varnek Check/Savings #", kPrompt},
          {"its field", 72, 7, "0     ", kField},
          {"Your State", 3, 9, "Your State", kPrompt},
          {"its field", 15, 9, "  ", kField},
          {"Tax Rate", 49, 9, "Tax Rate", kPrompt},
          {"its field", 68, 9, "0    ", kField},
          {"Transaction Items", 3, 11, "Transaction Items", kPrompt},
          {"its field", 24, 11, " ", kField},
          {"Acceptable Cards", 49, 11, "Acceptable Cards", kPrompt},
          {"its field", 68, 11, " ", kField},
          // The prompt line window: standard frame, see-through shadow.
          {"prompt line top", 5, 16, "\xD5" + frameLine + "\xB8", kMessageFrame},
          {"prompt line left", 5, 17, "\xB3", kMessageFrame},
          {"prompt line right", 76, 17, "\xB3", kMessageFrame},
          {"prompt line bottom", 5, 18, "\xD4" + frameLine + "\xBE", kMessageFrame},
          {"prompt", 6, 17, centred("Sysop's Name", 70), kMessageText},
          {"shadow left", 3, 17, "  ", kShadow},
          {"shadow left", 3, 18, "  ", kShadow},
          {"shadow below", 3, 19, std::string(72, ' '), kShadow},
      },
      15,
      5,
      Layout::Rest{kWindow, platform::CursorShape::fat},  // insert mode is on
  };
  return layout;
}

TEST_F(MainScreenTest, FirstDisplayOfAnAllZeroRecordInColourAndMonochrome) {
  for (bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    console_.seen.clear();
    built_ = {};
    build(monochrome);
    EXPECT_EQ(process({keys::kEsc}), screen::cmdQuit);
    const ScreenBuffer& shown = atKey(0);
    const std::string notice = cells(shown, 1, 25, 80);
    EXPECT_NE(notice, std::string(80, ' '));
    screen::testing::expectLayout(shown, firstScreen(notice), monochrome);
    EXPECT_EQ(record_.bytes, data::SettingsRecord{}.bytes);
    main().eraseScreen();
  }
}

TEST_F(MainScreenTest, TheScreenGrowsFromItsCentreOnlyTheFirstTime) {
  build();
  process({keys::ctrl('k'), 'd'});
  const std::size_t firstPauses = console_.pauses.size();
  EXPECT_GT(firstPauses, 0u);
  for (const auto& p : console_.pauses) EXPECT_EQ(p.milliseconds, 15);
  // Processed again, it is drawn in place and editing goes on where it was.
  process({keys::kTab, keys::kEsc});
  EXPECT_EQ(console_.pauses.size(), firstPauses);
  EXPECT_EQ(main().currentFieldId(), 1);
}

// What the sysop types into one field (after emptying it with Ctrl-Y) and
// what comes of it when the field is left with Tab.
TEST_F(MainScreenTest, TypedValuesAreCheckedAndStoredWhenTheFieldIsLeft) {
  struct Case {
    int field;
    const char* typed;
    int error;           // 0: accepted
    const char* shown;   // the field's cells afterwards
    Bytes stored;        // the record's bytes of the field; empty: unchanged
  };
  const auto real = [](double v) { return bytesOf(data::fromDouble(v).bytes); };
  const auto text = [](const char* t, std::size_t capacity) {
    Bytes b(capacity + 1, 0);
    b[0] = static_cast<std::uint8_t>(std::strlen(t));
    std::copy_n(t, std::strlen(t), b.begin() + 1);
    return b;
  };
  const Case cases[] = {
      {1, "abc12", 0, "ABC12 ", text("ABC12", 6)},
      {3, "ca", 0, "CA", text("CA", 2)},
      {2, "999999", 0, "999999", {0x3F, 0x42, 0x0F, 0x00}},
      {2, "", 27001, "      ", {}},
      {4, "99.99", 0, "99.99", {0x87, 0xAE, 0x47, 0xE1, 0xFA, 0x47}},
      {4, "100", 27002, "100  ", {}},
      {4, "7.25", 0, "7.25 ", real(7.25)},
      {4, "7.50", 0, "7.5  ", real(7.5)},
      {4, "", 0, "0    ", Bytes(6, 0)},
  };
  constexpr data::FieldAt kVariables[] = {settings::sysopName, settings::varnekCode, settings::checkSavingsNumber,
                                          settings::taxState, settings::taxRate};
  constexpr int kColumn[] = {15, 15, 72, 15, 68};
  constexpr int kRow[] = {5, 7, 7, 9, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("field ") + std::to_string(c.field) + " typed '" + c.typed + "'");
    WatchingConsole console;
    screen::Desktop desktop(console);
    screen::KeyTable table;
    MessageWindows messages(desktop);
    data::SettingsRecord record;
    record.string(settings::varnekCode).assign("OLD");
    record.setInt32(settings::checkSavingsNumber, 42);
    record.string(settings::taxState).assign("NY");
    record.setReal(settings::taxRate, data::fromDouble(5));
    const Bytes before = bytesOf(record.field(kVariables[c.field]));
    screen::CreatedEntryScreen built = buildMainSettingsScreen(desktop, table, messages, record);
    built.screen->setNextField(c.field);
    console.press(keys::ctrl('y'));
    console.type(c.typed);
    // A character typed into the last cell leaves the field by itself.
    const bool fills = std::strlen(c.typed) == static_cast<std::size_t>(built.screen->field(c.field).width);
    if (!fills) console.press(keys::kTab);
    console.press(keys::kEsc);
    built.screen->process();
    const ScreenBuffer& last = console.seen.back().screen;
    const int column = kColumn[c.field];
    const int width = built.screen->field(c.field).width;
    EXPECT_EQ(cells(last, column, kRow[c.field], width), c.shown);
    if (c.error == 0) {
      EXPECT_NE(built.screen->currentFieldId(), c.field);
      EXPECT_TRUE(allAttrs(last, {column, kRow[c.field], column + width - 1, kRow[c.field]}, 0x71));
      EXPECT_EQ(bytesOf(record.field(kVariables[c.field])), c.stored);
      EXPECT_EQ(cells(last, 1, 1, 3), std::string(1, '\xDA') + "\xC4\xC4");
    } else {
      // Refused: the error line, the field still current, nothing stored
      // (Esc then puts the field's old text back).
      const std::string line = "ERROR: 6" + std::to_string(c.error) + "  " +
                               (c.error == 27001 ? "Invalid number" : "Value not in valid range");
      EXPECT_EQ(cells(last, 1, 1, static_cast<int>(line.size())), line);
      EXPECT_EQ(built.screen->currentFieldId(), c.field);
      EXPECT_EQ(bytesOf(record.field(kVariables[c.field])), before);
    }
  }
}

// The error line holds for two seconds of the clock, and stays on the top
// row until that part of the screen is drawn again.
TEST_F(MainScreenTest, TheErrorLineHoldsTwoSecondsAndStaysUntilRedrawn) {
  build();
  main().setNextField(4);
  process({keys::ctrl('y'), '1', '0', '0', keys::kTab, keys::ctrl('y'), keys::kTab, keys::kEsc});
  const std::vector<WatchingConsole::Pause> holds = console_.pausesOf(1000);
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0].milliseconds, 2000);
  const std::string line = "ERROR: 627002  Value not in valid range";
  const int length = static_cast<int>(line.size());
  EXPECT_EQ(cells(holds[0].screen, 1, 1, length), line);
  EXPECT_TRUE(allAttrs(holds[0].screen, {1, 1, length, 1}, 0x70));
  EXPECT_EQ(holds[0].screen.at(length + 1, 1).ch, 0xC4);  // the box goes on behind it
  // The key after the refused Tab is read when the two seconds are over.
  ASSERT_EQ(console_.seen.size(), 8u);
  EXPECT_EQ(console_.seen[5].atMs, holds[0].atMs + 2000);
  EXPECT_EQ(cells(console_.seen[5].screen, 1, 1, length), line);
  EXPECT_EQ(console_.seen[5].screen.cursorColumn(), 71);  // where it was when Tab was pressed
  // The next processing draws the screen again, and the line is gone.
  process({keys::kEsc});
  EXPECT_EQ(cells(beforeLastKey(), 1, 1, 3), std::string(1, '\xDA') + "\xC4\xC4");
}

TEST_F(MainScreenTest, SysopNameIsReplacedByTheFirstCharacterButEndAppends) {
  struct Case {
    const char* what;
    std::vector<KeyCode> script;
    const char* stored;
  };
  auto typed = [](std::initializer_list<KeyCode> before, std::string_view text) {
    std::vector<KeyCode> k(before);
    for (char c : text) k.push_back(static_cast<std::uint8_t>(c));
    k.push_back(keys::kTab);
    k.push_back(keys::kEsc);
    return k;
  };
  const Case cases[] = {
      {"typed at once", typed({}, "john q sysop"), "John Q Sysop"},
      {"End, then typed", typed({keys::kEnd}, " jr"), "Old Name Jr"},
      {"a cursor key first", typed({keys::kRight, keys::kHome}, "The "), "The Old Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    built_ = {};
    record_.string(settings::sysopName).assign("Old Name");
    build();
    for (KeyCode k : c.script) console_.press(k);
    main().process();
    EXPECT_EQ(record_.string(settings::sysopName).text(), c.stored);
    EXPECT_EQ(cells(beforeLastKey(), 15, 5, 30), c.stored + std::string(30 - std::strlen(c.stored), ' '));
    main().eraseScreen();
  }
}

TEST_F(MainScreenTest, EscInAFieldKeepsItsOldValueButWhatWasLeftStaysStored) {
  record_.string(settings::sysopName).assign("Old Name");
  build();
  console_.type("abc12");
  console_.press(keys::kShiftTab);  // from "Varnek Code" back to "Sysop Name"
  console_.type("someone else");
  console_.press(keys::kEsc);
  main().setNextField(1);
  main().process();
  EXPECT_EQ(main().lastCommand(), screen::cmdQuit);
  EXPECT_EQ(record_.string(settings::varnekCode).text(), "ABC12");
  EXPECT_EQ(record_.string(settings::sysopName).text(), "Old Name");
}

// Every move of the screen's table of moves, with every key that makes it.
TEST_F(MainScreenTest, EveryMoveBetweenFields) {
  struct Move {
    const char* key;
    std::vector<KeyCode> script;
  };
  constexpr std::size_t kWidths[7] = {30, 6, 6, 2, 5, 1, 1};
  // As many presses as the field has cells: the last one goes past the end.
  auto pastTheEnd = [&](int from, KeyCode key) {
    return std::vector<KeyCode>(kWidths[static_cast<std::size_t>(from)], key);
  };
  // For each field: next, previous, above, below.
  const int table[7][4] = {{1, 6, 5, 1}, {2, 0, 0, 3}, {3, 1, 0, 4}, {4, 2, 1, 5},
                           {5, 3, 1, 6}, {6, 4, 3, 0}, {0, 5, 4, 0}};
  const char* const promptLines[7] = {"Sysop's Name",
                                      "Varnek Code",
                                      "Varnek Check/Savings Number",
                                      "Your State for sales tax use (if needed)",
                                      "Sales Tax Rate (if needed)",
                                      "Press ENTER to edit Transaction Item definitions",
                                      "Press ENTER to edit Card Acceptance List"};
  // Prompt and field positions, to see which one is shown as current.
  const int promptAt[7][2] = {{3, 5}, {3, 7}, {49, 7}, {3, 9}, {49, 9}, {3, 11}, {49, 11}};
  const int fieldAt[7][2] = {{15, 5}, {15, 7}, {72, 7}, {15, 9}, {68, 9}, {24, 11}, {68, 11}};
  build();
  for (int from = 0; from < 7; ++from) {
    std::vector<std::pair<Move, int>> moves = {
        {{"Tab", {keys::kTab}}, table[from][0]},
        {{"Right past the end", pastTheEnd(from, keys::kRight)}, table[from][0]},
        {{"Ctrl-D past the end", pastTheEnd(from, keys::ctrl('d'))}, table[from][0]},
        {{"Shift-Tab", {keys::kShiftTab}}, table[from][1]},
        {{"Left on the first cell", {keys::kLeft}}, table[from][1]},
        {{"Ctrl-S on the first cell", {keys::ctrl('s')}}, table[from][1]},
        {{"Up", {keys::kUp}}, table[from][2]},
        {{"Ctrl-E", {keys::ctrl('e')}}, table[from][2]},
        {{"Down", {keys::kDown}}, table[from][3]},
        {{"Ctrl-X", {keys::ctrl('x')}}, table[from][3]},
        {{"Ctrl-PgUp", {keys::kCtrlPgUp}}, 0},
        {{"Ctrl-Q R", {keys::ctrl('q'), 'r'}}, 0},
        {{"Ctrl-PgDn", {keys::kCtrlPgDn}}, 6},
        {{"Ctrl-Q C", {keys::ctrl('q'), 'c'}}, 6},
    };
    if (from <= 4) moves.push_back({{"ENTER", {keys::kEnter}}, table[from][0]});
    for (const auto& [move, to] : moves) {
      SCOPED_TRACE(std::string("from field ") + std::to_string(from) + ", " + move.key);
      console_.seen.clear();
      main().setNextField(from);
      for (KeyCode k : move.script) console_.press(k);
      console_.press(keys::kEsc);
      main().process();
      EXPECT_EQ(main().lastCommand(), screen::cmdQuit);
      EXPECT_EQ(main().currentFieldId(), to);
      // The sysop sees it: the prompt line and the current colours are those
      // of the field moved to, and the cursor is in it.
      const ScreenBuffer& s = beforeLastKey();
      EXPECT_EQ(cells(s, 6, 17, 70), centred(promptLines[to], 70));
      EXPECT_EQ(s.at(promptAt[to][0], promptAt[to][1]).attr, 0x74);
      EXPECT_EQ(s.at(fieldAt[to][0], fieldAt[to][1]).attr, 0x0F);
      EXPECT_EQ(s.cursorRow(), fieldAt[to][1]);
      if (to != from) {
        EXPECT_EQ(s.at(promptAt[from][0], promptAt[from][1]).attr, 0x70);
        EXPECT_EQ(s.at(fieldAt[from][0], fieldAt[from][1]).attr, 0x71);
      }
    }
  }
  EXPECT_EQ(record_.bytes, data::SettingsRecord{}.bytes);
}

TEST_F(MainScreenTest, EnterOnTheNestedFieldsEndsTheProcessingAndTypingDoesNothing) {
  build();
  for (int nested : {kTransactionItemsField, kAcceptableCardsField}) {
    SCOPED_TRACE(nested);
    main().setNextField(nested);
    EXPECT_EQ(process({'x', '7', keys::kEnter}), screen::cmdNested);
    EXPECT_EQ(main().currentFieldId(), nested);
    EXPECT_EQ(beforeLastKey().at(nested == kTransactionItemsField ? 24 : 68, 11).ch, ' ');
    // Processed again (as after the item editor), the cursor is back there
    // and so is the prompt line.
    console_.seen.clear();
    EXPECT_EQ(process({keys::kEsc}), screen::cmdQuit);
    EXPECT_EQ(main().currentFieldId(), nested);
    EXPECT_EQ(atKey(0).cursorRow(), 11);
    EXPECT_EQ(atKey(0).cursorColumn(), nested == kTransactionItemsField ? 24 : 68);
    EXPECT_EQ(cells(atKey(0), 6, 17, 70),
              centred(nested == kTransactionItemsField ? "Press ENTER to edit Transaction Item definitions"
                                                       : "Press ENTER to edit Card Acceptance List",
                      70));
  }
  EXPECT_EQ(record_.bytes, data::SettingsRecord{}.bytes);
}

// F1 opens the field's help window over the screen and the prompt line;
// any key closes it and the screen is exactly as before.
TEST_F(MainScreenTest, HelpWindowGeometryAndCentring) {
  build();
  process({keys::kF1, keys::kDown, keys::kEsc});
  const ScreenBuffer& before = atKey(0);
  const ScreenBuffer& help = atKey(1);
  // The frame from (2,9) to (79,15), the header on the bottom line.
  EXPECT_EQ(help.at(2, 9).ch, 0xD5);
  EXPECT_EQ(help.at(79, 9).ch, 0xB8);
  EXPECT_EQ(help.at(2, 15).ch, 0xD4);
  EXPECT_EQ(help.at(79, 15).ch, 0xBE);
  // The top line names the two ways out of the editor, saying that they
  // are the main screen's (Esc in the help window only closes it).
  EXPECT_EQ(cells(help, 9, 9, 63), " Main screen: ESC saves and exits, Ctrl-C exits without saving ");
  EXPECT_TRUE(allAttrs(help, {9, 9, 71, 9}, 0x4A));
  EXPECT_TRUE(allAttrs(help, {2, 9, 8, 9}, 0x48));
  EXPECT_TRUE(allAttrs(help, {72, 9, 79, 9}, 0x48));
  EXPECT_EQ(cells(help, 3, 15, 31), std::string(31, '\xCD'));
  EXPECT_EQ(cells(help, 34, 15, 13), "Press Any Key");
  EXPECT_TRUE(allAttrs(help, {34, 15, 46, 15}, 0x4A));
  EXPECT_EQ(cells(help, 47, 15, 32), std::string(32, '\xCD'));
  // Five lines of 76 cells in 0x4F; only the third has text, centred.
  for (int row : {10, 11, 13, 14}) EXPECT_EQ(cells(help, 3, row, 76), std::string(76, ' ')) << row;
  EXPECT_EQ(cells(help, 3, 12, 76), centred("Place the name of the Sysop here", 76));
  EXPECT_EQ(cells(help, 25, 12, 5), "Place");
  EXPECT_TRUE(allAttrs(help, {3, 10, 78, 14}, 0x4F));
  // The shadow: column 1 of rows 10 to 15, row 16 from column 1 to 77,
  // keeping the characters under it.
  EXPECT_TRUE(allAttrs(help, {1, 10, 1, 15}, 0x07));
  EXPECT_TRUE(allAttrs(help, {1, 16, 77, 16}, 0x07));
  EXPECT_EQ(help.at(78, 16).attr, before.at(78, 16).attr);
  EXPECT_EQ(help.at(1, 9).attr, 0x70);
  // The prompt line window below shows its second, single-line frame.
  EXPECT_EQ(help.at(5, 16).ch, 0xDA);
  EXPECT_EQ(help.at(76, 16).ch, 0xBF);
  EXPECT_EQ(help.at(5, 18).ch, 0xC0);
  EXPECT_EQ(help.at(30, 18).ch, 0xC4);
  EXPECT_EQ(help.cursorShape(), platform::CursorShape::hidden);
  // Closed by a cursor key, which goes no further: the same field, the same
  // screen.
  EXPECT_TRUE(sameScreen(before, atKey(2)));
  EXPECT_EQ(main().currentFieldId(), 0);
}

TEST_F(MainScreenTest, HelpLinesStoredLongerStartOneCellIn) {
  build();
  main().setNextField(4);
  process({keys::kF1, 'x', keys::kEsc});
  const ScreenBuffer& help = atKey(1);
  EXPECT_EQ(cells(help, 3, 10, 4), " If ");
  EXPECT_EQ(cells(help, 3, 11, 5), " rate");
  EXPECT_EQ(cells(help, 3, 13, 4), " to ");
  EXPECT_EQ(cells(help, 3, 14, 76), std::string(76, ' '));
  // The key that closed the help was not typed into the field.
  EXPECT_EQ(cells(atKey(2), 68, 9, 5), "0    ");
}

// Values from the settings file are shown as they are, even when they lie
// outside their field; they are only refused when checked.
TEST_F(MainScreenTest, StoredValuesAreShownAsTheyAre) {
  record_.setInt32(settings::checkSavingsNumber, -5);
  record_.setReal(settings::taxRate, screen::kNoValue);
  record_.string(settings::sysopName).assign(std::string(30, 'w'));
  build();
  // Leaving the negative number with ENTER: its minus sign is no digit.
  main().setNextField(2);
  EXPECT_EQ(process({keys::kEnter, keys::kEsc}), screen::cmdQuit);
  EXPECT_EQ(cells(atKey(0), 72, 7, 6), "-5    ");
  EXPECT_EQ(cells(atKey(0), 68, 9, 5), "0    ");
  EXPECT_EQ(cells(atKey(0), 15, 5, 30), std::string(30, 'w'));
  const std::string illegal = "ERROR: 627005  Illegal character entered";
  EXPECT_EQ(cells(atKey(1), 1, 1, static_cast<int>(illegal.size())), illegal);
  EXPECT_EQ(atKey(1).cursorColumn(), 72);
  EXPECT_EQ(atKey(1).cursorRow(), 7);
  // The whole-screen check finds it out of range and sends the cursor there,
  // and leaves the screen with a pending error.
  console_.seen.clear();
  main().setNextField(0);
  EXPECT_EQ(process({keys::kCtrlEnter, keys::kEsc}), screen::cmdQuit);
  const std::string range = "ERROR: 67002  Value not in valid range";
  EXPECT_EQ(cells(atKey(1), 1, 1, static_cast<int>(range.size())), range);
  EXPECT_EQ(main().currentFieldId(), 2);
  console_.seen.clear();
  main().process();
  EXPECT_EQ(main().lastCommand(), screen::cmdError);
  EXPECT_TRUE(console_.seen.empty());
  // The no-value marker stays stored; nothing was changed.
  EXPECT_EQ(bytesOf(record_.field(settings::taxRate)), bytesOf(screen::kNoValue.bytes));
  EXPECT_EQ(record_.int32(settings::checkSavingsNumber), -5);
}

// --- With the whole editor ------------------------------------------------

TEST(MainScreenInTheEditor, ACheckNumberTooLongForItsCellsIsShownCutAndKept) {
  EditorRun run;
  data::SettingsRecord s;
  s.setInt32(settings::checkSavingsNumber, 1234567);
  run.writeSettings(s);
  run.console.press(keys::kCtrlEnter);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(cells(run.atKey(0), 72, 7, 6), "123456");
  EXPECT_EQ(run.console.pausesOf(1000).size(), 0u) << "the whole-screen check complained";
  EXPECT_EQ(run.savedSettings().int32(settings::checkSavingsNumber), 1234567);
  EXPECT_EQ(run.exportLines().at(3), "1234567");
}

// A tax rate of 150 from the file fails the whole-screen check; the screen
// then has a pending error, so that after a visit to the item editor its
// next processing ends at once and the editor ends, saving the settings.
TEST(MainScreenInTheEditor, ATaxRateOutOfRangeLeavesAPendingErrorThatEndsTheEditor) {
  EditorRun run;
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Board Op");
  s.setReal(settings::taxRate, data::fromDouble(150));
  run.writeSettings(s);
  run.console.press(keys::kCtrlEnter);                          // 0: the check fails
  run.console.press(keys::kTab);                                // 1: "Tax Rate" cannot be left
  run.console.press(keys::ctrl('y'));                           // 2
  run.console.type("7.25");                                     // 3 to 6
  run.console.press({keys::kTab, keys::kEnter, keys::kEsc});    // 7, 8: item editor, 9: leave it
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.console.keysLeft(), 0u);
  ASSERT_EQ(run.console.seen.size(), 10u) << "the main screen was edited again after the item editor";

  EXPECT_EQ(cells(run.atKey(0), 68, 9, 5), "150  ");
  const ScreenBuffer& checked = run.atKey(1);
  const std::string screenLine = "ERROR: 67002  Value not in valid range";
  EXPECT_EQ(cells(checked, 1, 1, static_cast<int>(screenLine.size())), screenLine);
  EXPECT_EQ(checked.cursorRow(), 9);
  EXPECT_EQ(checked.cursorColumn(), 68);
  EXPECT_EQ(checked.at(68, 9).attr, 0x0F);
  EXPECT_EQ(cells(checked, 6, 17, 70), centred("Sales Tax Rate (if needed)", 70));
  const std::string fieldLine = "ERROR: 627002  Value not in valid range";
  EXPECT_EQ(cells(run.atKey(2), 1, 1, static_cast<int>(fieldLine.size())), fieldLine);
  EXPECT_EQ(run.atKey(2).cursorRow(), 9);
  const std::vector<WatchingConsole::Pause> holds = run.console.pausesOf(1000);
  EXPECT_EQ(holds.size(), 2u);
  // ENTER on "Transaction Items" opened the item editor screen.
  EXPECT_EQ(run.atKey(8).cursorRow(), 11);
  EXPECT_EQ(run.atKey(9).at(1, 1).ch, 0xD5);

  const data::SettingsRecord saved = run.savedSettings();
  EXPECT_EQ(bytesOf(saved.field(settings::taxRate)), bytesOf(data::fromDouble(7.25).bytes));
  EXPECT_EQ(saved.string(settings::sysopName).text(), "Board Op");
  EXPECT_EQ(run.exportLines().at(5), "7.25");
}

// PgDn belongs to the item editor on every screen; the main loop ignores its
// command, so on this screen it only stores the field and draws the screen
// again in place.
TEST(MainScreenInTheEditor, PgDnOnlyRedraws) {
  EditorRun run;
  data::SettingsRecord s;
  s.string(settings::varnekCode).assign("OLD1");
  run.writeSettings(s);
  run.console.press(keys::kTab);
  run.console.type("new2");
  run.console.press({keys::kPgDn, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  ASSERT_EQ(run.console.seen.size(), 7u);
  const auto& afterPgDn = run.console.seen[6];
  EXPECT_EQ(afterPgDn.atMs, run.console.seen[5].atMs) << "no growing effect, no pause";
  EXPECT_EQ(cells(afterPgDn.screen, 15, 7, 6), "NEW2  ");
  EXPECT_EQ(afterPgDn.screen.at(15, 7).attr, 0x0F);
  EXPECT_EQ(afterPgDn.screen.cursorColumn(), 15);
  EXPECT_EQ(afterPgDn.screen.cursorRow(), 7);
  EXPECT_EQ(cells(afterPgDn.screen, 6, 17, 70), centred("Varnek Code", 70));
  // Apart from the one field, it is the screen the sysop started with once he
  // had moved to "Varnek Code".
  ScreenBuffer expected = run.console.seen[1].screen;
  put(expected, 15, 7, "NEW2  ", 0x0F);
  expected.setCursor(15, 7);
  EXPECT_TRUE(sameScreen(expected, afterPgDn.screen));
  EXPECT_EQ(run.savedSettings().string(settings::varnekCode).text(), "NEW2");
}

// Every field passed through, on the main screen and the card screen, and
// the settings file is written back byte for byte: lower case where the
// picture capitalises, tails behind the lengths, a length byte beyond the
// capacity, a real that shows rounded, a flag byte other than 1.
TEST(MainScreenInTheEditor, PassingThroughEveryFieldChangesNoByte) {
  EditorRun run;
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("board op, and a tail behind");
  s.string(settings::sysopName).assign("board op");
  s.string(settings::varnekCode).assign("ab12cd");
  s.bytes[settings::varnekCode.offset] = 0xEE;
  s.setInt32(settings::checkSavingsNumber, 1234567);
  s.string(settings::taxState).assign("tx");
  s.setReal(settings::taxRate, data::fromDouble(7.125));
  s.bytes[settings::acceptVisa.offset] = 2;
  run.writeSettings(s);
  const Bytes before = bytesOf(s.bytes);
  run.console.press({keys::kTab, keys::kTab, keys::kTab, keys::kTab, keys::kTab, keys::kTab});
  run.console.press(keys::kEnter);  // the card screen: through its seven fields
  for (int i = 0; i < 7; ++i) run.console.press(keys::kDown);
  run.console.press({keys::kEsc, keys::kTab, keys::kCtrlEnter});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(cells(run.atKey(0), 15, 5, 8), "board op");
  EXPECT_EQ(cells(run.atKey(0), 68, 9, 5), "7.13 ");
  EXPECT_EQ(run.console.pausesOf(1000).size(), 0u) << "a check complained";
  EXPECT_EQ(readFile("BBS.CFG"), before);
}

// A value that its field's picture refuses, as an old or damaged file may
// hold (a negative check number), never keeps the sysop in the field: Esc
// puts the old text back and leaves, whatever came before it.
TEST(MainScreenInTheEditor, EscLeavesAFieldWhoseStoredValueItsPictureRefuses) {
  struct Case {
    const char* what;
    std::vector<KeyCode> before;
  };
  const Case cases[] = {
      {"at once", {}},
      {"after its check failed", {keys::kEnter}},
      {"after the whole-screen check failed", {keys::kCtrlEnter}},
      {"after typing", {keys::kEnd, '7'}},
      {"after emptying it", {keys::ctrl('y')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    data::SettingsRecord s;
    s.string(settings::sysopName).assign("Board Op");
    s.setInt32(settings::checkSavingsNumber, -5);
    run.writeSettings(s);
    run.console.press({keys::kTab, keys::kTab});
    for (KeyCode k : c.before) run.console.press(k);
    run.console.press(keys::kEsc);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.console.keysLeft(), 0u);
    EXPECT_EQ(readFile("BBS.CFG"), bytesOf(s.bytes));
    EXPECT_EQ(run.exportLines().at(3), "-5");
  }
}

TEST(MainScreenInTheEditor, EscAfterTypingANewNameKeepsTheOldOneAndEndsTheEditor) {
  EditorRun run;
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Board Op");
  run.writeSettings(s);
  run.console.type("someone else");
  run.console.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(readFile("BBS.CFG"), bytesOf(s.bytes));
  EXPECT_EQ(run.exportLines().at(0), "BOARD OP");
}

}  // namespace
}  // namespace tlw::editor
