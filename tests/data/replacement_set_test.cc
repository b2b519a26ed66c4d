/*
 * Checks that several door files are replaced as one set, all or none, and that a later run deals
 * correctly with what an interrupted one left. Old files are filled with 'o' and new ones with
 * 'n', so comparing bytes shows which version is in place, and the directory listing shows whether
 * work files remain. replaceAll prepares the new versions and hands them to replaceTogether, with
 * BusyRenames refusing chosen renames on the way. putRightAsTheNextRun then plays the following
 * run and returns the messages it gave. Each case makes its own TempDir before it writes any file.
 */
#include "data/replacement_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "data/interrupted_runs.h"
#include "data/record_file.h"
#include "data/records.h"
#include "platform/forwarding_file_system.h"
#include "support/fault_loop.h"
#include "support/next_run.h"

namespace tlw::data {
namespace {

using platform::realFileSystem;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Kept in sorted order, because the tests compare it directly with the directory listing.
const Names kDoorFiles = {"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"};

// A file system on which chosen renames fail as a busy mount point would.
class BusyRenames final : public platform::ForwardingFileSystem {
 public:
  // busy gets the old and the new name of each rename. When it returns true, the rename is refused
  // before the inner file system sees it, so no file is touched.
  BusyRenames(platform::FileSystem& inner, std::function<bool(const std::string&, const std::string&)> busy)
      : ForwardingFileSystem(inner), busy_(std::move(busy)) {}
  int renameReplace(const std::string& from, const std::string& to) override {
    if (busy_(from, to)) {
      reason_ = "Device or resource busy";
      return platform::err::kHardwareFailure;
    }
    // Cleared so that the reason of an earlier refusal does not hide what the inner file system
    // says about this rename.
    reason_.clear();
    return ForwardingFileSystem::renameReplace(from, to);
  }
  std::string lastReason() const override { return reason_.empty() ? ForwardingFileSystem::lastReason() : reason_; }

 private:
  std::function<bool(const std::string&, const std::string&)> busy_;
  std::string reason_;
};

// The three door files made new together over `fs`.
SetOutcome replaceAll(platform::FileSystem& fs) {
  IoErrorPolicy io(fs);
  std::vector<DoorFile> files;
  // The order counts: files are put in place in this order, so when TLWITEMS.DAT fails the other
  // two have already been replaced and must be put back.
  for (const char* name : {"BBS.CFG", "TLWTRX.DAT", "TLWITEMS.DAT"}) files.push_back(resolveDoorFile(io, name));
  std::vector<std::unique_ptr<FileReplacement>> replacements;
  // Plain pointers for replaceTogether. The unique_ptrs own the objects and keep their addresses
  // fixed while the vector grows.
  std::vector<FileReplacement*> set;
  for (DoorFile& f : files) {
    replacements.push_back(std::make_unique<FileReplacement>(io, f, FileReplacement::Way::keepFile));
    // With records of one byte, a run of any length is a whole number of records.
    RecordFile work(io, 1);
    work.beginReplacement(*replacements.back());
    work.writeRun(Bytes(ItemRecord::kSize, 'n'));
    work.finishReplacement(*replacements.back());
    set.push_back(replacements.back().get());
  }
  // A failure while preparing would otherwise look like one of the replacement itself.
  EXPECT_EQ(io.pending(), 0);
  return replaceTogether(io, set);
}

// One whole item record in each file, whatever its name, so that sizes agree with the saved copies
// planted later.
void writeOldFiles() {
  for (const std::string& name : kDoorFiles) writeFile(name, Bytes(ItemRecord::kSize, 'o'));
}

// True when each of the three files still holds its old bytes.
bool allOld() {
  for (const std::string& name : kDoorFiles)
    if (readFile(name) != Bytes(ItemRecord::kSize, 'o')) return false;
  return true;
}

TEST(ReplacementSet, ARenameThatFailsAfterOthersIsUndoneAtOnceAndSaysSo) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&, const std::string&)> busy;
    std::string said;
    // True where putting back fails too, so the directory is right again only after the next run.
    bool leftForTheNextRun;
  };
  const Case cases[] = {
      {"the export busy", [](const std::string&, const std::string& to) { return to == "TLWITEMS.DAT"; },
       "TLWITEMS.DAT: Device or resource busy (error 162); BBS.CFG and TLWTRX.DAT, already replaced, were put "
       "back as they were",
       false},
      {"the export busy, and the settings cannot be put back",
       [](const std::string& from, const std::string& to) {
         // Refuses two renames: the new export going into place, and the saved settings coming
         // back from their ".tlwprev-" name. The new BBS.CFG comes from another name and still
         // goes in, which leaves it as the one file changed.
         return to == "TLWITEMS.DAT" || (to == "BBS.CFG" && from.find(".tlwprev-") != std::string::npos);
       },
       "TLWITEMS.DAT: Device or resource busy (error 162); BBS.CFG holds its new version and could not be put "
       "back (error 162): the next run of any of the programs puts it back",
       true},
      {"the first one busy", [](const std::string&, const std::string& to) { return to == "BBS.CFG"; },
       "BBS.CFG: Device or resource busy (error 162); nothing was changed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeOldFiles();
    BusyRenames fs(realFileSystem(), c.busy);
    const SetOutcome outcome = replaceAll(fs);
    EXPECT_EQ(outcome.error, platform::err::kHardwareFailure);
    EXPECT_EQ(outcome.text(), c.said);
    if (c.leftForTheNextRun) {
      // Checked first, so that the repair is known to have something to do. The next run is not
      // handed the refusing file system, and it finishes without a message.
      EXPECT_FALSE(allOld());
      EXPECT_EQ(tlw::testing::putRightAsTheNextRun(), Names{});
    }
    EXPECT_TRUE(allOld());
    EXPECT_EQ(directoryEntries(), kDoorFiles);
  }
}

