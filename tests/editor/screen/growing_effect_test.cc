#include "editor/screen/growing_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/screen/entry_screen_fixture.h"

namespace tlw::screen {
namespace {

using testing::allAttrs;
using testing::paintPattern;
using testing::patternCell;
using testing::sameScreen;
using testing::ScreenStage;

TEST(GrowingEffectTest, StepsOfTheThreeScreens) {
  // The whole screen (the settings screen, and the item screen's frame):
  // n = 12, hw = 7900, hh = 2400, so 79/24 columns per row; steps 10, 8,
  // 6, 4 and 2 are left out.
  EXPECT_EQ(growingSteps({1, 1, 80, 25}), (std::vector<Rect>{{37, 12, 44, 14},
                                                             {30, 10, 50, 16},
                                                             {24, 8, 57, 18},
                                                             {17, 6, 64, 20},
                                                             {10, 4, 70, 22},
                                                             {4, 2, 77, 24},
                                                             {1, 1, 80, 25}}));
  // The card screen's frame (29,7)-(51,15): n = 4, 2.75 columns per row,
  // no step left out; the right edge rounds 45.5 up to 46.
  EXPECT_EQ(growingSteps({29, 7, 51, 15}),
            (std::vector<Rect>{{37, 10, 43, 12}, {34, 9, 46, 13}, {31, 8, 48, 14}, {29, 7, 51, 15}}));
  // Taller than wide: the columns move one cell a step.
  EXPECT_EQ(growingSteps({10, 1, 14, 25}), (std::vector<Rect>{{11, 7, 13, 19}, {10, 1, 14, 25}}));
  // n = 11: the odd steps from 9 down to 3 are left out, 1 and 0 kept.
  const std::vector<Rect> eleven = growingSteps({1, 1, 23, 23});
  ASSERT_EQ(eleven.size(), 7u);
  EXPECT_EQ(eleven[0], (Rect{11, 11, 13, 13}));
  EXPECT_EQ(eleven[5], (Rect{2, 2, 22, 22}));
  // Too flat to grow: no steps.
  EXPECT_TRUE(growingSteps({6, 17, 75, 17}).empty());
  EXPECT_EQ(growingSteps({5, 16, 76, 18}), (std::vector<Rect>{{5, 16, 76, 18}}));
}

// What a growing framed screen shows at each pause: the step's rectangle
// cleared and framed, everything else as it was.
TEST(GrowingEffectTest, ACardScreenGrowsAndShrinksOnTheScreen) {
  ScreenStage stage;
  paintPattern(stage.screen());
  const platform::ScreenBuffer before = stage.screen();
  data::SettingsRecord settings;
  auto screen = testing::buildCardScreen(stage, settings);
  stage.console.press(platform::keys::kEsc);
  screen->process();

  const std::vector<Rect> steps = growingSteps({29, 7, 51, 15});
  ASSERT_EQ(stage.console.pauses.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& pause = stage.console.pauses[i];
    const Rect& r = steps[i];
    EXPECT_EQ(pause.milliseconds, 15);
    EXPECT_EQ(pause.atMs, 15 * i);
    EXPECT_EQ(pause.screen.at(r.x1, r.y1).ch, kStandardFrame.topLeft);
    EXPECT_EQ(pause.screen.at(r.x2, r.y2).ch, kStandardFrame.bottomRight);
    EXPECT_TRUE(allAttrs(pause.screen, {r.x1 + 1, r.y1, r.x2 - 1, r.y1}, 0x38)) << i;
    EXPECT_TRUE(allAttrs(pause.screen, {r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}, 0x31)) << i;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (!r.contains(column, row)) {
          ASSERT_EQ(pause.screen.at(column, row), patternCell(column, row)) << i << " " << column << "," << row;
        }
      }
    }
  }

