// The processing of an entry screen: where editing starts and goes, the
// hooks, the commands that end it, the checks, the pending error and the
// errors of building.
#include "editor/screen/entry_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/screen/entry_screen_fixture.h"

namespace tlw::screen {
namespace {

namespace keys = platform::keys;
using platform::KeyCode;
using testing::Reported;
using testing::sameScreen;
using testing::ScreenStage;

// Drives entry screens with scripted keys and checks what process() leaves behind: reports, fields
// entered, last command, stored values and the display at each key. Keys are queued first, because
// process() reads them until a command or an error ends it, or the script runs out. The settings
// tests share a fixture whose pre-edit hook logs field ids; the others build their own stage.
// These logs run on through several process() calls, so indices count from the start of the test
// unless a log is cleared. The build tests add items at and beyond the limits, where a refusal
// stays pending and makes the next process() end with cmdError.
class SettingsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = testing::buildSettingsScreen(stage, settings);
    // A test that sets its own pre-edit hook replaces this one and has to fill `entered` itself if
    // it needs it.
    screen->setPreEditHook([this](EntryScreen& s) { entered.push_back(s.currentFieldId()); });
  }
  void press(std::initializer_list<KeyCode> k) { stage.console.press(k); }
  void type(std::string_view text) { stage.console.type(text); }
  // The screen's cursor when the n-th key was read.
  std::pair<int, int> cursorAt(std::size_t n) const {
    // at() throws when fewer than n + 1 keys were read, so a wrong count fails the test instead of
    // reading past the list.
    const auto& s = stage.console.seen.at(n).screen;
    return {s.cursorColumn(), s.cursorRow()};
  }

  // The screen is declared after the stage and the record it works on, so it is destroyed before
  // them.
  ScreenStage stage;
  data::SettingsRecord settings;
  std::unique_ptr<EntryScreen> screen;
  std::vector<int> entered;  // the field of every pre-edit hook call
};

TEST_F(SettingsScreenTest, MinusFiveInASixDigitFieldAndThePendingError) {
  namespace f = data::settings;
  // Stored directly, -5 gets past the checks on typing and lies below the field's range of 0 to
  // 999999.
  settings.setInt32(f::checkSavingsNumber, -5);
  // No field is current until the first processing.
  EXPECT_EQ(screen->currentFieldId(), -1);

  // Leaving fails on the minus sign, whatever key leaves; Esc still goes.
  screen->setNextField(2);
  // Key 0 (End) moves behind "-5", key 1 (Enter) fails and puts the cursor on the minus sign, key
  // 2 (Up) fails the same way, and key 3 (Esc) leaves without the check. That makes two reports
  // for four keys.
  press({keys::kEnd, keys::kEnter, keys::kUp, keys::kEsc});
  screen->process();
  const Reported illegal{6, 27005, "Illegal character entered"};
  EXPECT_EQ(stage.reported, (std::vector<Reported>{illegal, illegal}));
  EXPECT_EQ(cursorAt(1), (std::pair{74, 7}));  // End: behind "-5"
  EXPECT_EQ(cursorAt(2), (std::pair{72, 7}));  // on the minus sign
  EXPECT_EQ(stage.text(72, 7, 6), "-5    ");
  EXPECT_EQ(screen->lastCommand(), cmdQuit);
  EXPECT_EQ(screen->buildStatus(), 0);  // a field's own errors are forgotten
  EXPECT_EQ(settings.int32(f::checkSavingsNumber), -5);

  // Ctrl-Enter in another field: the whole-screen check finds the range
  // error and editing goes on in that field until it is corrected.
  stage.reported.clear();
  screen->setNextField(0);
  // Reads go on from index 4: Ctrl-Enter in field 0 is key 4, and Ctrl-Y, which empties the field,
  // is key 5, met at the start of field 2. The 5 then makes the value valid and the second
  // Ctrl-Enter ends the processing.
  press({keys::kCtrlEnter, keys::ctrl('y'), '5', keys::kCtrlEnter});
  screen->process();
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 7002, "Value not in valid range"}}));
  EXPECT_EQ(entered, (std::vector<int>{2, 0, 2}));
  EXPECT_EQ(cursorAt(5), (std::pair{72, 7}));  // back in the failing field
  EXPECT_EQ(screen->lastCommand(), cmdDone);
  EXPECT_EQ(settings.int32(f::checkSavingsNumber), 5);
  // Correcting the value does not clear the error of the whole-screen check. It stays pending,
  // unlike the 27005 reported when leaving the field.
  EXPECT_EQ(screen->buildStatus(), 7002);

  // From now on every processing ends at once: no key, no drawing.
  const platform::ScreenBuffer shown = stage.screen();
  // The pending 7002 stops this call before the pre-edit hook, so `entered` keeps its three ids
  // and field 2 stays current.
  screen->process();
  EXPECT_EQ(screen->lastCommand(), cmdError);
  EXPECT_TRUE(sameScreen(shown, stage.screen()));
  EXPECT_EQ(entered.size(), 3u);
  EXPECT_EQ(screen->currentFieldId(), 2);
}

