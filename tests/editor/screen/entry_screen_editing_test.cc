// Editing on the editor's three layouts, as the sysop sees it: cells,
// attributes, the cursor and what lands in the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/screen/entry_screen.h"
#include "editor/screen/entry_screen_fixture.h"

namespace tlw::screen {
namespace {

namespace keys = platform::keys;
using platform::CursorShape;
using platform::KeyCode;
using testing::allAttrs;
using testing::ScreenStage;

// seen.at(n) is the screen as it stood when key n, counted from 0, was read; stage.screen() is
// what is left when process() returns. Keys are queued first, since process() reads them until one
// ends the screen.
TEST(SettingsScreenViewTest, FirstDisplayOfAnAllZeroRecord) {
  for (bool mono : {false, true}) {
    ScreenStage stage;
    stage.screen().setMonochrome(mono);
    data::SettingsRecord settings;
    auto screen = testing::buildSettingsScreen(stage, settings);
    stage.console.press(keys::kEsc);
    screen->process();
    const platform::ScreenBuffer& seen = stage.console.seen.at(0).screen;
    const auto attr = [&](int column, int row) { return seen.at(column, row).attr; };
    const auto pick = [mono](std::uint8_t colour, std::uint8_t monochrome) { return mono ? monochrome : colour; };
    SCOPED_TRACE(mono ? "monochrome" : "colour");

    // The box and the texts.
    EXPECT_EQ(seen.at(1, 1).ch, 0xDA);
    EXPECT_EQ(seen.at(80, 1).ch, 0xBF);
    EXPECT_EQ(seen.at(1, 3).ch, 0xC0);
    EXPECT_EQ(seen.at(80, 3).ch, 0xD9);
    EXPECT_EQ(seen.at(40, 1).ch, 0xC4);
    EXPECT_EQ(seen.at(1, 2).ch, 0xB3);
    EXPECT_EQ(seen.at(80, 2).ch, 0xB3);
    EXPECT_TRUE(allAttrs(seen, {1, 1, 80, 1}, pick(0x78, 0x1D)));
    EXPECT_EQ(attr(2, 2), pick(0x70, 0x0F));  // inside the box: as cleared
    EXPECT_EQ(testing::textAt(seen, 2, 3, 12), " ESC=Exit ");
    EXPECT_EQ(attr(3, 2), 0x4F);
    EXPECT_EQ(testing::textAt(seen, 2, 18, 48), " Tillwright Configuration v1.2 ");
    EXPECT_EQ(attr(18, 2), pick(0x71, 0x31));

    // The current field and the others.
    EXPECT_EQ(testing::textAt(seen, 5, 3, 12), "Sysop Name");
    // These attributes match pairs 7 and 10 of the main set for the current field's prompt and
    // text, and pairs 6 and 9 for the other fields.
    EXPECT_EQ(attr(3, 5), pick(0x74, 0x07));
    EXPECT_EQ(testing::textAt(seen, 5, 15, 44), std::string(30, ' '));
    EXPECT_TRUE(allAttrs(seen, {15, 5, 44, 5}, pick(0x0F, 0x70)));
    EXPECT_EQ(attr(3, 7), pick(0x70, 0x07));
    EXPECT_TRUE(allAttrs(seen, {15, 7, 20, 7}, pick(0x71, 0x07)));
    EXPECT_EQ(testing::textAt(seen, 7, 72, 77), "0     ");
    EXPECT_EQ(testing::textAt(seen, 9, 68, 72), "0    ");
    EXPECT_EQ(testing::textAt(seen, 11, 3, 19), "Transaction Items");

    EXPECT_EQ(seen.cursorColumn(), 15);
    EXPECT_EQ(seen.cursorRow(), 5);
    EXPECT_EQ(seen.cursorShape(), CursorShape::fat);
    EXPECT_TRUE(stage.console.seen.at(0).insertFlag);

    // Left with Esc: the field is drawn in its normal colours again.
    EXPECT_EQ(stage.attr(3, 5), pick(0x70, 0x07));
    EXPECT_EQ(stage.attr(15, 5), pick(0x71, 0x07));
    // Passing through a field without typing must not write to it, or an untouched record would
    // change on a mere look.
    EXPECT_EQ(settings, data::SettingsRecord{});
  }
}

TEST(SettingsScreenViewTest, TheFirstCharacterEmptiesTheFieldButNotAfterEnd) {
  struct Case {
    const char* name;
    std::vector<KeyCode> before;  // keys before typing
    const char* typed;
    const char* stored;
  };
  // A freshly entered field is emptied by the first character typed, while a cursor key first
  // keeps the text. Right puts the cursor on the second cell, so x goes in behind the O; it stays
  // small there, while j after a blank becomes J.
  const Case cases[] = {
      {"typing at once replaces", {}, "john q sysop", "John Q Sysop"},
      {"End first appends", {keys::kEnd}, " jr", "Old Sysop Jr"},
      {"Right first edits", {keys::kRight}, "x", "Oxld Sysop"},
  };
  for (const Case& c : cases) {
    ScreenStage stage;
    data::SettingsRecord settings;
    settings.string(data::settings::sysopName).assign("Old Sysop");
    auto screen = testing::buildSettingsScreen(stage, settings);
    for (KeyCode k : c.before) stage.console.press(k);
    stage.console.type(c.typed);
    // abc12 fills only five of the six cells, so it takes a Tab to leave the field.
    stage.console.type("\tabc12\t\tca");  // on to "Varnek Code", past the number to "Your State"
    stage.console.press(keys::kEsc);
    screen->process();
    EXPECT_EQ(settings.string(data::settings::sysopName).text(), c.stored) << c.name;
    EXPECT_EQ(stage.text(15, 5, static_cast<int>(std::string(c.stored).size())), c.stored) << c.name;
    EXPECT_EQ(settings.string(data::settings::varnekCode).text(), "ABC12") << c.name;
    EXPECT_EQ(settings.string(data::settings::taxState).text(), "CA") << c.name;
    EXPECT_EQ(screen->currentFieldId(), 4) << c.name;  // "ca" filled the state and moved on
  }
}

TEST(SettingsScreenViewTest, EscKeepsWhatEarlierFieldsStored) {
  for (KeyCode quit : {keys::kEsc, keys::kCtrlBreak}) {
    ScreenStage stage;
    data::SettingsRecord settings;
    settings.string(data::settings::varnekCode).assign("OLD");
    auto screen = testing::buildSettingsScreen(stage, settings);
    // The Tab stores the name; zz is still in the edit text when the quit key comes, so it does
    // not reach the record.
    stage.console.type("new\tzz");
    stage.console.press(quit);
    screen->process();
    EXPECT_EQ(screen->lastCommand(), cmdQuit);
    EXPECT_EQ(settings.string(data::settings::sysopName).text(), "New");
    EXPECT_EQ(settings.string(data::settings::varnekCode).text(), "OLD");
    // The field is drawn from the record again, in its normal colours, so the abandoned zz is gone
    // from the screen too.
    EXPECT_EQ(stage.text(15, 7, 6), "OLD   ");
    EXPECT_EQ(stage.attr(15, 7), 0x71);
  }
}

TEST(SettingsScreenViewTest, RealFieldExamples) {
  struct Case {
    const char* name;
    double before;
    std::vector<KeyCode> keys;
    data::Real48 stored;
    const char* shown;
    int nowIn;
  };
  const auto t = [](std::string_view text) {
    std::vector<KeyCode> k;
    for (char c : text) k.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
    return k;
  };
  std::vector<KeyCode> blanked = {keys::ctrl('y'), keys::kTab};
  std::vector<KeyCode> half = t(".5\t");
  // A field is left by Tab or by filling its last cell: 12.34 takes all five cells and needs no
  // Tab, 7.50 takes four and does. On leaving, the value is stored and shown afresh, which turns
  // 7.50 into 7.5.
  const Case cases[] = {
      {"blanked", 7.25, blanked, data::Real48{}, "0    ", 5},
      {"a point and 5", 0, half, data::fromDouble(0.5), "0.5  ", 5},
      {"five characters fill the field", 0, t("12.34"), data::fromDouble(12.34), "12.34", 5},
      {"99.99 is in range", 0, t("99.99"), data::fromDouble(99.99), "99.99", 5},
      {"7.50 shows as 7.5", 0, t("7.50\t"), data::fromDouble(7.5), "7.5  ", 5},
  };
  for (const Case& c : cases) {
    ScreenStage stage;
    data::SettingsRecord settings;
    settings.setReal(data::settings::taxRate, data::fromDouble(c.before));
    auto screen = testing::buildSettingsScreen(stage, settings);
    screen->setNextField(4);
    for (KeyCode k : c.keys) stage.console.press(k);
    // Esc comes when the cursor is already in field 5, so it cannot discard the value under test.
    stage.console.press(keys::kEsc);
    screen->process();
    EXPECT_EQ(settings.real(data::settings::taxRate), c.stored) << c.name;
    EXPECT_EQ(stage.text(68, 9, 5), c.shown) << c.name;
    EXPECT_EQ(screen->currentFieldId(), c.nowIn) << c.name;
    EXPECT_TRUE(stage.reported.empty()) << c.name;
  }
}

TEST(SettingsScreenViewTest, LeftAndCtrlLeftEnterTheFieldBehindAtItsEnd) {
  ScreenStage stage;
  data::SettingsRecord settings;
  settings.string(data::settings::sysopName).assign("John Q Sysop");
  auto screen = testing::buildSettingsScreen(stage, settings);
  // Starts in field 1 so that there is a field behind to go back to; Tab then returns here for the
  // second try.
  screen->setNextField(1);
  stage.console.press({keys::kLeft, keys::kTab, keys::kCtrlLeft, keys::kShiftTab, keys::kEsc});
  screen->process();
  const auto cursor = [&](std::size_t n) {
    const auto& s = stage.console.seen.at(n).screen;
    return std::pair{s.cursorColumn(), s.cursorRow()};
  };
  // The field covers columns 15 to 44, so Left goes to the last cell, far behind the 12 characters
  // of text.
  EXPECT_EQ(cursor(1), (std::pair{44, 5}));  // the last cell of "Sysop Name"
  // Sysop begins at the eighth character: 15 + 7 = 22.
  EXPECT_EQ(cursor(3), (std::pair{22, 5}));  // the start of "Sysop"
  EXPECT_EQ(cursor(4), (std::pair{68, 11}));  // Shift-Tab wraps to the last field, first cell
}

TEST(SettingsScreenViewTest, ControlCharactersShowInTheirOwnColour) {
  ScreenStage stage;
  data::SettingsRecord settings;
  auto screen = testing::buildSettingsScreen(stage, settings);
  // Ctrl-P makes the next control key a character, so Ctrl-A enters the byte 1. Four keys are done
  // when the fifth, Tab, is read, hence seen.at(4) below.
  stage.console.press({keys::ctrl('b'), keys::ctrl('p'), keys::ctrl('a'), 'b', keys::kTab, keys::kEsc});
  screen->process();
  const platform::ScreenBuffer& typing = stage.console.seen.at(4).screen;
  EXPECT_EQ(typing.at(15, 5), (platform::Cell{'A', 0x7E}));
  // After the byte 1 the letter stays small, as it is neither in the first cell nor behind a blank
  // or a hyphen.
  EXPECT_EQ(typing.at(16, 5), (platform::Cell{'b', 0x0F}));
  // The literal is split because \x01b would be read as a single hex escape.
  EXPECT_EQ(settings.string(data::settings::sysopName).text(), "\x01" "b");  // Ctrl-B alone was ignored
}

TEST(ItemScreenViewTest, ProtectedFieldsAreShownAndNeverEntered) {
  ScreenStage stage;
  data::ItemRecord item;
  const std::string fifty(50, 'n');
  item.string(data::item::itemName).assign(fifty);
  item.setFlag(data::item::promptForQuantity, true);
  item.setReal(data::item::markupPerUnit, data::fromDouble(1.5));
  auto screen = testing::buildItemScreen(stage, item);
  std::vector<int> entered;
  screen->setPreEditHook([&](EntryScreen& s) {
    entered.push_back(s.currentFieldId());
    // Shown cut, kept whole.
    EXPECT_EQ(item.string(data::item::itemName).text(), fifty);
  });
  for (int i = 0; i < 9; ++i) stage.console.press(keys::kEnter);
  stage.console.press(keys::kEsc);
  screen->process();
  EXPECT_EQ(entered, (std::vector<int>{0, 1, 3, 6, 7, 8, 9, 10, 0, 1}));
  const platform::ScreenBuffer& seen = stage.console.seen.at(0).screen;
  // Interior (r, c) is screen (c + 1, r + 1).
  EXPECT_EQ(testing::textAt(seen, 4, 41, 60), "Prompt for Quantity?");
  EXPECT_EQ(seen.at(41, 4).attr, 0x38);
  EXPECT_EQ(seen.at(62, 4), (platform::Cell{'Y', 0x37}));
  EXPECT_EQ(testing::textAt(seen, 5, 47, 52), "1.5   ");
  EXPECT_EQ(seen.at(47, 5).attr, 0x37);
  EXPECT_EQ(testing::textAt(seen, 3, 25, 64), std::string(40, 'n'));
  EXPECT_EQ(seen.at(25, 3).attr, 0x70);
  EXPECT_EQ(seen.at(1, 1), (platform::Cell{0xD5, 0x38}));
  EXPECT_EQ(testing::textAt(seen, 22, 2, 9), " F1=Help");
  EXPECT_EQ(seen.at(2, 22).attr, 0x4F);
  // The screen never changed the protected values.
  EXPECT_TRUE(item.flag(data::item::promptForQuantity));
  EXPECT_EQ(item.real(data::item::markupPerUnit), data::fromDouble(1.5));
}

// An item whose every field holds bytes that its text would not give back:
// a name longer than the field and lower case where the picture capitalises,
// characters behind a counted string's length, reals that show rounded, a
// program name in lower case under a picture of capitals.
data::ItemRecord oddItem() {
  data::ItemRecord r;
  r.string(data::item::itemName).assign(std::string(20, 'z') + " sixty characters of a name, the last 20");
  r.string(data::item::externalProgram).assign("c:\\doors\\run.exe and more behind the length");
  r.string(data::item::externalProgram).assign("c:\\doors\\run.exe");
  r.setReal(data::item::price, data::fromDouble(7.125));          // shows 7.13
  data::Real48 markup = data::fromDouble(5.25);
  ++markup.bytes[1];                                              // still shows 5.25
  r.setReal(data::item::markupPercent, markup);
  r.setInt16(data::item::newSecurityLevel, 12);
  return r;
}

// Looking changes nothing: a field the sysop leaves with the text it was
// entered with keeps its bytes, whatever was done in between; only a changed
// text is stored, from the text.
TEST(ItemScreenViewTest, AFieldLeftWithTheTextItShowedKeepsItsBytes) {
  ASSERT_EQ(oddItem().string(data::item::itemName).length(), 60);
  struct Case {
    const char* what;
    std::vector<KeyCode> inEachField;
  };
  const Case cases[] = {
      {"passed through", {}},
      {"typed into and restored", {'1', keys::kDel, keys::ctrl('r')}},
      {"emptied and restored", {keys::ctrl('y'), keys::ctrl('r')}},
      {"cursor moved, insert mode switched", {keys::kEnd, keys::kIns, keys::kHome, keys::kIns}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenStage stage;
    data::ItemRecord item = oddItem();
    auto screen = testing::buildItemScreen(stage, item);
    for (int field = 0; field < 8; ++field) {
      for (KeyCode k : c.inEachField) stage.console.press(k);
      stage.console.press(keys::kEnter);
    }
    stage.console.press(keys::kPgDn);
    screen->process();
    EXPECT_EQ(screen->lastCommand(), 202);
    EXPECT_EQ(screen->currentFieldId(), 0) << "every field visited";
    EXPECT_EQ(item, oddItem());
  }
  // The text shown again, typed anew: the same text, the same bytes.
  {
    ScreenStage stage;
    data::ItemRecord item = oddItem();
    auto screen = testing::buildItemScreen(stage, item);
    stage.console.press({keys::kTab, keys::ctrl('y')});
    stage.console.type("7.13\t");
    stage.console.press(keys::kPgDn);
    screen->process();
    EXPECT_EQ(item, oddItem());
  }
  // A changed text is stored from the text: the long name as far as the
  // field showed it, with the change.
  {
    ScreenStage stage;
    data::ItemRecord item = oddItem();
    auto screen = testing::buildItemScreen(stage, item);
    stage.console.press({keys::kDel, keys::kTab, keys::kPgDn});
    screen->process();
    data::ItemRecord expected = oddItem();
    expected.string(data::item::itemName).assign(std::string(19, 'z') + " sixty characters of");
    EXPECT_EQ(item, expected);
  }
}

TEST(ItemScreenViewTest, InsertModeLosesTheLastCharacterOfAFullField) {
  ScreenStage stage;
  data::ItemRecord item;
  std::string name = "Gold membership for one year, renewable";  // 39 characters
  name += "!";
  item.string(data::item::itemName).assign(name);
  auto screen = testing::buildItemScreen(stage, item);
  // Here the first character does not empty the field, unlike Sysop Name. Forty characters fill
  // the forty cells, so A and a blank push out the last two, e and !, and the text ends in
  // renewabl until z replaces the l.
  stage.console.type("A ");  // inserted at the front: two characters pushed out
  stage.console.press({keys::kEnd});  // a full field: the last cell
  stage.console.type("z");  // typed into the last cell: on to "Price"
  stage.console.press(keys::kEsc);
  screen->process();
  EXPECT_EQ(item.string(data::item::itemName).text(), "A Gold membership for one year, renewabz");
  EXPECT_EQ(screen->currentFieldId(), 1);
}

TEST(CardScreenViewTest, YesOrNoMovesOnAndTheScreenWraps) {
  ScreenStage stage;
  data::SettingsRecord settings;
  // Storing a yes writes 1, so a 2 that survives shows that the field was not stored.
  settings.bytes[data::settings::acceptVisa.offset] = 2;
  auto screen = testing::buildCardScreen(stage, settings);
  std::vector<int> entered;
  screen->setPreEditHook([&](EntryScreen& s) { entered.push_back(s.currentFieldId()); });
  // y answers field 0 and moves to 1, two Ups go to 0 and round to 6, x is refused, and Down goes
  // round to 0. Ctrl-K waits for a second key: z does nothing, d ends the screen as done.
  stage.console.press({'y', keys::kUp, keys::kUp, 'x', keys::kDown, keys::ctrl('k'), 'z', keys::ctrl('k'), 'd'});
  screen->process();
  EXPECT_EQ(entered, (std::vector<int>{0, 1, 0, 6, 0}));
  EXPECT_EQ(screen->lastCommand(), cmdDone);
  EXPECT_TRUE(settings.flag(data::settings::acceptDiscover));
  EXPECT_EQ(settings.bytes[data::settings::acceptVisa.offset], 2);  // shown as Y, never stored
  EXPECT_EQ(stage.text(49, 8, 1), "Y");
  EXPECT_EQ(stage.text(49, 13, 1), "Y");
  EXPECT_EQ(stage.text(31, 8, 8), "Discover");
  EXPECT_EQ(stage.text(29, 7, 1), "\xD5");
}

// The editor's hooks open a prompt line window over the screen for every
// field; editing goes on underneath it.
TEST(CardScreenViewTest, EditingGoesOnUnderAPromptLineWindow) {
  ScreenStage stage;
  data::SettingsRecord settings;
  auto screen = testing::buildCardScreen(stage, settings);
  // Lives outside the hooks, which share it by reference: one opens the window, the other disposes
  // of it and leaves the pointer null.
  std::unique_ptr<Window> prompt;
  screen->setPreEditHook([&](EntryScreen&) {
    prompt = createWindow(stage.desktop, {6, 17, 75, 17}, kMessageColours, {.framed = true, .cleared = true}).window;
    prompt->drawWindow();
    prompt->writeAt("Accept?", 1, 1, 0x4E);
  });
  screen->setPostEditHook([&](EntryScreen&) { disposeWindow(prompt); });
  const platform::ScreenBuffer before = stage.screen();
  stage.console.press({'y', keys::kEsc});
  screen->process();
  const platform::ScreenBuffer& first = stage.console.seen.at(0).screen;
  EXPECT_EQ(testing::textAt(first, 17, 6, 12), "Accept?");
  // The window lies on top, yet the cursor and the current field's colours belong to the screen
  // beneath.
  EXPECT_EQ(first.at(49, 8), (platform::Cell{'N', 0x70}));
  EXPECT_EQ(first.cursorColumn(), 49);
  EXPECT_EQ(first.cursorRow(), 8);
  EXPECT_EQ(first.cursorShape(), CursorShape::fat);
  const platform::ScreenBuffer& second = stage.console.seen.at(1).screen;
  // Between the two keys the first window was disposed of and a second one opened, and field 0 was
  // redrawn in its normal attribute.
  EXPECT_EQ(second.at(49, 8), (platform::Cell{'Y', 0x30}));
  EXPECT_EQ(second.at(49, 9), (platform::Cell{'N', 0x70}));
  EXPECT_EQ(second.cursorRow(), 9);
  // The prompt line is gone and what it covered is back.
  EXPECT_EQ(prompt, nullptr);
  // Columns 5 and 76 are the sides of the frame around the text in 6 to 75.
  for (int column = 5; column <= 76; ++column) EXPECT_EQ(stage.screen().at(column, 17), before.at(column, 17));
}

}  // namespace
}  // namespace tlw::screen
