/*
 * Tests how the door's files are found, protected and locked, each test working on real files
 * through the fixture's `io_`. They cover matching names in any letter case, refusing a settings
 * name that leads to one of the programs' own files, refusing over-long files, and locking
 * directories between programs. A refusal arrives as a thrown ProgramExit, which the fixture turns
 * into its message so that a test can compare the whole text.
 */
#include "data/door_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "data/directory_lock.h"
#include "data/program_exit.h"
#include "support/fault_loop.h"

namespace tlw::data {
namespace {

using platform::realFileSystem;
using tlw::testing::directoryEntries;
using tlw::testing::TempDir;
using tlw::testing::writeFile;
using Names = std::vector<std::string>;

class DoorFilesTest : public ::testing::Test {
 protected:
  // The message of the refusal `body` ends with, or "" when it goes on.
  template <typename Body>
  std::string refusal(Body body) {
    // Only ProgramExit is caught, so any other exception escapes and fails the test instead of
    // passing for "no refusal".
    try {
      body();
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.exitCode, 1);
      EXPECT_FALSE(e.consoleLine) << "a refusal is a diagnostic, for standard error";
      return e.message;
    }
    return "";
  }
  TempDir dir_;
  IoState io_{realFileSystem()};
};

TEST_F(DoorFilesTest, FindsEachDoorFileUnderItsOwnSpelling) {
  writeFile("tlwtrx.dat", {1});
  writeFile("TlwItems.Dat", {1});
  DoorNames names = findDoorNames(io_);
  EXPECT_EQ(names.itemFile, "tlwtrx.dat");
  EXPECT_EQ(names.itemExport, "TlwItems.Dat");
  EXPECT_EQ(names.itemBackup, "TLWTRX11.DAT");  // none: today's spelling
  // Where letter case counts, this adds a second file beside tlwtrx.dat, so the lookup that
  // succeeded above must now refuse to choose.
  writeFile("TLWTRX.DAT", {1});
  EXPECT_EQ(refusal([&] { findDoorNames(io_); }),
            "Several files answer to the name TLWTRX.DAT (TLWTRX.DAT and tlwtrx.dat): keep one of them and "
            "rename or remove the others. Nothing was changed.");
  EXPECT_EQ(findDoorFile(io_, "NODIR/S.CFG"), "NODIR/S.CFG");
}

TEST_F(DoorFilesTest, ASettingsNameThatIsOneOfTheProgramsOwnFilesIsRefused) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("TLWTRX.DAT", {1});
  writeFile("BBS/REAL.CFG", {1});
  ASSERT_EQ(::symlink("TLWITEMS.TMP", "LINKED.CFG"), 0);  // to a missing work file
  ASSERT_EQ(::symlink("tlwtrx.new", "LOWER.CFG"), 0);
  // A hard link has no target name to read, so this case can only be caught by comparing the files
  // themselves.
  ASSERT_EQ(::link("TLWTRX.DAT", "HARD.CFG"), 0);
  ASSERT_EQ(::symlink("TLWTRX.DAT", "BBS/ANY.CFG"), 0);
  // Link targets count from the link's own directory: this one reaches the top TLWTRX.DAT, while
  // BBS/ANY.CFG points to BBS/TLWTRX.DAT.
  ASSERT_EQ(::symlink("../TLWTRX.DAT", "BBS/UP.CFG"), 0);
  struct Case {
    const char* name;
    const char* own;  // "" when it is a settings name like any other
  };
  // Letter case and directory are ignored, but the rest must match whole: TLWTRX.DA and
  // XTLWTRX.DAT pass as settings names.
  const Case cases[] = {
      {"TLWTRX.TMP", "TLWTRX.TMP"},   {"tlwitems.tmp", "TLWITEMS.TMP"}, {"BBS/TlwCfg.New", "TLWCFG.NEW"},
      {"TLWTRX11.DAT", "TLWTRX11.DAT"}, {"TLWITEMS.DAT", "TLWITEMS.DAT"}, {"LINKED.CFG", "TLWITEMS.TMP"},
      {"LOWER.CFG", "TLWTRX.NEW"},    {"HARD.CFG", "TLWTRX.DAT"},       {"BBS/UP.CFG", "TLWTRX.DAT"},
      {"BBS/ANY.CFG", "TLWTRX.DAT"},  // BBS/TLWTRX.DAT, missing: the name is enough
      {"tlwtrx.dat.bak", "TLWTRX.DAT.BAK"},
      {"BBS.CFG", ""},      {"BBS/REAL.CFG", ""}, {"TLWTRX.DA", ""}, {"XTLWTRX.DAT", ""},
  };
  for (const Case& c : cases) {
    std::string expected = *c.own == 0 ? ""
                                       : std::string(c.name) + " is " + c.own +
                                             ", a file of the Tillwright programs themselves: name another "
                                             "settings file. Nothing was changed.";
    EXPECT_EQ(refusal([&] { refuseOwnFileAsSettings(io_, c.name); }), expected) << c.name;
  }
}

