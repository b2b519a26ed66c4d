// The whole editor on terminals smaller than its screen: at 80 x 20 to
// 80 x 24 it shows that many of its 25 rows (at 24 rows 2-25 on the main
// settings screen, whose notice line is on row 25, rows 1-24 on the framed
// item editor and while the error line is on row 1; at 20 the item editor
// from its first field to its F1 key label), and clicks count on the rows
// shown; smaller,
// Esc saves and leaves from every screen, Ctrl-C and the answer to its
// question reach the editor, and anything else typed blind is dropped.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/item_fixture.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using tlw::testing::TempDir;
namespace settings = data::settings;

data::SettingsRecord someSettings() {
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Board Op");
  s.string(settings::varnekCode).assign("VK1");
  return s;
}

class SmallTerminalTest : public ::testing::Test {
 protected:
  SmallTerminalTest() {
    writeSettings(someSettings());
    writeItems({"First item"});
  }
  ProbeConsole& console() { return run_.console(); }
  // When the editor next waits for a key: the terminal shows the screen
  // from row `top` on, and each text on its row (the terminal's).
  void expectShown(int top, std::vector<std::pair<int, std::string>> texts, const char* what) {
    console().probe([this, top, texts = std::move(texts), what] {
      console().flush();
      EXPECT_EQ(console().shownTop(), top) << what;
      for (const auto& [row, text] : texts)
        EXPECT_NE(console().shownRowBytes(row).find(text), std::string::npos)
            << what << ": the terminal's row " << row << " is \"" << console().shownRowBytes(row) << "\"";
    });
  }

  TempDir dir_;
  EditorRun run_;
};

TEST_F(SmallTerminalTest, At80x24TheScreensShowWhatMatters) {
  console().setTerminalSize(80, 24);
  expectShown(2, {{1, "ESC=Exit"}, {4, "Sysop Name  Board Op"}, {24, "changes are saved when you leave"}},
              "the main settings screen");
  console().type("New Name");
  console().press(keys::kF1);
  expectShown(2, {{11, "Place the name of the Sysop here"}}, "the help window");
  console().press('x');
  // Tax Rate: a value out of range puts the error line on row 1.
  for (int i = 0; i < 4; ++i) console().press(keys::kTab);
  console().type("150");
  console().press(keys::kTab);
  expectShown(1, {{1, "Value not in valid range"}, {5, "Sysop Name  New Name"}}, "the error line");
  console().press(keys::ctrl('y'));
  console().press(keys::kTab);
  console().press(keys::kEnter);  // on Transaction Items: the item editor
  expectShown(1, {{3, "Item Name            First item"}, {14, header(1, 1)}, {24, "Alt-A=Add New TRX"}},
              "the item editor");
  console().press(keys::kEsc);
  console().press(keys::kEsc);
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(savedSettings().string(settings::sysopName).text(), "New Name");
}

// Below 24 rows the cursor's field, its prompt line, the error line, the
// help window, the position header and the question are all on the
// terminal. Rows here are the screen's.
TEST_F(SmallTerminalTest, FewerRowsShowWhatMatters) {
  struct Case {
    int rows;
    int mainTop, itemTop;
  };
  for (const Case c : {Case{23, 1, 2}, Case{20, 1, 3}}) {
    SCOPED_TRACE(c.rows);
    TempDir dir;
    writeSettings(someSettings());
    writeItems({"First item"});
    EditorRun run;
    ProbeConsole& console = run.console();
    console.setTerminalSize(80, c.rows);
    auto expectShown = [&console](int top, std::vector<std::pair<int, std::string>> texts, const char* what) {
      console.probe([&console, top, texts = std::move(texts), what] {
        console.flush();
        EXPECT_EQ(console.shownTop(), top) << what;
        for (const auto& [row, text] : texts)
          EXPECT_NE(console.shownRowBytes(row - top + 1).find(text), std::string::npos)
              << what << ": the screen's row " << row << " is \"" << console.shownRowBytes(row - top + 1) << "\"";
      });
    };
    expectShown(c.mainTop, {{2, "ESC=Exit"}, {5, "Sysop Name  Board Op"}, {17, "Sysop's Name"}},
                "the main settings screen");
    console.type("New Name");
    console.press(keys::kF1);
    expectShown(c.mainTop, {{12, "Place the name of the Sysop here"}, {15, "Press Any Key"}}, "the help window");
    console.press('x');
    for (int i = 0; i < 4; ++i) console.press(keys::kTab);
    console.type("150");
    console.press(keys::kTab);
    expectShown(1, {{1, "Value not in valid range"}, {9, "Tax Rate"}}, "the error line");
    console.press(keys::ctrl('y'));
    console.press(keys::kTab);
    console.press(keys::kEnter);
    expectShown(c.itemTop, {{3, "Item Name            First item"}, {14, header(1, 1)}, {17, "Description"}},
                "the item editor");
    console.press(keys::kEsc);
    console.press(keys::kCtrlBreak);
    expectShown(c.mainTop, {{11, "Leave without saving? (Y/N)"}}, "the question");
    console.press('n');
    console.press(keys::kEsc);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(savedSettings().string(settings::sysopName).text(), "New Name");
  }
}

