#include "editor/item_editor_loop.h"

#include <chrono>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "editor/item_fixture.h"
#include "support/next_run.h"
#include "editor/screen/screen_text_fixture.h"
#include "support/fault_loop.h"
#include "support/no_new_files.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;

// The lines of TLWITEMS.DAT.
std::vector<std::string> exportLines() {
  Bytes all = readFile(data::files::kItemExport);
  std::string text(all.begin(), all.end());
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// Into the item editor, on to item 2, and "!" typed behind its name.
void editSecondName(ProbeConsole& con) {
  openItemEditor(con);
  con.press({keys::kPgDn, keys::kEnd});
  con.type("!");
}

class ItemEditorLoopTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

enum class Key { pgUp, pgDn, ctrlHome, ctrlEnd, altA, altD, altS, f5, f6, f8 };

// The keys a sysop presses for the command: a delete is answered Y.
std::vector<KeyCode> keysOf(Key k) {
  switch (k) {
    case Key::pgUp: return {keys::kPgUp};
    case Key::pgDn: return {keys::kPgDn};
    case Key::ctrlHome: return {keys::kCtrlHome};
    case Key::ctrlEnd: return {keys::kCtrlEnd};
    case Key::altA: return {keys::alt('a')};
    case Key::altD: return {keys::alt('d'), 'y'};
    case Key::altS: return {keys::alt('s')};
    case Key::f5: return {keys::function(5)};
    case Key::f6: return {keys::function(6)};
    case Key::f8: return {keys::function(8), 'Y'};
  }
  return {};
}

// Every item key, pressed on item k of n as a sysop would reach it (PgDn
// from the first item): the item the screen shows afterwards, the header,
// and the file once the sysop has left with Esc, Esc (which saves the item
// shown once more).
TEST_F(ItemEditorLoopTest, EveryItemKeyShowsTheRightItemAndHeader) {
  struct Case {
    const char* what;
    Names items;
    int k;
    Key key;
    std::string shown;
    std::string header;
    Names file;
  };
  const Names five = {"Eve", "Dan", "Cat", "Bob", "Amy"};
  const Names two = {"Pat", "Quin"};
  const Case cases[] = {
      {"PgUp on 1 of 5 wraps", five, 1, Key::pgUp, "Amy", header(5, 5), five},
      {"PgUp on 3 of 5", five, 3, Key::pgUp, "Dan", header(2, 5), five},
      {"PgDn on 2 of 5", five, 2, Key::pgDn, "Cat", header(3, 5), five},
      {"PgDn on 5 of 5 wraps", five, 5, Key::pgDn, "Eve", header(1, 5), five},
      {"Ctrl-Home on 4 of 5", five, 4, Key::ctrlHome, "Eve", header(1, 5), five},
      {"Ctrl-End on 2 of 5", five, 2, Key::ctrlEnd, "Amy", header(5, 5), five},
      {"Alt-A on 2 of 5", five, 2, Key::altA, "Dan", header(6, 6), {"Eve", "Dan", "Cat", "Bob", "Amy", "Dan"}},
      {"Alt-D on 2 of 5", five, 2, Key::altD, "Eve", header(1, 4), {"Eve", "Cat", "Bob", "Amy"}},
      {"Alt-D on the last", five, 5, Key::altD, "Eve", header(1, 4), {"Eve", "Dan", "Cat", "Bob"}},
      {"Alt-S on 3 of 5", five, 3, Key::altS, "Eve", header(5, 5), {"Amy", "Bob", "Cat", "Dan", "Eve"}},
      // The function keys that do the same without Alt.
      {"F5 on 2 of 5", five, 2, Key::f5, "Dan", header(6, 6), {"Eve", "Dan", "Cat", "Bob", "Amy", "Dan"}},
      {"F8 on 2 of 5", five, 2, Key::f8, "Eve", header(1, 4), {"Eve", "Cat", "Bob", "Amy"}},
      {"F6 on 3 of 5", five, 3, Key::f6, "Eve", header(5, 5), {"Amy", "Bob", "Cat", "Dan", "Eve"}},
      {"PgUp on 1 of 2", two, 1, Key::pgUp, "Quin", header(2, 2), two},
      {"PgUp on 2 of 2", two, 2, Key::pgUp, "Pat", header(1, 2), two},
      {"PgDn on 2 of 2 wraps", two, 2, Key::pgDn, "Pat", header(1, 2), two},
      {"Ctrl-Home on 2 of 2", two, 2, Key::ctrlHome, "Pat", header(1, 2), two},
      {"Ctrl-End on 1 of 2", two, 1, Key::ctrlEnd, "Quin", header(2, 2), two},
      {"Alt-A on 1 of 2", two, 1, Key::altA, "Pat", header(3, 3), {"Pat", "Quin", "Pat"}},
      {"Alt-D on 1 of 2", two, 1, Key::altD, "Quin", header(1, 1), {"Quin"}},
      {"Alt-S on 1 of 2", {"Zed", "Ann"}, 1, Key::altS, "Zed", header(2, 2), {"Ann", "Zed"}},
      {"PgUp on the only item", {"Solo"}, 1, Key::pgUp, "Solo", header(1, 1), {"Solo"}},
      {"PgDn on the only item", {"Solo"}, 1, Key::pgDn, "Solo", header(1, 1), {"Solo"}},
      {"Ctrl-Home on the only item", {"Solo"}, 1, Key::ctrlHome, "Solo", header(1, 1), {"Solo"}},
      {"Ctrl-End on the only item", {"Solo"}, 1, Key::ctrlEnd, "Solo", header(1, 1), {"Solo"}},
      {"Alt-A on the only item", {"Solo"}, 1, Key::altA, "Solo", header(2, 2), {"Solo", "Solo"}},
      {"Alt-D on the only item", {"Solo"}, 1, Key::altD, "", header(0, 0), {""}},
      {"Alt-S on the only item", {"Solo"}, 1, Key::altS, "Solo", header(1, 1), {"Solo"}},
      // An empty file: the first save writes the blank item as record 0.
      {"PgUp on an empty file", {}, 1, Key::pgUp, "", header(1, 1), {""}},
      {"PgDn on an empty file", {}, 1, Key::pgDn, "", header(1, 1), {""}},
      {"Ctrl-Home on an empty file", {}, 1, Key::ctrlHome, "", header(1, 1), {""}},
      {"Ctrl-End on an empty file", {}, 1, Key::ctrlEnd, "", header(1, 1), {""}},
      {"Alt-A on an empty file", {}, 1, Key::altA, "", header(2, 2), {"", ""}},
      {"Alt-D on an empty file", {}, 1, Key::altD, "", header(0, 0), {""}},
      {"Alt-S on an empty file", {}, 1, Key::altS, "", header(1, 1), {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeItems(c.items);
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    const int n = static_cast<int>(c.items.size());
    con.probe([&] {
      EXPECT_EQ(headerShown(run.screen()), header(n > 0 ? 1 : 0, n));
      EXPECT_EQ(nameShown(run.screen()), n > 0 ? c.items[0] : "");
    });
    for (int i = 1; i < c.k; ++i) con.press(keys::kPgDn);
    con.probe([&] { EXPECT_EQ(headerShown(run.screen()), header(n > 0 ? c.k : 0, n)); });
    for (KeyCode k : keysOf(c.key)) con.press(k);
    con.probe([&] {
      EXPECT_EQ(nameShown(run.screen()), c.shown);
      EXPECT_EQ(run.currentName(), c.shown);
      EXPECT_EQ(headerShown(run.screen()), c.header);
      EXPECT_TRUE(tlw::testing::workFilesLeft().empty());
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0) << run.output();
    EXPECT_EQ(namesInFile(), c.file);
  }
}

TEST_F(ItemEditorLoopTest, TheTypicalEventChangesAPriceFromStartToFinish) {
  writeItems({"One year", "Three months", "Donation"});
  EditorRun run;
  ProbeConsole& con = run.console();
  for (int i = 0; i < 5; ++i) con.press(keys::kTab);
  ScreenBuffer mainBefore;
  con.probe([&] { mainBefore = run.screen(); });
  con.press(keys::kEnter);
  con.probe([&] {
    EXPECT_EQ(headerShown(run.screen()), " TRX 0001 of 0003 ");
    EXPECT_EQ(promptShown(run.screen()), "Description of transaction item");
  });
  con.press(keys::kTab);
  con.probe([&] { EXPECT_EQ(promptShown(run.screen()), "Price for this transaction item"); });
  con.press(keys::ctrl('y'));
  con.type("19.95");
  con.press(keys::kPgDn);
  con.probe([&] {
    EXPECT_EQ(itemsInFile()[0].real(item::price), data::fromDouble(19.95));
    EXPECT_EQ(nameShown(run.screen()), "Three months");
    EXPECT_EQ(headerShown(run.screen()), " TRX 0002 of 0003 ");
    // Editing goes on in the field that was being edited.
    EXPECT_EQ(promptShown(run.screen()), "Price for this transaction item");
  });
  con.press(keys::kEsc);
  // The item editor screen has shrunk away and uncovered the main settings
  // screen as it was, the cursor back on "Transaction Items".
  con.probe([&] { EXPECT_TRUE(screen::testing::sameScreen(mainBefore, run.screen())); });
  con.press(keys::kEsc);
  ASSERT_EQ(run.run(), 0) << run.output();
  EXPECT_EQ(readFile(kSettingsName).size(), 62u);
  std::vector<std::string> lines = exportLines();
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[6], "3");
  EXPECT_EQ(lines[7], "One year");
  EXPECT_EQ(lines[9], "19.95");
}

TEST_F(ItemEditorLoopTest, SortOrdersNamesAsUnsignedBytes) {
  writeItems({"b", "B", "a", "9", ""});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(keys::alt('s'));
  con.probe([&] {
    EXPECT_EQ(namesInFile(), (Names{"", "9", "B", "a", "b"}));
    EXPECT_EQ(nameShown(run.screen()), "b");
    EXPECT_EQ(headerShown(run.screen()), header(5, 5));
  });
  con.press(keys::kPgDn);
  con.probe([&] {
    EXPECT_EQ(nameShown(run.screen()), "");
    EXPECT_EQ(headerShown(run.screen()), header(1, 5));
  });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(readFile(data::files::kItemFile).size(), 5u * 145);
}

TEST_F(ItemEditorLoopTest, DeletingTheOnlyItemEmptiesTheFileUntilTheNextSave) {
  data::ItemRecord only = namedItem("Only one", 7);
  only.setReal(item::price, data::fromDouble(3.5));
  writeItemRecords({only});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press({keys::alt('d'), 'y'});
  con.probe([&] {
    EXPECT_EQ(readFile(data::files::kItemFile).size(), 0u);
    EXPECT_EQ(headerShown(run.screen()), header(0, 0));
    EXPECT_EQ(run.data().item, data::ItemRecord{});
    EXPECT_EQ(rightTrimmed(textAt(run.screen(), 4, 25, 33)), "0");  // the blank item's price
    EXPECT_TRUE(tlw::testing::workFilesLeft().empty());
  });
  con.type("New one");
  con.press(keys::kEsc);  // Esc drops the edit in progress: the blank item is saved
  con.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(itemsInFile(), std::vector<data::ItemRecord>{data::ItemRecord{}});
}

// Each delete and sort replaces TLWTRX.DAT; what held the file it replaced
// is closed, so no descriptor (nor the replaced file's space) outlives it.
TEST_F(ItemEditorLoopTest, DeletesAndSortsKeepNoDescriptorOnReplacedFiles) {
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  std::vector<data::ItemRecord> items;
  for (int i = 0; i < 120; ++i) items.push_back(namedItem("Item " + std::to_string(1000 - i)));
  writeItemRecords(items);
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(keys::alt('s'));  // the first change also makes the backup
  long before = 0;
  con.probe([&] { before = openDescriptors(); });
  for (int i = 0; i < 100; ++i) con.press({keys::alt('s'), keys::alt('d'), 'y'});
  con.probe([&] {
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(readFile(data::files::kItemFile).size(), 20u * data::ItemRecord::kSize);
  });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

// Alt-D and F8 ask first; only Y deletes. N and Esc change nothing: not
// the file, not the item shown, not the edit just made to it.
TEST_F(ItemEditorLoopTest, DeletingAsksFirst) {
  struct Case {
    KeyCode key;
    KeyCode answer;
    Names file;
  };
  const Case cases[] = {
      {keys::alt('d'), 'n', {"Amy", "Bob", "Cat"}}, {keys::function(8), keys::kEsc, {"Amy", "Bob", "Cat"}},
      {keys::function(8), 'N', {"Amy", "Bob", "Cat"}}, {keys::alt('d'), 'Y', {"Amy", "Cat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + ", answer " + std::to_string(c.answer));
    writeItems({"Amy", "Bob", "Cat"});
    EditorRun run;
    ProbeConsole& con = run.console();
    editSecondName(con);
    con.press(c.key);
    con.probe([&] {
      EXPECT_EQ(textAt(run.screen(), 11, 3, 76), screen::centre("Delete this item? (Y/N)", ' ', 74));
      EXPECT_EQ(namesInFile(), (Names{"Amy", "Bob", "Cat"}));
    });
    // A key that is no answer is dropped, and the question stays.
    con.press('x');
    con.probe([&] { EXPECT_EQ(textAt(run.screen(), 11, 3, 76), screen::centre("Delete this item? (Y/N)", ' ', 74)); });
    con.press(c.answer);
    con.probe([&] {
      if (c.file.size() == 3) {
        EXPECT_EQ(nameShown(run.screen()), "Bob!");
        EXPECT_EQ(headerShown(run.screen()), header(2, 3));
        EXPECT_EQ(run.editor().itemScreen()->currentFieldId(), 0);
      } else {
        EXPECT_EQ(nameShown(run.screen()), "Amy");
      }
      EXPECT_EQ(namesInFile(), c.file);
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// The packing progress window, caught as packing shows it.
TEST_F(ItemEditorLoopTest, DeleteShowsThePackingWindowWhilePacking) {
  writeItems({"a", "b", "c"});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press({keys::alt('d'), 'y'});
  con.probe([&] {
    // The window is gone again and the item screen is whole.
    EXPECT_EQ(textAt(run.screen(), 12, 31, 49), std::string(19, ' '));
  });
  con.press({keys::kEsc, keys::kEsc});
  ASSERT_EQ(run.run(), 0);
  const ScreenBuffer* packing = nullptr;
  for (const ScreenBuffer& s : con.flushed())
    if (textAt(s, 12, 31, 49) == "Packing TRX File...") packing = &s;
  ASSERT_NE(packing, nullptr) << "no flushed screen showed the packing window";
  EXPECT_EQ(textAt(*packing, 11, 33, 47), " Pack TRX File ");
  EXPECT_EQ(textAt(*packing, 13, 34, 46), " Please Wait ");
  EXPECT_EQ(packing->at(31, 12).attr, 0x4E);
  EXPECT_EQ(packing->at(24, 11).ch, 0xD5);
  EXPECT_EQ(packing->at(56, 13).ch, 0xBE);
}

// Editing item 2 and pressing PgDn stores the edit in record 1 before
// item 3 is read; Alt-A copies the edited item.
TEST_F(ItemEditorLoopTest, EditsReachTheirOwnRecordBeforeTheCommand) {
  writeItems({"One", "Two", "Three"});
  EditorRun run;
  ProbeConsole& con = run.console();
  editSecondName(con);
  con.press(keys::alt('a'));
  con.probe([&] {
    EXPECT_EQ(namesInFile(), (Names{"One", "Two!", "Three", "Two!"}));
    EXPECT_EQ(headerShown(run.screen()), header(4, 4));
  });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

// A tax rate of 150 from the settings file fails the main screen's check;
// after correcting it the sysop can still visit the item editor, but the
// next processing of the main screen ends the editor at once (pending
// error), saving the settings and the item.
TEST_F(ItemEditorLoopTest, APendingErrorOnTheMainScreenEndsTheEditorAfterTheItemEditor) {
  data::SettingsRecord s;
  s.setReal(data::settings::taxRate, data::fromDouble(150));
  writeSettings(s);
  writeItems({"First", "Second"});
  EditorRun run;
  ProbeConsole& con = run.console();
  con.press(keys::kCtrlEnter);
  con.probe([&] {
    EXPECT_EQ(promptShown(run.screen()), "Sales Tax Rate (if needed)");
    EXPECT_EQ(textAt(run.screen(), 1, 1, 38), "ERROR: 67002  Value not in valid range");
  });
  con.press(keys::ctrl('y'));
  con.type("5");
  con.press(keys::kTab);
  con.press(keys::kEnter);
  con.probe([&] { EXPECT_EQ(headerShown(run.screen()), header(1, 2)); });
  con.press(keys::kPgDn);
  // No key is read after this one: the main screen's next processing ends
  // at once (a further read would fail the run).
  con.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
  data::SettingsRecord saved;
  Bytes bytes = readFile(kSettingsName);
  ASSERT_EQ(bytes.size(), 62u);
  std::copy(bytes.begin(), bytes.end(), saved.bytes.begin());
  EXPECT_DOUBLE_EQ(data::toDouble(saved.real(data::settings::taxRate)), 5.0);
  EXPECT_TRUE(fileExists(data::files::kItemExport));
  EXPECT_EQ(run.currentName(), "Second");
}

// Browsing writes nothing: a thousand PgDn over unchanged items and leaving
// with Esc leave TLWTRX.DAT and the settings file with their bytes and their
// modification times (backup and sync tools see no change); the export is
// written all the same.
TEST_F(ItemEditorLoopTest, BrowsingWithoutAChangeLeavesTheFilesAndTheirTimes) {
  // Also where the directory takes no new file and the export is rewritten
  // in place: the settings file is written only when its bytes change.
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "a directory that takes new files" : "a directory that takes none");
    data::SettingsRecord s;
    s.string(data::settings::sysopName).assign("Board Op");
    writeSettings(s);
    writeItems({"Gold", "Silver", "Bronze"});
    namespace fs = std::filesystem;
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const char* name : {kSettingsName, data::files::kItemFile}) fs::last_write_time(name, longAgo);
    const Bytes items = readFile(data::files::kItemFile);
    const Bytes settings = readFile(kSettingsName);
    testing::NoNewFiles noRoom(platform::realFileSystem());
    EditorRun run(room ? platform::realFileSystem() : noRoom);
    ProbeConsole& con = run.console();
    openItemEditor(con);
    for (int i = 0; i < 1000; ++i) con.press(keys::kPgDn);
    con.press(keys::kEsc);
    con.press(keys::kEsc);
    ASSERT_EQ(run.run(), 0) << run.output();
    for (const char* name : {kSettingsName, data::files::kItemFile}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(fs::last_write_time(name), longAgo);
    }
    EXPECT_EQ(readFile(data::files::kItemFile), items);
    EXPECT_EQ(readFile(kSettingsName), settings);
    EXPECT_EQ(exportLines().front(), "BOARD OP");
  }
}

// A file of more items than the sort takes: the settings edits of the run
// are saved before the abort, the item file is as the save before the sort
// left it, and no export is written.
TEST_F(ItemEditorLoopTest, ASortThatCannotHoldTheItemsSavesTheSettingsAndEndsWithOne) {
  std::vector<data::ItemRecord> many(kMaxSortItems + 1, namedItem("Same", 1));
  many[0] = namedItem("First", 2);
  writeItemRecords(many);
  EditorRun run;
  ProbeConsole& con = run.console();
  con.type("new sysop");
  openItemEditor(con);
  con.press(keys::kEnd);
  con.type(" edited");
  con.press(keys::alt('s'));
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.output(), "\a Error during sort... Aborting! \r\n");
  std::vector<data::ItemRecord> now = itemsInFile();
  ASSERT_EQ(now.size(), many.size());
  EXPECT_EQ(now[0].string(item::itemName).text(), "First Edited");
  EXPECT_EQ(now[1], many[1]);
  Bytes settings = readFile(kSettingsName);
  ASSERT_EQ(settings.size(), 62u);
  data::SettingsRecord saved;
  std::copy(settings.begin(), settings.end(), saved.bytes.begin());
  EXPECT_EQ(saved.string(data::settings::sysopName).text(), "New Sysop");
  EXPECT_FALSE(fileExists(data::files::kItemExport));
}

// --- failures ----------------------------------------------------------------

struct FaultCase {
  const char* what;
  std::function<void(ProbeConsole&)> keys;  // after the item editor is open on item 1
  Names after;                               // the item file after a complete run
};

// Every file operation of a whole run (start-up, the command, leaving the
// item editor, the export) failing in turn: the run-time error report with
// the number as exit code, or an error window after which the sysop goes
// on; and the item file and the settings file each holding all the old or
// all the new data.
TEST_F(ItemEditorLoopTest, EveryFailingFileOperationLeavesOldOrNewFiles) {
  const Names start = {"Eve", "DELETED", "Cat", "Bob", "Amy"};
  data::SettingsRecord oldSettings;
  oldSettings.string(data::settings::sysopName).assign("Old Name");
  data::SettingsRecord newSettings = oldSettings;
  newSettings.string(data::settings::sysopName).assign("New Name");
  const FaultCase cases[] = {
      {"browse", [](ProbeConsole& c) { c.press({keys::kPgDn, keys::kPgUp, keys::kCtrlEnd, keys::kCtrlHome}); },
       start},
      {"edit and browse", [](ProbeConsole& c) { c.press(keys::kEnd); c.type("x"); c.press(keys::kPgDn); },
       {"Evex", "DELETED", "Cat", "Bob", "Amy"}},
      {"add", [](ProbeConsole& c) { c.press({keys::kPgDn, keys::kPgDn, keys::alt('a')}); },
       {"Eve", "DELETED", "Cat", "Bob", "Amy", "Cat"}},
      {"delete and pack", [](ProbeConsole& c) { c.press({keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::alt('d'), 'y'}); },
       {"Eve", "Cat", "Amy"}},
      {"sort", [](ProbeConsole& c) { c.press(keys::alt('s')); }, {"Amy", "Bob", "Cat", "DELETED", "Eve"}},
  };
  const Bytes oldSettingsBytes(oldSettings.bytes.begin(), oldSettings.bytes.end());
  const Bytes newSettingsBytes(newSettings.bytes.begin(), newSettings.bytes.end());
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto setUp = [&] {
      writeItems(start);
      writeSettings(oldSettings);
      std::filesystem::remove(data::files::kItemExport);
    };
    std::string output;
    bool shownInAWindow = false;
    const auto runOver = [&](platform::FileSystem& fs) {
      EditorRun run(fs);
      ProbeConsole& con = run.console();
      con.press(keys::ctrl('y'));
      con.type("new name");
      openItemEditor(con);
      c.keys(con);
      // Right answers the error window of a backup that could not be
      // written or a command that failed; without one it only moves the
      // cursor. A window the script has no key for (the save on leaving)
      // meets a lost line, which saves again.
      con.press({keys::kRight, keys::kEsc, keys::kEsc});
      con.endScriptWith({SIGHUP, false});
      int code = run.run();
      output = run.output();
      shownInAWindow = con.beeps() > 0;
      return code;
    };
    // The old and the new files, byte for byte.
    setUp();
    const Bytes oldItems = readFile(data::files::kItemFile);
    ASSERT_EQ(runOver(platform::realFileSystem()), 0) << output;
    const Bytes newItems = readFile(data::files::kItemFile);
    EXPECT_EQ(namesInFile(), c.after);
    EXPECT_EQ(readFile(kSettingsName), newSettingsBytes);

    for (int error : {5, 100, 101}) {
      SCOPED_TRACE("error " + std::to_string(error));
      long faults = tlw::testing::forEachFault(error, setUp, runOver, [&](const tlw::testing::FaultRun& r) {
        ASSERT_TRUE(fileExists(data::files::kItemFile));
        const Bytes items = readFile(data::files::kItemFile);
        if (shownInAWindow) {
          // The window took the script's next key, so the sysop's later
          // keys acted elsewhere: the file holds whole items, each one of
          // those the run had.
          EXPECT_EQ(items.size() % data::ItemRecord::kSize, 0u) << r.call;
          for (const std::string& name : namesInFile())
            EXPECT_TRUE(std::count(start.begin(), start.end(), name) + std::count(c.after.begin(), c.after.end(), name) > 0)
                << r.call << ": " << name;
        } else {
          EXPECT_TRUE(items == oldItems || items == newItems) << r.call << ": " << items.size() << " bytes";
        }
        const Bytes settings = readFile(kSettingsName);
        EXPECT_TRUE(settings == oldSettingsBytes || settings == newSettingsBytes)
            << r.call << ": " << settings.size() << " bytes";
        // What a failure leaves for the next run (a commit record) goes then.
        tlw::testing::putRightAsTheNextRun({kSettingsName, data::files::kItemFile, data::files::kItemExport});
        for (const std::string& name : tlw::testing::directoryEntries())
          EXPECT_TRUE(name == kSettingsName || name == data::files::kItemFile || name == data::files::kItemExport ||
                      name == data::files::kItemFileBackup)
              << name << " is left behind";
        if (fileExists(data::files::kItemFileBackup)) {
          EXPECT_EQ(readFile(data::files::kItemFileBackup), oldItems) << r.call;
        }
        if (tlw::testing::absorbedFault(r, error)) return;
        // The step that failed is not taken; the run goes on.
        if (shownInAWindow) {
          EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 129) << r.call << ": " << r.exitCode;
          EXPECT_EQ(output, "") << r.call;
          return;
        }
        EXPECT_EQ(r.exitCode, error) << r.call;
        char report[32];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", error);
        EXPECT_EQ(output.rfind(report, 0), 0u) << r.call << ": " << output;
      });
      EXPECT_GE(faults, 10);
    }
  }
}

}  // namespace
}  // namespace tlw::editor
