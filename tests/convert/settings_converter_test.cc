/*
 * Tests the conversion of a 55-byte version 1.0 settings record into a 62-byte version 1.1 record,
 * done in place on real files. Two builders set the bytes: one makes an old record, the other
 * derives from it what the converter must write, and the tests compare whole files with that. The
 * tests enter through run(), then check the exit code, the captured text and the files, where a
 * stray work file or a touched bystander would show. The last test makes the file operations fail
 * one at a time.
 */
#include "convert/settings_converter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "convert/converter_fixture.h"
#include "data/backup_file.h"

namespace tlw::convert {
namespace {

using namespace tlw::testing;

// A version 1.0 record with a name whose tail holds the leftovers of an
// older, longer name, and distinctive number bytes.
Bytes versionOneRecord() {
  Bytes r(55, 0);
  const std::string name = "Joe Sysop";
  r[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), r.begin() + 1);
  r[12] = 'Z';  // behind the length: must not survive the conversion
  // The cast keeps the low byte only: 0xF0 + 31 is 0x10F and is stored as 0x0F, so the four bytes
  // run from 0x0F to 0x12.
  for (int i = 31; i < 35; ++i) r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xF0 + i);
  // Length 3 covers bytes 36 to 38, so the 'q' at 40 is a leftover like the 'Z' above and must be
  // cleared too.
  r[35] = 3, r[36] = 'A', r[37] = 'B', r[38] = 'C', r[40] = 'q';
  // Low byte first: 0x0001E240.
  r[42] = 0x40, r[43] = 0xE2, r[44] = 0x01, r[45] = 0x00;  // 123456
  r[46] = 2, r[47] = 'T', r[48] = 'X';
  const std::uint8_t rate[] = {0x87, 0xAE, 0x47, 0xE1, 0xFA, 0x47};
  // Six bytes from 49 end at 54, the last byte of the record.
  std::copy(std::begin(rate), std::end(rate), r.begin() + 49);
  return r;
}

// Clears the two planted leftovers and adds seven bytes, 55 to 61: five zeros, then two ones. The
// rest must come through unchanged.
Bytes expectedConversion(Bytes v10) {
  Bytes out = v10;
  out[12] = 0;
  out[40] = 0;
  out.resize(62, 0);
  out[60] = 1;
  out[61] = 1;
  return out;
}

class SettingsConverterTest : public ConverterTest {
 protected:
  // The loops below compare the whole captured text after each run, so they count on runConverter
  // starting with empty captures. Passing `fs` lets a test put a failing file system under the
  // converter.
  int run(const std::vector<std::string>& words, platform::FileSystem& fs = realFileSystem()) {
    return runConverter("tlw10-11", fs, [&](ProgramContext& context) { return runSettingsConverter(words, context); });
  }
};

TEST_F(SettingsConverterTest, WithoutANamePrintsUsageWithBellAndPauses) {
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(out_.text(),
            "\aERROR: You must pass the CFG file name to convert\r\n"
            "       on the TLW10-11 command line!\r\n");
  // The clock shows how long the program paused; the "not found" test expects 0 here, as that
  // message must come without a wait.
  EXPECT_EQ(clock_.nowMs(), 1900u);
  EXPECT_TRUE(directoryEntries().empty());
}

TEST_F(SettingsConverterTest, AnInputThatCannotBeOpenedIsNotFoundAtOnce) {
  ASSERT_EQ(::mkdir("ADIR", 0755), 0);
  // A missing file, a directory and a file in a missing directory must all give the same message;
  // the second argument must change nothing.
  for (std::string name : {"X.CFG", "ADIR", "NODIR/X.CFG"}) {
    EXPECT_EQ(run({name, "ignored"}), 1) << name;
    EXPECT_EQ(out_.text(), name + " not found!\r\n");
    EXPECT_EQ(clock_.nowMs(), 0u);
  }
  EXPECT_EQ(directoryEntries(), Names{"ADIR"});
}

