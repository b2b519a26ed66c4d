// Helpers for entry screen tests: a headless console that remembers what
// the screen showed whenever a key was read and whenever a delay began, a
// stage that records what went to the error hook, and the layouts of the
// editor's three screens built the way the editor builds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "editor/screen/entry_screen.h"
#include "editor/screen/screen_text_fixture.h"
#include "platform/headless_console.h"

namespace tlw::screen::testing {

// Runs entry screens without a display and records what a test needs to look back on. A test makes
// a ScreenStage, has a builder put a screen and its fields on it, queues keys on the console and
// calls process(). The console copies the display just before each queued key is read, and the
// error hook adds each report to the stage's list. Fields are bound to the caller's record, where
// edited values arrive. The stage and the record must therefore outlive the screen.
class RecordingConsole : public platform::HeadlessConsole {
 public:
  struct Seen {
    platform::ScreenBuffer screen;
    bool insertFlag;
  };
  struct Pause {
    std::uint64_t atMs;
    int milliseconds;
    platform::ScreenBuffer screen;
  };

  platform::KeyCode readKey() override {
    // The copy is taken before the base class hands out the key, so seen[n] is the display that
    // key n met. A read with no keys left adds no entry, which keeps the indices in step with the
    // script.
    if (keysLeft() > 0) seen.push_back({screen(), insertFlag()});
    return HeadlessConsole::readKey();
  }
  void delay(int milliseconds) override {
    // Time and screen are noted before the base delay runs, so atMs is the start of the pause, not
    // its end.
    pauses.push_back({nowMs(), milliseconds, screen()});
    HeadlessConsole::delay(milliseconds);
  }

  std::vector<Seen> seen;     // one per key read, before it was read
  std::vector<Pause> pauses;  // one per delay, as it began
};

// Equality compares unit, code and message, so a test can match the whole list of reports,
// including their order and number.
struct Reported {
  int unit;
  int code;
  std::string message;
  friend bool operator==(const Reported&, const Reported&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Reported& r) {
  return out << "(" << r.unit << ", " << r.code << ", \"" << r.message << "\")";
}

// The console is declared before the desktop because the desktop is constructed from it. The error
// hook of each created screen keeps a pointer to this stage, so a stage must stay at its address
// while its screens live.
struct ScreenStage {
  RecordingConsole console;
  Desktop desktop{console};
  // One table serves all screens of a stage: a key bound or a help procedure set through one
  // screen holds for the others too.
  KeyTable keys;
  std::vector<Reported> reported;

  platform::ScreenBuffer& screen() { return console.screen(); }

  // A screen with an error hook that records what it is given.
  std::unique_ptr<EntryScreen> create(const Rect& interior, const ColourSet& colours, const WindowOptions& options) {
    // A refused creation fails the test but does not stop it; the hook is then skipped and a null
    // pointer returned.
    CreatedEntryScreen created = createEntryScreen(desktop, keys, interior, colours, options);
    EXPECT_EQ(created.status, kStatusOk);
    if (created.screen) {
      created.screen->setErrorHook([this](int unit, int code, std::string_view message) {
        // The message arrives as a view, so it is copied into a string that lasts beyond the hook
        // call.
        reported.push_back({unit, code, std::string(message)});
      });
    }
    // A member of a local is not moved implicitly on return, and a unique_ptr cannot be copied,
    // hence the move.
    return std::move(created.screen);
  }

