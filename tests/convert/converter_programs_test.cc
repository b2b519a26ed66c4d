// The built converters, run as a sysop runs them, in a fresh directory.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/door_directory.h"
#include "support/other_program.h"
#include "support/run_program.h"

namespace tlw::testing {
namespace {

// A 55-byte settings record of version 1.0. Strings carry their length in front, so the 3 in byte
// 0 makes the name "Bob".
Bytes settingsV10() {
  Bytes r(55, 0);
  r[0] = 3, r[1] = 'B', r[2] = 'o', r[3] = 'b';
  // The first byte of a six-byte real is its exponent, biased by 129: 0x81 is 129, so the value is
  // 2 to the power 0.
  r[49] = 0x81;  // tax rate 1
  return r;
}

// Builds count records of 87 bytes each, with names that repeat after ten: record 12 is "Ite2"
// again.
Bytes itemsV10(int count) {
  Bytes all;
  for (int i = 0; i < count; ++i) {
    Bytes r(87, 0);
    r[0] = 4, r[1] = 'I', r[2] = 't', r[3] = 'e', r[4] = static_cast<std::uint8_t>('0' + i % 10);
    // 0x85 is 133, and 133 - 129 = 4 gives 2 to the power 4.
    r[63] = 0x85, r[64] = 0;  // price 16
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

class ConverterProgramsTest : public DoorDirectoryTest {};

// --help, -h and --version answer on standard output; an unknown option (a
// slip) is refused on standard error with exit code 2. Nothing is read,
// created or changed.
TEST_F(ConverterProgramsTest, OptionsTouchNothing) {
  struct Case {
    const char* flag;
    int exitCode;
  };
  const Case cases[] = {{"--help", 0}, {"-h", 0}, {"--version", 0}, {"-V", 2}, {"-x", 2}, {"--bogus", 2}};
  for (const std::string program : {"tlw10-11", "tlwtrxcv"}) {
    writeFile("TLWTRX.DAT", itemsV10(2));
    for (const Case& c : cases) {
      SCOPED_TRACE(program + " " + c.flag);
      ProgramResult r = runProgram(builtProgram(program), {c.flag});
      EXPECT_EQ(r.exitCode, c.exitCode);
      // Exactly one stream may speak: the answer, or the refusal, must name the program, and the
      // other stream must stay empty.
      const bool refused = c.exitCode != 0;
      EXPECT_NE((refused ? r.errors : r.output).find(program), std::string::npos) << r.output << r.errors;
      EXPECT_EQ(refused ? r.output : r.errors, "");
      if (refused) {
        EXPECT_TRUE(r.errors.starts_with(program + ": unknown option " + c.flag + "\n")) << r.errors;
      }
      EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
      EXPECT_EQ(readFile("TLWTRX.DAT"), itemsV10(2));
    }
  }
}

TEST_F(ConverterProgramsTest, SettingsConverterUsageAndConversion) {
  auto start = std::chrono::steady_clock::now();
  ProgramResult usage = runProgram(builtProgram("tlw10-11"), {});
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_EQ(usage.output,
            "\aERROR: You must pass the CFG file name to convert\r\n"
            "       on the TLW10-11 command line!\r\n");
  EXPECT_GE(waited, std::chrono::milliseconds(1850));

  ProgramResult missing = runProgram(builtProgram("tlw10-11"), {"X.CFG"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.output, "X.CFG not found!\r\n");

  writeFile("BBS.CFG", settingsV10());
  ProgramResult done = runProgram(builtProgram("tlw10-11"), {"BBS.CFG", "extra", "words"});
  EXPECT_EQ(done.exitCode, 0);
  EXPECT_EQ(done.output, "");
  Bytes expected = settingsV10();
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 1, 1});
  EXPECT_EQ(readFile("BBS.CFG"), expected);
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "BBS.CFG.BAK"}));
  EXPECT_EQ(readFile("BBS.CFG.BAK"), settingsV10());
}

