// Windows drawn late: while the desktop holds drawing, a window that may be
// drawn late comes onto the display with its cells left alone. Caught up,
// or erased before that, the screen must be what drawing it at once gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/screen/screen_text_fixture.h"
#include "editor/screen/window.h"

namespace tlw::screen {
namespace {

using testing::sameScreen;
using testing::Stage;
using namespace testing::windows;

// The windows of one run: `lower` a message window drawn at once, `late`
// the one that may be drawn late, `other` one that may not.
struct Windows {
  std::unique_ptr<Window> lower;
  std::unique_ptr<Window> late;
  std::unique_ptr<Window> other;
};

// Held under the windows, drawing nothing: windows may then be drawn late.
struct NothingHeld final : HeldDrawing {
  void drawHeld() override {}
};

struct Case {
  const char* what;
  // What is done once `late` is on the display; `caughtUp` ends the run
  // with the screen brought up to date (else it ends as it is).
  std::function<void(Windows&)> then;
  bool caughtUp;
};

TEST(LateWindowTest, EndsAsTheWindowDrawnAtOnce) {
  const Case cases[] = {
      {"caught up", [](Windows&) {}, true},
      {"written into, then caught up",
       [](Windows& w) {
         w.late->writeAt("late text", 1, 3, 0x1E);
         w.late->writeCharsAt("chars", 1, 20);
         w.late->writeCentred("centred", 1, 0x2F);
       },
       true},
      {"written behind, under it and under its shadow",
       [](Windows& w) {
         w.lower->writeAtBehind("behind it and its shadow", 4, 1, 0x5A);
         w.lower->writeAtBehind("and beside", 1, 60, 0x3C);
       },
       true},
      {"written behind, then erased unseen",
       [](Windows& w) {
         w.late->writeAt("never seen", 1, 2, 0x1E);
         w.lower->writeAtBehind("behind it", 4, 1, 0x5A);
         w.late->eraseWindow();
       },
       false},
      {"erased unseen", [](Windows& w) { w.late->eraseWindow(); }, false},
      {"the window below written as it is",
       [](Windows& w) { w.lower->writeAt("over everything", 4, 2, 0x4E); }, false},
      {"another window over it, then all erased",
       [](Windows& w) {
         w.late->writeAt("under the other", 1, 2, 0x1E);
         w.other->drawWindow();
         w.other->writeAt("other", 1, 1, 0x1F);
         w.other->eraseWindow();
         w.late->eraseWindow();
       },
       false},
      {"drawn again while current", [](Windows& w) { w.late->drawWindow(); }, false},
      {"the cursor moved over it, erased unseen and drawn again",
       [](Windows& w) {
         w.late->desktop().cells().setCursor(70, 3);
         w.late->eraseWindow();
         w.late->drawWindow();
       },
       true},
      {"the window below erased from under it",
       [](Windows& w) {
         w.lower->eraseWindow();
         w.late->writeAt("left alone", 1, 1, 0x1E);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NothingHeld nothing;
    Stage atOnce;
    Stage held;
    auto run = [&c, &nothing](Stage& stage, bool late) {
      Windows w{stage.message(kHelp), stage.message({10, 12, 60, 12}), stage.message(kError)};
      w.lower->drawWindow();
      w.lower->writeAt("the lower window", 3, 2, 0x4F);
      if (late) {
        stage.desktop.cells().holdUnderWindows(nothing);
        w.late->setDrawnLate(true);
      }
      w.late->drawWindow();
      c.then(w);
      if (c.caughtUp) stage.desktop.cells().catchUp();
      return std::make_unique<Windows>(std::move(w));
    };
    auto eager = run(atOnce, false);
    auto put = run(held, true);
    EXPECT_TRUE(sameScreen(atOnce.screen(), held.screen()));
    EXPECT_EQ(held.desktop.windows().size(), atOnce.desktop.windows().size());
    // Erasing what is left comes to the same as well.
    put->late->eraseWindow();
    put->lower->eraseWindow();
    eager->late->eraseWindow();
    eager->lower->eraseWindow();
    EXPECT_TRUE(sameScreen(atOnce.screen(), held.screen()));
  }
}

}  // namespace
}  // namespace tlw::screen
