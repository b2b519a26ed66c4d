/*
 * Runs the editor against a scripted console and checks the card acceptance screen opened from the
 * main settings screen. Each test puts its files in place, queues keys and probes, and only then
 * calls run.run(), which plays the script, so a probe sees the state left by the keys queued
 * before it. The results are compared at three levels: the cells on the screen, the settings
 * record in memory, and the files on disk. A script must end with the keys that leave both
 * screens, or the run would not come to its end.
 */
#include "editor/card_screen.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "editor/item_fixture.h"
#include "editor/main_settings_screen.h"
#include "editor/screen/screen_text_fixture.h"
#include "support/fault_loop.h"
#include "support/run_program.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using screen::testing::sameScreen;
using tlw::testing::readFile;
using tlw::testing::TempDir;

// The order is shared by the rows on the screen, the field ids 0 to 6 and the last seven lines of
// the export. Index 3, Optima, is therefore row 11 and the fourth letter in the expected strings.
constexpr data::FieldAt kFlags[] = {
    data::settings::acceptDiscover,        data::settings::acceptCarteBlanche, data::settings::acceptDinersClub,
    data::settings::acceptOptima,          data::settings::acceptAmericanExpress, data::settings::acceptVisa,
    data::settings::acceptMasterCard,
};

// The seven Y/N cells, screen column 49 of rows 8 to 14, top to bottom.
std::string flagsShown(const ScreenBuffer& s) {
  std::string text;
  for (int row = 8; row <= 14; ++row) text.push_back(static_cast<char>(s.at(49, row).ch));
  return text;
}

// Reads through cardScreen(), so call it only from probes that run while the card screen is open.
int cardField(EditorRun& run) { return run.editor().cardScreen()->currentFieldId(); }

data::SettingsRecord settingsInFile() {
  data::SettingsRecord s;
  Bytes bytes = readFile(kSettingsName);
  EXPECT_EQ(bytes.size(), 62u);
  // EXPECT_EQ does not stop the test on a wrong size, so the copy is bounded by both the bytes
  // read and the 62 of the record.
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 62), s.bytes.begin());
  return s;
}

class CardScreenTest : public ::testing::Test {
 protected:
  // Every test gets a new fixture and so its own directory, but several runs within one test share
  // it.
  TempDir dir_;
};

