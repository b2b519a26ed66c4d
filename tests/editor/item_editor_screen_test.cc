#include "editor/item_editor_screen.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "data/number_text.h"
#include "editor/item_fixture.h"
#include "editor/main_settings_screen.h"
#include "editor/screen/screen_text_fixture.h"
#include "support/fault_loop.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using screen::testing::sameScreen;
using tlw::testing::readFile;
using tlw::testing::TempDir;

// The fields the cursor visits, in the order Tab visits them.
constexpr int kVisited[] = {0, 1, 3, 6, 7, 8, 9, 10};

data::ItemRecord sampleItem() {
  data::ItemRecord r = namedItem("Three month subscription", 50);
  r.setReal(item::price, data::fromDouble(19.95));
  r.setFlag(item::promptForQuantity, true);
  r.setReal(item::markupPercent, data::fromDouble(5.25));
  r.setReal(item::markupPerUnit, data::fromDouble(2.5));
  r.setReal(item::markupPerOrder, data::fromDouble(4));
  r.setInt16(item::expirationDays, 90);
  r.setInt16(item::expiredSecurityLevel, 10);
  r.setInt16(item::conferenceNumber, 12);
  return r;
}

class ItemEditorScreenTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

// What the screen shows of an item, where, and in which colours, on a colour
// and on a monochrome display; the frame, the key help and the header.
TEST_F(ItemEditorScreenTest, LayoutAndColours) {
  const screen::testing::Layout layout{{
      {"frame top left", 1, 1, "\xD5\xCD\xCD", {0x38, 0x07}},
      {"frame top right", 80, 1, "\xB8", {0x38, 0x07}},
      {"frame left", 1, 12, "\xB3", {0x38, 0x07}},
      {"frame right", 80, 12, "\xB3", {0x38, 0x07}},
      {"frame bottom left", 1, 25, "\xD4\xCD", {0x38, 0x07}},
      {"frame bottom right", 80, 25, "\xBE", {0x38, 0x07}},
      {"cleared interior", 2, 2, "  ", {0x31, 0x0F}},
      {"prompt being edited", 4, 3, "Item Name", {0x34, 0x07}},
      {"field being edited", 25, 3, "Three month subscription ", {0x70, 0x70}},
      {"prompt", 4, 4, "Price", {0x31, 0x07}},
      {"field", 25, 4, "19.95    ", {0x30, 0x07}},
      {"protected prompt", 41, 4, "Prompt for Quantity?", {0x38, 0x07}},
      {"protected field", 62, 4, "Y", {0x37, 0x07}},
      {"Mark Up %", 4, 5, "Mark Up %", {0x31, 0x07}},
      {"its value", 25, 5, "5.25  ", {0x30, 0x07}},
      {"Markup/Unit", 33, 5, "Markup/Unit", {0x38, 0x07}},
      {"its value", 47, 5, "2.5   ", {0x37, 0x07}},
      {"Markup/Order", 55, 5, "Markup/Order", {0x38, 0x07}},
      {"its value", 70, 5, "4     ", {0x37, 0x07}},
      {"New Security Level", 4, 7, "New Security Level", {0x31, 0x07}},
      {"its value", 25, 7, "50  ", {0x30, 0x07}},
      {"Expiration Days", 31, 7, "Expiration Days", {0x31, 0x07}},
      {"its value", 47, 7, "90  ", {0x30, 0x07}},
      {"Expired Sec. Level", 4, 9, "Expired Sec. Level", {0x31, 0x07}},
      {"its value", 25, 9, "10  ", {0x30, 0x07}},
      {"Conference #", 31, 9, "Conference #", {0x31, 0x07}},
      {"its value", 47, 9, "12  ", {0x30, 0x07}},
      {"External Program", 4, 11, "External Program", {0x31, 0x07}},
      {"its empty value", 21, 11, "    ", {0x30, 0x07}},
      {"position header", 31, 14, " TRX 0001 of 0001 ", {0x1F, 0x1F}},
      {"help line 1", 2, 22, " F1=Help    ", {0x4F, 0x70}},
      {"help line 1 end", 79, 22, " ", {0x4F, 0x70}},
      {"help line 2", 2, 23,
       " PgUp=Previous TRX   PgDn=Next TRX    Ctrl-Home=Top TRX    Ctrl-End=Last TRX  ", {0x4F, 0x4F}},
      {"help line 3", 2, 24,
       " Alt-A=Add New TRX   Alt-D=Delete TRX    Alt-S=Sort TRXs   ESC=Return         ", {0x4F, 0x4F}},
  }, 25, 3};
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    writeItemRecords({sampleItem()});
    EditorRun run;
    run.screen().setMonochrome(mono);
    openItemEditor(run.console());
    run.console().probe([&] {
      const ScreenBuffer& s = run.screen();
      screen::testing::expectLayout(s, layout, mono);
      EXPECT_EQ(promptShown(s), "Description of transaction item");
    });
    run.console().press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// The screen grows from its centre when opened and shrinks away when left,
// uncovering the main settings screen exactly as it was.
TEST_F(ItemEditorScreenTest, OpensGrowingAndLeavesTheMainScreenAsItWas) {
  writeItems({"One"});
  EditorRun run;
  ProbeConsole& con = run.console();
  for (int i = 0; i < 5; ++i) con.press(keys::kTab);
  ScreenBuffer before;
  std::uint64_t openedAt = 0;
  con.probe([&] {
    before = run.screen();
    openedAt = con.nowMs();
  });
  con.press(keys::kEnter);
  std::uint64_t shownAt = 0;
  con.probe([&] { shownAt = con.nowMs(); });
  con.press(keys::kEsc);
  con.probe([&] {
    EXPECT_TRUE(sameScreen(before, run.screen()));
    EXPECT_GT(con.nowMs() - shownAt, 0u) << "no shrinking steps";
  });
  con.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
  EXPECT_GT(shownAt - openedAt, 0u) << "no growing steps";
  EXPECT_EQ((shownAt - openedAt) % 15, 0u);
}

// Every way of moving between fields, from every field the cursor visits:
// the protected fields 2, 4 and 5 are never entered.
TEST_F(ItemEditorScreenTest, EveryMoveSkipsTheProtectedFields) {
  struct Move {
    const char* what;
    std::vector<KeyCode> keys;  // pressed on the first cell of the field
    std::map<int, int> target;  // from field -> to field
  };
  const std::map<int, int> next = {{0, 1}, {1, 3}, {3, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 0}};
  const std::map<int, int> previous = {{0, 10}, {1, 0}, {3, 1}, {6, 3}, {7, 6}, {8, 7}, {9, 8}, {10, 9}};
  const std::map<int, int> above = {{0, 10}, {1, 0}, {3, 1}, {6, 3}, {7, 3}, {8, 6}, {9, 7}, {10, 8}};
  const std::map<int, int> below = {{0, 1}, {1, 3}, {3, 6}, {6, 8}, {7, 9}, {8, 10}, {9, 10}, {10, 0}};
  std::map<int, int> first, last;
  for (int id : kVisited) first[id] = 0, last[id] = 10;
  const Move moves[] = {
      {"Tab", {keys::kTab}, next},
      {"ENTER", {keys::kEnter}, next},
      {"Shift-Tab", {keys::kShiftTab}, previous},
      {"Left on the first cell", {keys::kLeft}, previous},
      {"Ctrl-Left on the first cell", {keys::kCtrlLeft}, previous},
      {"Up", {keys::kUp}, above},
      {"Ctrl-E", {keys::ctrl('e')}, above},
      {"Down", {keys::kDown}, below},
      {"Ctrl-X", {keys::ctrl('x')}, below},
      {"Ctrl-PgUp", {keys::kCtrlPgUp}, first},
      {"Ctrl-Q R", {keys::ctrl('q'), 'r'}, first},
      {"Ctrl-PgDn", {keys::kCtrlPgDn}, last},
      {"Ctrl-Q C", {keys::ctrl('q'), 'c'}, last},
  };
  const std::map<int, int> width = {{0, 40}, {1, 9}, {3, 6}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 50}};
  writeItems({"Eve"});
  const auto check = [&](const char* what, const std::vector<KeyCode>& pressed, int from, int to) {
    SCOPED_TRACE(std::string(what) + " from field " + std::to_string(from));
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    for (int id : kVisited) {
      if (id == from) break;
      con.press(keys::kTab);
    }
    con.probe([&] { EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), from); });
    for (KeyCode k : pressed) con.press(k);
    con.probe([&] { EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), to); });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  };
  for (const Move& m : moves)
    for (const auto& [from, to] : m.target) check(m.what, m.keys, from, to);
  for (const auto& [from, to] : next)
    check("Right past the last cell", std::vector<KeyCode>(static_cast<std::size_t>(width.at(from)), keys::kRight),
          from, to);
}