TEST(ReplacementSet, PutsEveryFileInPlaceAndLeavesNothingBeside) {
  TempDir dir;
  writeOldFiles();
  // An empty text means that the whole set was replaced.
  ASSERT_EQ(replaceAll(realFileSystem()).text(), "");
  for (const std::string& name : kDoorFiles) EXPECT_EQ(readFile(name), Bytes(ItemRecord::kSize, 'n')) << name;
  EXPECT_EQ(directoryEntries(), kDoorFiles);
}

// What a run left is followed or put back only when it is a regular file
// of the right size and of the running user or the door file's owner;
// anything else is left where it is and named.
TEST(InterruptedRuns, OnlyWhatTheOwnersLeftIsTrusted) {
  // Giving a file to another user needs root, so the cases that do so are skipped for anyone else.
  const bool root = ::geteuid() == 0;
  const std::string me = platform::userName(::geteuid());
  struct Case {
    const char* what;
    std::function<void()> plant;
    // The one planted file that must still be there afterwards.
    std::string left;
    std::string said;
    bool needsRoot = false;
    // Removed before plant runs, for a door file that does not exist yet.
    std::string absent = "";  // a door file not there
  };
  const Case cases[] = {
      {"a saved copy of another user's",
       [] {
         // Two whole records, so the size is acceptable and the owner is the only ground for
         // refusal. The 100-byte case further down is the reverse.
         writeFile("TLWTRX.DAT.tlwold-ABC123", Bytes(2 * ItemRecord::kSize, 'x'));
         ASSERT_EQ(::chown("TLWTRX.DAT.tlwold-ABC123", 65534, 65534), 0);
       },
       "TLWTRX.DAT.tlwold-ABC123",
       "TLWTRX.DAT.tlwold-ABC123 was left alone: it belongs to nobody, who is neither " + me +
           " nor the owner of TLWTRX.DAT.",
       true},
      {"a link as a saved copy", [] { ASSERT_EQ(::symlink("TLWTRX.DAT", "TLWTRX.DAT.tlwold-ABC123"), 0); },
       "TLWTRX.DAT.tlwold-ABC123", "TLWTRX.DAT.tlwold-ABC123 was left alone: it is a symbolic link."},
      {"a saved copy of no whole record", [] { writeFile("TLWTRX.DAT.tlwold-ABC123", Bytes(100, 'x')); },
       "TLWTRX.DAT.tlwold-ABC123",
       "TLWTRX.DAT.tlwold-ABC123 was left alone: its 100 bytes are no copy of TLWTRX.DAT."},
      {"a commit record of another user's",
       [] {
         // Written before the record's text is put together, because the text carries this file's
         // inode number.
         writeFile("TLWITEMS.DAT.tlwnew-ABC123", {'x'});
         const std::string text = "Tillwright commit record 1\n1\nrename\nTLWITEMS.DAT\nTLWITEMS.DAT.tlwnew-ABC123\n" +
                                  std::to_string(tlw::testing::statOf("TLWITEMS.DAT.tlwnew-ABC123").st_ino) +
                                  " 1\nTLWITEMS.DAT.tlwprev-ABC123\n0 0\nend\n";
         writeFile("BBS.CFG.tlwcommit-ABC123", Bytes(text.begin(), text.end()));
         ASSERT_EQ(::chown("BBS.CFG.tlwcommit-ABC123", 65534, 65534), 0);
       },
       "BBS.CFG.tlwcommit-ABC123",
       "BBS.CFG.tlwcommit-ABC123 was left alone: it belongs to nobody, who is neither " + me +
           " nor the owner of the files it would change.",
       true},
      {"a commit record of another user's, for a file not there yet",
       [] {
         writeFile("TLWITEMS.DAT.tlwnew-ABC123", {'x'});
         // With TLWITEMS.DAT absent there is no owner to compare with. The new file belongs to the
         // same user as the record, and that must not count as owning the file to be changed.
         ASSERT_EQ(::chown("TLWITEMS.DAT.tlwnew-ABC123", 65534, 65534), 0);
         // The line that names a ".tlwprev-" file in the case before is empty here, as there is no
         // old version to save.
         const std::string text = "Tillwright commit record 1\n1\nrename\nTLWITEMS.DAT\nTLWITEMS.DAT.tlwnew-ABC123\n" +
                                  std::to_string(tlw::testing::statOf("TLWITEMS.DAT.tlwnew-ABC123").st_ino) +
                                  " 1\n\n0 0\nend\n";
         writeFile("BBS.CFG.tlwcommit-ABC123", Bytes(text.begin(), text.end()));
         ASSERT_EQ(::chown("BBS.CFG.tlwcommit-ABC123", 65534, 65534), 0);
       },
       "BBS.CFG.tlwcommit-ABC123",
       "BBS.CFG.tlwcommit-ABC123 was left alone: it belongs to nobody, who is neither " + me +
           " nor the owner of the files it would change.",
       true, "TLWITEMS.DAT"},
      {"a commit record cut short",
       [] {
         // Stops after the first file name, without the closing "end" line.
         const std::string text = "Tillwright commit record 1\n1\nrename\nTLWITEMS.DAT\n";
         writeFile("BBS.CFG.tlwcommit-ABC123", Bytes(text.begin(), text.end()));
       },
       "BBS.CFG.tlwcommit-ABC123", "BBS.CFG.tlwcommit-ABC123 was left alone: it is not a whole commit record."},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeOldFiles();
    if (!c.absent.empty()) {
      ASSERT_EQ(::unlink(c.absent.c_str()), 0);
    }
    // A fatal assertion inside plant leaves only the lambda, so the checks below still run and
    // fail as well.
    c.plant();
    // Exactly one message is expected, the one about the file left alone.
    EXPECT_EQ(tlw::testing::putRightAsTheNextRun(), Names{c.said});
    Names left;
    for (const std::string& name : kDoorFiles) {
      if (name == c.absent) continue;
      // None of the planted 'x' bytes may have reached a door file.
      EXPECT_EQ(readFile(name), Bytes(ItemRecord::kSize, 'o')) << name;
      left.push_back(name);
    }
    // The ".tlwnew-" files planted beside a refused commit record are not in this list, so the
    // next run is expected to remove them while the record itself stays.
    left.push_back(c.left);
    // The listing is compared in sorted order, and the planted name can fall between the door
    // files.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(directoryEntries(), left);
  }
}

