#include "data/door_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/door_lock.h"
#include "platform/failure.h"
#include "support/another_process.h"
#include "support/door_directory.h"

namespace tlw::data {
namespace {

using namespace tlw::testing;

class DoorNamesTest : public FileLayerTest {
 protected:
  // The message of the refusal `body` ends with, or "" when it goes on.
  template <typename Body>
  std::string refusal(Body body) {
    try {
      body();
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.exitCode, 1);
      EXPECT_FALSE(e.consoleLine) << "a refusal is a diagnostic, for standard error";
      return e.message;
    }
    return "";
  }
  // The refusal that another process taking the lock on `files` ends with.
  std::string refusedElsewhere(const std::vector<const DoorFile*>& files, const std::vector<std::string>& inUse) {
    return tlw::testing::inAnotherProcess([&] {
      IoErrorPolicy other(realFileSystem());
      DoorLock lock(other);
      return refusal([&] { lock.take(files, inUse); });
    });
  }
};

TEST_F(DoorNamesTest, FindsEachDoorFileUnderItsOwnSpelling) {
  writeFile("tlwtrx.dat", {1});
  writeFile("TlwItems.Dat", {1});
  DoorNames names = findDoorNames(io_);
  EXPECT_EQ(names.itemFile.name, "tlwtrx.dat");
  EXPECT_EQ(names.itemExport.name, "TlwItems.Dat");
  EXPECT_EQ(names.itemBackup.name, "TLWTRX11.DAT");  // none: today's spelling
  writeFile("TLWTRX.DAT", {1});
  EXPECT_EQ(refusal([&] { findDoorNames(io_); }),
            "Several files answer to the name TLWTRX.DAT (TLWTRX.DAT and tlwtrx.dat): keep one of them and "
            "rename or remove the others. Nothing was changed.");
  EXPECT_EQ(findDoorFile(io_, "NODIR/S.CFG"), "NODIR/S.CFG");
}

TEST_F(DoorNamesTest, ASettingsNameThatIsOneOfTheProgramsOwnFilesIsRefused) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("TLWTRX.DAT", {1});
  writeFile("BBS/REAL.CFG", {1});
  ASSERT_EQ(::symlink("TLWITEMS.TMP", "LINKED.CFG"), 0);  // to a missing work file
  ASSERT_EQ(::symlink("tlwtrx.new", "LOWER.CFG"), 0);
  ASSERT_EQ(::link("TLWTRX.DAT", "HARD.CFG"), 0);
  ASSERT_EQ(::symlink("TLWTRX.DAT", "BBS/ANY.CFG"), 0);
  ASSERT_EQ(::symlink("../TLWTRX.DAT", "BBS/UP.CFG"), 0);
  struct Case {
    const char* name;
    const char* own;  // "" when it is a settings name like any other
  };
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
TEST_F(DoorNamesTest, AFileTooLongForTheFormatsIsRefused) {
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
      EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(std::filesystem::file_size("TLWTRX.DAT"), bytes);
  }
}

TEST_F(DoorNamesTest, OneProgramAtATime) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("BBS/S.CFG", {1});
  writeFile("TLWTRX.DAT", {1});
  ASSERT_EQ(::symlink("BBS/S.CFG", "LINK.CFG"), 0);
  const DoorFile settings = resolveDoorFile(io_, "BBS/S.CFG");
  const DoorFile linked = resolveDoorFile(io_, "LINK.CFG");
  const DoorFile items = resolveDoorFile(io_, "TLWTRX.DAT");
  const DoorFile missing = resolveDoorFile(io_, "TLWITEMS.DAT");
  {
    DoorLock first(io_);
    first.take({&settings, &linked, &missing}, {"BBS/S.CFG"});  // one file by two names: locked once
    EXPECT_EQ(refusedElsewhere({&linked}, {"LINK.CFG"}),
              "LINK.CFG is in use by another Tillwright program: try again when it has ended. Nothing was "
              "changed.");
    // Only the file held is named, not the one free beside it.
    EXPECT_EQ(refusedElsewhere({&items, &settings}, {"TLWTRX.DAT", "S.CFG"}),
              "S.CFG is in use by another Tillwright program: try again when it has ended. Nothing was changed.");
  }
  DoorLock after(io_);
  EXPECT_EQ(refusal([&] { after.take({&settings, &items}, {"S.CFG"}); }), "");
  EXPECT_EQ(directoryEntries(), (Names{"BBS", "LINK.CFG", "TLWTRX.DAT"})) << "a lock leaves no file behind";
}

// Programs that only read share the lock, and keep out those that would
// change the files; one that would change them keeps them from the lock.
TEST_F(DoorNamesTest, ReadersShareTheLock) {
  writeFile("TLWTRX.DAT", {1});
  const DoorFile items = resolveDoorFile(io_, "TLWTRX.DAT");
  const DoorFile missing = resolveDoorFile(io_, "TLWITEMS.DAT");
  const std::string inUse =
      "TLWTRX.DAT is in use by another Tillwright program: try again when it has ended. Nothing was changed.";
  // Another program that only reads: whether it shares the lock, and then
  // what a writer beside both readers is told.
  const auto readerElsewhere = [&] {
    return tlw::testing::inAnotherProcess([&] {
      IoErrorPolicy other(realFileSystem());
      DoorLock reader(other);
      if (!reader.share({&items})) return std::string("refused");
      DoorLock writer(other);
      return "shared; " + refusal([&] { writer.take({&items}, {"TLWTRX.DAT"}); });
    });
  };
  {
    DoorLock reader(io_);
    ASSERT_TRUE(reader.share({&items, &missing}));
    EXPECT_EQ(readerElsewhere(), "shared; " + inUse);
  }
  DoorLock writer(io_);
  ASSERT_EQ(refusal([&] { writer.take({&items}, {"TLWTRX.DAT"}); }), "");
  EXPECT_EQ(readerElsewhere(), "refused");
}