// Showing rows 2-25, a click on the terminal's row 6 is on the screen's
// row 7, in the Varnek Code field (entered as Tab enters it: the first
// character typed replaces the value).
TEST_F(SmallTerminalTest, AClickCountsOnTheRowShown) {
  console().setTerminalSize(80, 24);
  console().clickShown(16, 6);
  console().type("Z");
  console().press(keys::kCtrlEnter);
  EXPECT_EQ(run_.run(), 0);
  const data::SettingsRecord saved = savedSettings();
  EXPECT_EQ(saved.string(settings::varnekCode).text(), "Z");
  EXPECT_EQ(saved.string(settings::sysopName).text(), "Board Op");
}

// The terminal shrinks below 80 x 24 on each screen; what is typed then is
// dropped, and Esc leaves every screen, saves and ends with exit code 0.
TEST(SmallTerminal, EscLeavesFromATerminalTooSmallOnEveryScreen) {
  struct Case {
    const char* where;
    void (*open)(ProbeConsole&);
    Names items;
  };
  const Case cases[] = {
      {"the main settings screen", [](ProbeConsole&) {}, {"First item"}},
      {"the item editor",
       [](ProbeConsole& c) {
         for (int i = 0; i < 4; ++i) c.press(keys::kTab);
         c.press(keys::kEnter);
         c.press(keys::ctrl('y'));
         c.type("Renamed");
         c.press(keys::kTab);
       },
       {"Renamed"}},
      {"the card acceptance screen",
       [](ProbeConsole& c) {
         for (int i = 0; i < 5; ++i) c.press(keys::kTab);
         c.press(keys::kEnter);
       },
       {"First item"}},
      {"a help window", [](ProbeConsole& c) { c.press(keys::kF1); }, {"First item"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    writeSettings(someSettings());
    writeItems({"First item"});
    EditorRun run;
    ProbeConsole& console = run.console();
    console.type("New Name");
    console.press(keys::kTab);  // to Varnek Code
    c.open(console);
    console.resize(60, 20);
    console.type("zz");
    console.press({keys::kEnter, keys::kPgDn, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(console.tooSmall());
    const data::SettingsRecord saved = savedSettings();
    EXPECT_EQ(saved.string(settings::sysopName).text(), "New Name");
    EXPECT_EQ(saved.string(settings::varnekCode).text(), "VK1") << "keys typed blind were taken";
    EXPECT_EQ(namesInFile(), c.items);
    EXPECT_TRUE(tlw::testing::fileExists(data::files::kItemExport));
  }
}

// Ctrl-C reaches the editor from a terminal too small, and so does the
// answer to the question it asks there unseen: Y leaves every file as it
// was, N goes back to the screen, where Esc then saves.
TEST(SmallTerminal, CtrlCThenYLeavesWithoutSavingFromATerminalTooSmall) {
  struct Case {
    char answer;
    int exitCode;
    const char* name;
  };
  for (const Case c : {Case{'y', kLeftWithoutSavingExitCode, "Board Op"}, Case{'n', 0, "New Name"}}) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    writeSettings(someSettings());
    writeItems({"First item"});
    const Bytes settingsBefore = tlw::testing::readFile(kSettingsName);
    EditorRun run;
    ProbeConsole& console = run.console();
    console.type("New Name");
    console.press(keys::kTab);
    console.resize(60, 20);
    console.type("z");  // dropped: no question is asked yet
    console.press(keys::kCtrlBreak);
    console.press(static_cast<KeyCode>(c.answer));
    if (c.answer == 'n') console.press(keys::kEsc);
    EXPECT_EQ(run.run(), c.exitCode);
    EXPECT_EQ(savedSettings().string(settings::sysopName).text(), c.name);
    EXPECT_EQ(savedSettings().string(settings::varnekCode).text(), "VK1");
    if (c.answer == 'y') {
      EXPECT_EQ(tlw::testing::readFile(kSettingsName), settingsBefore);
      EXPECT_FALSE(tlw::testing::fileExists(data::files::kItemExport));
    }
  }
}

}  // namespace
}  // namespace tlw::editor