// Lengths and record numbers are 32-bit counts: a file past them would be
// misread, never truncated.
TEST_F(DoorFilesTest, AFileTooLongForTheFormatsIsRefused) {
  // The last size has 32 zero low bits, so a length cut to 32 bits would read as 0 and be let
  // through.
  for (std::uint64_t bytes : {0x7FFFFFFFull, 0x80000000ull, 0x100000000ull}) {
    SCOPED_TRACE(bytes);
    {
      FILE* f = std::fopen("TLWTRX.DAT", "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
    std::filesystem::resize_file("TLWTRX.DAT", bytes);  // sparse: takes no room
    RecordFile file(io_, 145);
    file.open("TLWTRX.DAT");
    ASSERT_EQ(io_.ioResult(), 0);
    std::string said = refusal([&] { refuseOversized(io_, file); });
    if (bytes <= kMaxFileBytes) {
      EXPECT_EQ(said, "");
      EXPECT_TRUE(file.isOpen());
    } else {
      EXPECT_EQ(said, "TLWTRX.DAT holds " + std::to_string(bytes) +
                          " bytes, more than the 2 GiB a Tillwright file can hold. Nothing was changed.");
      // A refusal also closes the file, while an accepted file stays open for its caller.
      EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(std::filesystem::file_size("TLWTRX.DAT"), bytes);
  }
}

TEST_F(DoorFilesTest, OneProgramAtATime) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  {
    DirectoryLock first(io_);
    // Locking the same directory again through "./" would collide with the lock just taken, as
    // `second` does below.
    first.take({".", "./", "BBS"}, {"BBS.CFG"});  // one directory by two names: locked once
    DirectoryLock second(io_);
    EXPECT_EQ(refusal([&] { second.take({"BBS"}, {"BBS/S.CFG"}); }),
              "BBS/S.CFG is in use by another Tillwright program: try again when it has ended. Nothing was "
              "changed.");
    DirectoryLock third(io_);
    // The missing NODIR brings no refusal of its own; the held "." decides, and the message lists
    // the names given, not the directories.
    EXPECT_EQ(refusal([&] { third.take({"NODIR", "."}, {"S.CFG", "TLWTRX.DAT", "TLWITEMS.DAT"}); }),
              "S.CFG, TLWTRX.DAT and TLWITEMS.DAT are in use by another Tillwright program: try again when it "
              "has ended. Nothing was changed.");
  }
  // The block's end destroyed `first`, which must free both directories for this lock.
  DirectoryLock after(io_);
  EXPECT_EQ(refusal([&] { after.take({".", "BBS"}, {"S.CFG"}); }), "");
  EXPECT_EQ(directoryEntries(), Names{"BBS"}) << "a lock leaves no file behind";
}

}  // namespace
}  // namespace tlw::data
