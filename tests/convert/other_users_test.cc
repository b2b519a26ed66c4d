// The built programs run by a user who is not the owner of everything: a
// sysop account beside the door's, a backup that is read-only, a door
// directory that may be written but not listed. When the tests run as
// root the programs run as "nobody", so rights count as they do for a
// sysop; otherwise these tests are skipped.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/door_directory.h"
#include "support/run_program.h"

namespace tlw::testing {
namespace {

class OtherUsers : public DoorDirectoryTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the programs can run as another user only when the tests run as root";
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    ProgramResult r = runProgram(builtProgram("tlwcfg"), {"--version"}, RunOptions{.asNobody = true});
    if (r.exitCode != 0)
      GTEST_SKIP() << "user nobody cannot run " << builtProgram("tlwcfg") << " (exit code " << r.exitCode
                   << "): a directory on its way is closed to other users";
    Bytes settings(62, 0);
    settings[0] = 3, settings[1] = 'B', settings[2] = 'o', settings[3] = 'b';
    put("BBS.CFG", settings, 0644);
    put("TLWTRX.DAT", Bytes(145, 0), 0644);
  }
  // Makes `name`, owned by nobody unless `owner` says otherwise.
  void put(const std::string& name, const Bytes& bytes, mode_t mode, uid_t owner = kNobody) {
    writeFile(name, bytes);
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    ASSERT_EQ(::chown(name.c_str(), owner, owner), 0);
  }
  ProgramResult tlwcfg(const std::vector<std::string>& args) {
    return runProgram(builtProgram("tlwcfg"), args, RunOptions{.asNobody = true});
  }
};

TEST_F(OtherUsers, DumpReadsFilesThatMayOnlyBeRead) {
  ASSERT_EQ(::chmod("BBS.CFG", 0444), 0);
  ASSERT_EQ(::chmod("TLWTRX.DAT", 0444), 0);
  ProgramResult r = tlwcfg({"--dump", "BBS.CFG"});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.output.find("\"sysop_name\": \"Bob\""), std::string::npos) << r.output;
}

// No right to list the directory is needed: the names are looked at
// exactly, and the lock is on the files.
TEST_F(OtherUsers, ExportWorksInADirectoryThatMayBeWrittenButNotListed) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0733), 0);
  ProgramResult r = tlwcfg({"--export", "BBS.CFG"});
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  EXPECT_EQ(r.exitCode, 0) << r.output << r.errors;
  EXPECT_TRUE(std::filesystem::exists("TLWITEMS.DAT"));
  EXPECT_EQ(readFile("TLWITEMS.DAT").size() > 0, true);
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}));
}

// Another user's export is never replaced behind his back: one the sysop
// may not write is refused, naming its owner; one he may write keeps its
// owner, group and mode, the new text written into it.
TEST_F(OtherUsers, AnotherUsersExportIsRefusedOrKeptWithItsOwnerAndMode) {
  put("TLWITEMS.DAT", {'o', 'l', 'd'}, 0644, 0);
  ProgramResult refused = tlwcfg({"--export", "BBS.CFG"});
  EXPECT_EQ(refused.exitCode, 5);
  EXPECT_TRUE(refused.errors.ends_with(
      "tlwcfg: TLWITEMS.DAT: Access denied: it belongs to root, who has not let this user write it (error 5); "
      "nothing was changed\n"))
      << refused.errors;
  EXPECT_EQ(readFile("TLWITEMS.DAT"), (Bytes{'o', 'l', 'd'}));

  ASSERT_EQ(::chmod("TLWITEMS.DAT", 0666), 0);
  const struct stat before = statOf("TLWITEMS.DAT");
  ProgramResult kept = tlwcfg({"--export", "BBS.CFG"});
  EXPECT_EQ(kept.exitCode, 0) << kept.output << kept.errors;
  const struct stat after = statOf("TLWITEMS.DAT");
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, 0u);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_EQ(after.st_ino, before.st_ino);
  const Bytes text = readFile("TLWITEMS.DAT");
  EXPECT_EQ(std::string(text.begin(), text.begin() + 5), "BOB\r\n");
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}));
}

}  // namespace
}  // namespace tlw::testing