// The lock needs no right to list or read the directory.
TEST_F(DoorNamesTest, TheLockNeedsNoRightToReadTheDirectory) {
  writeFile("TLWTRX.DAT", {1});
  const DoorFile items = resolveDoorFile(io_, "TLWTRX.DAT");
  ASSERT_EQ(::chmod(".", 0333), 0);
  DoorLock lock(io_);
  EXPECT_EQ(refusal([&] { lock.take({&items}, {"TLWTRX.DAT"}); }), "");
  EXPECT_NE(refusedElsewhere({&items}, {"TLWTRX.DAT"}), "");
  ASSERT_EQ(::chmod(".", 0755), 0);
}

// What a name is, settled once: devices, FIFOs and sockets (also through a
// link) and a link to nothing are refused by name.
TEST_F(DoorNamesTest, OnlyRegularFilesAreDoorFiles) {
  ASSERT_EQ(::symlink("/dev/null", "NULL.CFG"), 0);
  ASSERT_EQ(::mkfifo("FIFO.CFG", 0644), 0);
  ASSERT_EQ(::symlink("NOWHERE", "DANGLING.CFG"), 0);
  writeFile("REAL.CFG", {1});
  ASSERT_EQ(::symlink("REAL.CFG", "LINK.CFG"), 0);
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {
      {"NULL.CFG", "NULL.CFG leads to /dev/null, a character device, not a regular file: a Tillwright file is "
                   "never replaced by one. Nothing was changed."},
      {"FIFO.CFG", "FIFO.CFG is a FIFO, not a regular file: a Tillwright file is never replaced by one. Nothing "
                   "was changed."},
      {"DANGLING.CFG", "DANGLING.CFG is a symbolic link to NOWHERE, which does not exist: make the file or remove "
                       "the link. Nothing was changed."},
      {"LINK.CFG", ""},
      {"NEW.CFG", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal([&] { resolveDoorFile(io_, c.name); }), c.refusal) << c.name;
  const DoorFile linked = resolveDoorFile(io_, "LINK.CFG");
  EXPECT_EQ(linked.target, "REAL.CFG");
  EXPECT_TRUE(linked.exists);
  EXPECT_FALSE(resolveDoorFile(io_, "NEW.CFG").exists);
}

// A name that changed since it was settled is not written through.
TEST_F(DoorNamesTest, ANameThatChangedIsNoLongerInPlace) {
  writeFile("A", {1});
  writeFile("B", {2});
  struct Case {
    const char* what;
    std::function<void()> change;
    bool inPlace;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"a link put in its place", [] { ::unlink("X"); ASSERT_EQ(::symlink("B", "X"), 0); }, false},
      {"another file put in its place", [] { ::unlink("X"); writeFile("X", {1}); }, false},
      {"removed", [] { ::unlink("X"); }, false},
  };
  for (const Case& c : cases) {
    writeFile("X", {1});
    const DoorFile x = resolveDoorFile(io_, "X");
    c.change();
    EXPECT_EQ(stillInPlace(io_, x), c.inPlace) << c.what;
    EXPECT_EQ(io_.ioResult(), c.inPlace ? 0 : platform::err::kAccessDenied) << c.what;
  }
  ::unlink("X");
  const DoorFile none = resolveDoorFile(io_, "X");
  ASSERT_EQ(::symlink("B", "X"), 0);
  EXPECT_FALSE(stillInPlace(io_, none)) << "a link planted where nothing was";
  EXPECT_EQ(io_.ioResult(), platform::err::kAccessDenied);
}

// A link that cannot be followed to its end (here it leads to itself) is
// error 3 for the file, whichever way it is looked at.
TEST_F(DoorNamesTest, ALinkThatCannotBeFollowedIsAPathError) {
  ASSERT_EQ(::symlink("LOOP.CFG", "LOOP.CFG"), 0);
  try {
    resolveDoorFile(io_, "LOOP.CFG");
    ADD_FAILURE() << "settled a looping link";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), platform::err::kPathNotFound);
    EXPECT_EQ(e.file(), "LOOP.CFG");
  }
  DoorFile loop{"LOOP.CFG", "LOOP.CFG"};
  EXPECT_FALSE(settleQuietly(io_, loop));
  EXPECT_FALSE(loop.settled);
  EXPECT_EQ(io_.ioResult(), platform::err::kPathNotFound);
  writeFile("X", {1});
  DoorFile x = resolveDoorFile(io_, "X");
  x.name = "LOOP.CFG";
  EXPECT_FALSE(stillInPlace(io_, x));
  EXPECT_EQ(io_.ioResult(), platform::err::kPathNotFound);
}

}  // namespace
}  // namespace tlw::data