TEST_F(SettingsScreenTest, ATaxRateOutOfRangeCannotBeLeftUntilCorrected) {
  settings.setReal(data::settings::taxRate, data::fromDouble(150));
  // Ctrl-Enter in field 0 runs the whole-screen check, which reports 7002 for 150 (the limit is
  // 99.99) and moves to field 4. Tab is then refused with 27002. Once the field is emptied and 7.5
  // typed, the next Tab reaches field 5, where Esc ends the processing.
  press({keys::kCtrlEnter, keys::kTab, keys::ctrl('y'), '7', '.', '5', keys::kTab, keys::kEsc});
  screen->process();
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 7002, "Value not in valid range"},
                                                   {6, 27002, "Value not in valid range"}}));
  EXPECT_EQ(entered, (std::vector<int>{0, 4, 5}));  // Tab could not leave the tax rate at first
  EXPECT_EQ(stage.text(68, 9, 5), "7.5  ");
  EXPECT_EQ(settings.real(data::settings::taxRate), data::fromDouble(7.5));
  EXPECT_EQ(screen->buildStatus(), 7002);
}

TEST(EntryScreenCheckTest, AValueShownCutToANonNumberFailsWith7001) {
  // -5 in a one-cell real field shows as "-", which is no number.
  ScreenStage stage;
  data::ItemRecord item;
  item.setReal(data::item::price, data::fromDouble(-5));
  auto screen = stage.create({2, 2, 79, 24}, kFramedScreenColours, {.framed = true, .cleared = true});
  // The range -9 to 9 would admit -5, so the failure comes from the text shown in the single cell,
  // not from the value's size.
  screen->addRealField("Sign", 1, 1, "#", 1, 10, 0, -9, 9, 0, item.field(data::item::price));
  screen->addYesNoField("Flag", 2, 1, 2, 10, 0, item.field(data::item::promptForQuantity));
  screen->setNextField(1);
  // Ctrl-Enter is pressed in field 1, yet the check covers field 0 as well and makes it current;
  // Esc is then read there.
  stage.console.press({keys::kCtrlEnter, keys::kEsc});
  screen->process();
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 7001, "Invalid number"}}));
  EXPECT_EQ(screen->currentFieldId(), 0);
  EXPECT_EQ(screen->lastCommand(), cmdQuit);
  EXPECT_EQ(screen->buildStatus(), 7001);
  EXPECT_EQ(item.real(data::item::price), data::fromDouble(-5));  // Esc stored nothing
}

TEST_F(SettingsScreenTest, ANumberCutForShowingPassesTheCheckAndStaysStored) {
  // The value has seven digits and is above the limit of 999999. The six cells show 123456, which
  // is in range, so the check passes. As the field was not edited, the cut text is not written
  // back and the record keeps 1234567.
  settings.setInt32(data::settings::checkSavingsNumber, 1234567);
  press({keys::kCtrlEnter});
  screen->process();
  EXPECT_EQ(screen->lastCommand(), cmdDone);
  EXPECT_TRUE(stage.reported.empty());
  EXPECT_EQ(stage.text(72, 7, 6), "123456");
  EXPECT_EQ(settings.int32(data::settings::checkSavingsNumber), 1234567);
  EXPECT_EQ(screen->buildStatus(), 0);
}

TEST_F(SettingsScreenTest, NestedFieldsEndTheProcessingWithEnter) {
  screen->setNextField(5);
  // A nested field takes no text: both letters are read, but its cell stays blank. Enter ends the
  // processing with cmdNested so that the caller can act on field 5.
  type("ab");
  press({keys::kEnter});
  screen->process();
  EXPECT_EQ(screen->lastCommand(), cmdNested);
  EXPECT_EQ(screen->currentFieldId(), 5);
  EXPECT_EQ(stage.text(24, 11, 1), " ");

  // The next processing goes on in the same field.
  press({keys::kTab, keys::kEnter});
  screen->process();
  EXPECT_EQ(entered, (std::vector<int>{5, 5, 6}));
  EXPECT_EQ(screen->lastCommand(), cmdNested);
  EXPECT_EQ(screen->currentFieldId(), 6);
}

