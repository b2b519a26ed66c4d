// What other runs left beside the door's files, as the commands meet it: a
// saved copy planted by another user is never put in place, and a dump
// never prints files that a change left half made.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "platform/forwarding_file_system.h"
#include "support/other_program.h"

namespace tlw::batch {
namespace {

using namespace batch_testing;
using tlw::testing::directoryEntries;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::writeFile;

// A group member who may not write the settings plants a "saved copy" of
// them; the owner's next --export must not put it in place.
TEST_F(BatchCommandsTest, ASavedCopyPlantedByAnotherUserIsLeftAloneAndNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the planted file away";
  writeBoard({goldAccess()});
  const Bytes settings = readFile(kSettings);
  writeFile("BBS.CFG.tlwold-ABCDEF", Bytes(62, 'x'));
  ASSERT_EQ(::chown("BBS.CFG.tlwold-ABCDEF", 65534, 65534), 0);
  ASSERT_EQ(cmd_.run({"--export", kSettings}), 0) << cmd_.errors.text();
  EXPECT_EQ(cmd_.errors.text(),
            "tlwcfg: BBS.CFG.tlwold-ABCDEF was left alone: it belongs to nobody, who is neither root nor the owner "
            "of BBS.CFG.\n");
  EXPECT_EQ(readFile(kSettings), settings);
  EXPECT_TRUE(fileExists("BBS.CFG.tlwold-ABCDEF"));
}

// With the lock to be had, a dump first puts right what a stopped run left
// (here a saved copy of the settings, half rewritten); while another
// program holds the files it cannot, and refuses, naming what it found.
TEST_F(BatchCommandsTest, ADumpNeverPrintsFilesLeftHalfChanged) {
  writeBoard({goldAccess()});
  const Bytes settings = readFile(kSettings);
  ASSERT_EQ(cmd_.dump(), 0);
  const std::string whole = cmd_.output;
  const auto halfRewritten = [&] {
    writeFile("BBS.CFG.tlwold-ABCDEF", settings);
    writeFile(kSettings, Bytes(62, 0xEE));
  };
  halfRewritten();
  {
    tlw::testing::OtherProgram other({data::files::kItemFile});
    EXPECT_EQ(cmd_.dump(), 1);
    EXPECT_EQ(cmd_.output, "");
    EXPECT_EQ(cmd_.errors.text(),
              "tlwcfg: BBS.CFG.tlwold-ABCDEF shows a change of the files half made, and another Tillwright program "
              "holds them, so it cannot be put right now: try again when it has ended. Nothing was printed.\n");
  }
  ASSERT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
  EXPECT_EQ(cmd_.output, whole);
  EXPECT_EQ(readFile(kSettings), settings);
  EXPECT_EQ(directoryEntries(), (std::vector<std::string>{kSettings, "TLWTRX.DAT"}));
}

// A change another program makes while the dump opens the files (here a
// new settings file renamed over the old one just as TLWTRX.DAT is opened)
// would give the old settings with the new items: the dump refuses it.
TEST_F(BatchCommandsTest, ADumpRefusesFilesChangedWhileItOpensThem) {
  class ChangedBetween final : public platform::ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    int openRead(const std::string& name, platform::FileHandle& handle) override {
      if (name == data::files::kItemFile && !changed) {
        changed = true;
        EXPECT_EQ(std::rename("NEW.CFG", kSettings), 0);
      }
      return ForwardingFileSystem::openRead(name, handle);
    }
    bool changed = false;
  };
  writeBoard({goldAccess()});
  writeFile("NEW.CFG", readFile(kSettings));
  ChangedBetween fs(platform::realFileSystem());
  EXPECT_EQ(cmd_.dump(fs), 1);
  EXPECT_TRUE(fs.changed);
  EXPECT_EQ(cmd_.output, "");
  EXPECT_EQ(cmd_.errors.text(),
            "tlwcfg: another Tillwright program changed the files while they were opened: try again. Nothing was "
            "printed.\n");
}

// Error 100 names its file on the second line, as every other error does.
TEST_F(BatchCommandsTest, APartialRecordIsNamedWithTheReport) {
  writeBoard({goldAccess()});
  writeFile(data::files::kItemFile, Bytes(150, 0));
  for (const char* command : {"--export", "--dump"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(cmd_.run({command, kSettings}), 100);
    const std::string said = cmd_.errors.text();
    EXPECT_TRUE(said.ends_with("\ntlwcfg: TLWTRX.DAT: The file ends inside a record (error 100); nothing was "
                               "changed\n"))
        << said;
  }
}

}  // namespace
}  // namespace tlw::batch
