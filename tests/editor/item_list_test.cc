// The item list (F3) and find (F7) of the item editor, run in the whole
// editor on the headless console: what the list shows and highlights, the
// keys, the mouse, the search as the sysop types, item numbers, and which
// item the item editor shows afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/real48.h"
#include "editor/item_fixture.h"
#include "editor/item_rows.h"
#include "editor/item_search.h"
#include "platform/forwarding_file_system.h"
#include "support/fault_loop.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using tlw::testing::TempDir;

// The list window on the screen: its frame on rows 3 and 21, the column
// titles on row 4, the items on rows 5 to 20, each row's number in columns
// 4 to 8.
constexpr int kTopFrameRow = 3;
constexpr int kBottomFrameRow = 21;
constexpr int kFirstItemRow = 5;
constexpr int kListRows = 16;
constexpr KeyCode kF3 = keys::function(3);
constexpr KeyCode kF7 = keys::function(7);

Names numbered(int count, const std::string& stem = "Item ") {
  Names names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

bool listShown(const ScreenBuffer& s) { return textAt(s, kTopFrameRow, 2, 79).find(" TRX ") != std::string::npos; }
std::string topFrame(const ScreenBuffer& s) { return textAt(s, kTopFrameRow, 2, 79); }
std::string bottomFrame(const ScreenBuffer& s) { return textAt(s, kBottomFrameRow, 2, 79); }
int numberOnRow(const ScreenBuffer& s, int row) { return std::atoi(textAt(s, row, 4, 8).c_str()); }
// The item highlighted, by the attribute of its row; 0 when none is.
int highlighted(const ScreenBuffer& s) {
  constexpr std::uint8_t kHighlight = 0x70;  // colour and monochrome
  int found = 0;
  for (int row = kFirstItemRow; row < kFirstItemRow + kListRows; ++row)
    if (s.at(40, row).attr == kHighlight) {
      EXPECT_EQ(found, 0) << "two rows highlighted";
      found = numberOnRow(s, row);
    }
  return found;
}
// The name on the list's row of item `number`, trimmed; empty when that
// item is not shown.
std::string nameInList(const ScreenBuffer& s, int number) {
  for (int row = kFirstItemRow; row < kFirstItemRow + kListRows; ++row)
    if (numberOnRow(s, row) == number) return rightTrimmed(textAt(s, row, 10, 50));
  return {};
}
// Into the item editor, to item `item` with PgDn, and F3.
void openListOn(ProbeConsole& con, int item) {
  openItemEditor(con);
  for (int i = 1; i < item; ++i) con.press(keys::kPgDn);
  con.press(kF3);
}
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ItemListTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

// Each move from item `from` (reached with PgDn before F3) of 40: the item
// highlighted, the first one shown, and the header.
TEST_F(ItemListTest, MovesTheHighlightAndTheRowsShown) {
  enum class In { key, wheelUp, wheelDown };
  struct Step {
    In in;
    KeyCode key = 0;
  };
  auto key = [](KeyCode k) { return Step{In::key, k}; };
  const Step wheelDown{In::wheelDown}, wheelUp{In::wheelUp};
  struct Case {
    const char* what;
    int from;
    std::vector<Step> steps;
    int highlighted;
    int firstShown;
  };
  const Case cases[] = {
      {"opened on the first item", 1, {}, 1, 1},
      {"opened on an item of the first page", 9, {}, 9, 1},
      {"opened on a later item", 30, {}, 30, 22},
      {"Down", 1, {key(keys::kDown)}, 2, 1},
      {"Up on the first stays", 1, {key(keys::kUp)}, 1, 1},
      {"Down past the last row scrolls one", 16, {key(keys::kDown)}, 17, 2},
      {"Up above the first row scrolls one", 30, {key(keys::kUp), key(keys::kUp), key(keys::kUp)}, 27, 22},
      {"End", 1, {key(keys::kEnd)}, 40, 25},
      {"Down on the last stays", 40, {key(keys::kDown)}, 40, 25},
      {"Home", 30, {key(keys::kHome)}, 1, 1},
      {"Ctrl-End, Ctrl-Home", 5, {key(keys::kCtrlEnd), key(keys::kCtrlHome)}, 1, 1},
      {"PgDn keeps the row", 3, {key(keys::kPgDn)}, 19, 17},
      {"PgDn at the end", 3, {key(keys::kPgDn), key(keys::kPgDn), key(keys::kPgDn)}, 40, 25},
      {"PgUp at the start", 5, {key(keys::kPgUp)}, 1, 1},
      {"PgUp back", 40, {key(keys::kPgUp)}, 24, 9},
      {"wheel down", 1, {wheelDown, wheelDown}, 7, 1},
      {"wheel up at the top", 2, {wheelUp}, 1, 1},
  };
  writeItems(numbered(40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    ProbeConsole& con = run.console();
    openListOn(con, c.from);
    for (const Step& s : c.steps) {
      if (s.in == In::key) con.press(s.key);
      else con.wheel(s.in == In::wheelUp);
    }
    con.probe([&] {
      const ScreenBuffer& s = run.screen();
      ASSERT_TRUE(listShown(s));
      EXPECT_EQ(highlighted(s), c.highlighted);
      EXPECT_EQ(numberOnRow(s, kFirstItemRow), c.firstShown);
      EXPECT_TRUE(contains(topFrame(s), header(c.highlighted, 40))) << topFrame(s);
      EXPECT_EQ(nameInList(s, c.highlighted), "Item " + std::to_string(c.highlighted));
    });
    // Enter opens it.
    con.press(keys::kEnter);
    con.probe([&] {
      EXPECT_FALSE(listShown(run.screen()));
      EXPECT_EQ(nameShown(run.screen()), "Item " + std::to_string(c.highlighted));
      EXPECT_EQ(headerShown(run.screen()), header(c.highlighted, 40));
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0) << run.output();
    EXPECT_EQ(namesInFile(), numbered(40));
  }
}

// What leaves the list, and the item the item editor shows then; the
// sysop opened the list on item 3 of 20 and moved to item 6 first.
TEST_F(ItemListTest, EnterAClickOrEscLeavesForTheRightItem) {
  struct Case {
    const char* what;
    std::vector<platform::Input> inputs;
    int shown;
  };
  using platform::Input;
  const Case cases[] = {
      {"Enter opens the highlighted item", {Input::ofKey(keys::kEnter)}, 6},
      {"Esc goes back to the item shown before", {Input::ofKey(keys::kEsc)}, 3},
      {"a click on a row opens its item", {Input::click(30, kFirstItemRow + 10)}, 11},
      {"a click on the column titles does nothing", {Input::click(30, 4), Input::ofKey(keys::kEsc)}, 3},
      {"a click on the frame does nothing", {Input::click(2, 10), Input::ofKey(keys::kEsc)}, 3},
      {"a click outside the window does nothing", {Input::click(30, 23), Input::ofKey(keys::kEnter)}, 6},
  };
  writeItems(numbered(20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    con.press({keys::kPgDn, keys::kPgDn, kF3, keys::kDown, keys::kDown, keys::kDown});
    con.probe([&] { EXPECT_EQ(highlighted(run.screen()), 6); });
    for (const Input& in : c.inputs) {
      if (in.kind == Input::Kind::click) con.click(in.column, in.row);
      else con.press(in.key);
    }
    con.probe([&] {
      EXPECT_FALSE(listShown(run.screen()));
      EXPECT_EQ(nameShown(run.screen()), "Item " + std::to_string(c.shown));
      EXPECT_EQ(headerShown(run.screen()), header(c.shown, 20));
      EXPECT_EQ(run.data().itemFile.position(), c.shown);
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0) << run.output();
  }
}

// The item shown is saved before the list reads the file, as PgDn saves
// it: the list shows the name just typed, and Esc comes back to it.
TEST_F(ItemListTest, TheItemShownIsSavedBeforeTheListOpens) {
  writeItems({"One", "Two", "Three"});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(keys::kPgDn);
  con.press(keys::ctrl('y'));
  con.type("Renamed");
  con.press(kF3);
  con.probe([&] {
    EXPECT_EQ(nameInList(run.screen(), 2), "Renamed");
    EXPECT_EQ(namesInFile(), (Names{"One", "Renamed", "Three"}));
  });
  con.press(keys::kEsc);
  con.probe([&] {
    EXPECT_EQ(nameShown(run.screen()), "Renamed");
    EXPECT_EQ(headerShown(run.screen()), header(2, 3));
  });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(namesInFile(), (Names{"One", "Renamed", "Three"}));
}

// Typing finds: the highlight after each text typed (from the item the
// list was opened on), and what the bottom frame says.
TEST_F(ItemListTest, TypingFindsTheNextNameThatHoldsTheText) {
  const Names names = {
      "Silver",          // 1
      "Gold Access",     // 2
      "Bronze",          // 3
      "gold membership", // 4
      "Caf\x82 Cr\x8A" "me",  // 5: café crème, the small letters
      "GOLDEN HOUR",     // 6
      "\x8E" "pfel",     // 7: Äpfel
      "Conference #5",   // 8
  };
  struct Case {
    const char* what;
    int from;
    std::vector<KeyCode> keys;
    int highlighted;
    std::string frame;  // a part of the bottom frame
  };
  auto typed = [](std::string_view text) {
    std::vector<KeyCode> k;
    for (char c : text) k.push_back(static_cast<std::uint8_t>(c));
    return k;
  };
  auto plus = [](std::vector<KeyCode> a, std::vector<KeyCode> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"the first name that holds it", 1, typed("gold"), 2, " Find: gold "},
      {"from the item the list opened on", 3, typed("gold"), 4, " Find: gold "},
      {"the item highlighted holds it still", 2, typed("gold a"), 2, " Find: gold a "},
      {"any letter case", 1, typed("GOLDEN"), 6, " Find: GOLDEN "},
      {"wrapping past the last", 7, typed("silver"), 1, " Find: silver "},
      {"upper case through code page 437", 1, typed("CAFE CREME"), 5, " Find: CAFE CREME "},
      {"an accented letter typed small", 1, typed("\x84pf"), 7, " Find: \x84pf "},
      {"no match leaves the highlight", 1, typed("goldx"), 2, " Not found: goldx "},
      {"Backspace shortens the text", 1, plus(typed("goldx"), {keys::kBackspace}), 2, " Find: gold "},
      {"Backspace to nothing", 1, plus(typed("g"), {keys::kBackspace}), 2, ""},
      {"F7 goes to the next", 1, plus(typed("gold"), {kF7, kF7}), 6, " Find: gold "},
      {"F7 wraps", 1, plus(typed("gold"), {kF7, kF7, kF7}), 2, " Find: gold "},
      {"a move drops the text", 1, plus(typed("bronze"), {keys::kDown, 'v'}), 1, " Find: v "},
      {"a blank first is not typed", 1, typed(" b"), 3, " Find: b "},
  };
  writeItems(names);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    ProbeConsole& con = run.console();
    openListOn(con, c.from);
    for (KeyCode k : c.keys) con.press(k);
    con.probe([&] {
      EXPECT_EQ(highlighted(run.screen()), c.highlighted);
      const std::string frame = bottomFrame(run.screen());
      if (c.frame.empty()) {
        EXPECT_FALSE(contains(frame, "Find:") || contains(frame, "Not found")) << frame;
      } else {
        EXPECT_TRUE(contains(frame, c.frame)) << frame;
      }
    });
    con.press(keys::kEnter);
    con.probe([&] { EXPECT_EQ(headerShown(run.screen()), header(c.highlighted, 8)); });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0) << run.output();
  }
}

// "#" and a number, then Enter, on 200 items.
TEST_F(ItemListTest, HashAndANumberOpenThatItem) {
  struct Case {
    const char* what;
    std::string typed;
    int shown;           // after Enter (and Esc, when the list stays)
    std::string frame;   // a part of the bottom frame before Enter
  };
  const Case cases[] = {
      {"an item number", "#137", 137, " Item #137 "},
      {"the last", "#200", 200, " Item #200 "},
      {"leading zeros", "#0042", 42, " Item #0042 "},
      {"a search text gives way to the number", "gold#9", 9, " Item #9 "},
      {"letters are not taken", "#1x2", 12, " Item #12 "},
      {"Backspace shortens it", "#13\b7", 17, " Item #17 "},
      {"past the last: said, the list stays", "#201", 1, " Item #201 "},
      {"no item 0", "#0", 1, " Item #0 "},
      {"Backspace over the # leaves it: Enter opens the highlight", "#\b", 1, ""},
  };
  writeItems(numbered(200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    con.press(kF3);
    for (char ch : c.typed) con.press(ch == '\b' ? keys::kBackspace : static_cast<KeyCode>(ch));
    con.probe([&] {
      const std::string frame = bottomFrame(run.screen());
      if (c.frame.empty()) {
        EXPECT_FALSE(contains(frame, "Item #")) << frame;
      } else {
        EXPECT_TRUE(contains(frame, c.frame)) << frame;
      }
    });
    con.press(keys::kEnter);
    const bool stays = c.shown == 1 && !c.frame.empty();
    if (stays) {
      con.probe([&] {
        ASSERT_TRUE(listShown(run.screen()));
        EXPECT_TRUE(contains(bottomFrame(run.screen()), " No item " + c.typed + " ")) << bottomFrame(run.screen());
        EXPECT_EQ(highlighted(run.screen()), 1);
      });
      con.press(keys::kEsc);
    }
    con.probe([&] {
      EXPECT_EQ(nameShown(run.screen()), "Item " + std::to_string(c.shown));
      EXPECT_EQ(headerShown(run.screen()), header(c.shown, 200));
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0) << run.output();
  }
}

// One row per item: number, the name as stored cut to the row, the values
// as the item screen's fields show them, and the mark for a program.
TEST_F(ItemListTest, ARowShowsTheItemAsStored) {
  data::ItemRecord full = namedItem(std::string(60, 'N'), 9999);
  full.setReal(item::price, data::fromDouble(999999.99));
  full.setInt16(item::expirationDays, 365);
  full.setInt16(item::conferenceNumber, 12);
  full.string(item::externalProgram).assign("C:\\DOORS\\GRANT.EXE");
  data::ItemRecord plain = namedItem("lower case, kept", 5);
  plain.setReal(item::price, data::fromDouble(2.5));
  // Blanks name no program.
  plain.string(item::externalProgram).assign("   ");
  writeItemRecords({full, plain});
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press({keys::kPgDn, kF3});
  con.probe([&] {
    const ScreenBuffer& s = run.screen();
    EXPECT_EQ(textAt(s, 4, 3, 78), "   No. Name" + std::string(35, ' ') + "     Price  Sec Days Conf Prg ");
    EXPECT_EQ(textAt(s, kFirstItemRow, 3, 78), "  0001 " + std::string(39, 'N') + " 999999.99 9999  365   12  *  ");
    EXPECT_EQ(textAt(s, kFirstItemRow + 1, 3, 78),
              "  0002 lower case, kept" + std::string(23, ' ') + "       2.5    5    0    0     ");
    EXPECT_EQ(rightTrimmed(textAt(s, kFirstItemRow + 2, 3, 78)), "");
  });
  con.press({keys::kEsc, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(itemsInFile()[0], full);
}

// The list on terminals of 20 to 24 rows, in colour and monochrome: all of
// it is seen, its shadow included, and the highlight stands out.
TEST_F(ItemListTest, ShowsWholeOnShortTerminalsAndInMonochrome) {
  struct Case {
    int rows;
    bool monochrome;
  };
  writeItems(numbered(30));
  for (const Case& c : {Case{24, false}, Case{23, true}, Case{20, false}, Case{20, true}}) {
    SCOPED_TRACE(std::to_string(c.rows) + (c.monochrome ? " rows, monochrome" : " rows, colour"));
    EditorRun run;
    ProbeConsole& con = run.console();
    con.setTerminalSize(80, c.rows);
    run.screen().setMonochrome(c.monochrome);
    openItemEditor(con);
    con.press(kF3);
    con.type("12");
    con.probe([&] {
      const ScreenBuffer& s = run.screen();
      EXPECT_EQ(highlighted(s), 12);
      EXPECT_NE(s.at(40, kFirstItemRow).attr, s.at(40, kFirstItemRow + 11).attr);
      con.flush();  // the terminal shows what the read of the next key would
      const int top = con.shownTop();
      EXPECT_LE(top, kTopFrameRow);
      EXPECT_GE(top + con.shownRows() - 1, kBottomFrameRow + 1);
      EXPECT_TRUE(contains(con.shownRowBytes(kTopFrameRow - top + 1), header(12, 30)));
      EXPECT_TRUE(contains(con.shownRowBytes(kBottomFrameRow - top + 1), " Find: 12 "));
    });
    con.press({keys::kEsc, keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// Ctrl-C in the list asks as it does on the screens; N stays in the list.
TEST_F(ItemListTest, CtrlCAsksAndNStaysInTheList) {
  writeItems(numbered(5));
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(keys::ctrl('y'));
  con.type("Changed");
  con.press({kF3, keys::kDown, keys::kCtrlBreak});
  con.probe([&] { EXPECT_TRUE(contains(textAt(run.screen(), 11, 1, 80), "Leave without saving? (Y/N)")); });
  con.press('n');
  con.probe([&] {
    EXPECT_TRUE(listShown(run.screen()));
    EXPECT_EQ(highlighted(run.screen()), 2);
  });
  con.press({keys::kEsc, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(namesInFile()[0], "Changed");
}

// A line lost in the list or on find's prompt line leaves as Esc does
// everywhere: the item shown before it, saved, and the export written.
TEST_F(ItemListTest, ALostLineInTheListOrFindLeavesAsEscDoes) {
  for (KeyCode key : {kF3, kF7}) {
    SCOPED_TRACE(key == kF3 ? "the list" : "find");
    writeItems(numbered(5));
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    con.press(keys::kPgDn);
    con.press(keys::ctrl('y'));
    con.type("Changed");
    con.press({key, keys::kDown, 'x'});
    con.endScriptWith({SIGHUP, false});
    EXPECT_EQ(run.run(), 128 + SIGHUP) << run.output();
    EXPECT_EQ(namesInFile(), (Names{"Item 1", "Changed", "Item 3", "Item 4", "Item 5"}));
    EXPECT_TRUE(tlw::testing::fileExists(data::files::kItemExport));
    std::filesystem::remove(data::files::kItemExport);
  }
}

// The bytes the item file gives, counted.
class CountingReads final : public platform::ForwardingFileSystem {
 public:
  CountingReads() : ForwardingFileSystem(platform::realFileSystem()) {}
  int read(platform::FileHandle h, std::span<std::uint8_t> d, std::size_t& got) override {
    const int result = ForwardingFileSystem::read(h, d, got);
    bytes += got;
    return result;
  }
  std::size_t bytes = 0;
};

// The list reads the rows it shows, and only when they change: never the
// whole file for a move.
TEST_F(ItemListTest, AMoveReadsNoMoreThanTheRowsShown) {
  constexpr std::size_t kRecord = data::ItemRecord::kSize;
  writeItems(numbered(2000));
  CountingReads fs;
  EditorRun run(fs);
  ProbeConsole& con = run.console();
  openItemEditor(con);
  std::size_t before = 0;
  con.probe([&] { before = fs.bytes; });
  con.press(kF3);
  con.probe([&] {
    EXPECT_LE(fs.bytes - before, kListRows * kRecord);
    before = fs.bytes;
  });
  con.press(keys::kDown);
  con.probe([&] {
    EXPECT_EQ(fs.bytes - before, 0u) << "a move within the rows shown";
    before = fs.bytes;
  });
  con.press(keys::kPgDn);
  con.probe([&] {
    EXPECT_LE(fs.bytes - before, kListRows * kRecord);
    before = fs.bytes;
  });
  con.press(keys::kEnd);
  con.probe([&] { EXPECT_LE(fs.bytes - before, kListRows * kRecord); });
  con.press({keys::kEsc, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

// --- find (F7) ---------------------------------------------------------------

// The error line across the top row, written over the screen's frame.
std::string errorLine(const ScreenBuffer& s) {
  std::string line = textAt(s, 1, 1, 80);
  return line.substr(0, line.find('\xCD'));
}

TEST_F(ItemListTest, FindShowsEachMatchInTurnByNameOrProgram) {
  std::vector<data::ItemRecord> items = {namedItem("Gold Membership"), namedItem("Silver"),
                                         namedItem("Lifetime membership"), namedItem("Bronze"),
                                         namedItem("Download pack")};
  items[3].string(item::externalProgram).assign("C:\\MEMBERSHIP.EXE");
  writeItemRecords(items);
  EditorRun run;
  ProbeConsole& con = run.console();
  openItemEditor(con);
  con.press(kF7);
  con.probe([&] { EXPECT_TRUE(contains(textAt(run.screen(), 17, 1, 80), "Find:")); });
  con.type("membership");
  con.press(keys::kEnter);
  con.probe([&] {
    EXPECT_EQ(nameShown(run.screen()), "Lifetime membership");
    EXPECT_EQ(headerShown(run.screen()), header(3, 5));
  });
  // F7 twice: the text is there already.
  con.press({kF7, kF7});
  con.probe([&] { EXPECT_EQ(headerShown(run.screen()), header(4, 5)); });
  // Enter takes it as well, and the search wraps past the last item.
  con.press({kF7, keys::kEnter});
  con.probe([&] { EXPECT_EQ(nameShown(run.screen()), "Gold Membership"); });
  // Typing replaces the last text.
  con.press(kF7);
  con.type("PACK");
  con.press(keys::kEnter);
  con.probe([&] { EXPECT_EQ(headerShown(run.screen()), header(5, 5)); });
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

TEST_F(ItemListTest, FindWithoutAMatchOrWithEscLeavesTheItem) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::string errorLine;
  };
  const Case cases[] = {
      {"no item holds it", {'z', 'z', keys::kEnter}, "No item's name or external program holds \"zz\""},
      {"Esc", {'z', 'z', keys::kEsc}, ""},
      {"nothing given", {keys::kEnter}, ""},
  };
  writeItems({"Alpha", "Beta", "Gamma"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    ProbeConsole& con = run.console();
    openItemEditor(con);
    con.press({keys::kPgDn, kF7});
    for (KeyCode k : c.keys) con.press(k);
    con.probe([&] {
      EXPECT_EQ(nameShown(run.screen()), "Beta");
      EXPECT_EQ(run.data().itemFile.position(), 2) << "the item stays";
    });
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
    if (c.errorLine.empty()) {
      EXPECT_TRUE(con.holds().empty());
    } else {
      ASSERT_EQ(con.holds().size(), 1u);
      EXPECT_EQ(errorLine(con.holds()[0]), c.errorLine);
    }
  }
}

// --- the search itself --------------------------------------------------------

TEST(ItemSearchTest, FindsFromAnItemWrappingAndInRuns) {
  TempDir dir;
  // More items than one run holds, the matches on either side of a run's
  // end.
  Names names = numbered(1200, "Plain ");
  names[3] = "Needle early";
  names[600] = "needle late";
  writeItems(names);
  data::IoErrorPolicy io(platform::realFileSystem());
  data::RecordFile file(io, data::ItemRecord::kSize);
  file.open(data::files::kItemFile);
  io.ioCheck();
  const data::FieldAt nameOnly[] = {item::itemName};
  const TextMatch needle("NEEDLE");
  struct Case {
    std::int32_t from;
    std::optional<std::int32_t> found;
  };
  for (const Case& c : {Case{0, 3}, Case{3, 3}, Case{4, 600}, Case{601, 3}, Case{1200, 3}, Case{-1, 3}}) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(findItem(io, file, c.from, nameOnly, needle), c.found);
  }
  EXPECT_EQ(findItem(io, file, 0, nameOnly, TextMatch("haystack")), std::nullopt);
}

}  // namespace
}  // namespace tlw::editor