TEST_F(CardScreenTest, LayoutAndColours) {
  using screen::testing::Attrs;
  const char* const prompts[] = {"Discover", "Carte Blanche", "Diner's Club", "Optima",
                                 "American Express", "Visa", "MasterCard"};
  const Attrs frame{0x38, 0x07};
  // The top edge is 1 + 21 + 1 = 23 cells, so from column 29 it ends at column 51, where the
  // bottom right corner is expected too.
  screen::testing::Layout layout{{
      {"frame top", 29, 7, "\xD5" + std::string(21, '\xCD') + "\xB8", frame},
      {"frame left", 29, 11, "\xB3", frame},
      {"frame bottom left", 29, 15, "\xD4", frame},
      {"frame bottom right", 51, 15, "\xBE", frame},
  }, 49, 8};
  for (int i = 0; i < 7; ++i) {
    const int row = 8 + i;
    const std::string prompt = prompts[i];
    layout.runs.push_back({"the cleared interior", 30, row, " ", {0x31, 0x0F}});
    layout.runs.push_back({prompt, 31, row, prompt, i == 0 ? Attrs{0x34, 0x07} : Attrs{0x31, 0x07}});
    // Only Optima (i == 3) is stored as a yes below; row 8 has its own colours because the first
    // field is current on opening.
    layout.runs.push_back({prompt + ": its flag", 49, row, i == 3 ? "Y" : "N", i == 0 ? Attrs{0x70, 0x70} : Attrs{0x30, 0x07}});
  }
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    data::SettingsRecord s;
    s.setFlag(data::settings::acceptOptima, true);
    writeSettings(s);
    EditorRun run;
    run.screen().setMonochrome(mono);
    openCardScreen(run.console());
    run.console().probe([&] {
      const ScreenBuffer& sc = run.screen();
      screen::testing::expectLayout(sc, layout, mono);
      EXPECT_EQ(flagsShown(sc), "NNNYNNN");
      EXPECT_EQ(promptShown(sc), "Accept Discover?");
    });
    run.console().press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// A settings record fresh from the settings converter accepts Visa and
// MasterCard only; an all-zero one nothing; any non-zero byte is a yes.
TEST_F(CardScreenTest, FlagsAsStored) {
  const std::string converter = tlw::testing::builtProgram("tlw10-11");
  if (::access(converter.c_str(), X_OK) != 0) GTEST_SKIP() << converter << " is not built";
  // An old record of 55 bytes, beginning with a length byte of 3 and the text "Bob"; conversion
  // must bring it to 62 bytes.
  Bytes v10(55, 0);
  v10[0] = 3, v10[1] = 'B', v10[2] = 'o', v10[3] = 'b';
  tlw::testing::writeFile(kSettingsName, v10);
  ASSERT_EQ(tlw::testing::runProgram(converter, {kSettingsName}).exitCode, 0);
  ASSERT_EQ(readFile(kSettingsName).size(), 62u);

  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* shown;
  };
  // "converted" has to come first: it prepares nothing and relies on the file the converter just
  // wrote, which the later cases overwrite.
  const Case cases[] = {
      {"converted", [] {}, "NNNNNYY"},
      {"all zero", [] { writeSettings(data::SettingsRecord{}); }, "NNNNNNN"},
      {"a byte of 2", [] {
         data::SettingsRecord s;
         s.bytes[kFlags[3].offset] = 2;
         writeSettings(s);
       }, "NNNYNNN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    EditorRun run;
    openCardScreen(run.console());
    run.console().probe([&] { EXPECT_EQ(flagsShown(run.screen()), c.shown); });
    run.console().press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
  }
}

// Y or N sets the flag and moves on; the change is in the settings record
// as the field is left and in the settings file and the export only once
// the main settings screen is left.
TEST_F(CardScreenTest, TypingSetsTheFlagAndTheFileFollowsWhenTheEditorEnds) {
  writeSettings(data::SettingsRecord{});
  EditorRun run;
  ProbeConsole& con = run.console();
  openCardScreen(con);
  con.type("y");
  con.probe([&] {
    EXPECT_EQ(flagsShown(run.screen()), "YNNNNNN");
    EXPECT_EQ(cardField(run), 1);
    EXPECT_EQ(promptShown(run.screen()), "Accept Carte Blanche?");
    EXPECT_TRUE(run.data().settings.flag(data::settings::acceptDiscover));
  });
  // From field 1, "x" is ignored, "n" moves to 2, "N" moves to 3 and "?" is ignored.
  con.type("xnN?");  // other characters are ignored
  con.probe([&] { EXPECT_EQ(cardField(run), 3); });
  con.type("Y");
  // "Y" on field 3 moved on to 4, so Up returns to Optima; leaving at once must not lose its flag.
  con.press({keys::kUp, keys::kEsc});  // Esc right after moving onto Optima
  con.probe([&] {
    EXPECT_EQ(run.editor().mainScreen()->currentFieldId(), kAcceptableCardsField);
    EXPECT_TRUE(run.data().settings.flag(data::settings::acceptOptima));
    EXPECT_FALSE(settingsInFile().flag(data::settings::acceptDiscover)) << "the file changes only at the end";
  });
  con.press(keys::kEnter);
  con.probe([&] { EXPECT_EQ(cardField(run), 3) << "a later visit starts where the last ended"; });
  // Ctrl+Enter takes the place of the first Esc in the other tests; the Esc after it leaves the
  // main settings screen, and the files are written.
  con.press({keys::kCtrlEnter, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  data::SettingsRecord saved = settingsInFile();
  std::string flags;
  for (data::FieldAt f : kFlags) flags.push_back(saved.flag(f) ? 'Y' : 'N');
  EXPECT_EQ(flags, "YNNYNNN");
  Bytes exported = readFile(data::files::kItemExport);
  const std::string text(exported.begin(), exported.end());
  EXPECT_TRUE(text.ends_with("Y\r\nN\r\nN\r\nY\r\nN\r\nN\r\nN\r\n")) << text;
}

// Moving wraps around; F1 opens nothing; the item keys redraw the screen in
// place and editing goes on in the same field, with the item file
// untouched.
TEST_F(CardScreenTest, MovesHelpAndItemKeys) {
  writeSettings(data::SettingsRecord{});
  // "b" before "a" is out of order on purpose: a sort that got through would change the file's
  // bytes.
  writeItems({"b", "a", "DELETED"});
  const Bytes items = readFile(data::files::kItemFile);
  EditorRun run;
  ProbeConsole& con = run.console();
  openCardScreen(con);
  con.press(keys::kUp);
  con.probe([&] { EXPECT_EQ(cardField(run), 6); });
  con.press(keys::kDown);
  con.probe([&] { EXPECT_EQ(cardField(run), 0); });
  // From field 0 this goes to 6, 0, 1 and then 2, wrapping both ways.
  con.press({keys::kShiftTab, keys::kTab, keys::kTab, keys::kTab});
  ScreenBuffer before;
  con.probe([&] {
    EXPECT_EQ(cardField(run), 2);
    before = run.screen();
  });
  con.press(keys::kF1);
  con.probe([&] { EXPECT_TRUE(sameScreen(before, run.screen())) << "F1 opened something"; });
  for (KeyCode k : {keys::kPgUp, keys::kPgDn, keys::kCtrlHome, keys::kCtrlEnd, keys::alt('a'), keys::alt('d'),
                    keys::alt('s'), keys::function(5), keys::function(6), keys::function(8)}) {
    con.press(k);
    // The probe runs after this loop has ended, so k is captured by value; a reference to it would
    // dangle.
    con.probe([&, k] {
      SCOPED_TRACE("key " + std::to_string(k));
      EXPECT_TRUE(sameScreen(before, run.screen()));
      EXPECT_EQ(cardField(run), 2);
      EXPECT_EQ(readFile(data::files::kItemFile), items);
    });
  }
  con.press({keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run(), 0);
}

// Leaving the card screen uncovers the main settings screen as it was.
TEST_F(CardScreenTest, ShrinksAwayUncoveringTheMainScreen) {
  EditorRun run;
  ProbeConsole& con = run.console();
  // Tabs to the card field by hand, so that the probe can copy the main screen just before Enter
  // opens the card screen.
  for (int i = 0; i < 6; ++i) con.press(keys::kTab);
  ScreenBuffer before;
  con.probe([&] { before = run.screen(); });
  // The Tab moves within the card screen only; the main screen must come back with its own field
  // and cursor unmoved.
  con.press({keys::kEnter, keys::kTab, keys::kEsc});
  con.probe([&] { EXPECT_TRUE(sameScreen(before, run.screen())); });
  con.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
}

}  // namespace
}  // namespace tlw::editor
