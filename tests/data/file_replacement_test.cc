/*
 * Exercises replacing a file by way of a work file, on real files in a temporary directory. A
 * FileReplacement is handed to a record or text file, which opens the work file, writes it and
 * finishes it; replace() then puts the result under the target's name. That order of calls
 * matters, and errors gather in the shared IoState until ioResult reads them. Inode numbers, mode
 * bits and directory listings tell a swapped file from one rewritten in place, and show whether a
 * work file was left behind.
 */
#include "data/file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "data/text_file.h"
#include "platform/dos_name.h"
#include "platform/forwarding_file_system.h"
#include "support/no_new_files.h"
#include "support/fault_loop.h"

namespace tlw::data {
namespace {

using tlw::testing::NoNewFiles;
using platform::realFileSystem;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using InPlace = FileReplacement::InPlace;

struct stat statOf(const std::string& name) {
  struct stat st{};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st;
}

// Writes `records` as the new version of `target` and puts it in place;
// returns the pending error number.
int replaceWith(IoState& io, const std::string& target, const Bytes& records, InPlace inPlace = InPlace::allowed) {
  FileReplacement replacement(io, target, inPlace);
  RecordFile file(io, 1);
  file.beginReplacement(replacement);
  // Leaving here keeps the number that tells why the start failed: a write to a file that is not
  // open would put 103 over it.
  if (io.pending() != 0) return io.ioResult();
  file.writeRun(records);
  file.finishReplacement(replacement);
  replacement.replace();
  return io.ioResult();
}

class FileReplacementTest : public ::testing::Test {
 protected:
  TempDir dir_;
  IoState io_{realFileSystem()};
};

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
  // Two links in a row: following just the first would end at MIDDLE and put a plain file where
  // that link was.
  ASSERT_EQ(::symlink("MIDDLE", "TLWITEMS.DAT"), 0);
  FileReplacement replacement(io_, "TLWITEMS.DAT", InPlace::allowed);
  TextFile text(io_);
  text.beginReplacement(replacement);
  text.writeLine("new");
  EXPECT_EQ(platform::directoryPart(text.name()), "REAL") << "the work file is made beside the real file";
  text.finishReplacement(replacement);
  replacement.replace();
  EXPECT_EQ(io_.ioResult(), 0);
  struct stat st{};
  // lstat looks at the link itself; stat would follow it and report the real file.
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
    FileReplacement replacement(io_, "TLWTRX.DAT", InPlace::allowed);
    RecordFile file(io_, 1);
    file.beginReplacement(replacement);
    file.writeRun(Bytes{1, 2});
    // The target and the work file, side by side while the writing goes on.
    EXPECT_EQ(directoryEntries().size(), 2u);
  }
  // Both objects left their scope without finishReplacement or replace, so the work file goes and
  // the old contents stay.
  EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
  EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes{9});
}

TEST_F(FileReplacementTest, ADirectoryThatTakesNoNewFileHasTheFileRewrittenInPlace) {
  NoNewFiles fs(realFileSystem());
  IoState io(fs);
  writeFile("TLWTRX.DAT", Bytes(10, 1));
  // The inode is the proof here: the same number afterwards means the same file was written over.
  const ino_t inode = statOf("TLWTRX.DAT").st_ino;
  EXPECT_EQ(replaceWith(io, "TLWTRX.DAT", {7, 8, 9}), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT"), (Bytes{7, 8, 9})) << "cut to the new length";
  EXPECT_EQ(statOf("TLWTRX.DAT").st_ino, inode);

  // Where the one-step replace is needed, or there is no file to rewrite,
  // the refusal stands.
  EXPECT_EQ(replaceWith(io, "TLWTRX.DAT", {1}, InPlace::refused), platform::err::kAccessDenied);
  // The refusal has to come before the old file is cut or written, so the three bytes of the
  // rewrite above are still there.
  EXPECT_EQ(readFile("TLWTRX.DAT"), (Bytes{7, 8, 9}));
  EXPECT_EQ(replaceWith(io, "NEW.DAT", {1}), platform::err::kAccessDenied);
  EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
}

}  // namespace
}  // namespace tlw::data
