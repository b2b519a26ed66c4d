// The mouse and pastes in the whole editor, and where the cursor stands
// while the error line holds: clicks on fields (with the checks that keep a
// field from being left), on protected and static cells, on the key labels
// of the screens; the wheel in the item editor; a long paste into one field.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "data/real48.h"
#include "editor/item_fixture.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using tlw::testing::TempDir;
namespace settings = data::settings;

double taxRate(const data::SettingsRecord& s) { return data::toDouble(s.real(settings::taxRate)); }

struct Cursor {
  int column;
  int row;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
std::ostream& operator<<(std::ostream& out, const Cursor& c) { return out << "(" << c.column << ", " << c.row << ")"; }
Cursor cursorOf(const ScreenBuffer& s) { return {s.cursorColumn(), s.cursorRow()}; }

class MouseTest : public ::testing::Test {
 protected:
  TempDir dir_;
  EditorRun run_;
  ProbeConsole& console() { return run_.console(); }
  void expectCursor(Cursor at, const char* what) {
    console().probe([this, at, what] { EXPECT_EQ(cursorOf(run_.screen()), at) << what; });
  }
  void expectHeader(const std::string& header) {
    console().probe([this, header] { EXPECT_EQ(headerShown(run_.screen()), header); });
  }
};

// Where a click on the main screen sends the cursor: the field under it, at
// the clicked cell or behind the text, and to the first cell from a prompt.
TEST_F(MouseTest, AClickOnAFieldMovesThereAndTypingChangesIt) {
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Board Op");
  writeSettings(s);
  console().click(70, 9);  // in "Tax Rate", behind its text "0"
  expectCursor({69, 9}, "after a click behind the text of Tax Rate");
  console().type("7.25");
  console().click(52, 9);  // on the prompt "Tax Rate" of the field being edited: nothing
  console().click(4, 5);   // on the prompt "Sysop Name"
  expectCursor({15, 5}, "after a click on a prompt");
  console().click(18, 5);  // inside its text: the cursor moves, the value is kept
  expectCursor({18, 5}, "after a click inside the text");
  console().type("X");
  console().press(keys::kCtrlEnter);
  EXPECT_EQ(run_.run(), 0);
  const data::SettingsRecord saved = savedSettings();
  EXPECT_DOUBLE_EQ(taxRate(saved), data::toDouble(data::fromDouble(7.25)));
  EXPECT_EQ(saved.string(settings::sysopName).text(), "BoaXrd Op");
  EXPECT_EQ(console().holds().size(), 0u) << "an error line was shown";
}

// A click leaves a field the way a key that moves does: its checks run
// first, and a field that fails them is not left.
TEST_F(MouseTest, AFieldThatFailsItsCheckIsNotLeftByAClick) {
  writeSettings({});
  console().click(68, 9);
  console().type("150");
  console().click(20, 5);  // "Value not in valid range": the cursor stays
  expectCursor({71, 9}, "after the refused click");
  console().press(keys::ctrl('y'));
  console().type("5");
  console().click(20, 5);
  console().type("Op");
  console().press(keys::kCtrlEnter);
  EXPECT_EQ(run_.run(), 0);
  ASSERT_EQ(console().holds().size(), 1u);
  const std::string line = "ERROR: 627002  Value not in valid range";
  EXPECT_EQ(textAt(console().holds()[0], 1, 1, static_cast<int>(line.size())), line);
  EXPECT_EQ(cursorOf(console().holds()[0]), (Cursor{71, 9}));
  const data::SettingsRecord saved = savedSettings();
  EXPECT_DOUBLE_EQ(taxRate(saved), 5.0);
  EXPECT_EQ(saved.string(settings::sysopName).text(), "Op");
}

// The post-edit hook of "External Program" keeps editing there when the
// program does not exist, whatever left the field: a click too.
TEST_F(MouseTest, AHookThatKeepsTheFieldHoldsAgainstAClick) {
  writeItems({"First"});
  writeSettings({});
  openItemEditor(console());
  console().click(30, 11);  // "External Program"
  console().type("NOSUCH.EXE");
  console().click(30, 3);  // "Item Name": the hook shows the error window
  console().click(40, 12);  // "Press Any Key": a click will do
  expectCursor({21, 11}, "back in External Program");
  console().press(keys::ctrl('y'));
  console().click(27, 3);
  expectCursor({27, 3}, "in Item Name");
  console().press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(itemsInFile().at(0).string(item::externalProgram).text(), "");
}

// Protected fields, static texts, empty cells, the frame and the prompt
// line window over the screen take no click: the sysop goes on typing
// where he was.
TEST_F(MouseTest, ClicksOnProtectedAndStaticCellsDoNothing) {
  writeItems({"Widget"});
  writeSettings({});
  openItemEditor(console());
  const Cursor start{25, 3};
  const std::pair<Cursor, const char*> ignored[] = {
      {{62, 4}, "the protected Prompt for Quantity?"},
      {{50, 5}, "the protected Markup/Unit's prompt"},
      {{50, 22}, "the blank part of the F1 line"},
      {{70, 8}, "an empty cell"},
      {{1, 1}, "the frame"},
      {{30, 17}, "the prompt line window"},
      {{80, 25}, "outside the screen's window"},
  };
  for (const auto& [at, what] : ignored) {
    console().click(at.column, at.row);
    expectCursor(start, what);
  }
  console().type("Big ");
  console().press({keys::kTab, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(namesInFile(), Names{"Big Widget"});
}

// The key labels on the screens act as their keys.
TEST_F(MouseTest, KeyLabelsActAsTheirKeys) {
  writeItems({"One", "Two", "Three"});
  writeSettings({});
  // The item editor's key lines, from screen column 2; a click lands on the
  // label's second character.
  const std::string pages = " PgUp=Previous TRX   PgDn=Next TRX    Ctrl-Home=Top TRX    Ctrl-End=Last TRX";
  const std::string items = " Alt-A=Add New TRX   Alt-D=Delete TRX    Alt-S=Sort TRXs   ESC=Return";
  const auto on = [](const std::string& line, const char* label) { return 3 + static_cast<int>(line.find(label)); };
  console().probe([&] {
    EXPECT_EQ(textAt(run_.screen(), 2, 4, 11), "ESC=Exit");
    EXPECT_EQ(textAt(run_.screen(), 2, 71, 77), "F1=Help");
  });
  console().click(72, 2);  // F1=Help
  console().probe([&] {
    EXPECT_NE(textAt(run_.screen(), 12, 4, 77).find("Place the name of the Sysop here"), std::string::npos);
  });
  console().click(10, 20);  // "Press Any Key": a click will do
  openItemEditor(console());
  console().probe([&] {
    EXPECT_EQ(textAt(run_.screen(), 23, 2, 1 + static_cast<int>(pages.size())), pages);
    EXPECT_EQ(textAt(run_.screen(), 24, 2, 1 + static_cast<int>(items.size())), items);
    EXPECT_EQ(headerShown(run_.screen()), header(1, 3));
  });
  const std::tuple<int, int, std::string> steps[] = {
      {on(pages, "PgDn=Next TRX"), 23, header(2, 3)},
      {on(pages, "Ctrl-End=Last TRX"), 23, header(3, 3)},
      {on(pages, "PgUp=Previous TRX") + 14, 23, header(2, 3)},  // "TRX", the label's last word
      {on(pages, "Ctrl-Home=Top TRX"), 23, header(1, 3)},
      {on(items, "Alt-A=Add New TRX"), 24, header(4, 4)},
  };
  for (const auto& [column, row, expected] : steps) {
    console().click(column, row);
    expectHeader(expected);
  }
  console().click(3, 22);  // F1=Help in the item editor: help on "Item Name"
  console().probe([&] { EXPECT_EQ(textAt(run_.screen(), 15, 34, 46), "Press Any Key"); });
  console().press(keys::kEnter);
  console().click(on(items, "ESC=Return"), 24);
  console().probe([&] { EXPECT_EQ(run_.screen().at(1, 1).ch, 0xDA) << "the item editor is still shown"; });
  console().click(5, 2);  // ESC=Exit
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(namesInFile(), (Names{"One", "Two", "Three", "One"}));  // a new item is a copy
}

// The wheel steps through the items as PgUp and PgDn (which go round from
// the last item to the first); on the main screen it does nothing.
TEST_F(MouseTest, TheWheelStepsThroughTheItems) {
  writeItems({"One", "Two", "Three"});
  writeSettings({});
  console().wheel(false);
  console().wheel(true);
  expectCursor({15, 5}, "after the wheel on the main screen");
  openItemEditor(console());
  const std::pair<bool, std::string> steps[] = {
      {false, header(2, 3)}, {false, header(3, 3)}, {false, header(1, 3)}, {true, header(3, 3)}, {true, header(2, 3)}};
  for (const auto& [up, expected] : steps) {
    console().wheel(up);
    expectHeader(expected);
  }
  console().type("New ");
  console().press({keys::kTab, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(namesInFile(), (Names{"One", "New Two", "Three"}));
}

// --- pastes -----------------------------------------------------------------

// Twenty lines pasted into "Sysop Name" are typed there without their line
// ends until the field is full; the rest is dropped. No error line, no
// move to another field, no time spent.
TEST_F(MouseTest, ATwentyLinePasteFillsOneFieldAtOnce) {
  writeSettings({});
  std::string lines;
  for (int i = 1; i <= 20; ++i) lines += "line " + std::to_string(i) + "\r\n";
  console().paste(lines);
  expectCursor({44, 5}, "after the paste: still in Sysop Name, on its last cell");
  console().click(68, 9);
  console().paste("1x2.\t5%\n");  // what the picture refuses is left out
  console().press(keys::kCtrlEnter);
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(console().holds().size(), 0u) << "an error line was shown";
  const data::SettingsRecord saved = savedSettings();
  EXPECT_EQ(saved.string(settings::sysopName).text(), "Line 1line 2line 3line 4line 5");
  EXPECT_DOUBLE_EQ(taxRate(saved), data::toDouble(data::fromDouble(12.5)));
}

TEST_F(MouseTest, APasteIntoAYesNoFieldTakesItsFirstAnswerAndStays) {
  writeSettings({});
  openCardScreen(console());
  console().paste("maybe no\r\nyes");
  expectCursor({49, 8}, "still on Discover");
  console().press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(savedSettings().field(settings::acceptDiscover)[0], 0);
}

// --- the cursor under the error line -----------------------------------------

// After a failed whole-screen check the error line holds the editor for two
// seconds; meanwhile the cursor stays where the sysop pressed Ctrl-Enter.
TEST_F(MouseTest, TheCursorStaysWhereTheSysopWasWhileTheErrorLineHolds) {
  data::SettingsRecord s;
  s.setReal(settings::taxRate, data::fromDouble(150));
  writeSettings(s);
  console().type("abc");
  console().press(keys::kCtrlEnter);
  console().press(keys::ctrl('y'));
  console().press(keys::kCtrlEnter);
  EXPECT_EQ(run_.run(), 0);
  ASSERT_EQ(console().holds().size(), 1u);
  EXPECT_EQ(textAt(console().holds()[0], 1, 1, 12), "ERROR: 67002");
  EXPECT_EQ(cursorOf(console().holds()[0]), (Cursor{18, 5}));
}

}  // namespace
}  // namespace tlw::editor