TEST_F(SettingsScreenTest, CommandsFrom200EndTheProcessingAndEditingGoesOnInTheSameField) {
  data::ItemRecord item;
  // Building the item screen is enough, since its bindings go into the key table of the stage; it
  // is never processed here.
  auto itemScreen = testing::buildItemScreen(stage, item);  // binds PgUp to 201 and Alt-S to 207 for all
  screen->setNextField(1);
  type("abc");
  // The three letters are keys 0 to 2 and PgUp is key 3. The command ends the processing like a
  // normal exit: the edit is stored, in capitals because of the "!" picture.
  press({keys::kPgUp});
  screen->process();
  EXPECT_EQ(screen->lastCommand(), 201);
  EXPECT_EQ(settings.string(data::settings::varnekCode).text(), "ABC");

  // End is key 4, the first one read after the redraw, so cursorAt(4) shows where editing resumed
  // before End moved the cursor.
  press({keys::kEnd, keys::alt('s')});
  screen->process();
  EXPECT_EQ(screen->lastCommand(), 207);
  EXPECT_EQ(cursorAt(4), (std::pair{15, 7}));  // redrawn, at the start of the same field
  EXPECT_EQ(entered, (std::vector<int>{1, 1}));
  EXPECT_TRUE(stage.reported.empty());
}

TEST(EntryScreenHookTest, APostEditHookKeepsTheCursorInAFieldWhateverKeyEndedIt) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
  };
  // The cases cover the ways out of field 1: single keys, a two-key command, and leaving without a
  // command key by moving left from the first cell or by filling the last of its six cells.
  const Case cases[] = {
      {"Tab", {keys::kTab}},
      {"Esc", {keys::kEsc}},
      {"Ctrl-Break", {keys::kCtrlBreak}},
      {"Up", {keys::kUp}},
      {"Ctrl-Enter", {keys::kCtrlEnter}},
      {"Ctrl-K Q", {keys::ctrl('k'), 'q'}},
      {"Ctrl-PgDn", {keys::kCtrlPgDn}},
      {"Left on the first cell", {keys::kLeft}},
      {"typing into the last cell", {'a', 'b', 'c', 'd', 'e', 'f'}},
  };
  for (const Case& c : cases) {
    ScreenStage stage;
    data::SettingsRecord record;
    auto s = testing::buildSettingsScreen(stage, record);
    std::vector<int> ids;
    // Holds once only. The Esc queued after each case can then end the processing, where a hook
    // that always held would run the script dry.
    bool holding = true;
    s->setPreEditHook([&](EntryScreen& e) { ids.push_back(e.currentFieldId()); });
    s->setPostEditHook([&](EntryScreen& e) {
      if (!holding) return;
      holding = false;
      // Both calls are needed: the first drops a command that would end the processing, such as
      // the cmdQuit of Esc, and the second replaces the field the key would have led to.
      e.setLastCommand(cmdNone);
      e.setNextField(e.currentFieldId());
    });
    s->setNextField(1);
    for (KeyCode k : c.keys) stage.console.press(k);
    stage.console.press(keys::kEsc);
    s->process();
    // Two pre-edit calls for field 1 show that it was left and entered again. No keys left over
    // means that the second Esc, not the key under test, ended the processing.
    EXPECT_EQ(ids, (std::vector<int>{1, 1})) << c.name;
    EXPECT_EQ(s->lastCommand(), cmdQuit) << c.name;
    EXPECT_EQ(stage.console.keysLeft(), 0u) << c.name;
  }
}

TEST_F(SettingsScreenTest, APreEditHookSendsEditingElsewhere) {
  screen->setPreEditHook([this](EntryScreen& s) {
    entered.push_back(s.currentFieldId());
    // Redirecting from the hook makes it run once more for the new field, so 0 and 3 are both
    // logged though no key is read in field 0. The condition stops the redirection at field 3.
    if (s.currentFieldId() == 0) s.setNextField(3);
  });
  type("c");
  press({keys::kEsc});
  screen->process();
  EXPECT_EQ(entered, (std::vector<int>{0, 3}));
  EXPECT_EQ(screen->currentFieldId(), 3);
  // The hook sees the last command cleared before every edit.
  EXPECT_EQ(screen->lastCommand(), cmdQuit);
}

