/*
 * Runs the FileSystem interface on real files: the tests lay out files, directories and links,
 * make a call, and compare its DOS error number (0 is success) and often what is then on the disk.
 * Names are relative because the fixture's TempDir is also the current directory. Handles come
 * back through an output argument that starts at -1, and the tests close or release those they
 * get. The last two tests put a FaultyFileSystem in front of the same file system to make one
 * chosen call fail.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "support/another_process.h"
#include "support/fault_loop.h"

namespace tlw::platform {
namespace {

using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;

// The direction matters only for EIO here: 161 when reading, 160 when writing. Different causes
// may share a number, as ENOSPC, EDQUOT and EFBIG share 101.
TEST(DosError, MapsTheSystemNumbersTheProgramsReport) {
  struct Case {
    int errnoValue;
    int reading;
    int writing;
  };
  const Case cases[] = {
      {ENOENT, 2, 2},       {ENOTDIR, 3, 3},     {ELOOP, 3, 3},       {ENAMETOOLONG, 3, 3}, {EMFILE, 4, 4},
      {ENFILE, 4, 4},       {EACCES, 5, 5},      {EPERM, 5, 5},       {EEXIST, 5, 5},       {EISDIR, 5, 5},
      {EXDEV, 17, 17},      {ENOSPC, 101, 101},  {EDQUOT, 101, 101},  {EFBIG, 101, 101},    {EROFS, 150, 150},
      {EIO, 161, 160},      {EBADF, 162, 162},   {ENOMEM, 162, 162},  {ESTALE, 162, 162},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosError(c.errnoValue, Transfer::reading), c.reading) << "errno " << c.errnoValue;
    EXPECT_EQ(dosError(c.errnoValue, Transfer::writing), c.writing) << "errno " << c.errnoValue;
  }
}

// The test framework builds a new fixture object for each test, so no test sees files another has
// left.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  TempDir dir_;
  FileSystem& fs_ = realFileSystem();
};

TEST_F(PosixFileSystemTest, OpenTellsMissingFileFromMissingDirectory) {
  FileHandle h = -1;
  EXPECT_EQ(fs_.open("NOFILE.DAT", h), err::kFileNotFound);
  // A failed open leaves the caller's handle as it was.
  EXPECT_EQ(h, -1);
  // POSIX reports ENOENT for a missing file and for a missing directory alike, so errno alone
  // cannot tell this case from the one above.
  EXPECT_EQ(fs_.open("NODIR/NOFILE.DAT", h), err::kPathNotFound);
  EXPECT_EQ(fs_.create("NODIR/NEW.DAT", h), err::kPathNotFound);
  writeFile("PLAIN", {1});
  // Here the directory part exists but is a plain file, which counts as a bad path, not as a
  // missing file.
  EXPECT_EQ(fs_.open("PLAIN/X", h), err::kPathNotFound);
}

TEST_F(PosixFileSystemTest, DirectoryWhereAFileIsExpectedIsAccessDenied) {
  ASSERT_EQ(::mkdir("SUB", 0755), 0);
  FileHandle h = -1;
  EXPECT_EQ(fs_.open("SUB", h), err::kAccessDenied);
  EXPECT_EQ(fs_.create("SUB", h), err::kAccessDenied);
}

TEST_F(PosixFileSystemTest, ReadWriteSeekLengthRoundTrip) {
  FileHandle h = -1;
  ASSERT_EQ(fs_.create("F.DAT", h), 0);
  const std::uint8_t data[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(fs_.write(h, data), 0);
  std::uint64_t length = 0;
  ASSERT_EQ(fs_.length(h, length), 0);
  EXPECT_EQ(length, 5u);
  // Offsets count from 0, so 3 is the fourth of the five bytes: of the four asked for below, only
  // 4 and 5 are left.
  ASSERT_EQ(fs_.seek(h, 3), 0);
  std::uint8_t back[4] = {};
  std::size_t got = 0;
  ASSERT_EQ(fs_.read(h, back, got), 0);
  EXPECT_EQ(got, 2u);  // a short count at the end is not an error
  EXPECT_EQ(back[0], 4);
  EXPECT_EQ(fs_.sync(h), 0);
  EXPECT_EQ(fs_.close(h), 0);
}

TEST_F(PosixFileSystemTest, RenameNoReplaceRefusesAnExistingName) {
  writeFile("A", {1});
  writeFile("B", {2});
  EXPECT_EQ(fs_.renameNoReplace("A", "B"), err::kAccessDenied);
  EXPECT_EQ(readFile("B"), std::vector<std::uint8_t>{2});
  // This also shows that the refused rename left A in place, for otherwise there would be nothing
  // to move.
  EXPECT_EQ(fs_.renameNoReplace("A", "C"), 0);
  EXPECT_FALSE(fileExists("A"));
  EXPECT_EQ(fs_.renameNoReplace("MISSING", "D"), err::kFileNotFound);
}

TEST_F(PosixFileSystemTest, RenameReplaceAndLink) {
  writeFile("NEW", {9});
  writeFile("OLD", {1});
  // KEPT is a second hard link to the old file. Replacing the name OLD must leave that file alone;
  // writing the new bytes into it would change KEPT too.
  EXPECT_EQ(fs_.link("OLD", "KEPT"), 0);
  EXPECT_EQ(fs_.link("OLD", "KEPT"), err::kAccessDenied);
  EXPECT_EQ(fs_.renameReplace("NEW", "OLD"), 0);
  // Takes the name of a file, not of its directory. On POSIX systems a rename is sure to survive a
  // crash only once the directory itself is synced.
  EXPECT_EQ(fs_.syncDirectoryOf("OLD"), 0);
  EXPECT_EQ(readFile("OLD"), std::vector<std::uint8_t>{9});
  EXPECT_EQ(readFile("KEPT"), std::vector<std::uint8_t>{1});
}

TEST_F(PosixFileSystemTest, Attributes) {
  writeFile("PROG.EXE", {1});
  writeFile(".hidden", {1});
  writeFile("RO.EXE", {1});
  ASSERT_EQ(::chmod("RO.EXE", 0444), 0);
  ASSERT_EQ(::mkdir("DIR", 0755), 0);
  // A link is described by what it leads to; only isLink tells it apart.
  ASSERT_EQ(::symlink("RO.EXE", "TO-RO"), 0);
  ASSERT_EQ(::symlink("DIR", "TO-DIR"), 0);
  // A dangling link is the one case where isLink is true while exists is false and the kind is
  // none.
  ASSERT_EQ(::symlink("NONE.EXE", "DANGLING"), 0);
  struct Case {
    const char* name;
    bool exists, isDirectory, readOnly, hidden, isLink;
    FileKind kind;
  };
  const Case cases[] = {
      {"PROG.EXE", true, false, false, false, false, FileKind::regular},
      {".hidden", true, false, false, true, false, FileKind::regular},
      {"RO.EXE", true, false, true, false, false, FileKind::regular},
      {"DIR", true, true, false, false, false, FileKind::directory},
      {"NONE.EXE", false, false, false, false, false, FileKind::none},
      {"NONE/F", false, false, false, false, false, FileKind::none},
      {"TO-RO", true, false, true, false, true, FileKind::regular},
      {"TO-DIR", true, true, false, false, true, FileKind::directory},
      {"DANGLING", false, false, false, false, true, FileKind::none},
  };
  const FileAttributes real = fs_.attributes("RO.EXE");
  for (const Case& c : cases) {
    FileAttributes a = fs_.attributes(c.name);
    EXPECT_EQ(a.exists, c.exists) << c.name;
    EXPECT_EQ(a.isDirectory, c.isDirectory) << c.name;
    EXPECT_EQ(a.readOnly, c.readOnly) << c.name;
    EXPECT_EQ(a.hidden, c.hidden) << c.name;
    EXPECT_EQ(a.isLink, c.isLink) << c.name;
    EXPECT_EQ(a.kind, c.kind) << c.name;
  }
  // The link and the file it leads to have different names, so sameFile has to go by the file's
  // identity.
  EXPECT_TRUE(sameFile(fs_.attributes("TO-RO"), real));
}

TEST_F(PosixFileSystemTest, ListDirectory) {
  writeFile("A", {1});
  writeFile(".b", {1});
  ASSERT_EQ(::mkdir("SUB", 0755), 0);
  std::vector<std::string> names;
  ASSERT_EQ(fs_.listDirectory(".", names), 0);
  // The system lists a directory in no set order. The names include hidden ones but not \".\" and
  // \"..\".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".b", "A", "SUB"}));
  EXPECT_EQ(fs_.listDirectory("NODIR", names), err::kPathNotFound);
}

TEST_F(PosixFileSystemTest, FollowLinksToTheEnd) {
  ASSERT_EQ(::mkdir("REAL", 0755), 0);
  ASSERT_EQ(::mkdir("LINKS", 0755), 0);
  writeFile("REAL/F", {1});
  // The link's text is joined to the directory the link is in: LINKS/ONE gives LINKS/../REAL/F.
  // The \"..\" stays in the result, since dropping it could name another place if LINKS were
  // itself a link.
  ASSERT_EQ(::symlink("../REAL/F", "LINKS/ONE"), 0);   // relative to its own directory
  ASSERT_EQ(::symlink("LINKS/ONE", "TWO"), 0);
  ASSERT_EQ(::symlink("MISSING", "DANGLING"), 0);
  ASSERT_EQ(::symlink("LOOP", "LOOP"), 0);
  struct Case {
    const char* name;
    const char* target;
  };
  // A name that is no link comes back unchanged, and one that does not exist is still a success,
  // so a caller learns where a new file would go.
  const Case cases[] = {
      {"REAL/F", "REAL/F"}, {"LINKS/ONE", "LINKS/../REAL/F"}, {"TWO", "LINKS/../REAL/F"},
      {"DANGLING", "MISSING"}, {"NONE", "NONE"},
  };
  for (const Case& c : cases) {
    std::string target;
    EXPECT_EQ(fs_.followLinks(c.name, target), 0) << c.name;
    EXPECT_EQ(target, c.target) << c.name;
  }
  std::string target;
  // A link to itself has no end; the call must give up with an error and not go round for ever.
  EXPECT_EQ(fs_.followLinks("LOOP", target), err::kPathNotFound);
  EXPECT_EQ(fs_.lastReason(), std::string(::strerror(ELOOP)));
}

TEST_F(PosixFileSystemTest, AWorkFileIsNewAndHasTheTargetsRights) {
  writeFile("EXPORT", {1, 2, 3});
  ASSERT_EQ(::chmod("EXPORT", 0640), 0);
  WorkFile first, second;
  ASSERT_EQ(fs_.createWorkFile("EXPORT", first), 0);
  // The first work file is still open and in place, so the second has to find another name for the
  // same target.
  ASSERT_EQ(fs_.createWorkFile("EXPORT", second), 0);
  EXPECT_NE(first.name, second.name);
  EXPECT_TRUE(first.name.starts_with("EXPORT.tlwnew-")) << first.name;
  EXPECT_TRUE(first.rightsKept);
  struct stat st{};
  ASSERT_EQ(::fstat(first.handle, &st), 0);
  // st_mode also holds the file's type; the mask leaves the permission bits and the set-id and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(fs_.close(first.handle), 0);
  EXPECT_EQ(fs_.close(second.handle), 0);
  // Making work files leaves the target's contents alone.
  EXPECT_EQ(readFile("EXPORT"), (std::vector<std::uint8_t>{1, 2, 3}));

  // Without a target to copy, the rights of any new file.
  mode_t mask = ::umask(022);
  WorkFile fresh;
  ASSERT_EQ(fs_.createWorkFile("NEW", fresh), 0);
  ::umask(mask);
  ASSERT_EQ(::fstat(fresh.handle, &st), 0);
  // A new file asks for 0666, and the umask of 022 set above takes away write for group and
  // others: 0644.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(fs_.close(fresh.handle), 0);
  EXPECT_EQ(fs_.createWorkFile("NODIR/NEW", fresh), err::kPathNotFound);
}

// Only regular files are opened, and nothing else is waited on or changed
// on the way: a FIFO without a writer, a terminal, the system's null device
// reached through a link, a socket.
TEST_F(PosixFileSystemTest, OnlyRegularFilesAreOpenedAndNothingElseIsWaitedOn) {
  // A plain open of a FIFO for reading waits for a writer, so a wrong implementation would hang
  // this test, not just fail it.
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", "NULL"), 0);
  ASSERT_EQ(::mkdir("DIR", 0755), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "SOCKET");
  // Binding creates the name SOCKET in the directory; nobody needs to listen on it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    const char* kind;
  };
  const Case cases[] = {{"FIFO", "a FIFO"}, {"NULL", "a character device"}, {"SOCKET", "a socket"},
                        {"DIR", "a directory"}};
  for (const Case& c : cases) {
    FileHandle h = -1;
    EXPECT_EQ(fs_.open(c.name, h), err::kAccessDenied) << c.name;
    EXPECT_EQ(fs_.openRead(c.name, h), err::kAccessDenied) << c.name;
    // lastReason tells of the latest failure, so it is read before create and lockFile fail in
    // their turn.
    EXPECT_EQ(fs_.lastReason(), std::string("it is ") + c.kind + ", not a regular file") << c.name;
    EXPECT_EQ(fs_.create(c.name, h), err::kAccessDenied) << c.name;
    EXPECT_EQ(fs_.lockFile(c.name, h), err::kAccessDenied) << c.name;
    // None of the four refused calls may hand out a handle.
    EXPECT_EQ(h, -1);
  }
  ::close(sock);
  struct stat st{};
  // Looks at the device itself, not the link: a create that went through the link by replacing its
  // target would leave a regular file there.
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the null device was replaced";
}

TEST_F(PosixFileSystemTest, CreateMakesNothingThroughALinkThatLeadsNowhere) {
  ASSERT_EQ(::symlink("ELSEWHERE", "DANGLING"), 0);
  FileHandle h = -1;
  // A plain open with O_CREAT would follow the link and make ELSEWHERE, a file at a place the
  // caller did not name.
  EXPECT_EQ(fs_.create("DANGLING", h), err::kFileNotFound);
  EXPECT_FALSE(fileExists("ELSEWHERE"));
  // An existing regular file is cut, also through a link.
  writeFile("REAL", {1, 2});
  ASSERT_EQ(::symlink("REAL", "LINK"), 0);
  ASSERT_EQ(fs_.create("LINK", h), 0);
  EXPECT_EQ(fs_.close(h), 0);
  EXPECT_EQ(readFile("REAL"), std::vector<std::uint8_t>{});
}

TEST_F(PosixFileSystemTest, AFileThatMayOnlyBeReadIsOpenedForReading) {
  writeFile("RO.DAT", {7});
  ASSERT_EQ(::chmod("RO.DAT", 0444), 0);
  FileHandle h = -1;
  ASSERT_EQ(fs_.openRead("RO.DAT", h), 0);
  std::uint8_t back[1] = {};
  std::size_t got = 0;
  EXPECT_EQ(fs_.read(h, back, got), 0);
  EXPECT_EQ(got, 1u);
  const std::uint8_t data[] = {1};
  // This refusal comes from how the handle was opened, not from the file's mode, which would not
  // stop root.
  EXPECT_NE(fs_.write(h, data), 0) << "opened for writing";
  EXPECT_EQ(fs_.close(h), 0);
}

TEST_F(PosixFileSystemTest, TheFileLockIsExclusiveAndGoesWithItsHandle) {
  writeFile("TLWTRX.DAT", {1});
  ASSERT_EQ(::symlink("TLWTRX.DAT", "LINK"), 0);
  // What another process gets when it locks `name`, and whether it was
  // left a handle.
  const auto lockedElsewhere = [](const char* name) {
    // A second process is needed because locks that belong to a process do not conflict within it.
    // The result travels back as text: \"0\" when the lock was granted, otherwise the error
    // number, with a suffix that spoils the comparison if a refused call left a handle.
    return tlw::testing::inAnotherProcess([name] {
      FileHandle h = -1;
      const int r = realFileSystem().lockFile(name, h);
      return std::to_string(r) + (r != 0 && h != -1 ? " with a handle" : "");
    });
  };
  const std::string inUse = std::to_string(err::kInUse);
  FileHandle first = -1, second = -1;
  ASSERT_EQ(fs_.lockFile("TLWTRX.DAT", first), 0);
  EXPECT_EQ(lockedElsewhere("LINK"), inUse) << "the file, not the name, is locked";
  // Nothing stops a reader that takes no lock (the door), and closing
  // another handle of the file, even where locks belong to the process,
  // keeps the lock.
  for (int i = 0; i < 2; ++i) {
    FileHandle reader = -1;
    ASSERT_EQ(fs_.openRead("TLWTRX.DAT", reader), 0);
    EXPECT_EQ(fs_.close(reader), 0);
  }
  FileHandle writer = -1;
  // The same check with a writable handle, reached through the link.
  ASSERT_EQ(fs_.open("LINK", writer), 0);
  EXPECT_EQ(fs_.close(writer), 0);
  EXPECT_EQ(lockedElsewhere("TLWTRX.DAT"), inUse) << "a closed handle took the lock with it";
  fs_.releaseLock(first);
  // The other process does not release this lock itself; it goes when that process ends, so the
  // next lockFile here can succeed.
  EXPECT_EQ(lockedElsewhere("TLWTRX.DAT"), "0");
  ASSERT_EQ(fs_.lockFile("TLWTRX.DAT", second), 0);
  fs_.releaseLock(second);
  EXPECT_EQ(fs_.lockFile("NODIR/X", second), err::kPathNotFound);
}

TEST_F(PosixFileSystemTest, FaultyFileSystemFailsTheChosenCallOnly) {
  FaultyFileSystem faulty(fs_);
  // Calls are counted from here: create is the first, the write after it the second.
  faulty.failAt(2, err::kDiskWrite);
  FileHandle h = -1;
  ASSERT_EQ(faulty.create("F.DAT", h), 0);
  const std::uint8_t data[] = {1, 2, 3, 4};
  EXPECT_EQ(faulty.write(h, data), err::kDiskWrite);
  EXPECT_TRUE(faulty.fired());
  EXPECT_EQ(faulty.firedCall(), "write");
  // The fault fires once. This write goes through whole, after the two bytes the failed one left,
  // so the file is now 1, 2, 1, 2, 3, 4.
  EXPECT_EQ(faulty.write(h, data), 0);
  // Over bytes the file has already, a full disk refuses nothing but room it
  // does not have: this write takes its first two bytes and half the rest.
  faulty.failAt(2, err::kDiskWrite);
  // The count has started again, so this seek is the first call and the write the second. From
  // offset 4, two sevens replace 3 and 4, four would need new room, and half of those fit: four
  // sevens in all.
  ASSERT_EQ(faulty.seek(h, 4), 0);
  const std::uint8_t more[] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(faulty.write(h, more), err::kDiskWrite);
  EXPECT_EQ(faulty.close(h), 0);
  // A full disk took half of the first failed write.
  EXPECT_EQ(readFile("F.DAT"), (std::vector<std::uint8_t>{1, 2, 1, 2, 7, 7, 7, 7}));
}

// A system error is given its number for the way the call moved data, and
// its words; an interrupted call is made again and does its work.
TEST_F(PosixFileSystemTest, FaultyFileSystemFailsAsTheSystemWould) {
  FaultyFileSystem faulty(fs_);
  writeFile("F.DAT", {1, 2, 3});
  FileHandle h = -1;
  ASSERT_EQ(faulty.open("F.DAT", h), 0);
  std::uint8_t back[3] = {};
  std::size_t got = 0;
  // The open above came before the fault was set and is not counted; 1 means the very next call.
  faulty.failWithErrno(1, EIO);
  EXPECT_EQ(faulty.read(h, back, got), err::kReadFault);
  EXPECT_EQ(faulty.lastReason(), "Input/output error");
  faulty.failWithErrno(1, EIO);
  // A sync moves data towards the disk, so the same EIO is reported as a write fault.
  EXPECT_EQ(faulty.sync(h), err::kWriteFault);
  faulty.failWithErrno(1, EINTR);
  // The fault does fire, yet the caller sees a success. All three bytes arrive, so the earlier
  // failed read did not move the file position.
  EXPECT_EQ(faulty.read(h, back, got), 0);
  EXPECT_TRUE(faulty.fired());
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(faulty.close(h), 0);
}

}  // namespace
}  // namespace tlw::platform
