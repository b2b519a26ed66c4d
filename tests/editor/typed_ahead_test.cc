// Keys typed ahead: the editor takes them without a frame between them and
// puts off drawing what may never be seen (a screen drawn again with more
// keys waiting, the prompt line over it). Whatever the keys, every frame
// then shown, every pause and every beep must find the screen as it is when
// each key is pressed on its own, and the files must end the same.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/little_endian.h"
#include "programs/program_exit.h"
#include "data/real48.h"
#include "editor/editor.h"
#include "editor/item_fixture.h"
#include "editor/screen/frame_console.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/text_output.h"
#include "support/fault_loop.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using namespace screen::testing::scripts;
using screen::testing::FrameConsole;
using screen::testing::Shot;

// What one run leaves behind for comparison: two runs of a script are judged field by field, so
// anything new that the editor can affect must be added here and checked in the test's loop.
struct Outcome {
  // Stays -1 when the script runs out of keys, because the exception skips the assignment.
  int exitCode = -1;
  std::string output;
  // The number of frames may differ between two runs of one script, since drawing is put off while
  // keys wait.
  std::vector<Shot> frames;
  std::vector<Shot> pauses;
  std::map<std::string, Bytes> files;
};

data::ItemRecord pricedItem(const std::string& name, double price, const std::string& program = "") {
  data::ItemRecord r = namedItem(name, 10);
  // The record keeps its price as a six-byte real, so the double is converted first; 7.5 is held
  // exactly, 19.95 only to the nearest value.
  data::writeReal48(r.field(item::price), 0, data::fromDouble(price));
  r.string(item::externalProgram).assign(program);
  return r;
}

// The whole editor in a directory of its own, on the same six items, with
// the inputs typed ahead or each one waited for.
Outcome runScript(const Script& script, bool typedAhead) {
  tlw::testing::TempDir dir;
  // An empty settings file reads as a new one, without the question a
  // missing one is asked.
  tlw::testing::writeFile(kSettingsName, {});
  writeItemRecords({pricedItem("One year", 19.95), pricedItem("Three months", 7.5), pricedItem("Donation", 0),
                    pricedItem("Lifetime", 99.99, "DOOR.EXE"), pricedItem("Week", 1.25), pricedItem("Day", 0.5)});
  FrameConsole console;
  scriptInputs(console, script, typedAhead);
  Outcome o;
  platform::StringOutput out;
  platform::StringOutput errors;
  platform::VirtualClock clock;
  {
    Editor editor(EditorEnvironment{platform::realFileSystem(), out, clock, console, errors});
    try {
      o.exitCode = programs::runWithErrorReport(out, {errors, "tlwcfg"}, [&] { return editor.run({kSettingsName}); });
    } catch (const platform::KeyScriptExhausted&) {
      ADD_FAILURE() << "the editor asked for more keys than were scripted";
    }
  }
  o.output = out.text();
  o.frames = console.frames;
  o.pauses = console.pauses;
  for (const char* name : {data::files::kItemFile, data::files::kItemExport, kSettingsName})
    o.files[name] = tlw::testing::readFile(name);
  return o;
}

TEST(TypedAheadTest, EveryFramePauseAndBeepShowsWhatKeysPressedOneByOneShow) {
  const Script toItems = times(5, keys::kTab) + press(keys::kEnter);
  const Script leave = Script{waits(), press(keys::kEsc), waits(), press(keys::kEsc)};
  struct Case {
    const char* what;
    Script script;
  };
  const Case cases[] = {
      {"browsing every way, wrapping around",
       toItems + times(8, keys::kPgDn) + times(3, keys::kPgUp) + press(keys::kCtrlEnd) + press(keys::kPgDn) +
           waits() + press(keys::kCtrlHome) + times(2, keys::kPgUp) + leave},
      {"everything typed ahead, Esc and all",
       toItems + times(4, keys::kPgDn) + press(keys::kEsc) + press(keys::kEsc)},
      {"editing fields between the moves",
       toItems + times(2, keys::kPgDn) + typed("Gold") + press(keys::kTab) + press(keys::ctrl('y')) +
           typed("12.5") + press(keys::kPgDn) + press(keys::kPgUp) + press(keys::kTab) + typed("3") + waits() +
           press(keys::kPgDn) + times(2, keys::kPgUp) + leave},
      // What is typed ahead of an error line is dropped (ErrorLineTest): the
      // sysop waits for it here.
      {"a refused character and a value out of range",
       toItems + press(keys::kPgDn) + press(keys::kTab) + press(keys::ctrl('y')) + typed("1x") +
           press(keys::kPgDn) + press(keys::ctrl('y')) + typed("9999999") + press(keys::kPgDn) + waits() +
           press(keys::ctrl('y')) + typed("4") + times(2, keys::kPgDn) + leave},
      {"help between the moves",
       toItems + press(keys::kPgDn) + press(keys::kF1) + press('x') + press(keys::kPgDn) + press(keys::kTab) +
           press(keys::kF1) + press(keys::kEsc) + press(keys::kPgDn) + leave},
      {"adding, deleting and sorting",
       toItems + press(keys::alt('a')) + press(keys::kTab) + press(keys::kPgDn) + press(keys::alt('d')) + press('y') +
           times(2, keys::kPgDn) +
           press(keys::alt('s')) + press(keys::kPgDn) + press(keys::alt('a')) + waits() + press(keys::kPgUp) +
           leave},
      {"an external program that is not there",
       toItems + times(3, keys::kPgDn) + press(keys::kCtrlPgDn) + press(keys::ctrl('y')) + typed("C:\\NOPROG.EXE") +
           press(keys::kPgDn) + press(keys::kEnter) + press(keys::ctrl('y')) + press(keys::kPgDn) +
           press(keys::kPgDn) + leave},
      {"leaving the items and coming back",
       toItems + times(2, keys::kPgDn) + press(keys::kEsc) + press(keys::kEnter) + times(2, keys::kPgDn) +
           press(keys::kEsc) + press(keys::kEnter) + press(keys::kPgUp) + leave},
      {"the wheel and clicks",
       toItems + Script{{Step::wheelDown}, {Step::wheelDown}, {Step::wheelUp}, {Step::click, 0, 30, 5},
                        {Step::wheelDown}, {Step::click, 0, 5, 23}, {Step::wheelDown}} +
           typed("7") + press(keys::kPgDn) + leave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome one = runScript(c.script, false);
    const Outcome ahead = runScript(c.script, true);
    EXPECT_EQ(ahead.exitCode, one.exitCode);
    EXPECT_EQ(ahead.output, one.output);
    EXPECT_EQ(ahead.files, one.files);
    screen::testing::expectSameSights(ahead.frames, ahead.pauses, one.frames, one.pauses);
  }
}

}  // namespace
}  // namespace tlw::editor
