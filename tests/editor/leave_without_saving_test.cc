// Ctrl-C, the way out without saving: from every screen and from inside a
// field's edit, asked first when anything was changed, and afterwards the
// settings file, TLWTRX.DAT and TLWITEMS.DAT byte for byte as they were
// when the run began (files the run created removed again).
#include <csignal>
#include <map>

#include <gtest/gtest.h>

#include "data/real48.h"
#include "editor/editor_fixture.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::editor_testing;
using tlw::testing::directoryEntries;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::writeFile;
using platform::KeyCode;
namespace keys = platform::keys;
namespace settings = data::settings;
namespace item = data::item;
using Files = std::map<std::string, Bytes>;
using Keys = std::vector<KeyCode>;

const char* const kQuestion = "Leave without saving? (Y/N)";

// Every file of the directory with its bytes.
Files filesNow() {
  Files files;
  for (const std::string& name : directoryEntries()) files[name] = readFile(name);
  return files;
}

data::ItemRecord pricedItem(const std::string& name, double price) {
  data::ItemRecord r;
  r.string(item::itemName).assign(name);
  r.setReal(item::price, data::fromDouble(price));
  return r;
}

// A door directory as a sysop has it: settings, three items, an export.
void writeDoor(EditorSession& s) {
  data::SettingsRecord settings;
  settings.string(settings::sysopName).assign("Board Op");
  settings.string(settings::varnekCode).assign("AB12");
  settings.setFlag(settings::acceptVisa, true);
  s.writeSettings(settings);
  s.writeItems({pricedItem("Gold", 19.95), pricedItem("Silver", 9.5), pricedItem("Bronze", 1)});
  writeFile("TLWITEMS.DAT", {'o', 'l', 'd', '\r', '\n'});
}

Keys typed(std::string_view text) { return Keys(text.begin(), text.end()); }