TEST_F(SettingsScreenTest, TheHooksSeeTheCommandThatEndedTheEdit) {
  std::vector<Command> seenByPre;
  std::vector<Command> seenByPost;
  screen->setPreEditHook([&](EntryScreen& s) { seenByPre.push_back(s.lastCommand()); });
  screen->setPostEditHook([&](EntryScreen& s) { seenByPost.push_back(s.lastCommand()); });
  // Ctrl-Q and C form one command, so these five keys end four edits, and each hook runs four
  // times. The last field has id 6.
  press({keys::kTab, keys::kDown, keys::ctrl('q'), 'c', keys::kEsc});
  screen->process();
  EXPECT_EQ(seenByPre, (std::vector<Command>{0, 0, 0, 0}));
  EXPECT_EQ(seenByPost, (std::vector<Command>{cmdNextField, cmdFieldBelow, cmdLastField, cmdQuit}));
  EXPECT_EQ(screen->currentFieldId(), 6);
}

TEST_F(SettingsScreenTest, F1CallsTheHelpProcedureOfTheSharedTable) {
  data::SettingsRecord other;
  auto cards = testing::buildCardScreen(stage, other);
  std::vector<std::pair<int, int>> help;
  // The procedure is set through the card screen, but F1 is pressed in the settings screen. It is
  // found there because both use the stage's key table. The call gets unit 6 and 5, the help index
  // of the tax rate field.
  cards->setHelpProcedure([&](int unit, std::uint16_t index) { help.emplace_back(unit, index); });
  screen->setNextField(4);
  press({keys::kF1, '7', keys::kTab, keys::kEsc});
  screen->process();
  EXPECT_EQ(help, (std::vector<std::pair<int, int>>{{6, 5}}));
  // Editing went on; F1 was the first key, so the 7 did not empty the field.
  EXPECT_EQ(settings.real(data::settings::taxRate), data::fromDouble(70));
}

TEST_F(SettingsScreenTest, InsertModeBelongsToTheScreen) {
  press({keys::kIns, keys::kEsc});
  screen->process();
  // A reference to the list itself, not to an entry, so it also sees the entries added by the
  // second processing.
  const auto& seen = stage.console.seen;
  EXPECT_EQ(seen[0].screen.cursorShape(), platform::CursorShape::fat);
  EXPECT_TRUE(seen[0].insertFlag);
  EXPECT_EQ(seen[1].screen.cursorShape(), platform::CursorShape::normal);
  EXPECT_FALSE(seen[1].insertFlag);

  // The second processing starts with insert mode still off, as Ins left it. The mode is not reset
  // to the fat cursor seen at key 0.
  press({keys::kTab, keys::kEsc});
  screen->process();
  EXPECT_EQ(seen[2].screen.cursorShape(), platform::CursorShape::normal);
  EXPECT_EQ(seen[3].screen.cursorShape(), platform::CursorShape::normal);
  EXPECT_FALSE(stage.console.insertFlag());
  EXPECT_FALSE(screen->insertMode());
}

TEST_F(SettingsScreenTest, TheKeyLoopNeverSwallowsTheEndOfAKeyScript) {
  type("abc");
  // With no Esc queued, the read after "c" finds the script empty. The exception must come out of
  // process(), or a test with too few keys would hang or pass unnoticed.
  EXPECT_THROW(screen->process(), platform::KeyScriptExhausted);
}