  // Screen text from (column, row), `length` cells.
  std::string text(int column, int row, int length) const {
    // Takes the column first, while textAt takes the row first and an inclusive last column:
    // text(72, 7, 6) reads columns 72 to 77 of row 7.
    return textAt(console.screen(), row, column, column + length - 1);
  }
  std::uint8_t attr(int column, int row) const { return console.screen().at(column, row).attr; }
};

// The main settings screen: interior (1,1)-(80,25), no frame, every field
// emptied by its first character.
inline std::unique_ptr<EntryScreen> buildSettingsScreen(ScreenStage& stage, data::SettingsRecord& record) {
  namespace f = data::settings;
  auto screen = stage.create({1, 1, 80, 25}, kMainScreenColours, {.cleared = true});
  screen->setGrowingEffect(15);
  screen->setWrapMode(true);
  screen->addBox(kSingleLineFrame, 1, 1, 80, 3, 0x78, 0x1D);
  screen->addText(" ESC=Exit ", 2, 3, 0x4F, 0x4F);
  screen->addText(" F1=Help ", 2, 70, 0x4F, 0x4F);
  screen->addText(" Tillwright Configuration v1.2 ", 2, 18, 0x71, 0x31);
  screen->addText(std::string(80, '*'), 25, 1, 0x4F, 0x4F);
  // The option stays set for the fields added after it, here all seven.
  screen->setFieldOption(FieldOption::firstCharacterEmptying);
  // Ids follow the order of adding, from 0 here to 6 for the cards field, and the tests address
  // fields by them. A new field in between would shift those after it. Positions are row first,
  // then column.
  screen->addTextField("Sysop Name", 5, 3, std::string(30, 'x'), 5, 15, 30, 0, record.string(f::sysopName));
  screen->addTextField("Varnek Code", 7, 3, "!!!!!!", 7, 15, 6, 2, record.string(f::varnekCode));
  // The 3 is the help index; the range 0 to 999999 follows it. Six cells just hold the largest
  // value.
  screen->addLongField("Varnek Check/Savings #", 7, 49, "999999", 7, 72, 3, 0, 999999,
                       record.field(f::checkSavingsNumber));
  screen->addTextField("Your State", 9, 3, "!!", 9, 15, 2, 4, record.string(f::taxState));
  screen->addRealField("Tax Rate", 9, 49, "#####", 9, 68, 5, 0, 99.99, 2, record.field(f::taxRate));
  screen->addNestedField("Transaction Items", 11, 3, "!", 11, 24, 1, 6);
  screen->addNestedField("Acceptable Cards", 11, 49, "!", 11, 68, 1, 7);
  return screen;
}

// The item editor screen: interior (2,2)-(79,24), framed; it rebinds PgUp,
// PgDn, Ctrl-Home and Ctrl-End and binds Alt-D, Alt-A and Alt-S for every
// screen.
inline std::unique_ptr<EntryScreen> buildItemScreen(ScreenStage& stage, data::ItemRecord& record) {
  namespace f = data::item;
  namespace keys = platform::keys;
  auto screen = stage.create({2, 2, 79, 24}, kFramedScreenColours,
                             {.framed = true, .cleared = true, .alternateFrame = true});
  screen->setGrowingEffect(15);
  screen->setWrapMode(true);
  screen->bindKey(0, keys::kPgUp);
  screen->bindKey(0, keys::kPgDn);
  // Commands from 200 up end the processing and are left in lastCommand() for the caller.
  const std::pair<platform::KeyCode, Command> own[] = {
      {keys::kPgUp, 201},     {keys::kPgDn, 202},    {keys::kCtrlHome, 203}, {keys::kCtrlEnd, 204},
      {keys::alt('d'), 205}, {keys::alt('a'), 206}, {keys::alt('s'), 207}};
  for (const auto& [key, command] : own) screen->bindKey(command, key);
  std::string help = " F1=Help";
  // Padded to 78 cells, the interior's width (79 - 2 + 1), so the bar fills its row.
  help.resize(78, ' ');
  screen->addText(help, 21, 1, 0x4F, 0x70);
  // A field option lasts until cleared, so it is cleared after every field; otherwise one guarded
  // field would protect those added after it. Fields 2, 4 and 5 are guarded.
  const auto add = [&](bool guarded, auto&& addField) {
    if (guarded) screen->setFieldOption(FieldOption::protectedField);
    addField();
    screen->clearFieldOption(FieldOption::protectedField);
  };
  add(false, [&] { screen->addTextField("Item Name", 2, 3, std::string(40, 'x'), 2, 24, 40, 10, record.string(f::itemName)); });
  add(false, [&] { screen->addRealField("Price", 3, 3, "#########", 3, 24, 11, 0, 999999.99, 2, record.field(f::price)); });
  add(true, [&] { screen->addYesNoField("Prompt for Quantity?", 3, 40, 3, 61, 12, record.field(f::promptForQuantity)); });
  add(false, [&] { screen->addRealField("Mark Up %", 4, 3, "######", 4, 24, 13, 0, 99.999, 3, record.field(f::markupPercent)); });
  add(true, [&] { screen->addRealField("Markup/Unit", 4, 32, "######", 4, 46, 14, 0, 999.99, 2, record.field(f::markupPerUnit)); });
  add(true, [&] { screen->addRealField("Markup/Order", 4, 54, "######", 4, 69, 15, 0, 999.99, 2, record.field(f::markupPerOrder)); });
  add(false, [&] { screen->addIntegerField("New Security Level", 6, 3, "9999", 6, 24, 16, 0, 9999, record.field(f::newSecurityLevel)); });
  add(false, [&] { screen->addIntegerField("Expiration Days", 6, 30, "9999", 6, 46, 17, 0, 9999, record.field(f::expirationDays)); });
  add(false, [&] { screen->addIntegerField("Expired Sec. Level", 8, 3, "9999", 8, 24, 18, 0, 9999, record.field(f::expiredSecurityLevel)); });
  add(false, [&] { screen->addIntegerField("Conference #", 8, 30, "9999", 8, 46, 19, 0, 9999, record.field(f::conferenceNumber)); });
  add(false, [&] { screen->addTextField("External Program", 10, 3, std::string(50, '!'), 10, 20, 50, 20, record.string(f::externalProgram)); });
  return screen;
}

// The card acceptance screen: interior (30,8)-(50,14), framed, seven
// yes/no fields.
inline std::unique_ptr<EntryScreen> buildCardScreen(ScreenStage& stage, data::SettingsRecord& record) {
  namespace f = data::settings;
  auto screen = stage.create({30, 8, 50, 14}, kFramedScreenColours,
                             {.framed = true, .cleared = true, .alternateFrame = true});
  screen->setGrowingEffect(15);
  screen->setWrapMode(true);
  const std::pair<const char*, data::FieldAt> cards[] = {
      {"Discover", f::acceptDiscover},     {"Carte Blanche", f::acceptCarteBlanche},
      {"Diner's Club", f::acceptDinersClub}, {"Optima", f::acceptOptima},
      {"American Express", f::acceptAmericanExpress}, {"Visa", f::acceptVisa},
      {"MasterCard", f::acceptMasterCard}};
  int row = 1;
  for (const auto& [prompt, at] : cards) {
    // Rows 1 to 7 fill the interior's height exactly and give the help indices 30 to 36.
    screen->addYesNoField(prompt, row, 2, row, 20, static_cast<std::uint16_t>(29 + row), record.field(at));
    ++row;
  }
  return screen;
}

}  // namespace tlw::screen::testing
