// The work a hangup or a stop would lose when the save fails: the editor
// keeps it as NAME.SAVE in the JSON of --dump, says so on standard error,
// and --load takes it back once the cause is put right.
#include "batch/kept_work.h"

#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "editor/editor.h"
#include "platform/clock.h"
#include "platform/headless_console.h"

namespace tlw::batch {
namespace {

using namespace batch_testing;
using tlw::testing::readFile;
using tlw::testing::writeFile;
namespace keys = platform::keys;

data::ItemRecord named(const std::string& name) {
  data::ItemRecord r;
  r.string(data::item::itemName).assign(name);
  return r;
}

std::string itemName(const Bytes& items, std::size_t n) {
  data::ItemRecord r;
  std::copy_n(items.begin() + static_cast<std::ptrdiff_t>(n * data::ItemRecord::kSize), data::ItemRecord::kSize,
              r.bytes.begin());
  return r.string(data::item::itemName).text();
}

// A read-only export: the settings typed on the main screen and an item
// renamed in the item editor, then the stop, on either screen.
TEST(KeptWork, AFailedSaveOnAStopKeepsTheWorkForLoad) {
  struct Case {
    const char* what;
    bool stayInItemEditor;
  };
  for (const Case c : {Case{"on the main screen", false}, Case{"in the item editor", true}}) {
    SCOPED_TRACE(c.what);
    tlw::testing::TempDir dir;
    data::SettingsRecord s;
    s.string(data::settings::sysopName).assign("Old Op");
    writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
    writeFile(data::files::kItemFile, itemBytes({named("Gold"), named("Silver")}));
    writeFile(data::files::kItemExport, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(data::files::kItemExport, 0444), 0);

    platform::HeadlessConsole console;
    for (char ch : std::string("new op")) console.press(static_cast<std::uint8_t>(ch));
    // Tab to Transaction Items, into the item editor, PgDn to Silver, its
    // name cleared and a new one typed.
    for (int i = 0; i < 5; ++i) console.press(keys::kTab);
    console.press(keys::kEnter);
    console.press(keys::kPgDn);
    console.press(keys::ctrl('y'));
    for (char ch : std::string("platinum")) console.press(static_cast<std::uint8_t>(ch));
    console.press(keys::kTab);
    if (!c.stayInItemEditor) console.press(keys::kEsc);
    console.endScriptWith({SIGTERM, true});
    platform::StringOutput out;
    platform::StringOutput errors;
    platform::VirtualClock clock;
    const int code = programs::runWithErrorReport(out, {errors, "tlwcfg"}, [&] {
      return editor::runEditor({kSettings}, {platform::realFileSystem(), out, clock, console, errors, {}, keepWork});
    });
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(out.text().starts_with("Runtime error 005 at ")) << out.text();
    EXPECT_NE(errors.text().find("the settings and the items are kept in BBS.CFG.SAVE (tlwcfg --load BBS.CFG "
                                 "BBS.CFG.SAVE takes them back)"),
              std::string::npos)
        << errors.text();
    EXPECT_EQ(readFile(data::files::kItemExport), (Bytes{'o', 'l', 'd'}));

    ASSERT_EQ(::chmod(data::files::kItemExport, 0644), 0);
    BatchRun load;
    ASSERT_EQ(load.run({"--load", kSettings, "BBS.CFG.SAVE"}), 0) << load.errors.text();
    const Bytes settings = readFile(kSettings);
    std::copy_n(settings.begin(), s.bytes.size(), s.bytes.begin());
    EXPECT_EQ(s.string(data::settings::sysopName).text(), "New Op");
    const Bytes items = readFile(data::files::kItemFile);
    ASSERT_EQ(items.size(), 2 * data::ItemRecord::kSize);
    EXPECT_EQ(itemName(items, 0), "Gold");
    EXPECT_EQ(itemName(items, 1), "Platinum");
  }
}

}  // namespace
}  // namespace tlw::batch