// Entering each field of the third of twelve items: its prompt line and
// the header; with 12345 items the last one shows TRX 12345 of 12345.
TEST_F(ItemEditorScreenTest, PromptLinesAndPositionHeader) {
  const char* const prompts[] = {
      "Description of transaction item",
      "Price for this transaction item",
      "Additional % Markup for this item (5.25 = 5.25%)",
      "New Security Level for user (0=no change)",
      "Number of Days from Current Date to Set Expire Date (0=no change)",
      "New Expired Security Level for user (0=no change)",
      "Conference Number to register user (0=none)",
      "Program (path, name and extension) to run for this item (Blank=none)",
  };
  writeItems(Names(12, "Item"));
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press({keys::kPgDn, keys::kPgDn});
  for (const char* prompt : prompts) {
    con.probe([&run, prompt] {
      EXPECT_EQ(promptShown(run.screen()), prompt);
      EXPECT_EQ(headerShown(run.screen()), " TRX 0003 of 0012 ");
      EXPECT_EQ(run.screen().at(30, 14).attr, 0x31) << "the header starts in column 31";
    });
    con.press(keys::kTab);
  }
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);

  writeItems(Names(12345, "Item"));
  EditorRun big;
  openItemEditor(big.console());
  big.console().press(keys::kCtrlEnd);
  big.console().probe([&] { EXPECT_EQ(textAt(big.screen(), 14, 31, 50), " TRX 12345 of 12345 "); });
  big.console().press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(big.run(), 0);
}