  stage.console.pauses.clear();
  screen->eraseScreen();
  ASSERT_EQ(stage.console.pauses.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& pause = stage.console.pauses[i];
    const Rect& r = steps[steps.size() - 1 - i];
    EXPECT_EQ(pause.screen.at(r.x1, r.y1).ch, kStandardFrame.topLeft) << i;
    // Outside the step the saved cells are back.
    EXPECT_EQ(pause.screen.at(r.x1 - 1, r.y1), patternCell(r.x1 - 1, r.y1)) << i;
    EXPECT_EQ(pause.screen.at(r.x2 + 1, r.y2 + 1), patternCell(r.x2 + 1, r.y2 + 1)) << i;
  }
  EXPECT_TRUE(sameScreen(before, stage.screen()));
}

TEST(GrowingEffectTest, TheSettingsScreenGrowsInSevenSteps) {
  ScreenStage stage;
  data::SettingsRecord settings;
  auto screen = testing::buildSettingsScreen(stage, settings);
  stage.console.press(platform::keys::kEsc);
  screen->process();
  const std::vector<Rect> steps = growingSteps({1, 1, 80, 25});
  ASSERT_EQ(stage.console.pauses.size(), 7u);
  EXPECT_EQ(stage.console.nowMs(), 7u * 15);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Each step is cleared in the window colour and framed, although the
    // screen itself has no frame.
    const Rect& r = steps[i];
    const auto& shown = stage.console.pauses[i].screen;
    EXPECT_EQ(shown.at(r.x1, r.y1), (platform::Cell{kStandardFrame.topLeft, 0x78})) << i;
    EXPECT_EQ(shown.at(r.x2, r.y2), (platform::Cell{kStandardFrame.bottomRight, 0x78})) << i;
    if (r.width() > 2 && r.height() > 2) {
      EXPECT_TRUE(allAttrs(shown, {r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}, 0x70)) << i;
    }
    if (i + 1 < steps.size()) {
      const Rect& next = steps[i + 1];
      EXPECT_EQ(stage.console.pauses[i].screen.at(next.x1, next.y1).attr, 0x07) << i;  // not yet reached
    }
  }
}

// A line whose queue never drains: the steps the next one overdraws at once
// are left out, neither shown nor waited for; the last one always shows.
TEST(GrowingEffectTest, ASlowLineGetsOnlyTheLastStepEachWay) {
  ScreenStage stage;
  data::SettingsRecord settings;
  auto screen = testing::buildSettingsScreen(stage, settings);
  stage.console.setSlowLine(true);
  stage.console.flush();  // what went before is still on its way
  stage.console.press(platform::keys::kEsc);
  screen->process();
  const std::vector<Rect> steps = growingSteps({1, 1, 80, 25});
  ASSERT_EQ(stage.console.pauses.size(), 1u);
  EXPECT_EQ(stage.console.nowMs(), 15u);
  EXPECT_EQ(stage.console.pauses[0].screen.at(1, 1), (platform::Cell{kStandardFrame.topLeft, 0x78}));
  screen->eraseScreen();
  ASSERT_EQ(stage.console.pauses.size(), 2u);
  const Rect& smallest = steps.front();
  const auto& shown = stage.console.pauses[1].screen;
  EXPECT_EQ(shown.at(smallest.x1, smallest.y1), (platform::Cell{kStandardFrame.topLeft, 0x78}));
  EXPECT_EQ(shown.at(1, 1).attr, 0x07);  // the screen below is back around it
}

TEST(GrowingEffectTest, WithoutTheEffectTheScreenAppearsAtOnce) {
  ScreenStage stage;
  auto screen = stage.create({30, 8, 50, 14}, kFramedScreenColours, {.framed = true, .cleared = true});
  data::SettingsRecord settings;
  screen->addYesNoField("Visa", 1, 2, 1, 20, 0, settings.field(data::settings::acceptVisa));
  stage.console.press(platform::keys::kEsc);
  screen->process();
  screen->eraseScreen();
  EXPECT_TRUE(stage.console.pauses.empty());
  EXPECT_EQ(stage.console.nowMs(), 0u);
}

}  // namespace
}  // namespace tlw::screen
