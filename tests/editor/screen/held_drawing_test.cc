// An entry screen drawn in place while keys are typed ahead holds its
// drawing until the screen is to be seen. Whatever happens meanwhile (a
// text shown until a key, hooks writing into it and pausing, a prompt line
// drawn late over it, a refused value), every frame, pause and beep must
// find what drawing at once gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/little_endian.h"
#include "data/real48.h"
#include "data/records.h"
#include "editor/screen/entry_screen.h"
#include "editor/screen/frame_console.h"

namespace tlw::screen {
namespace {

using namespace testing::scripts;
using testing::FrameConsole;
using testing::Shot;
namespace keys = platform::keys;
namespace item = data::item;

constexpr Command kNext = 202;

struct Seen {
  std::vector<Shot> frames;
  std::vector<Shot> pauses;
};

// The screen processed until Esc, a new record after each PgDn. The
// pre-edit hook opens a prompt line and writes a header, pausing on every
// third record; after every second record a notice is shown until a key,
// with a beep.
Seen run(const Script& script, bool typedAhead) {
  FrameConsole console;
  Desktop desktop{console};
  KeyTable table;
  data::ItemRecord record;
  CreatedEntryScreen created = createEntryScreen(desktop, table, {2, 2, 79, 24}, kFramedScreenColours,
                                                 {.framed = true, .cleared = true, .alternateFrame = true});
  EntryScreen& s = *created.screen;
  s.bindKey(0, keys::kPgDn);
  s.bindKey(kNext, keys::kPgDn);
  s.addText(" F1=Help" + std::string(70, ' '), 21, 1, 0x4F, 0x70);
  s.addBox(kSingleLineFrame, 50, 5, 70, 9, 0x1B, 0x07);
  s.addTextField("Item Name", 2, 3, std::string(40, 'x'), 2, 24, 40, 10, record.string(item::itemName));
  s.addRealField("Price", 3, 3, "#########", 3, 24, 11, 0, 999.99, 2, record.field(item::price));
  s.addIntegerField("Level", 6, 3, "9999", 6, 24, 16, 0, 9999, record.field(item::newSecurityLevel));
  std::unique_ptr<Window> prompt = createWindow(desktop, {6, 17, 75, 17}, kMessageColours,
                                                {.framed = true, .cleared = true, .alternateFrame = true})
                                       .window;
  prompt->addShadow();
  prompt->setAlternateFrame(kSingleLineFrame);
  prompt->setDrawnLate(true);
  int shown = 0;
  s.setPreEditHook([&](EntryScreen& screen) {
    prompt->drawWindow();
    prompt->writeCharsAt("field " + std::to_string(screen.currentFieldId()), 1, 30);
    screen.writeAt(" record " + std::to_string(shown) + " ", 13, 30, 0x1F);
    if (shown % 3 == 2) console.delay(5);
  });
  s.setPostEditHook([&](EntryScreen&) { prompt->eraseWindow(); });
  s.setErrorHook([&](int, int, std::string_view) { console.delay(2000); });
  scriptInputs(console, script, typedAhead);
  for (;;) {
    s.process();
    if (s.lastCommand() != kNext) break;
    ++shown;
    record.string(item::itemName).assign("Record " + std::string(static_cast<std::size_t>(shown), '*'));
    data::writeReal48(record.field(item::price), 0, data::fromDouble(shown * 1.5));
    data::writeInt16(record.field(item::newSecurityLevel), 0, static_cast<std::int16_t>(shown * 7));
    if (shown % 2 == 0) {
      s.showUntilKey("Saved: press a key", 21, 3, 0x1E);
      console.beep();
    }
  }
  s.eraseScreen();
  return {console.frames, console.pauses};
}

TEST(HeldDrawingTest, ShowsWhatDrawingAtOnceShows) {
  const struct {
    const char* what;
    Script script;
  } cases[] = {
      {"moving on, record after record", times(9, keys::kPgDn) + waits() + times(4, keys::kPgDn) + press(keys::kEsc)},
      {"typing between the moves",
       times(2, keys::kPgDn) + typed("ab") + press(keys::kTab) + typed("7") + press(keys::kPgDn) + typed("c") +
           waits() + press(keys::kTab) + press(keys::kPgDn) + press(keys::kEsc)},
      {"a refused value among them",
       Script{press(keys::kPgDn), press(keys::kTab), press(keys::ctrl('y'))} + typed("5000") + press(keys::kPgDn) +
           press(keys::ctrl('y')) + typed("5") + times(3, keys::kPgDn) + press(keys::kEsc)},
      {"waiting where a notice shows and where a key took it",
       times(4, keys::kPgDn) + typed("q") + waits() + typed("z") + times(2, keys::kPgDn) + waits() +
           press(keys::kPgDn) + press(keys::kEsc)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen one = run(c.script, false);
    const Seen ahead = run(c.script, true);
    testing::expectSameSights(ahead.frames, ahead.pauses, one.frames, one.pauses);
  }
}

}  // namespace
}  // namespace tlw::screen
