// The editor killed at every file operation of a run that changes the
// sysop's name and leaves with Esc: once the next run has put right what
// the kill left, the settings and TLWITEMS.DAT are both as they were or
// both as saved, never the new settings with the old export.
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "editor/item_fixture.h"
#include "support/next_run.h"

namespace tlw::editor {
namespace {

using namespace editor_testing;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;
using tlw::testing::writeFile;

TEST(EditorKills, LeavingWithEscSavesTheSettingsAndTheExportTogether) {
  const auto setUp = [] {
    for (const std::string& name : directoryEntries()) std::remove(name.c_str());
    data::SettingsRecord s;
    s.string(data::settings::sysopName).assign("Old Op");
    writeFile("BBS.CFG", bytesOf(s.bytes));
    writeFile("TLWTRX.DAT", bytesOf(item_testing::namedItem("Gold").bytes));
    writeFile("TLWITEMS.DAT", {'o', 'l', 'd', '\r', '\n'});
  };
  const auto session = [](platform::FileSystem& fs) {
    EditorSession s;
    s.console.press(platform::keys::ctrl('y'));  // empties "Sysop Name"
    for (char c : std::string("New Op")) s.console.press(static_cast<std::uint8_t>(c));
    s.console.press({platform::keys::kTab, platform::keys::kEsc});
    return s.run({"BBS.CFG"}, fs);
  };
  tlw::testing::TempDir dir;
  setUp();
  const Bytes oldSettings = readFile("BBS.CFG");
  const Bytes oldExport = readFile("TLWITEMS.DAT");
  ASSERT_EQ(session(platform::realFileSystem()), 0);
  const Bytes newSettings = readFile("BBS.CFG");
  const Bytes newExport = readFile("TLWITEMS.DAT");
  ASSERT_NE(newSettings, oldSettings);
  long leftOld = 0;
  long leftNew = 0;
  const long kills = tlw::testing::forEachKill(setUp, session, [&](const tlw::testing::FaultRun&) {
    EXPECT_EQ(tlw::testing::putRightAsTheNextRun(), std::vector<std::string>{});
    const Bytes settings = readFile("BBS.CFG");
    const Bytes exported = readFile("TLWITEMS.DAT");
    if (settings == oldSettings) {
      ++leftOld;
      EXPECT_EQ(exported, oldExport) << "old settings with the new export";
    } else {
      ++leftNew;
      EXPECT_EQ(settings, newSettings);
      EXPECT_EQ(exported, newExport) << "new settings with the old export";
    }
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}));
  });
  EXPECT_GT(leftOld, 10);
  EXPECT_GT(leftNew, 2);
  std::printf("Esc: %ld kills, %ld left the old files, %ld the new ones\n", kills, leftOld, leftNew);
}

}  // namespace
}  // namespace tlw::editor