TEST_F(ConverterProgramsTest, ItemConverterConvertsAndRefusesASecondRun) {
  writeFile("TLWTRX.DAT", itemsV10(3));
  ProgramResult first = runProgram(builtProgram("tlwtrxcv"), {});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.output, "");  // not a terminal: no clearing sequence
  // Three new records of 145 bytes. 435 is also five old records of 87, so the second run below
  // cannot tell the version from the size and has to judge the contents.
  EXPECT_EQ(readFile("TLWTRX.DAT").size(), 435u);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), itemsV10(3));
  ProgramResult second = runProgram(builtProgram("tlwtrxcv"), {});
  // The backup of the first run is still there, yet the exit code is 1 and not the 5 of a taken
  // backup name: the version is what gets reported.
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.output, "");
  EXPECT_EQ(second.errors, "tlwtrxcv: TLWTRX.DAT is already a version 1.1 item file: nothing converted.\n");
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "TLWTRX11.DAT"}));
}

// A disk that fills up during the conversion: the program reports 101 and
// the sysop's file is untouched.
TEST_F(ConverterProgramsTest, AFullDiskIsReportedAndLosesNothing) {
  const Bytes items = itemsV10(200);
  writeFile("TLWTRX.DAT", items);
  // The limit holds 100 new records, 14,500 bytes, while the 200 items need 29,000, so writing
  // fails halfway through the output.
  ProgramResult r = runProgram(builtProgram("tlwtrxcv"), {}, RunOptions{.fileSizeLimit = 145 * 100});
  EXPECT_EQ(r.exitCode, 101);
  EXPECT_TRUE(r.output.starts_with("Runtime error 101 at ")) << r.output;
  EXPECT_EQ(readFile("TLWTRX.DAT"), items);
  EXPECT_FALSE(fileExists("TLWTRX11.DAT"));

  writeFile("BBS.CFG", settingsV10());
  // 30 bytes are too few for the 62 of the new settings file.
  r = runProgram(builtProgram("tlw10-11"), {"BBS.CFG"}, RunOptions{.fileSizeLimit = 30});
  EXPECT_EQ(r.exitCode, 101);
  EXPECT_EQ(readFile("BBS.CFG"), settingsV10());
}

// A directory of the sysop's, RO, with files in it of his: the programs run
// as "nobody" when the tests run as root, so rights count as for a sysop.
class SysopDirectory : public DoorDirectoryTest {
 protected:
  void SetUp() override {
    for (const char* program : {"tlw10-11", "tlwtrxcv"}) {
      std::string whyNot;
      if (runnableByNobody(builtProgram(program), &whyNot).empty()) GTEST_SKIP() << whyNot;
    }
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir("RO", 0755), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown("RO", kNobody, kNobody), 0);
    }
  }
  // Makes `name` in RO, owned by the user the programs run as.
  void put(const std::string& name, const Bytes& bytes, mode_t mode) {
    writeFile("RO/" + name, bytes);
    ASSERT_EQ(::chmod(("RO/" + name).c_str(), mode), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(("RO/" + name).c_str(), kNobody, kNobody), 0);
    }
  }
  // Runs `program` in RO, made read-only for the run when `readOnly`.
  ProgramResult runIn(const std::string& program, const std::vector<std::string>& args, bool readOnly) {
    if (readOnly) {
      EXPECT_EQ(::chmod("RO", 0555), 0);
    }
    EXPECT_EQ(::chdir("RO"), 0);
    ProgramResult r = runProgram(builtProgram(program), args, RunOptions{.asNobody = true});
    EXPECT_EQ(::chdir(".."), 0);
    EXPECT_EQ(::chmod("RO", 0755), 0);
    return r;
  }
  static Bytes converted() {
    Bytes expected = settingsV10();
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 1, 1});
    return expected;
  }
};