TEST(EntryScreenBuildTest, ItemsThatDoNotFitAreRefusedWith8301) {
  struct Case {
    const char* name;
    std::function<int(EntryScreen&, data::SettingsRecord&)> add;
  };
  namespace f = data::settings;
  // The interior made below has 21 columns and 7 rows, and positions count from 1 inside it. "Visa
  // card" from column 14 would end in column 22, ten characters from column 13 likewise, and a
  // field in row 8 is one row too low. Boxes take left, top, right, bottom, so 5 to 4 is turned
  // round.
  const Case cases[] = {
      {"field past the right edge",
       [](EntryScreen& s, data::SettingsRecord& r) {
         return s.addTextField("", 0, 0, "xxxxx", 1, 77, 5, 0, r.string(f::sysopName));
       }},
      {"field below the interior",
       [](EntryScreen& s, data::SettingsRecord& r) {
         return s.addLongField("", 0, 0, "999999", 8, 1, 0, 0, 9, r.field(f::checkSavingsNumber));
       }},
      {"field in row 0",
       [](EntryScreen& s, data::SettingsRecord& r) { return s.addYesNoField("", 0, 0, 0, 1, 0, r.field(f::acceptVisa)); }},
      {"prompt past the right edge",
       [](EntryScreen& s, data::SettingsRecord& r) {
         return s.addYesNoField("Visa card", 1, 14, 2, 1, 0, r.field(f::acceptVisa));
       }},
      {"prompt in column 0",
       [](EntryScreen& s, data::SettingsRecord& r) { return s.addYesNoField("Visa", 1, 0, 2, 1, 0, r.field(f::acceptVisa)); }},
      {"a picture of 255 characters",
       [](EntryScreen& s, data::SettingsRecord& r) {
         return s.addTextField("", 0, 0, std::string(255, 'X'), 1, 1, 0, 0, r.string(f::sysopName));
       }},
      {"an empty number picture",
       [](EntryScreen& s, data::SettingsRecord& r) {
         return s.addRealField("", 0, 0, "", 1, 1, 0, 0, 1, 2, r.field(f::taxRate));
       }},
      {"box turned round", [](EntryScreen& s, data::SettingsRecord&) { return s.addBox(kStandardFrame, 5, 1, 4, 2, 0, 0); }},
      {"box past the bottom",
       [](EntryScreen& s, data::SettingsRecord&) { return s.addBox(kStandardFrame, 1, 1, 21, 8, 0, 0); }},
      {"text past the right edge",
       [](EntryScreen& s, data::SettingsRecord&) { return s.addText("0123456789", 1, 13, 0, 0); }},
  };
  for (const Case& c : cases) {
    ScreenStage stage;
    data::SettingsRecord record;
    auto screen = stage.create({30, 8, 50, 14}, kFramedScreenColours, {.framed = true, .cleared = true});
    EXPECT_EQ(c.add(*screen, record), kErrorDoesNotFit) << c.name;
    EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 8301, ""}})) << c.name;
    // A refused item leaves nothing behind: no field is added, and the error stays pending.
    EXPECT_EQ(screen->fieldCount(), 0u) << c.name;
    EXPECT_EQ(screen->buildStatus(), 8301) << c.name;
    screen->process();  // the pending error: no key is read
    EXPECT_EQ(screen->lastCommand(), cmdError) << c.name;
    EXPECT_FALSE(screen->window().onDisplay()) << c.name;
  }
}

TEST(EntryScreenBuildTest, TheLargestThingsThatFitAreTaken) {
  ScreenStage stage;
  data::SettingsRecord r;
  auto screen = stage.create({30, 8, 50, 14}, kFramedScreenColours, {.framed = true, .cleared = true});
  namespace f = data::settings;
  // Each item here ends exactly on the edge: the box and the text fill 21 columns, and "Name" from
  // column 18 ends in column 21. One cell more would be refused.
  EXPECT_EQ(screen->addBox(kStandardFrame, 1, 1, 21, 7, 0x31, 0x0F), 0);
  EXPECT_EQ(screen->addText("012345678901234567890", 7, 1, 0x31, 0x0F), 0);
  // An empty text picture is made from the width, here 21 times X, whereas an empty number picture
  // is refused.
  EXPECT_EQ(screen->addTextField("Name", 1, 18, "", 2, 1, 21, 0, r.string(f::sysopName)), 0);
  EXPECT_EQ(screen->field(0).picture, std::string(21, 'X'));
  EXPECT_EQ(screen->addTextField("", 0, 0, "xx!", 3, 1, 9, 0, r.string(f::varnekCode)), 0);
  EXPECT_EQ(screen->field(1).width, 3);  // a width beyond the picture is the picture's
  // A width below the picture's length cuts the picture, here to its first two characters.
  EXPECT_EQ(screen->addTextField("", 0, 0, "xx!", 3, 10, 2, 0, r.string(f::taxState)), 0);
  EXPECT_EQ(screen->field(2).picture, "xx");
  EXPECT_EQ(screen->addRealField("", 0, 0, "##.##", 4, 1, 0, 0, 99, 2, r.field(f::taxRate)), 0);
  EXPECT_EQ(screen->field(3).decimals, 0);  // a point in the picture: no decimals
  EXPECT_EQ(screen->field(3).id, 3);
  EXPECT_EQ(screen->buildStatus(), 0);
  EXPECT_TRUE(stage.reported.empty());
  // Binding a long field to the tax rate, which holds a real, throws instead of returning a
  // status, so no error is reported for it.
  EXPECT_THROW(screen->addLongField("", 0, 0, "99", 5, 1, 0, 0, 9, r.field(f::taxRate)), std::invalid_argument);
}

