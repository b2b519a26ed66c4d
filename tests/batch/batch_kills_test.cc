// Runs killed at every file operation: whatever a kill leaves, the next run
// (here a --dump, which puts right what it finds before it prints) shows
// and leaves one whole set of files, all old or all new, and prints it.
#include <gtest/gtest.h>

#include "batch/batch_fixture.h"

namespace tlw::batch {
namespace {

using namespace batch_testing;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;

struct Kills {
  long made = 0;
  long leftOld = 0;
  long leftNew = 0;
};

// Kills `command` at each of its calls over `old`; `wanted` is what it
// makes when it runs to its end.
Kills killEverywhere(BatchRun& cmd, const DoorFiles& old, const std::function<int(platform::FileSystem&)>& command) {
  writeDoorFiles(old);
  EXPECT_EQ(cmd.dump(), 0);
  const std::string oldDump = cmd.output;
  EXPECT_EQ(command(platform::realFileSystem()), 0) << cmd.errors.text();
  const DoorFiles wanted = doorFiles();
  EXPECT_EQ(cmd.dump(), 0);
  const std::string newDump = cmd.output;
  Kills kills;
  kills.made = tlw::testing::forEachKill(
      [&] {
        for (const std::string& name : directoryEntries()) std::remove(name.c_str());
        writeDoorFiles(old);
      },
      command,
      [&](const tlw::testing::FaultRun&) {
        ASSERT_EQ(cmd.dump(), 0) << cmd.errors.text();
        EXPECT_EQ(cmd.errors.text(), "");
        const DoorFiles now = doorFiles();
        if (now == old) {
          ++kills.leftOld;
          EXPECT_EQ(cmd.output, oldDump);
        } else {
          ++kills.leftNew;
          EXPECT_EQ(now, wanted) << "a mix of old and new files";
          EXPECT_EQ(cmd.output, newDump);
        }
        // Only the door's files are left, and the backups of the old ones.
        for (const std::string& name : directoryEntries()) {
          if (name == "BBS.CFG.BAK") {
            EXPECT_EQ(std::optional(readFile(name)), old.settings);
          } else if (name == "TLWTRX.DAT.BAK") {
            EXPECT_EQ(std::optional(readFile(name)), old.items);
          } else {
            EXPECT_TRUE(name == kSettings || name == "TLWTRX.DAT" || name == "TLWITEMS.DAT") << name << " is left";
          }
        }
      });
  return kills;
}

TEST_F(BatchCommandsTest, AKilledCommandLeavesOneWholeSetAfterTheNextRun) {
  RandomFiles random(5);
  data::SettingsRecord s = random.settings();
  const DoorFiles old{Bytes(s.bytes.begin(), s.bytes.end()), itemBytes(random.items(40)), Bytes{'o', 'l', 'd'}};
  const std::string json = R"({"settings": {"sysop_name": "New Op"}, "items": [{"item_name": "First"}, {}, {}]})";
  struct Command {
    const char* name;
    std::function<int(platform::FileSystem&)> run;
  };
  const Command commands[] = {
      {"--load", [&](platform::FileSystem& fs) { return cmd_.load(json, fs); }},
      {"--export", [&](platform::FileSystem& fs) { return cmd_.run({"--export", kSettings}, fs); }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const Kills kills = killEverywhere(cmd_, old, c.run);
    // Both outcomes were reached: the kills fell before and after the
    // point where the change is made.
    EXPECT_GT(kills.leftOld, 10);
    EXPECT_GT(kills.leftNew, 2);
    std::printf("%s: %ld kills, %ld left the old files, %ld the new ones\n", c.name, kills.made, kills.leftOld,
                kills.leftNew);
  }
}

// A run killed while it replaced a hard-linked TLWTRX.DAT (whose new items
// are copied into the file itself) leaves it one file, old or new.
TEST_F(BatchCommandsTest, AKilledLoadIntoAHardLinkedItemFileLeavesItWhole) {
  writeBoard({goldAccess(), goldAccess()});
  const DoorFiles old = doorFiles();
  const auto load = [&](platform::FileSystem& fs) {
    return cmd_.load(R"({"settings": {"sysop_name": "New Op"}, "items": [{}, {"item_name": "Two"}]})", fs);
  };
  ASSERT_EQ(::link(data::files::kItemFile, "ITEMS.LNK"), 0);
  ASSERT_EQ(load(platform::realFileSystem()), 0) << cmd_.errors.text();
  const DoorFiles wanted = doorFiles();
  long kills = tlw::testing::forEachKill(
      [&] {
        for (const std::string& name : directoryEntries()) std::remove(name.c_str());
        writeDoorFiles(old);
        ASSERT_EQ(::link(data::files::kItemFile, "ITEMS.LNK"), 0);
      },
      load,
      [&](const tlw::testing::FaultRun&) {
        ASSERT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
        const DoorFiles now = doorFiles();
        EXPECT_TRUE(now == old || now == wanted) << "a mix of old and new files";
        EXPECT_EQ(readFile("ITEMS.LNK"), readFile(data::files::kItemFile)) << "the item file is two files";
      });
  EXPECT_GT(kills, 20);
}

}  // namespace
}  // namespace tlw::batch