TEST_F(SettingsConverterTest, ConvertsInPlace) {
  struct Case {
    const char* what;
    Bytes input;
    Bytes expected;
  };
  Bytes several = versionOneRecord();
  // The two added records are filler. Only the first is converted, so 165 bytes become 62.
  several.resize(55 * 3, 0x55);
  // 3410 bytes are 55 records of 62 bytes and 62 of 55: taken as 1.0.
  Bytes fitsBoth = versionOneRecord();
  fitsBoth.resize(55 * 62, 0);
  // An empty file counts as a record of zeros: the result is 62 bytes with only the last two set.
  const Case cases[] = {
      {"a 55-byte file", versionOneRecord(), expectedConversion(versionOneRecord())},
      {"an empty file", Bytes{}, [] { Bytes b(62, 0); b[60] = b[61] = 1; return b; }()},
      {"several records", several, expectedConversion(versionOneRecord())},
      {"a length that fits both versions", fitsBoth, expectedConversion(versionOneRecord())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("S.CFG", c.input);
    EXPECT_EQ(run({"S.CFG"}), 0);
    EXPECT_EQ(out_.text(), "");
    EXPECT_EQ(readFile("S.CFG"), c.expected);
    EXPECT_EQ(directoryEntries(), (Names{"S.CFG", "S.CFG.BAK"}));
    // The backup holds the whole input, including the records the conversion drops.
    EXPECT_EQ(readFile("S.CFG.BAK"), c.input);
  }
}

// Converting again would reset the accepted cards.
TEST_F(SettingsConverterTest, RefusesAFileOfVersionOneOne) {
  Bytes v11 = expectedConversion(versionOneRecord());
  // A conversion writes zeros at 55 to 57, so ones here make a second conversion visible.
  v11[55] = v11[56] = v11[57] = 1;
  // 62 and 124 bytes are not multiples of 55, so neither length can be taken for version 1.0.
  for (std::size_t records : {1u, 2u}) {
    Bytes input;
    for (std::size_t i = 0; i < records; ++i) input.insert(input.end(), v11.begin(), v11.end());
    writeFile("s.cfg", input);
    EXPECT_EQ(run({"s.cfg"}), 1);
    EXPECT_EQ(out_.text(), "");
    EXPECT_EQ(errors_.text(), "tlw10-11: s.cfg is already a version 1.1 settings file: nothing converted.\n");
    EXPECT_EQ(readFile("s.cfg"), input);
    EXPECT_EQ(directoryEntries(), Names{"s.cfg"});
  }
}

// The work names of earlier versions are neither followed nor written.
TEST_F(SettingsConverterTest, WhatLiesAtTheOldWorkNameIsLeftAlone) {
  writeFile("S.CFG", versionOneRecord());
  writeFile("VICTIM", Bytes(3, 0xEE));
  // Writing through this link would change VICTIM.
  ASSERT_EQ(::symlink("VICTIM", "TLWCFG.NEW"), 0);
  EXPECT_EQ(run({"S.CFG"}), 0);
  EXPECT_EQ(readFile("S.CFG"), expectedConversion(versionOneRecord()));
  EXPECT_EQ(readFile("VICTIM"), Bytes(3, 0xEE));
  EXPECT_EQ(directoryEntries(), (Names{"S.CFG", "S.CFG.BAK", "TLWCFG.NEW", "VICTIM"}));
}

TEST_F(SettingsConverterTest, FindsTheNameInAnyLetterCase) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("BBS/s.cfg", versionOneRecord());
  EXPECT_EQ(run({"BBS/S.CFG"}), 0);
  EXPECT_EQ(readFile("BBS/s.cfg"), expectedConversion(versionOneRecord()));
  // The result goes back under the spelling found on disk, not the one typed.
  EXPECT_FALSE(fileExists("BBS/S.CFG"));
  writeFile("BBS/S.CFG", versionOneRecord());
  EXPECT_EQ(run({"BBS/S.CFG"}), 1);
  EXPECT_EQ(errors_.text(),
            "tlw10-11: Several files answer to the name S.CFG (BBS/S.CFG and BBS/s.cfg): keep one of them and "
            "rename or remove the others. Nothing was changed.\n");
  EXPECT_EQ(readFile("BBS/S.CFG"), versionOneRecord());
}

TEST_F(SettingsConverterTest, InAnotherDirectory) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("BBS/S.CFG", versionOneRecord());
  EXPECT_EQ(run({"BBS/S.CFG"}), 0);
  EXPECT_EQ(readFile("BBS/S.CFG"), expectedConversion(versionOneRecord()));
  // Nothing may be left in the current directory: the backup belongs beside the input.
  EXPECT_EQ(directoryEntries(), Names{"BBS"});
}

// Every file operation failing in turn, with each kind of error: the input
// holds the old record or the new one, never a mix or nothing, and the
// failure is reported with its number.
TEST_F(SettingsConverterTest, EveryFailureLeavesOldOrNewData) {
  const Bytes input = versionOneRecord();
  const Bytes converted = expectedConversion(input);
  for (int error : {5, 17, 100, 101}) {
    SCOPED_TRACE("error " + std::to_string(error));
    long faults = tlw::testing::forEachFault(
        error, [&] { writeFile("S.CFG", input); },
        [&](platform::FileSystem& fs) { return run({"S.CFG"}, fs); },
        [&](const tlw::testing::FaultRun& r) {
          Bytes now = readFile("S.CFG");
          EXPECT_TRUE(now == input || now == converted);
          // The backup, when there is one, is the file as it was.
          if (fileExists("S.CFG.BAK")) {
            EXPECT_EQ(readFile("S.CFG.BAK"), input);
            EXPECT_EQ(directoryEntries(), (Names{"S.CFG", "S.CFG.BAK"})) << "a work file is left behind";
          } else {
            EXPECT_EQ(directoryEntries(), Names{"S.CFG"}) << "a work file is left behind";
          }
          // A backup that cannot be written stops the conversion.
          if (errors_.text().find("could not be written") != std::string::npos) {
            EXPECT_EQ(now, input);
            EXPECT_EQ(r.exitCode, error);
            EXPECT_EQ(errors_.text(), "tlw10-11: " + data::backupFailure("S.CFG.BAK", error) +
                                          "; nothing converted.\n");
            return;
          }
          // Some faults do not stop the program; then the conversion must be complete.
          if (tlw::testing::absorbedFault(r, error)) {
            EXPECT_EQ(now, converted);
            return;
          }
          // The first failure is the one reported, never one it leads to.
          const int expected = error;
          EXPECT_EQ(r.exitCode, expected);
          char head[32];
          // Padded to three digits: error 5 reads "Runtime error 005 at ".
          std::snprintf(head, sizeof head, "Runtime error %03d at ", expected);
          EXPECT_TRUE(out_.text().starts_with(head)) << out_.text();
          // A failed rename of the backup has returned above, so this one is the input's own, and
          // the old record must still be there.
          if (r.call == "renameReplace") {
            EXPECT_EQ(now, input);
          }
        });
    // Guards against a loop that injected too few faults to prove anything.
    EXPECT_GE(faults, 8);
  }
}

}  // namespace
}  // namespace tlw::convert
