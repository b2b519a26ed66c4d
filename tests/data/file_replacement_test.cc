#include "data/file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/interrupted_runs.h"
#include "data/record_file.h"
#include "data/records.h"
#include "data/text_file.h"
#include "platform/dos_name.h"
#include "platform/faulty_file_system.h"
#include "platform/forwarding_file_system.h"
#include "support/no_new_files.h"
#include "support/door_directory.h"

namespace tlw::data {
namespace {

using namespace tlw::testing;
using Way = FileReplacement::Way;

// Writes `records` as the new version of `target` and puts it in place;
// returns the pending error number.
int replaceWith(IoErrorPolicy& io, const std::string& target, const Bytes& records, Way way = Way::inPlaceWithoutRoom) {
  DoorFile door = resolveDoorFile(io, target);
  FileReplacement replacement(io, door, way);
  RecordFile file(io, 1);
  file.beginReplacement(replacement);
  if (io.pending() != 0) return io.ioResult();
  file.writeRun(records);
  file.finishReplacement(replacement);
  replacement.replace();
  return io.ioResult();
}

class FileReplacementTest : public FileLayerTest {};

TEST_F(FileReplacementTest, KeepsThePermissionBitsOwnerAndGroup) {
  const bool root = ::geteuid() == 0;
  // Under a common umask of 022 a plain create turns 0660 into 0640, so the mode has to be set on
  // the new file and not left to its creation.
  for (mode_t mode : {0600u, 0640u, 0660u, 0604u}) {
    SCOPED_TRACE(mode);
    writeFile("TLWITEMS.DAT", Bytes(10, 1));
    ASSERT_EQ(::chmod("TLWITEMS.DAT", mode), 0);
    // Root may give files away: the replaced one keeps a sysop's owner.
    if (root) {
      ASSERT_EQ(::chown("TLWITEMS.DAT", 65534, 65534), 0);
    }
    const struct stat before = statOf("TLWITEMS.DAT");
    EXPECT_EQ(replaceWith(io_, "TLWITEMS.DAT", {7, 8}), 0);
    EXPECT_EQ(readFile("TLWITEMS.DAT"), (Bytes{7, 8}));
    const struct stat after = statOf("TLWITEMS.DAT");
    // Old file and work file exist at the same moment, so their inode numbers differ; a rewrite in
    // place would keep the old number.
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced in one step";
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(directoryEntries(), Names{"TLWITEMS.DAT"});
  }
}

TEST_F(FileReplacementTest, AFileReachedThroughALinkIsReplacedBesideItAndTheLinkStays) {
  ASSERT_EQ(::mkdir("REAL", 0755), 0);
  writeFile("REAL/export", Bytes(5, 1));
  ASSERT_EQ(::chmod("REAL/export", 0600), 0);
  ASSERT_EQ(::symlink("REAL/export", "MIDDLE"), 0);
  ASSERT_EQ(::symlink("MIDDLE", "TLWITEMS.DAT"), 0);
  DoorFile file = resolveDoorFile(io_, "TLWITEMS.DAT");
  FileReplacement replacement(io_, file, Way::inPlaceWithoutRoom);
  TextFile text(io_);
  text.beginReplacement(replacement);
  text.writeLine("new");
  EXPECT_EQ(platform::directoryPart(text.name()), "REAL") << "the work file is made beside the real file";
  text.finishReplacement(replacement);
  replacement.replace();
  EXPECT_EQ(io_.ioResult(), 0);
  struct stat st{};
  ASSERT_EQ(::lstat("TLWITEMS.DAT", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat("MIDDLE", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFile("REAL/export"), (Bytes{'n', 'e', 'w', '\r', '\n'}));
  EXPECT_EQ(statOf("REAL/export").st_mode & 07777, 0600u);
  EXPECT_EQ(directoryEntries(), (Names{"MIDDLE", "REAL", "TLWITEMS.DAT"}));
}

TEST_F(FileReplacementTest, ANewFileIsMadeWhereNoneWas) {
  EXPECT_EQ(replaceWith(io_, "TLWTRX.DAT", {1, 2, 3}), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT"), (Bytes{1, 2, 3}));
  EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
}

TEST_F(FileReplacementTest, AWorkFileNotPutInPlaceIsRemoved) {
  writeFile("TLWTRX.DAT", {9});
  {
    DoorFile items = resolveDoorFile(io_, "TLWTRX.DAT");
    FileReplacement replacement(io_, items, Way::keepFile);
    RecordFile file(io_, 1);
    file.beginReplacement(replacement);
    file.writeRun(Bytes{1, 2});
    EXPECT_EQ(directoryEntries().size(), 2u);
  }
  EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
  EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes{9});
}

TEST_F(FileReplacementTest, ADirectoryThatTakesNoNewFileHasTheFileRewrittenInPlace) {
  NoNewFiles fs(realFileSystem());
  IoErrorPolicy io(fs);
  writeFile("TLWTRX.DAT", Bytes(10, 1));
  const ino_t inode = statOf("TLWTRX.DAT").st_ino;
  EXPECT_EQ(replaceWith(io, "TLWTRX.DAT", {7, 8, 9}), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT"), (Bytes{7, 8, 9})) << "cut to the new length";
  EXPECT_EQ(statOf("TLWTRX.DAT").st_ino, inode);

  // Where the one-step replace is needed, or there is no file to rewrite,
  // the refusal stands.
  EXPECT_EQ(replaceWith(io, "TLWTRX.DAT", {1}, Way::keepFile), platform::err::kAccessDenied);
  EXPECT_EQ(readFile("TLWTRX.DAT"), (Bytes{7, 8, 9}));
  EXPECT_EQ(replaceWith(io, "NEW.DAT", {1}), platform::err::kAccessDenied);
  EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
}

// Where a rename would split the file from its other names, the new
// version goes into the file itself, with the old content saved first and
// removed once the new one is on the disk.
TEST_F(FileReplacementTest, AHardLinkedFileStaysOneFile) {
  writeFile("TLWTRX.DAT", Bytes(300, 1));
  ASSERT_EQ(::link("TLWTRX.DAT", "COPY.DAT"), 0);
  const ino_t inode = statOf("TLWTRX.DAT").st_ino;
  EXPECT_EQ(replaceWith(io_, "TLWTRX.DAT", {7, 8}, Way::keepFile), 0);
  EXPECT_EQ(statOf("TLWTRX.DAT").st_ino, inode);
  EXPECT_EQ(readFile("COPY.DAT"), (Bytes{7, 8}));
  EXPECT_EQ(directoryEntries(), (Names{"COPY.DAT", "TLWTRX.DAT"}));
  // The item converter keeps the old file whole as its backup: renamed only.
  EXPECT_EQ(replaceWith(io_, "TLWTRX.DAT", {9}, Way::renameOnly), 0);
  EXPECT_NE(statOf("TLWTRX.DAT").st_ino, inode);
  EXPECT_EQ(readFile("COPY.DAT"), (Bytes{7, 8}));
}

// A failure while the new version is copied into the file puts the old
// content back at once, and a run stopped there leaves the saved copy for
// the next run to put back.
TEST_F(FileReplacementTest, AFailureWritingIntoTheFileGivesTheOldContentBack) {
  const Bytes old(35 * ItemRecord::kSize, 3);  // whole records, as an item file holds
  long faults = 0;
  for (long k = 1;; ++k) {
    writeFile("TLWTRX.DAT", old);
    ASSERT_EQ(::link("TLWTRX.DAT", "COPY.DAT"), 0);
    platform::FaultyFileSystem faulty(realFileSystem());
    IoErrorPolicy io(faulty);
    DoorFile file = resolveDoorFile(io, "TLWTRX.DAT");
    faulty.failWithErrno(k, EIO);
    {
      FileReplacement replacement(io, file, Way::keepFile);
      RecordFile work(io, 1);
      work.beginReplacement(replacement);
      if (io.pending() == 0) work.writeRun(Bytes(62 * ItemRecord::kSize, 4));
      if (io.pending() == 0) work.finishReplacement(replacement);
      if (io.pending() == 0) replacement.replace();
    }
    const int r = io.ioResult();
    ::unlink("COPY.DAT");
    if (!faulty.fired()) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes(62 * ItemRecord::kSize, 4));
      break;
    }
    ++faults;
    SCOPED_TRACE(faulty.firedCall() + " " + std::to_string(k));
    if (r != 0) {
      EXPECT_TRUE(r == platform::err::kReadFault || r == platform::err::kWriteFault) << r;
    }
    // Whole, old or new, once the next run has put right what is left.
    const Names left = directoryEntries();
    const bool savedCopyLeft =
        std::any_of(left.begin(), left.end(), [](const std::string& n) { return n.find(".tlwold-") != n.npos; });
    putRightInterruptedRuns(io_, {&file});
    EXPECT_EQ(io_.ioResult(), 0);
    const Bytes now = readFile("TLWTRX.DAT");
    EXPECT_TRUE(now == (savedCopyLeft ? old : now) && (now == old || now == Bytes(62 * ItemRecord::kSize, 4)));
    EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
  }
  EXPECT_GE(faults, 10);
}

TEST_F(FileReplacementTest, TheNextRunPutsRightWhatAStoppedRunLeft) {
  writeFile("TLWTRX.DAT", Bytes(10, 9));  // half written in place
  writeFile("TLWTRX.DAT.tlwold-K3F9QZ", Bytes(2 * ItemRecord::kSize, 1));
  writeFile("TLWTRX.DAT.tlwnew-AB12CD", Bytes(3, 2));
  writeFile("TLWITEMS.DAT.tlwnew-ZZ99ZZ", Bytes(3, 2));
  writeFile("TLWTRX.DAT.BAK.tlwnew-ZZ99ZZ", Bytes(3, 2));  // of its backup
  writeFile("TLWTRX.DAT.BAK", Bytes(3, 2));
  writeFile("OTHER.tlwnew-AB12CD", Bytes(3, 2));  // not one of the files
  ASSERT_EQ(::symlink("OTHER.tlwnew-AB12CD", "TLWTRX.DAT.tlwnew-LINK00"), 0);
  DoorFile items = resolveDoorFile(io_, "TLWTRX.DAT");
  DoorFile exported = resolveDoorFile(io_, "TLWITEMS.DAT");
  putRightInterruptedRuns(io_, {&items, &exported});
  EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes(2 * ItemRecord::kSize, 1));
  EXPECT_EQ(directoryEntries(),
            (Names{"OTHER.tlwnew-AB12CD", "TLWTRX.DAT", "TLWTRX.DAT.BAK", "TLWTRX.DAT.tlwnew-LINK00"}));
}

// What may not be replaced is refused before anything is written, naming
// the file and why.
TEST_F(FileReplacementTest, RefusalsNameTheFileAndTheReason) {
  writeFile("VICTIM", {'v'});
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> during;  // between settling and replacing
    std::string reason;
  };
  const Case cases[] = {
      {"a read-only file", [] { ::chmod("TLWITEMS.DAT", 0444); }, [] {},
       "TLWITEMS.DAT: Access denied: it is read-only (error 5); nothing was changed"},
      {"a directory", [] { ::unlink("TLWITEMS.DAT"); ::mkdir("TLWITEMS.DAT", 0755); }, [] {},
       "TLWITEMS.DAT: Access denied: it is a directory (error 5); nothing was changed"},
      {"a link swapped in", [] {}, [] { ::unlink("TLWITEMS.DAT"); ASSERT_EQ(::symlink("VICTIM", "TLWITEMS.DAT"), 0); },
       "TLWITEMS.DAT: changed while the program ran (it now leads to VICTIM instead of TLWITEMS.DAT), so it is "
       "not written (error 5); nothing was changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("TLWITEMS.DAT", {1});
    c.setUp();
    IoErrorPolicy io(realFileSystem());
    DoorFile file = resolveDoorFile(io, "TLWITEMS.DAT");
    c.during();
    FileReplacement replacement(io, file, Way::inPlaceWithoutRoom);
    TextFile text(io);
    text.beginReplacement(replacement);
    text.writeLine("new");
    text.finishReplacement(replacement);
    replacement.replace();
    try {
      io.ioCheck();
      ADD_FAILURE() << "not refused";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 5);
      EXPECT_EQ(runtimeErrorDiagnostic(e), c.reason);
    }
    EXPECT_EQ(readFile("VICTIM"), Bytes{'v'});
    EXPECT_EQ(tlw::testing::workFilesLeft(), Names{});
    ::chmod("TLWITEMS.DAT", 0644);
    ::unlink("TLWITEMS.DAT");
    ::rmdir("TLWITEMS.DAT");
  }
}

}  // namespace
}  // namespace tlw::data
