#include "data/backup_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/forwarding_file_system.h"
#include "support/door_directory.h"
#include "support/no_new_files.h"

namespace tlw::data {
namespace {

using namespace tlw::testing;
using InPlace = FileReplacement::InPlace;

// Bytes enough for several runs of the copy, none of them alike.
Bytes manyBytes(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
  return b;
}

class BackupFileTest : public FileLayerTest {};

TEST_F(BackupFileTest, TheBackupIsNamedAfterTheFileInItsLetterCase) {
  ASSERT_EQ(::mkdir("bbs", 0755), 0);
  writeFile("OLD.CFG.bak", {1});
  writeFile("bbs/Shop.Cfg.Bak", {1});
  struct Case {
    const char* name;
    const char* backup;
  };
  const Case cases[] = {
      {"TLWTRX.DAT", "TLWTRX.DAT.BAK"},
      {"tlwtrx.dat", "tlwtrx.dat.bak"},
      {"TlwCfg.Cfg", "TlwCfg.Cfg.BAK"},    // mixed case: capitals
      {"bbs/shop.cfg", "bbs/Shop.Cfg.Bak"},  // an existing backup under its own spelling
      {"OLD.CFG", "OLD.CFG.bak"},
      {"1234", "1234.BAK"},
      {"bbs/board.cfg", "bbs/board.cfg.bak"},  // the directory does not count
  };
  for (const Case& c : cases) EXPECT_EQ(backupNameOf(io_, c.name), c.backup) << c.name;

  writeFile("OLD.CFG.BAK", {1});
  try {
    backupNameOf(io_, "OLD.CFG");
    ADD_FAILURE() << "two backups were taken for one";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_NE(e.message.find("(OLD.CFG.BAK and OLD.CFG.bak)"), std::string::npos) << e.message;
  }
}

// The backup takes the rights of the file it keeps, never those of an old
// backup (a 0644 backup of a 0600 file would show the Varnek code), and
// replaces the old one whole.
TEST_F(BackupFileTest, ABackupHoldsTheFileWithItsRightsAndReplacesTheOldOne) {
  const bool root = ::geteuid() == 0;
  const Bytes contents = manyBytes(200000);
  writeFile("TLWCFG.CFG", contents);
  writeFile("TLWCFG.CFG.BAK", Bytes(300000, 7));
  ASSERT_EQ(::chmod("TLWCFG.CFG.BAK", 0644), 0);
  for (mode_t mode : {0600u, 0640u, 0604u}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod("TLWCFG.CFG", mode), 0);
    if (root) {
      ASSERT_EQ(::chown("TLWCFG.CFG", 65534, 65534), 0);
    }
    const struct stat old = statOf("TLWCFG.CFG.BAK");
    EXPECT_EQ(writeBackup(io_, "TLWCFG.CFG", "TLWCFG.CFG.BAK", InPlace::refused), 0);
    EXPECT_EQ(readFile("TLWCFG.CFG.BAK"), contents);
    const struct stat file = statOf("TLWCFG.CFG");
    const struct stat backup = statOf("TLWCFG.CFG.BAK");
    EXPECT_NE(backup.st_ino, old.st_ino) << "not replaced in one step";
    EXPECT_EQ(backup.st_mode & 07777, mode);
    EXPECT_EQ(backup.st_uid, file.st_uid);
    EXPECT_EQ(backup.st_gid, file.st_gid);
    EXPECT_EQ(readFile("TLWCFG.CFG"), contents);
    EXPECT_EQ(directoryEntries(), (Names{"TLWCFG.CFG", "TLWCFG.CFG.BAK"}));
  }
  // An empty file has an empty backup.
  writeFile("TLWTRX.DAT", {});
  EXPECT_EQ(writeBackup(io_, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::refused), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), Bytes{});
}

TEST_F(BackupFileTest, GoingBackPutsTheBackupsBytesUnderTheFilesOwnRights) {
  writeFile("TLWTRX.DAT", manyBytes(145 * 3));
  ASSERT_EQ(::chmod("TLWTRX.DAT", 0640), 0);
  writeFile("TLWTRX.DAT.BAK", manyBytes(145 * 700));
  ASSERT_EQ(::chmod("TLWTRX.DAT.BAK", 0600), 0);
  EXPECT_EQ(restoreFromBackup(io_, "TLWTRX.DAT.BAK", "TLWTRX.DAT", InPlace::allowed), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT"), manyBytes(145 * 700));
  EXPECT_EQ(statOf("TLWTRX.DAT").st_mode & 07777, 0640u);
  EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), manyBytes(145 * 700));

  std::remove("TLWTRX.DAT.BAK");
  EXPECT_EQ(restoreFromBackup(io_, "TLWTRX.DAT.BAK", "TLWTRX.DAT", InPlace::allowed), platform::err::kFileNotFound);
  EXPECT_EQ(readFile("TLWTRX.DAT"), manyBytes(145 * 700));
}