// The backup comes first, and in a read-only directory it can only be an
// old one rewritten in place; then the settings file is converted in place.
TEST_F(SysopDirectory, InAReadOnlyDirectoryTheSettingsFileIsConvertedInPlace) {
  put("BBS.CFG", settingsV10(), 0640);
  put("BBS.CFG.BAK", Bytes(100, 1), 0600);
  ProgramResult r = runIn("tlw10-11", {"BBS.CFG"}, true);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(readFile("RO/BBS.CFG"), converted());
  EXPECT_EQ(readFile("RO/BBS.CFG.BAK"), settingsV10());
  struct stat st{};
  ASSERT_EQ(::stat("RO/BBS.CFG", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SysopDirectory, InAReadOnlyDirectoryWithoutRoomForTheBackupNothingIsConverted) {
  put("BBS.CFG", settingsV10(), 0640);
  ProgramResult r = runIn("tlw10-11", {"BBS.CFG"}, true);
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "tlw10-11: BBS.CFG.BAK could not be written (error 5, access denied); nothing converted.\n");
  EXPECT_EQ(readFile("RO/BBS.CFG"), settingsV10());
  EXPECT_FALSE(fileExists("RO/BBS.CFG.BAK"));
}

// Unlike the settings, the items need a second name, TLWTRX11.DAT, which a read-only directory
// does not take; the run ends with error 5 before the item file changes.
TEST_F(SysopDirectory, InAReadOnlyDirectoryTheItemFileNeedsANewFileForItsBackup) {
  put("TLWTRX.DAT", itemsV10(1), 0644);
  ProgramResult r = runIn("tlwtrxcv", {}, true);
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_TRUE(r.output.starts_with("Runtime error 005 at ")) << r.output;
  EXPECT_EQ(readFile("RO/TLWTRX.DAT"), itemsV10(1));
}

// The sysop may write a file of a group he is not in, which a new file of
// his could not have: the new version goes into the file itself, which
// keeps its group and rights, and no copy is left.
TEST_F(SysopDirectory, AFileOfAGroupTheSysopIsNotInKeepsItsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file a group its user is not in";
  put("BBS.CFG", settingsV10(), 0660);
  ASSERT_EQ(::chown("RO/BBS.CFG", kNobody, 0), 0);
  struct stat before{};
  ASSERT_EQ(::stat("RO/BBS.CFG", &before), 0);
  ProgramResult r = runIn("tlw10-11", {"BBS.CFG"}, false);
  EXPECT_EQ(r.exitCode, 0) << r.output << r.errors;
  EXPECT_EQ(readFile("RO/BBS.CFG"), converted());
  struct stat st{};
  ASSERT_EQ(::stat("RO/BBS.CFG", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_ino, before.st_ino);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("RO"), std::filesystem::directory_iterator()), 2)
      << "more than the file and its backup";
}

// Files copied from DOS in lower case; a settings name that is one of the
// programs' own files; files too long for the formats; a version 1.1
// settings file; another program at work.
TEST_F(ConverterProgramsTest, LowerCaseFilesAreConvertedUnderTheirOwnNames) {
  writeFile("tlwtrx.dat", itemsV10(2));
  writeFile("bbs.cfg", settingsV10());
  EXPECT_EQ(runProgram(builtProgram("tlwtrxcv"), {}).exitCode, 0);
  EXPECT_EQ(runProgram(builtProgram("tlw10-11"), {"BBS.CFG"}).exitCode, 0);
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX11.DAT", "bbs.cfg", "bbs.cfg.bak", "tlwtrx.dat"}));
  EXPECT_EQ(readFile("tlwtrx.dat").size(), 290u);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), itemsV10(2));
  EXPECT_EQ(readFile("bbs.cfg").size(), 62u);
}

TEST_F(ConverterProgramsTest, RefusalsTouchNothing) {
  Bytes v11 = settingsV10();
  v11.insert(v11.end(), {0, 0, 0, 0, 0, 1, 1});
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    std::string errors;
  };
  const Case cases[] = {
      {"settings of version 1.1", "tlw10-11", {"BBS.CFG"},
       "tlw10-11: BBS.CFG is already a version 1.1 settings file: nothing converted.\n"},
      {"an own file as settings", "tlw10-11", {"tlwtrx.tmp"},
       "tlw10-11: tlwtrx.tmp is TLWTRX.TMP, a file of the Tillwright programs themselves: name another "
       "settings file. Nothing was changed.\n"},
      {"a 4 GiB settings file", "tlw10-11", {"BIG.CFG"},
       "tlw10-11: BIG.CFG holds 4294967296 bytes, more than the 2 GiB a Tillwright file can hold. Nothing was "
       "changed.\n"},
      {"a 4 GiB item file", "tlwtrxcv", {},
       "tlwtrxcv: TLWTRX.DAT holds 4294967296 bytes, more than the 2 GiB a Tillwright file can hold. Nothing "
       "was changed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All files are laid out afresh for each case, so a case that changed something cannot affect
    // the next one.
    writeFile("BBS.CFG", v11);
    writeFile("tlwtrx.tmp", {1});
    writeFile("BIG.CFG", {});
    // Gives the file its length without writing 4 GiB. The size is 2 to the power 32, which cut to
    // 32 bits would be 0 and pass for an empty file.
    std::filesystem::resize_file("BIG.CFG", 0x100000000ull);  // sparse
    writeFile("TLWTRX.DAT", {});
    std::filesystem::resize_file("TLWTRX.DAT", 0x100000000ull);
    ProgramResult r = runProgram(builtProgram(c.program), c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(readFile("BBS.CFG"), v11);
    // The big files are checked by size alone; reading them back would take 4 GiB of memory each.
    EXPECT_EQ(std::filesystem::file_size("TLWTRX.DAT"), 0x100000000ull);
    EXPECT_EQ(std::filesystem::file_size("BIG.CFG"), 0x100000000ull);
    EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "BIG.CFG", "TLWTRX.DAT", "tlwtrx.tmp"}));
  }
}

