// An entry screen when its console asks to end (a lost line, a signal to
// stop), and the text shown until the first key.
#include <csignal>

#include <gtest/gtest.h>

#include "editor/screen/entry_screen.h"
#include "editor/screen/entry_screen_fixture.h"

namespace tlw::screen {
namespace {

namespace keys = platform::keys;
namespace settings = data::settings;
using testing::ScreenStage;

constexpr platform::EndRequest kLostLine{SIGHUP, false};

// A post-edit hook that keeps the sysop in the first field whatever key
// left it (as the item editor does with a program that is not found) cannot
// hold a screen whose console must end: the field being edited is given up,
// the one left before keeps its value, and processing ends with cmdQuit.
TEST(EntryScreenEndTest, TheEndLeavesAsEscWhateverTheHooksSay) {
  ScreenStage stage;
  data::SettingsRecord record;
  record.string(settings::varnekCode).assign("OLD");
  auto screen = testing::buildSettingsScreen(stage, record);
  int held = 0;
  screen->setPostEditHook([&](EntryScreen& s) {
    if (s.currentFieldId() != 1) return;
    ++held;
    s.setLastCommand(cmdNone);
    s.setNextField(1);
  });
  stage.console.type("Bob");
  stage.console.press(keys::kTab);
  stage.console.type("NEW");
  stage.console.endScriptWith(kLostLine);
  screen->process();
  EXPECT_EQ(screen->lastCommand(), cmdQuit);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(record.string(settings::sysopName).text(), "Bob");
  EXPECT_EQ(record.string(settings::varnekCode).text(), "OLD");
  EXPECT_TRUE(stage.reported.empty());
}

// Processed after the end, a screen ends at once: no hook, no key, nothing
// drawn.
TEST(EntryScreenEndTest, AScreenProcessedAfterTheEndEndsAtOnce) {
  ScreenStage stage;
  data::SettingsRecord record;
  auto screen = testing::buildSettingsScreen(stage, record);
  int hooks = 0;
  screen->setPreEditHook([&](EntryScreen&) { ++hooks; });
  stage.console.requestEndNow({SIGTERM, true});
  const platform::ScreenBuffer before = stage.screen();
  screen->process();
  EXPECT_EQ(screen->lastCommand(), cmdQuit);
  EXPECT_EQ(hooks, 0);
  EXPECT_FALSE(screen->window().onDisplay());
  EXPECT_TRUE(testing::sameScreen(before, stage.screen()));
}

// The text covers the bottom row from the first drawing until a key is
// read; then the static item under it is back. Set while the screen is on
// the display, it shows at once.
TEST(EntryScreenEndTest, TextShownUntilTheFirstKey) {
  ScreenStage stage;
  data::SettingsRecord record;
  auto screen = testing::buildSettingsScreen(stage, record);
  const std::string stars(80, '*');
  screen->showUntilKey("Until a key", 25, 1, 0x1E);
  stage.console.press({keys::kRight, keys::kEsc});
  screen->process();
  ASSERT_EQ(stage.console.seen.size(), 2u);
  EXPECT_EQ(testing::textAt(stage.console.seen[0].screen, 25, 1, 80), "Until a key" + stars.substr(11));
  EXPECT_EQ(stage.console.seen[0].screen.at(1, 25).attr, 0x1E);
  EXPECT_EQ(testing::textAt(stage.console.seen[1].screen, 25, 1, 80), stars);

  screen->showUntilKey("Again", 25, 1, 0x1E);
  EXPECT_EQ(stage.text(1, 25, 6), "Again*");
  stage.console.press(keys::kEsc);
  screen->process();
  EXPECT_EQ(stage.text(1, 25, 80), stars);
}

}  // namespace
}  // namespace tlw::screen
