#include "platform/dos_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fault_loop.h"

namespace tlw::platform {
namespace {

using tlw::testing::TempDir;
using tlw::testing::writeFile;

TEST(DosDrivesTest, ParsesLettersAndDirectories) {
  struct Case {
    const char* text;
    const char* c;
    const char* d;
  };
  const Case cases[] = {
      {"C=/srv/dos/c:D=/mnt/cd", "/srv/dos/c", "/mnt/cd"},
      {"c=/x:d=rel/dir", "/x", "rel/dir"},
      {"C=/first:C=/second", "/first", ""},
      {"::C=/x::", "/x", ""},
      {"", "", ""},
      {"C", "", ""},
      {"C=", "", ""},
      {"CD=/x", "", ""},
      {"C/x:D=/y", "", "/y"},
      {"1=/x", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DosDrives drives = DosDrives::parse(c.text);
    EXPECT_EQ(drives.directory('C'), c.c);
    EXPECT_EQ(drives.directory('c'), c.c);
    EXPECT_EQ(drives.directory('D'), c.d);
    EXPECT_EQ(drives.empty(), std::string(c.c).empty() && std::string(c.d).empty());
  }
  EXPECT_EQ(DosDrives::parse("C=/x").directory(':'), "");
}

// A DOS machine's drives C and D over directories of a temporary tree, the
// door's directory on drive C:
//
//   c/PCB                        a file, sorted before the directory:
//   c/pcb/doors/cdorder.exe      the directory is the one taken
//   c/pcb/doors/door/            the door's directory (the current one)
//   c/pcb/doors/door/addtime.exe
//   c/pcb/doors/door/Sub/x.exe
//   c/games/                     a directory
//   c/ro.exe                     read-only
//   d/TOOL.COM
//   plain                        a file that drive E is mapped to
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"c", "c/pcb", "c/pcb/doors", "c/pcb/doors/door", "c/pcb/doors/door/Sub", "c/games", "d"})
      ASSERT_EQ(::mkdir(d, 0755), 0) << d;
    for (const char* f : {"c/PCB", "c/pcb/doors/cdorder.exe", "c/pcb/doors/door/addtime.exe",
                          "c/pcb/doors/door/Sub/x.exe", "c/ro.exe", "d/TOOL.COM", "plain"})
      writeFile(f, {1});
    ASSERT_EQ(::chmod("c/ro.exe", 0444), 0);
    ASSERT_EQ(::chdir("c/pcb/doors/door"), 0);
  }

  DosDrives mapped(const std::string& entries) const { return DosDrives::parse(entries); }
  std::string under(const std::string& name) const { return dir_.path() + "/" + name; }

  TempDir dir_;
  FileSystem& fs_ = realFileSystem();
};

TEST_F(DosPathTest, NamesAreLookedUpAsTheDoorUnderDosFindsThem) {
  const DosDrives drives = mapped("C=" + under("c") + ":D=" + under("d/") + ":E=" + under("plain"));
  struct Case {
    const char* name;
    DosLookup outcome;
    std::string found;  // the file's name here, or the reason it was not checked
  };
  const Case cases[] = {
      {"C:\\PCB\\DOORS\\CDORDER.EXE", DosLookup::found, under("c/pcb/doors/cdorder.exe")},
      {"c:\\pcb\\Doors\\cdorder.EXE", DosLookup::found, under("c/pcb/doors/cdorder.exe")},
      {"C:/PCB/DOORS/CDORDER.EXE", DosLookup::found, under("c/pcb/doors/cdorder.exe")},
      {"C:\\RO.EXE", DosLookup::found, under("c/ro.exe")},
      {"ADDTIME.EXE", DosLookup::found, "addtime.exe"},
      {"SUB\\X.EXE", DosLookup::found, "Sub/x.exe"},
      {"..\\CDORDER.EXE", DosLookup::found, "../cdorder.exe"},
      {".\\ADDTIME.EXE", DosLookup::found, "addtime.exe"},
      // From the root of the drive holding the door's directory, and from
      // the door's directory on that drive.
      {"\\PCB\\DOORS\\CDORDER.EXE", DosLookup::found, under("c/pcb/doors/cdorder.exe")},
      {"C:ADDTIME.EXE", DosLookup::found, "addtime.exe"},
      // Another drive's own current directory is its root.
      {"D:TOOL.COM", DosLookup::found, under("d/TOOL.COM")},
      {"d:\\tool.com", DosLookup::found, under("d/TOOL.COM")},
      {"C:\\PCB\\DOORS\\NOPROG.EXE", DosLookup::missing, ""},
      {"C:\\NOPCB\\CDORDER.EXE", DosLookup::missing, ""},
      {"C:\\PCB\\DOORS", DosLookup::missing, ""},
      {"C:\\GAMES\\", DosLookup::missing, ""},
      {"C:\\", DosLookup::missing, ""},
      {"C:", DosLookup::missing, ""},
      {"D:ADDTIME.EXE", DosLookup::missing, ""},
      {"C:\\PCB\\DOORS\\CDORDER.*", DosLookup::missing, ""},
      {"ADDTIME.EX?", DosLookup::missing, ""},
      {"F:\\PCB\\CDORDER.EXE", DosLookup::unchecked, "drive F: is not mapped"},
      {"f:x.exe", DosLookup::unchecked, "drive F: is not mapped"},
      {"E:\\X.EXE", DosLookup::unchecked, "drive E: is mapped to no directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DosFileLookup got = findDosFile(fs_, drives, c.name);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(c.outcome == DosLookup::unchecked ? got.reason : got.hostName, c.found);
  }
}

// Without a drive holding the door's directory, only names relative to it
// can be looked up.
TEST_F(DosPathTest, WithoutTheDoorsDriveOnlyRelativeNamesAreChecked) {
  for (const std::string& entries : {std::string(), "D=" + under("d")}) {
    SCOPED_TRACE(entries);
    const DosDrives drives = mapped(entries);
    EXPECT_EQ(findDosFile(fs_, drives, "ADDTIME.EXE").outcome, DosLookup::found);
    EXPECT_EQ(findDosFile(fs_, drives, "NOPE.EXE").outcome, DosLookup::missing);
    const DosFileLookup rooted = findDosFile(fs_, drives, "\\PCB\\DOORS\\CDORDER.EXE");
    EXPECT_EQ(rooted.outcome, DosLookup::unchecked);
    EXPECT_EQ(rooted.reason, "the door directory's drive is not mapped");
    EXPECT_EQ(findDosFile(fs_, drives, "C:\\PCB\\DOORS\\CDORDER.EXE").reason, "drive C: is not mapped");
  }
  // With D mapped, a name on D without its leading backslash starts at D's
  // root, the door's directory being on no mapped drive.
  EXPECT_EQ(findDosFile(fs_, mapped("D=" + under("d")), "D:TOOL.COM").outcome, DosLookup::found);
}

}  // namespace
}  // namespace tlw::platform