// A backup that fails at any step leaves the file, an old backup and the
// directory as they were, and says why by its number; an error the caller
// had pending is still pending.
TEST_F(BackupFileTest, AFailureAtAnyStepChangesNothing) {
  const Bytes contents = manyBytes(150000);
  const Bytes oldBackup = {1, 2, 3};
  for (int number : {101, 5, 100}) {
    SCOPED_TRACE("error " + std::to_string(number));
    long faults = tlw::testing::forEachFault(
        number,
        [&] {
          writeFile("TLWCFG.CFG", contents);
          writeFile("TLWCFG.CFG.BAK", oldBackup);
        },
        [&](platform::FileSystem& fs) {
          IoErrorPolicy io(fs);
          io.recordResult(4);
          const int result = writeBackup(io, "TLWCFG.CFG", "TLWCFG.CFG.BAK", InPlace::refused);
          EXPECT_EQ(io.ioResult(), 4) << "the caller's pending error was lost";
          return result;
        },
        [&](const tlw::testing::FaultRun& r) {
          EXPECT_EQ(r.exitCode, number);
          EXPECT_EQ(readFile("TLWCFG.CFG"), contents);
          // Once renamed the new backup is in place, whether or not the
          // directory could be flushed after.
          if (r.call == "syncDirectoryOf") {
            EXPECT_EQ(readFile("TLWCFG.CFG.BAK"), contents);
          } else {
            EXPECT_EQ(readFile("TLWCFG.CFG.BAK"), oldBackup);
          }
          EXPECT_EQ(directoryEntries(), (Names{"TLWCFG.CFG", "TLWCFG.CFG.BAK"}));
        });
    EXPECT_GT(faults, 5);
    EXPECT_EQ(readFile("TLWCFG.CFG.BAK"), contents);
  }
}

// Where the directory takes no new file a backup can still rewrite an old
// one in place when the caller allows it; with none to rewrite, or where
// the caller wants the one-step replace, the backup fails and nothing is
// made.
TEST_F(BackupFileTest, ADirectoryThatTakesNoNewFile) {
  tlw::testing::NoNewFiles fs(realFileSystem());
  IoErrorPolicy io(fs);
  writeFile("TLWTRX.DAT", manyBytes(290));
  EXPECT_EQ(writeBackup(io, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::allowed), platform::err::kAccessDenied);
  EXPECT_FALSE(fileExists("TLWTRX.DAT.BAK"));
  writeFile("TLWTRX.DAT.BAK", Bytes(1000, 9));
  EXPECT_EQ(writeBackup(io, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::refused), platform::err::kAccessDenied);
  EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), Bytes(1000, 9));
  EXPECT_EQ(writeBackup(io, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::allowed), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), manyBytes(290)) << "cut to the file's length";
}

// Whatever is at the backup's name (a link to a door file or to nothing, a
// second name of another file, a file of another user) is replaced by the
// new backup, never written through; where the directory takes no new
// file it is left alone and the backup refused.
TEST_F(BackupFileTest, WhatIsAtTheBackupsNameIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool rootOnly = false;
  };
  const Case cases[] = {
      {"a link to a door file", [] { ASSERT_EQ(::symlink("VICTIM", "TLWTRX.DAT.BAK"), 0); }},
      {"a link to nothing", [] { ASSERT_EQ(::symlink("NOWHERE", "TLWTRX.DAT.BAK"), 0); }},
      {"a second name of another file", [] { ASSERT_EQ(::link("VICTIM", "TLWTRX.DAT.BAK"), 0); }},
      {"a file of another user",
       [] {
         writeFile("TLWTRX.DAT.BAK", {'x'});
         ASSERT_EQ(::chown("TLWTRX.DAT.BAK", 65534, 65534), 0);
       },
       true},
  };
  const Bytes items = manyBytes(145 * 3);
  const Bytes victim = {'v', 'i', 'c', 't', 'i', 'm'};
  for (const Case& c : cases) {
    if (c.rootOnly && ::geteuid() != 0) continue;
    for (bool room : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (room ? "" : ", no room for a new file"));
      for (const std::string& name : directoryEntries()) std::remove(name.c_str());
      writeFile("TLWTRX.DAT", items);
      writeFile("VICTIM", victim);
      c.plant();
      struct stat before {};
      ASSERT_EQ(::lstat("TLWTRX.DAT.BAK", &before), 0);
      tlw::testing::NoNewFiles noRoom(realFileSystem());
      IoErrorPolicy io(room ? realFileSystem() : static_cast<platform::FileSystem&>(noRoom));
      const int result = writeBackup(io, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::allowed);
      EXPECT_EQ(readFile("VICTIM"), victim);
      EXPECT_FALSE(fileExists("NOWHERE"));
      struct stat after {};
      ASSERT_EQ(::lstat("TLWTRX.DAT.BAK", &after), 0);
      if (room) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_nlink, 1u);
        EXPECT_EQ(after.st_uid, statOf("TLWTRX.DAT").st_uid);
        EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), items);
      } else {
        EXPECT_EQ(result, platform::err::kAccessDenied);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
      }
    }
  }
}