TEST_F(ConverterProgramsTest, ASecondProgramWaitsForNothingAndTouchesNothing) {
  writeFile("TLWTRX.DAT", itemsV10(2));
  writeFile("BBS.CFG", settingsV10());
  OtherProgram running({"BBS.CFG", "TLWTRX.DAT"});  // as a tlwcfg at work here would
  ProgramResult items = runProgram(builtProgram("tlwtrxcv"), {});
  EXPECT_EQ(items.exitCode, 1);
  EXPECT_EQ(items.errors,
            "tlwtrxcv: TLWTRX.DAT is in use by another Tillwright program: try again when it has ended. Nothing "
            "was changed.\n");
  ProgramResult settings = runProgram(builtProgram("tlw10-11"), {"BBS.CFG"});
  EXPECT_EQ(settings.exitCode, 1);
  EXPECT_EQ(settings.errors,
            "tlw10-11: BBS.CFG is in use by another Tillwright program: try again when it has ended. Nothing was "
            "changed.\n");
  EXPECT_EQ(readFile("TLWTRX.DAT"), itemsV10(2));
  EXPECT_EQ(readFile("BBS.CFG"), settingsV10());
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWTRX.DAT"}));
}

// The input is only read, so a read-only one is read; it is then not
// replaced behind the read-only mark.
TEST_F(ConverterProgramsTest, AReadOnlyInputIsReadButNotReplaced) {
  std::string whyNot;
  if (runnableByNobody(builtProgram("tlw10-11"), &whyNot).empty()) GTEST_SKIP() << whyNot;
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  writeFile("BBS.CFG", settingsV10());
  ASSERT_EQ(::chmod("BBS.CFG", 0444), 0);
  ProgramResult r = runProgram(builtProgram("tlw10-11"), {"BBS.CFG"}, RunOptions{.asNobody = true});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_TRUE(r.output.starts_with("Runtime error 005 at ")) << r.output;
  EXPECT_EQ(r.errors, "tlw10-11: BBS.CFG: Access denied: it is read-only (error 5); nothing was changed\n");
  EXPECT_EQ(readFile("BBS.CFG"), settingsV10());
  EXPECT_EQ(directoryEntries(), Names{"BBS.CFG"});
}


// The converters on what no converter should wait on or replace.
TEST_F(ConverterProgramsTest, FifosAndDevicesAreRefusedAndNeverWaitedOn) {
  writeFile("BBS.CFG", settingsV10());
  ASSERT_EQ(::mkfifo("TLWTRX.DAT", 0644), 0);
  ProgramResult items = runProgram(builtProgram("tlwtrxcv"), {});
  EXPECT_EQ(items.exitCode, 1);
  EXPECT_EQ(items.errors,
            "tlwtrxcv: TLWTRX.DAT is a FIFO, not a regular file: a Tillwright file is never replaced by one. "
            "Nothing was changed.\n");
  ASSERT_EQ(::symlink("/dev/null", "NULL.CFG"), 0);
  ProgramResult settings = runProgram(builtProgram("tlw10-11"), {"NULL.CFG"});
  EXPECT_EQ(settings.exitCode, 1);
  EXPECT_EQ(settings.errors,
            "tlw10-11: NULL.CFG leads to /dev/null, a character device, not a regular file: a Tillwright file is "
            "never replaced by one. Nothing was changed.\n");
  struct stat st{};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "NULL.CFG", "TLWTRX.DAT"}));
  EXPECT_EQ(readFile("BBS.CFG"), settingsV10());
}

}  // namespace
}  // namespace tlw::testing