// A shorter header after a longer one leaves nothing of the longer behind.
TEST_F(ItemEditorScreenTest, AShorterHeaderBlanksWhatTheLongerShowed) {
  writeItems(Names(10000, "Item"));
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(keys::kCtrlEnd);
  con.probe([&] { EXPECT_EQ(textAt(run.screen(), 14, 31, 50), " TRX 10000 of 10000 "); });
  con.press({keys::alt('d'), 'y'});
  con.probe([&] {
    EXPECT_EQ(textAt(run.screen(), 14, 31, 50), " TRX 0001 of 9999   ");
    EXPECT_TRUE(screen::testing::allAttrs(run.screen(), {49, 14, 50, 14}, 0x31));
  });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

// Typing into the fields: pictures, ranges, and no emptying by the first
// character typed.
TEST_F(ItemEditorScreenTest, FieldsTakeTheirPicturesAndRanges) {
  struct Case {
    const char* what;
    int field;        // where the keys are typed
    bool empty;       // Ctrl-Y first
    const char* typed;
    bool leaveByTab;  // else the last cell typed leaves the field
    int column, row;  // where the value is shown
    const char* shown;  // after leaving; nullptr: refused
  };
  const Case cases[] = {
      {"typing edits the value at the cursor", 1, false, "1", true, 25, 4, "130      "},
      {"the name's first letter is capitalised", 0, true, "deleted", true, 25, 3, "Deleted "},
      {"capitals stay", 0, true, "DELETED", true, 25, 3, "DELETED "},
      {"a letter after a blank or hyphen too", 0, true, "one-year pass", true, 25, 3, "One-Year Pass "},
      {"the largest price", 1, true, "999999.99", false, 25, 4, "999999.99"},
      {"a price too large", 1, true, "1000000", true, 25, 4, nullptr},
      {"a price with letters typed", 1, true, "1a2", true, 25, 4, "12       "},
      {"the largest markup", 3, true, "99.999", false, 25, 5, "99.999"},
      {"a markup of 100", 3, true, "100", true, 25, 5, nullptr},
      {"a price that is no number", 1, true, "1.2.3", true, 25, 4, nullptr},
      {"the largest level", 6, true, "9999", false, 25, 7, "9999"},
      {"an emptied level", 6, true, "", true, 25, 7, nullptr},
      {"a level of 0", 6, true, "0", true, 25, 7, "0   "},
      {"the program name in capitals", 10, true, "c:\\noprog", false, 21, 11, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::ItemRecord r = namedItem("Eve");
    r.setReal(item::price, data::fromDouble(30));
    writeItemRecords({r});
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    for (int id : kVisited) {
      if (id == c.field) break;
      con.press(keys::kTab);
    }
    if (c.empty) con.press(keys::ctrl('y'));
    con.type(c.typed);
    if (c.leaveByTab) con.press(keys::kTab);
    if (c.field == 10) {
      // Upper-cased as typed, before the field is left.
      con.probe([&] { EXPECT_EQ(textAt(run.screen(), 11, 21, 29), "C:\\NOPROG"); });
      con.press({keys::ctrl('y'), keys::kTab});
    } else if (c.shown != nullptr) {
      con.probe([&] {
        EXPECT_NE(run.editor().itemScreen()->currentFieldId(), c.field);
        const int length = static_cast<int>(std::string(c.shown).size());
        EXPECT_EQ(textAt(run.screen(), c.row, c.column, c.column + length - 1), c.shown);
      });
    } else {
      con.probe([&] {
        EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), c.field);
        const std::string line = textAt(run.screen(), 1, 1, 40);
        EXPECT_TRUE(line.starts_with("ERROR: 6270")) << line;
      });
      con.press(keys::kEsc);  // puts the value back and leaves the item editor
    }
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// Names longer than the field's 40 cells, as files from elsewhere hold
// them, are shown cut and kept whole: paging through the items and leaving
// writes every byte back as it was, also where the picture would have
// capitalised a word and where bytes lie behind a name's length.
TEST_F(ItemEditorScreenTest, PagingThroughLongNamesChangesNoByte) {
  const std::string sixty = "sixty characters of item name, far more than the field shows";
  const std::string fortyThree = "Forty-three characters, three more than 40!";
  ASSERT_EQ(sixty.size(), 60u);
  ASSERT_EQ(fortyThree.size(), 43u);
  std::vector<data::ItemRecord> items = {namedItem(fortyThree, 1), namedItem(sixty, 2), namedItem("Short", 3)};
  items[2].string(item::itemName).assign("Short, with a tail");
  items[2].string(item::itemName).assign("Short");
  writeItemRecords(items);
  const Bytes before = readFile(data::files::kItemFile);
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.probe([&] {
    EXPECT_EQ(textAt(run.screen(), 3, 25, 64), fortyThree.substr(0, 40));
    EXPECT_EQ(run.currentName(), fortyThree);
  });
  con.press(keys::kPgDn);
  con.probe([&] { EXPECT_EQ(textAt(run.screen(), 3, 25, 64), sixty.substr(0, 40)); });
  // Walked through every field of the 60-character item, the name too.
  for (std::size_t i = 0; i < std::size(kVisited); ++i) con.press(keys::kTab);
  con.press({keys::kPgDn, keys::kPgDn, keys::kPgUp, keys::kCtrlEnd, keys::kCtrlHome});
  con.probe([&] { EXPECT_EQ(readFile(data::files::kItemFile), before); });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(readFile(data::files::kItemFile), before);
  // The door is given the whole names.
  const Bytes exported = readFile(data::files::kItemExport);
  const std::string text(exported.begin(), exported.end());
  EXPECT_NE(text.find("\r\n" + fortyThree + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n" + sixty + "\r\n"), std::string::npos);
}

// Only a changed text is stored, and from the text: a long name the sysop
// edits is the edited 40 characters.
TEST_F(ItemEditorScreenTest, AnEditedLongNameIsStoredAsTheFieldHoldsIt) {
  const std::string fifty = "Fifty characters of item name, more than it shows!";
  ASSERT_EQ(fifty.size(), 50u);
  writeItems({fifty, "Second"});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press({keys::kEnd, keys::kDel, keys::kPgDn});  // a full field: End is its last cell
  con.probe([&] { EXPECT_EQ(namesInFile()[0], fifty.substr(0, 39)); });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

// --- the external program ---------------------------------------------------

// Leaving "External Program" with the name of something that is not an
// existing file beeps, shows the error window, and after a key keeps the
// cursor in the field, whatever key left it. A file counts when it exists
// and is no directory, hidden and read-only files included.
TEST_F(ItemEditorScreenTest, TheExternalProgramMustNameAnExistingFile) {
  const platform::DosDrives drives = platform::DosDrives::parse("C=" + dir_.path());
  ASSERT_EQ(::mkdir("PROGDIR", 0755), 0);
  tlw::testing::writeFile("PROG.EXE", {1});
  tlw::testing::writeFile(".HIDDEN.EXE", {1});
  tlw::testing::writeFile("RO.EXE", {1});
  ASSERT_EQ(::chmod("RO.EXE", 0444), 0);
  struct Case {
    const char* typed;
    bool exists;
  };
  const Case cases[] = {
      {"prog.exe", true},    {"PROG.EXE", true}, {".hidden.exe", true}, {"ro.exe", true},
      {"noprog.exe", false}, {"progdir", false}, {"prog.ex?", false},   {"*.EXE", false},
      {"C:\\NOPROG.EXE", false}, {"PROG.EXE ", true}, {"c:\\prog.exe", true},
  };
  const KeyCode leavingKeys[] = {keys::kTab,      keys::kEnter,     keys::kUp,       keys::kPgDn,
                                 keys::kPgUp,     keys::kCtrlHome,  keys::kCtrlEnd,  keys::alt('a'),
                                 keys::alt('d'),  keys::alt('s'),   keys::kCtrlEnter, keys::kCtrlPgUp};
  for (const Case& c : cases) {
    for (KeyCode leaving : leavingKeys) {
      SCOPED_TRACE(std::string(c.typed) + " left with key " + std::to_string(leaving));
      writeItems({"First", "Second"});
      EditorRun run(drives);
      ProbeConsole& con = run.console();
      openItemEditor(con);
      con.press(keys::kCtrlPgDn);
      con.type(c.typed);
      con.press(leaving);
      std::string stored = data::upperCase(c.typed);
      while (!stored.empty() && stored.back() == ' ') stored.pop_back();
      if (c.exists) {
        con.probe([&] {
          EXPECT_EQ(con.beeps(), 0);
          EXPECT_EQ(textAt(run.screen(), 10, 3, 78).find("not found"), std::string::npos);
          if (leaving == keys::kTab) {
            EXPECT_EQ(run.data().item.string(item::externalProgram).text(), stored);
            EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), 0);
          }
        });
        if (leaving == keys::alt('d')) con.press('n');  // the question before deleting
      } else {
        con.probe([&] {
          EXPECT_EQ(con.beeps(), 2) << "one beep before the error window, one from it";
          const std::string message = stored + " not found! Include drive, path and filename with extension";
          EXPECT_NE(textAt(run.screen(), 10, 3, 78).find(message), std::string::npos) << textAt(run.screen(), 10, 3, 78);
        });
        con.press('z');  // closes the error window; not typed
        con.probe([&] {
          EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), kExternalProgramField);
          EXPECT_EQ(promptShown(run.screen()), "Program (path, name and extension) to run for this item (Blank=none)");
          EXPECT_EQ(headerShown(run.screen()), header(1, 2));
          EXPECT_EQ(run.currentName(), "First");
          EXPECT_EQ(rightTrimmed(textAt(run.screen(), 11, 21, 70)), stored);
          EXPECT_EQ(itemsInFile()[0].string(item::externalProgram).text(), "") << "nothing saved";
          EXPECT_EQ(itemsInFile().size(), 2u);
        });
        con.press({keys::ctrl('y'), keys::kTab});
      }
      con.press({keys::kEsc, keys::kEsc});
      EXPECT_EQ(run.run(), 0);
    }
  }
}

// Esc puts the field's previous value back first and the test is made on
// that: a stored name of a missing file traps Esc too, but only once the
// sysop has entered the field.
TEST_F(ItemEditorScreenTest, EscIsTestedOnThePreviousValue) {
  const platform::DosDrives drives = platform::DosDrives::parse("C=" + dir_.path());
  data::ItemRecord r = namedItem("Old program");
  r.string(item::externalProgram).assign("C:\\NOPROG.EXE");
  writeItemRecords({r, namedItem("Blank program")});
  EditorRun run(drives);
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(keys::kPgDn);  // not tested: the field was never entered
  con.probe([&] { EXPECT_EQ(con.beeps(), 0); });
  con.press(keys::kCtrlPgDn);
  con.type("NOPROG.EXE");
  con.press(keys::kEsc);  // the previous value is blank: Esc leaves
  con.probe([&] {
    EXPECT_EQ(con.beeps(), 0);
    EXPECT_EQ(run.editor().mainScreen()->currentFieldId(), kTransactionItemsField);
  });
  con.press(keys::kEnter);  // back into the item editor, on item 2, field 10
  con.press(keys::kPgUp);
  con.press(keys::kEsc);  // on item 1 the previous value is the missing program
  con.probe([&] {
    EXPECT_EQ(con.beeps(), 2);
    EXPECT_NE(textAt(run.screen(), 10, 3, 78).find("C:\\NOPROG.EXE not found!"), std::string::npos);
  });
  con.press(keys::kEnter);
  con.probe([&] {
    EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), kExternalProgramField);
    EXPECT_EQ(headerShown(run.screen()), header(1, 2));
  });
  // Emptying the field and pressing Esc puts the old name back: trapped
  // again (the second Esc closes the error window).
  con.press({keys::ctrl('y'), keys::kEsc, keys::kEsc});
  con.press({keys::ctrl('y'), keys::kTab, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(con.beeps(), 4);
  EXPECT_EQ(itemsInFile()[0].string(item::externalProgram).text(), "");
}

// The program is looked for as the door will look for it under DOS: a
// drive through TLW_DOS_DRIVES, every part of the name in any letter case.
// A name on a drive that is not mapped is taken, and the row below the
// field says that it was not checked, until the next key; a name that
// can be looked for and is missing keeps the sysop in the field, with the
// whole message in the error window however long the name.
TEST_F(ItemEditorScreenTest, TheProgramIsLookedForAsTheDoorFindsIt) {
  for (const char* d : {"c", "c/pcb", "c/pcb/doors"}) ASSERT_EQ(::mkdir(d, 0755), 0);
  tlw::testing::writeFile("c/pcb/doors/cdorder.exe", {1});
  tlw::testing::writeFile("addtime.exe", {1});
  const std::string longName = "C:\\PCB\\DOORS\\A-LONG-DIRECTORY-NAME\\NOT-THERE.EXE";
  enum class Then { goesOn, notChecked, refused };
  struct Case {
    std::optional<std::string> drives;  // TLW_DOS_DRIVES
    std::string typed;
    Then then;
    std::string said;  // the row below the field, or the error window's rows
  };
  const Case cases[] = {
      {std::nullopt, "C:\\PCB\\DOORS\\CDORDER.EXE", Then::notChecked,
       "Not checked: drive C: is not mapped (TLW_DOS_DRIVES=C=/dir maps a drive)"},
      {"D=/nowhere", "\\X.EXE", Then::notChecked,
       "\\X.EXE not checked: the door directory's drive is not mapped (TLW_DOS_DRIVES)"},
      {"D=/nowhere", "\\PCB\\DOORS\\CDORDER.EXE", Then::notChecked,
       "Not checked: the door directory's drive is not mapped (TLW_DOS_DRIVES)"},
      {"C=" + dir_.path() + "/c", "C:\\PCB\\DOORS\\CDORDER.EXE", Then::goesOn, ""},
      {"C=" + dir_.path() + "/c", "C:\\PCB\\DOORS\\NOPROG.EXE", Then::refused,
       "C:\\PCB\\DOORS\\NOPROG.EXE not found! Include drive, path and filename with extension"},
      {"C=" + dir_.path() + "/c", longName, Then::refused,
       longName + " not found! Include drive, path and filename with extension"},
      {std::nullopt, "ADDTIME.EXE", Then::goesOn, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives.value_or("(unset)") + ", " + c.typed);
    writeItems({"First", "Second"});
    EditorRun run(platform::DosDrives::parse(c.drives.value_or("")));
    ProbeConsole& con = run.console();
    openItemEditor(con);
    con.press(keys::kCtrlPgDn);
    con.type(c.typed);
    con.press(keys::kPgDn);
    // Screen row 12 (interior row 11), trimmed; the error window's rows.
    const auto belowField = [&] {
      const std::string row = rightTrimmed(textAt(run.screen(), 12, 2, 79));
      return row.substr(std::min(row.size(), row.find_first_not_of(' ')));
    };
    const auto errorRows = [&] {
      std::string text;
      for (int row = 10; row <= 11; ++row) {
        std::string line = rightTrimmed(textAt(run.screen(), row, 3, 76));
        line = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
        text += (text.empty() ? "" : " ") + line;
      }
      return text;
    };
    if (c.then == Then::refused) {
      con.probe([&] {
        EXPECT_EQ(errorRows(), c.said);
        EXPECT_EQ(con.beeps(), 2);
      });
      con.press(keys::kEnter);
      con.probe([&] {
        EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), kExternalProgramField);
        EXPECT_EQ(headerShown(run.screen()), header(1, 2));
      });
      con.press({keys::ctrl('y'), keys::kPgDn});
    }
    con.probe([&] {
      EXPECT_EQ(headerShown(run.screen()), header(2, 2));
      EXPECT_EQ(belowField(), c.then == Then::notChecked ? c.said : "");
      EXPECT_EQ(run.screen().at(2, 12).attr, c.then == Then::notChecked ? 0x1F : 0x31);
      if (c.then != Then::refused) {
        EXPECT_EQ(con.beeps(), 0);
        EXPECT_EQ(itemsInFile()[0].string(item::externalProgram).text(), c.typed);
      }
    });
    con.press(keys::kRight);  // the next key: the notice goes
    con.probe([&] {
      EXPECT_EQ(belowField(), "");
      EXPECT_TRUE(screen::testing::allAttrs(run.screen(), {2, 12, 79, 12}, 0x31));
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// --- the seven item keys on the other screens -----------------------------

// On the main settings screen the seven item keys only end the processing:
// the screen is drawn again in place with the cursor at the start of the
// same field, the field's value taken as for any key that leaves it, and
// the item file untouched. Ctrl-End no longer deletes to the end of the
// field; Ctrl-Q Y still does.
TEST_F(ItemEditorScreenTest, ItemKeysOnlyRedrawTheMainScreen) {
  data::SettingsRecord s;
  s.string(data::settings::sysopName).assign("Marta Kowalczyk");
  writeSettings(s);
  writeItems({"b", "a", "DELETED"});
  const Bytes items = readFile(data::files::kItemFile);
  EditorRun run;
  ProbeConsole& con = run.console();
  ScreenBuffer start;
  con.probe([&] { start = run.screen(); });
  for (KeyCode k : {keys::kPgUp, keys::kPgDn, keys::kCtrlHome, keys::kCtrlEnd, keys::alt('a'), keys::alt('d'),
                    keys::alt('s'), keys::function(5), keys::function(6), keys::function(8)}) {
    for (int i = 0; i < 5; ++i) con.press(keys::kRight);
    con.press(k);
    con.probe([&, k] {
      SCOPED_TRACE("key " + std::to_string(k));
      EXPECT_TRUE(sameScreen(start, run.screen()));
      EXPECT_EQ(run.editor().mainScreen()->currentFieldId(), 0);
      EXPECT_EQ(run.data().settings.string(data::settings::sysopName).text(), "Marta Kowalczyk");
      EXPECT_EQ(readFile(data::files::kItemFile), items);
    });
  }
  // A changed value is stored as the key leaves the field.
  con.type("new");
  con.press(keys::kPgDn);
  con.probe([&] {
    EXPECT_EQ(run.data().settings.string(data::settings::sysopName).text(), "New");
    EXPECT_EQ(run.editor().mainScreen()->currentFieldId(), 0);
  });
  con.press(keys::kEnd);
  con.type(" name");
  con.press(keys::kTab);
  con.probe([&] { EXPECT_EQ(run.data().settings.string(data::settings::sysopName).text(), "New Name"); });
  con.press({keys::kShiftTab, keys::kHome, keys::kRight, keys::kRight, keys::kRight, keys::ctrl('q'), 'y', keys::kTab});
  con.probe([&] { EXPECT_EQ(run.data().settings.string(data::settings::sysopName).text(), "New"); });
  con.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
}

// On the item editor screen the old bindings of the four rebound keys are
// gone too: Ctrl-End and Ctrl-Home browse instead of deleting, Ctrl-Q Y
// still deletes to the end of the field.
TEST_F(ItemEditorScreenTest, CtrlQYStillDeletesToTheEndOfAField) {
  writeItems({"Evelyn", "Dan"});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press({keys::kRight, keys::kRight, keys::kCtrlEnd});
  con.probe([&] {
    EXPECT_EQ(namesInFile()[0], "Evelyn");
    EXPECT_EQ(nameShown(run.screen()), "Dan");
  });
  con.press({keys::kRight, keys::kCtrlHome});
  con.probe([&] { EXPECT_EQ(namesInFile()[1], "Dan"); });
  con.press({keys::kRight, keys::kRight, keys::ctrl('q'), 'y', keys::kTab, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(namesInFile()[0], "Ev");
}

}  // namespace
}  // namespace tlw::editor