// Going back uses the backup only while it is the one made: removed, cut,
// changed in place or replaced (a link included) it is refused, saying
// how, and the file stays as it is.
TEST_F(BackupFileTest, GoingBackTakesOnlyTheBackupThatWasMade) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string reason;  // "" when the backup is used
  };
  const Bytes kept = manyBytes(145 * 400);
  const Case cases[] = {
      {"untouched", [] {}, ""},
      {"removed", [] { std::remove("TLWTRX.DAT.BAK"); }, "it was removed"},
      {"cut", [] { ASSERT_EQ(::truncate("TLWTRX.DAT.BAK", 145 * 10), 0); },
       "it holds 1450 bytes, not the 58000 it was made with"},
      {"a byte changed in place",
       [&] {
         Bytes changed = kept;
         changed[3000] ^= 1;
         FILE* f = std::fopen("TLWTRX.DAT.BAK", "r+b");
         ASSERT_NE(f, nullptr);
         std::fwrite(changed.data(), 1, changed.size(), f);
         std::fclose(f);
       },
       "its bytes were changed"},
      {"replaced by a copy",
       [&] {
         // The old one kept elsewhere, so that its inode is not reused.
         std::rename("TLWTRX.DAT.BAK", "ELSEWHERE");
         writeFile("TLWTRX.DAT.BAK", kept);
       },
       "another file was put in its place"},
      {"a link swapped in",
       [&] {
         std::rename("TLWTRX.DAT.BAK", "ELSEWHERE");
         ASSERT_EQ(::symlink("ELSEWHERE", "TLWTRX.DAT.BAK"), 0);
       },
       "another file was put in its place"},
  };
  const Bytes changedItems = manyBytes(145 * 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : directoryEntries()) std::remove(name.c_str());
    writeFile("TLWTRX.DAT", kept);
    BackupIdentity made;
    ASSERT_EQ(writeBackup(io_, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::refused, &made), 0);
    writeFile("TLWTRX.DAT", changedItems);
    DoorFile file = resolveDoorFile(io_, "TLWTRX.DAT");
    c.change();
    const int result = restoreFromBackup(io_, "TLWTRX.DAT.BAK", file, FileReplacement::Way::keepFile, made);
    if (c.reason.empty()) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(readFile("TLWTRX.DAT"), kept);
      continue;
    }
    EXPECT_EQ(result, platform::err::kAccessDenied);
    EXPECT_EQ(io_.pendingFile(), "TLWTRX.DAT.BAK");
    EXPECT_EQ(io_.pendingReason(), "it is no longer the copy this run made: " + c.reason);
    (void)io_.ioResult();
    EXPECT_EQ(readFile("TLWTRX.DAT"), changedItems);
    EXPECT_EQ(tlw::testing::workFilesLeft(), Names{});
  }
}

// A backup that cannot be looked at is refused with the error of the look,
// never as one removed, and the file stays as it is.
TEST_F(BackupFileTest, GoingBackAfterAFailedLookOfTheBackupTellsItsError) {
  class FailingLook final : public platform::ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    platform::FileAttributes attributes(const std::string& name) override {
      if (name != "TLWTRX.DAT.BAK") return ForwardingFileSystem::attributes(name);
      platform::FileAttributes a;
      a.error = platform::err::kReadFault;
      return a;
    }
    std::string lastReason() const override { return "Input/output error"; }
  };
  const Bytes kept = manyBytes(145 * 4);
  const Bytes changedItems = manyBytes(145 * 2);
  writeFile("TLWTRX.DAT", kept);
  BackupIdentity made;
  ASSERT_EQ(writeBackup(io_, "TLWTRX.DAT", "TLWTRX.DAT.BAK", InPlace::refused, &made), 0);
  writeFile("TLWTRX.DAT", changedItems);
  FailingLook fs(realFileSystem());
  IoErrorPolicy io(fs);
  DoorFile file = resolveDoorFile(io, "TLWTRX.DAT");
  EXPECT_EQ(restoreFromBackup(io, "TLWTRX.DAT.BAK", file, FileReplacement::Way::keepFile, made),
            platform::err::kReadFault);
  EXPECT_EQ(io.pendingFile(), "TLWTRX.DAT.BAK");
  EXPECT_EQ(io.pendingReason(), "Input/output error");
  (void)io.ioResult();
  EXPECT_EQ(readFile("TLWTRX.DAT"), changedItems);
  EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), kept);
}

TEST(BackupFailure, NamesTheBackupAndTheReason) {
  EXPECT_EQ(backupFailure("TLWTRX.DAT.BAK", 101), "TLWTRX.DAT.BAK could not be written (error 101, disk full)");
  EXPECT_EQ(backupFailure("S.CFG.BAK", 5), "S.CFG.BAK could not be written (error 5, access denied)");
  EXPECT_EQ(backupFailure("S.CFG.BAK", 160), "S.CFG.BAK could not be written (error 160, input/output error)");
  EXPECT_EQ(backupFailure("S.CFG.BAK", 28), "S.CFG.BAK could not be written (error 28)");
}

}  // namespace
}  // namespace tlw::data