void pressAll(platform::HeadlessConsole& console, const Keys& keys) {
  for (KeyCode k : keys) console.press(k);
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Tab `n` times, then Enter: from "Sysop Name" 5 lead into the item
// editor, 6 into the card screen.
Keys tabsAndEnter(int n) {
  Keys k(static_cast<std::size_t>(n), keys::kTab);
  k.push_back(keys::kEnter);
  return k;
}
const Keys kToItems = tabsAndEnter(5);
const Keys kToCards = tabsAndEnter(6);
// In the item editor, from "Item Name": a new price typed into "Price".
const Keys kNewPrice = {keys::kTab, keys::ctrl('y'), '2', '5'};

bool asked(const ScreenBuffer& screen) { return cells(screen, 3, 11, 74) == screen::centre(kQuestion, ' ', 74); }

// Ctrl-C and Y, from every screen and after every kind of change, leave the
// three files (and the rest of the directory, but for the backup of
// TLWTRX.DAT made before its first change) exactly as they were. With
// nothing changed it leaves at once, asking nothing.
TEST(LeaveWithoutSaving, CtrlCAndYLeaveEveryFileAsItWas) {
  struct Case {
    const char* what;
    Keys keys;  // up to and including Ctrl-C
    bool asks;
    bool backup;  // TLWTRX.DAT was changed on the way, so it has a backup
    // Ctrl-C closed a window and was read again where editing goes on.
    std::size_t rereads = 0;
  };
  const Keys ctrlC = {keys::kCtrlBreak};
  const Case cases[] = {
      {"nothing changed", ctrlC, false, false},
      {"nothing changed, in the item editor", kToItems + Keys{keys::kPgDn} + ctrlC, false, false},
      {"nothing changed, in the card screen", kToCards + ctrlC, false, false},
      {"Sysop Name being typed", typed("New Op") + ctrlC, true, false},
      {"Sysop Name changed", typed("New Op") + Keys{keys::kTab} + ctrlC, true, false},
      {"a name typed and put back", typed("New Op") + Keys{keys::ctrl('r'), keys::kTab} + ctrlC, false, false},
      {"a price being typed", kToItems + kNewPrice + ctrlC, true, false},
      {"a price typed, not yet saved", kToItems + kNewPrice + Keys{keys::kTab} + ctrlC, true, false},
      {"a price saved by PgDn", kToItems + kNewPrice + Keys{keys::kPgDn} + ctrlC, true, true},
      {"a price saved, back on the main screen", kToItems + kNewPrice + Keys{keys::kTab, keys::kEsc} + ctrlC, true,
       true},
      {"Sysop Name and a price", typed("New Op") + Keys{keys::kTab} + tabsAndEnter(4) + kNewPrice +
                                     Keys{keys::kPgDn} + ctrlC,
       true, true},
      {"an item added", kToItems + Keys{keys::alt('a')} + ctrlC, true, true},
      {"an item deleted", kToItems + Keys{keys::alt('d'), 'y'} + ctrlC, true, true},
      {"an item not deleted", kToItems + Keys{keys::alt('d'), 'n'} + ctrlC, false, false},
      {"the items sorted", kToItems + Keys{keys::alt('s')} + ctrlC, true, true},
      {"a card accepted", kToCards + Keys{'Y'} + ctrlC, true, false},
      // Ctrl-C never waits for a window: it closes it and asks.
      {"in a help window", typed("New Op") + Keys{keys::kF1} + ctrlC, true, false, 1},
      {"in the question before deleting", kToItems + kNewPrice + Keys{keys::kTab, keys::alt('d')} + ctrlC, true,
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    writeDoor(run);
    const Files before = filesNow();
    pressAll(run.console, c.keys);
    if (c.asks) run.console.press('y');
    EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.out.text();
    EXPECT_EQ(run.console.keysLeft(), 0u);
    EXPECT_EQ(run.console.seen.size(), c.keys.size() + (c.asks ? 1 : 0) + c.rereads) << "a key too many was asked for";
    if (c.asks) {
      EXPECT_TRUE(asked(run.beforeLastKey()));
    }
    Files expected = before;
    if (c.backup) expected["TLWTRX.DAT.BAK"] = before.at("TLWTRX.DAT");
    EXPECT_EQ(filesNow(), expected);
    EXPECT_EQ(run.out.text(), "Nothing saved: BBS.CFG, TLWTRX.DAT and TLWITEMS.DAT are as they were.\n");
  }
}

// Ctrl-C never waits for an error line. Ten keys that each fail the
// field's check are typed at once (each would hold its error line for two
// seconds, twenty in all): the first shows the line, the other nine are
// dropped, and Ctrl-C, typed with them or pressed while the line holds,
// asks at once.
TEST(LeaveWithoutSaving, CtrlCNeverWaitsForAnErrorLine) {
  for (const bool withTheBurst : {true, false}) {
    SCOPED_TRACE(withTheBurst ? "Ctrl-C typed with the burst" : "Ctrl-C pressed 300 ms into the error line");
    EditorRun run;
    writeDoor(run);
    // Price "1-", which is no number: Tab cannot leave it.
    pressAll(run.console, kToItems + Keys{keys::kTab, keys::ctrl('y'), '1', '-'});
    run.console.setTypingAhead(true);
    pressAll(run.console, Keys(10, keys::kTab));
    if (withTheBurst) run.console.press(keys::kCtrlBreak);
    run.console.setTypingAhead(false);
    if (!withTheBurst) run.console.pressDuringPause(keys::kCtrlBreak, 300);
    run.console.press('y');
    EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.out.text();
    EXPECT_TRUE(asked(run.beforeLastKey()));
    // Read: the first Tab of the burst (key 10), Ctrl-C and Y.
    ASSERT_EQ(run.console.seen.size(), 13u);
    const std::uint64_t waited = run.console.seen.back().atMs - run.console.seen[10].atMs;
    EXPECT_EQ(waited, withTheBurst ? 0u : 300u);
    EXPECT_EQ(cells(run.console.seen[11].screen, 1, 1, 29), "ERROR: 627001  Invalid number");
  }
}

// Files the run created go again: the settings file made after the sysop
// agreed, and a TLWTRX.DAT made because there was none.
TEST(LeaveWithoutSaving, FilesTheRunCreatedAreRemoved) {
  struct Case {
    const char* what;
    bool settingsExists;
    Keys keys;
    bool asks;
  };
  const Case cases[] = {
      {"both new, nothing changed", false, {'y', keys::kCtrlBreak}, false},
      {"both new, Sysop Name changed", false, Keys{'y'} + typed("Op") + Keys{keys::kTab, keys::kCtrlBreak}, true},
      {"a new item file, an item saved and sorted", true,
       kToItems + kNewPrice + Keys{keys::alt('s'), keys::kCtrlBreak}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    if (c.settingsExists) run.writeSettings(data::SettingsRecord{});
    const Files before = filesNow();
    pressAll(run.console, c.keys);
    if (c.asks) run.console.press('Y');
    EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.out.text();
    EXPECT_EQ(run.console.keysLeft(), 0u);
    EXPECT_EQ(filesNow(), before);
  }
}

// N and Esc go back to where the sysop was, the field's edit as it was
// (first-character emptying included), and nothing is lost: leaving with
// Esc afterwards saves it all.
TEST(LeaveWithoutSaving, NoGoesBackToTheEditAsItWas) {
  for (KeyCode no : {KeyCode{'n'}, KeyCode{'N'}, keys::kEsc}) {
    SCOPED_TRACE(no);
    EditorRun run;
    writeDoor(run);
    // Sysop Name changed; on Varnek Code, whose first character would
    // replace the old value, Ctrl-C; after No a key that answers nothing
    // (x is no answer), then the code typed.
    pressAll(run.console, typed("New Op") + Keys{keys::kTab, keys::kCtrlBreak, 'x', no});
    pressAll(run.console, typed("ZZ9") + Keys{keys::kTab});
    // In the item editor, a price half typed, Ctrl-C, No, and the price
    // finished and saved.
    pressAll(run.console, tabsAndEnter(3) + kNewPrice + Keys{keys::kCtrlBreak, no, '.', '5', keys::kTab, keys::kEsc});
    run.console.press(keys::kEsc);
    EXPECT_EQ(run.run(), 0) << run.out.text();
    const data::SettingsRecord saved = run.savedSettings();
    EXPECT_EQ(saved.string(settings::sysopName).text(), "New Op");
    EXPECT_EQ(saved.string(settings::varnekCode).text(), "ZZ9");
    const Bytes items = readFile("TLWTRX.DAT");
    data::ItemRecord first;
    std::copy_n(items.begin(), 145, first.bytes.begin());
    EXPECT_DOUBLE_EQ(data::toDouble(first.real(item::price)), 25.5);
    EXPECT_EQ(run.exportLines().front(), "NEW OP");
  }
}

// A line lost while the question waits is no answer to it: the editor ends
// as a lost line always does, keeping what was typed.
TEST(LeaveWithoutSaving, ALostLineWhileAskingSavesAsEver) {
  EditorRun run;
  writeDoor(run);
  pressAll(run.console, typed("New Op") + Keys{keys::kTab, keys::kCtrlBreak});
  run.console.endScriptWith({SIGHUP, false});
  EXPECT_EQ(run.run(), 129);
  EXPECT_EQ(run.savedSettings().string(settings::sysopName).text(), "New Op");
  EXPECT_EQ(run.exportLines().front(), "NEW OP");
}

// Putting TLWTRX.DAT back is a new version like any other: a failure at any
// step leaves TLWTRX.DAT as the run had made it or as it began, never a mix,
// and the backup as it began. A failure while the screens are up is shown
// in a window, and Ctrl-C once more puts everything back.
TEST(LeaveWithoutSaving, AFailurePuttingTheItemsBackLeavesOldOrNewItems) {
  for (int number : {101, 5, 100}) {
    SCOPED_TRACE("error " + std::to_string(number));
    tlw::testing::TempDir dir;
    // A key after PgDn answers the error window of a backup that could not
    // be written; without one it only moves the cursor. The blank answers
    // the window of a restore that failed.
    const Keys script = kToItems + kNewPrice +
                        Keys{keys::kPgDn, keys::kRight, keys::kCtrlBreak, 'y', ' ', keys::kCtrlBreak, 'y'};
    auto setUp = [] {
      for (const std::string& name : directoryEntries()) std::remove(name.c_str());
      EditorSession door;
      writeDoor(door);
    };
    setUp();
    const Files before = filesNow();
    std::string said;
    Bytes changedItems;
    {
      // The items as the run leaves them before it puts them back.
      EditorSession changing;
      pressAll(changing.console, kToItems + kNewPrice + Keys{keys::kPgDn, keys::kEsc, keys::kEsc});
      ASSERT_EQ(changing.run(), 0);
      changedItems = readFile("TLWTRX.DAT");
      setUp();
    }
    long faults = tlw::testing::forEachFault(
        number, setUp,
        [&](platform::FileSystem& fs) {
          EditorSession session;
          pressAll(session.console, script);
          const int code = session.run({EditorSession::kSettings}, fs);
          said = session.out.text();
          return code;
        },
        [&](const tlw::testing::FaultRun& r) {
          const Files now = filesNow();
          EXPECT_EQ(now.at("BBS.CFG"), before.at("BBS.CFG"));
          EXPECT_EQ(now.at("TLWITEMS.DAT"), before.at("TLWITEMS.DAT"));
          const Bytes& items = now.at("TLWTRX.DAT");
          EXPECT_TRUE(items == before.at("TLWTRX.DAT") || items == changedItems) << items.size() << " bytes";
          if (now.count("TLWTRX.DAT.BAK")) {
            EXPECT_EQ(now.at("TLWTRX.DAT.BAK"), before.at("TLWTRX.DAT"));
          }
          EXPECT_EQ(now.size(), before.size() + now.count("TLWTRX.DAT.BAK")) << "a work file is left";
          if (r.exitCode == kLeftWithoutSavingExitCode || tlw::testing::absorbedFault(r, number)) {
            EXPECT_EQ(items, before.at("TLWTRX.DAT"));
            return;
          }
          EXPECT_EQ(r.exitCode, number);
          EXPECT_EQ(said.rfind("Runtime error ", 0), 0u) << said;
        });
    EXPECT_GT(faults, 10);
  }
}

}  // namespace
}  // namespace tlw::editor