TEST(EntryScreenBuildTest, The2000thFieldIsRefusedWith8300) {
  ScreenStage stage;
  data::SettingsRecord r;
  auto screen = stage.create({1, 1, 80, 25}, kMainScreenColours, {.cleared = true});
  // The remainders keep every position within 25 rows and 80 columns. Positions repeat after 400
  // fields, so overlapping fields are accepted and the count alone can cause the refusal.
  for (std::size_t i = 0; i < EntryScreen::kMaxFields; ++i)
    ASSERT_EQ(screen->addYesNoField("", 0, 0, 1 + static_cast<int>(i % 25), 1 + static_cast<int>(i % 80), 0,
                                    r.field(data::settings::acceptVisa)),
              0);
  EXPECT_EQ(screen->field(1998).id, 1998);
  // Row 1, column 1 was good enough for field 0, so this refusal can come only from the limit of
  // 1999 fields.
  EXPECT_EQ(screen->addYesNoField("", 0, 0, 1, 1, 0, r.field(data::settings::acceptVisa)), kErrorTooManyFields);
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 8300, ""}}));
  EXPECT_EQ(screen->fieldCount(), 1999u);
  EXPECT_EQ(screen->buildStatus(), 8300);
}

TEST(EntryScreenBuildTest, CreationAndProcessingFailures) {
  ScreenStage stage;
  // The frame would leave the screen.
  const CreatedEntryScreen outside =
      createEntryScreen(stage.desktop, stage.keys, {1, 2, 79, 24}, kFramedScreenColours, {.framed = true});
  EXPECT_EQ(outside.status, kStatusOutsideScreen);
  EXPECT_EQ(outside.screen, nullptr);

  // No field at all, and only protected fields: 8303, command 5, pending.
  auto empty = stage.create({30, 8, 50, 14}, kFramedScreenColours, {.framed = true});
  empty->process();
  EXPECT_EQ(empty->lastCommand(), cmdError);
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 8303, ""}}));
  EXPECT_EQ(empty->buildStatus(), 8303);

  // Both screens report to the same stage, so the first 8303 is removed before the second screen
  // is checked.
  stage.reported.clear();
  data::SettingsRecord r;
  auto guarded = stage.create({30, 8, 50, 14}, kFramedScreenColours, {.framed = true});
  // The option must be set before the field is added, as it applies to fields added from then on.
  // The single field is then protected, which leaves editing nowhere to start.
  guarded->setFieldOption(FieldOption::protectedField);
  guarded->addYesNoField("Visa", 1, 1, 1, 20, 0, r.field(data::settings::acceptVisa));
  guarded->process();
  EXPECT_EQ(guarded->lastCommand(), cmdError);
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 8303, ""}}));
  EXPECT_FALSE(guarded->window().onDisplay());
}

TEST(EntryScreenBuildTest, ARefusedWriteIsReportedAndForgotten) {
  ScreenStage stage;
  data::SettingsRecord r;
  auto screen = testing::buildCardScreen(stage, r);
  // Before its first processing the window is not on the display, so the write is refused with
  // 18101. This error is not kept as pending, unlike those of adding items.
  EXPECT_EQ(screen->writeAt("TRX", 1, 1, 0x1F), kErrorNotOnDisplay);
  EXPECT_EQ(stage.reported, (std::vector<Reported>{{6, 18101, ""}}));
  stage.console.press(keys::kEsc);
  screen->process();  // not pending: the screen is processed
  EXPECT_EQ(screen->lastCommand(), cmdQuit);
  // The window stays on the display after Esc, so the same write now succeeds. Row 1, column 1 of
  // the interior is column 30, row 8 of the screen.
  EXPECT_EQ(screen->writeAt("TRX", 1, 1, 0x1F), 0);
  EXPECT_EQ(stage.text(30, 8, 3), "TRX");
}

}  // namespace
}  // namespace tlw::screen