// A name that cannot be looked at (an I/O error, a full disk on a network
// file system) is reported with its error, never as a file removed.
TEST(DoorFileLooks, AFailedLookIsItsErrorNotAMissingFile) {
  class FailingLooks final : public platform::ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    // Fails for this one name and only while the switch is on; other names go to the real file
    // system.
    platform::FileAttributes attributes(const std::string& name) override {
      if (failing && name == "TLWITEMS.DAT") {
        platform::FileAttributes a;
        a.error = error;
        return a;
      }
      return ForwardingFileSystem::attributes(name);
    }
    bool failing = false;
    int error = 0;
  };
  for (int error : {platform::err::kReadFault, platform::err::kDiskWrite}) {
    SCOPED_TRACE(error);
    TempDir dir;
    writeOldFiles();
    FailingLooks fs(realFileSystem());
    IoErrorPolicy io(fs);
    // Resolved while looks still work, so that the failure first shows in prepare(), which looks
    // at the file again.
    DoorFile exported = resolveDoorFile(io, "TLWITEMS.DAT");
    fs.failing = true;
    fs.error = error;
    FileReplacement replacement(io, exported, FileReplacement::Way::keepFile);
    replacement.prepare();
    EXPECT_EQ(io.pending(), error);
    EXPECT_EQ(io.pendingFile(), "TLWITEMS.DAT");
    // The reason must not claim that the file was removed, since a failed look does not show that.
    EXPECT_EQ(io.pendingReason().find("removed"), std::string::npos) << io.pendingReason();
    (void)io.ioResult();
    // The same failed look from the start: resolveDoorFile throws the error number instead of
    // leaving it pending.
    try {
      (void)resolveDoorFile(io, "TLWITEMS.DAT");
      ADD_FAILURE() << "looked at";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), error);
    }
    // Neither failure may have changed a door file.
    EXPECT_TRUE(allOld());
  }
}

}  // namespace
}  // namespace tlw::data
