#include "convert/item_converter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "convert/converter_fixture.h"
#include "convert/item_file_version.h"
#include "data/real48.h"
#include "platform/forwarding_file_system.h"

namespace tlw::convert {
namespace {

using namespace tlw::testing;

void putReal(Bytes& r, std::size_t at, double v) {
  data::Real48 x = data::fromDouble(v);
  std::copy(x.bytes.begin(), x.bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
}

// A version 1.0 item: name, level, and four amounts.
Bytes oldItem(const std::string& name, std::uint8_t level, double price) {
  Bytes r(87, 0);
  r[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), r.begin() + 1);
  r[61] = level;
  putReal(r, 63, price);
  putReal(r, 69, 5.25);
  putReal(r, 75, 1.5);
  putReal(r, 81, 2);
  return r;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The same item in the version 1.1 layout, given the name bytes left in the
// record by earlier items.
Bytes newItem(const Bytes& old, const Bytes& nameField) {
  Bytes r(145, 0);
  std::copy(nameField.begin(), nameField.end(), r.begin());
  r[61] = old[61];
  r[62] = old[62];
  std::copy(old.begin() + 63, old.end(), r.begin() + 121);
  return r;
}

class ItemConverterTest : public ConverterTest {
 protected:
  int run(platform::FileSystem& fs = realFileSystem()) {
    return runConverter("tlwtrxcv", fs, [](ProgramContext& context) { return runItemConverter({}, context); });
  }
};

TEST_F(ItemConverterTest, WithoutTheItemFileClearsTheScreenAndSaysSo) {
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(out_.clears(), 1);
  EXPECT_EQ(out_.text(), "TLWTRX.DAT not found!\r\n");
  EXPECT_TRUE(directoryEntries().empty());
}

TEST_F(ItemConverterTest, ConvertsEveryRecordAndKeepsTheOldFile) {
  Bytes a = oldItem("A twenty-char name!!", 20, 19.95);
  Bytes b = oldItem("Short", 0, 0);
  Bytes c = oldItem("Third item", 255, 999999.99);
  Bytes input = concat({a, b, c});
  writeFile("TLWTRX.DAT", input);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(out_.text(), "");
  // The second record's name field keeps characters 6 to 20 of the first.
  Bytes nameB(a.begin(), a.begin() + 61);
  nameB[0] = 5;
  std::copy_n("Short", 5, nameB.begin() + 1);
  Bytes nameC = nameB;
  nameC[0] = 10;
  std::copy_n("Third item", 10, nameC.begin() + 1);
  Bytes expected = concat({newItem(a, Bytes(a.begin(), a.begin() + 61)), newItem(b, nameB), newItem(c, nameC)});
  EXPECT_EQ(readFile("TLWTRX.DAT"), expected);
  EXPECT_EQ(readFile("TLWTRX.DAT").size(), 435u);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), input);
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "TLWTRX11.DAT"}));
}

// What the converter must make of `input` (whole 1.0 records), record by
// record, with the name bytes each record leaves to the next.
Bytes convertedRecords(const Bytes& input) {
  data::ItemRecord converted;
  Bytes all;
  for (std::size_t at = 0; at + 87 <= input.size(); at += 87) {
    data::ItemRecordV10 old;
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at), 87, old.bytes.begin());
    convertItem(old, converted);
    all.insert(all.end(), converted.bytes.begin(), converted.bytes.end());
  }
  return all;
}

// Files of many runs of records: the version check and the conversion read
// them in pieces, and neither may lose a record, a leftover name byte or the
// evidence in a later piece.
TEST_F(ItemConverterTest, LargeFilesAreJudgedAndConvertedInRuns) {
  Bytes input;
  for (int i = 0; i < 1300; ++i) {  // 113,100 bytes: fits both layouts
    Bytes r = oldItem(std::string(static_cast<std::size_t>(1 + i * 7 % 60), static_cast<char>('A' + i % 26)),
                      static_cast<std::uint8_t>(i), i % 50 + 0.5);
    input.insert(input.end(), r.begin(), r.end());
  }
  writeFile("TLWTRX.DAT", input);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT"), convertedRecords(input));
  EXPECT_EQ(readFile("TLWTRX11.DAT"), input);

  // 600 records of 1.1 (87,000 bytes, fits both): refused when all of them
  // make sense as 1.1, converted as 1.0 when only the last does not.
  Bytes v11 = convertedRecords(Bytes(input.begin(), input.begin() + 600 * 87));
  for (bool spoilLast : {false, true}) {
    SCOPED_TRACE(spoilLast ? "the last record is no 1.1 record" : "every record is 1.1");
    std::filesystem::remove("TLWTRX11.DAT");
    if (spoilLast) v11[599 * 145 + data::item::promptForQuantity.offset] = 2;
    writeFile("TLWTRX.DAT", v11);
    EXPECT_EQ(run(), spoilLast ? 0 : 1);
    EXPECT_EQ(readFile("TLWTRX.DAT") == v11, !spoilLast);
  }
}

// The work name of earlier versions is neither followed nor written.
TEST_F(ItemConverterTest, WhatLiesAtTheOldWorkNameIsLeftAlone) {
  writeFile("VICTIM", Bytes(3, 0xEE));
  ASSERT_EQ(::symlink("VICTIM", "TLWTRX.NEW"), 0);
  const Bytes input = oldItem("Gold", 50, 25);
  writeFile("TLWTRX.DAT", input);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT").size(), 145u);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), input);
  EXPECT_EQ(readFile("VICTIM"), Bytes(3, 0xEE));
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "TLWTRX.NEW", "TLWTRX11.DAT", "VICTIM"}));
}

// Files copied from DOS: found in any letter case, kept under their own
// spelling; two spellings of one name stop the run.
TEST_F(ItemConverterTest, FindsTheItemFileInAnyLetterCase) {
  const Bytes input = oldItem("Gold", 50, 25);
  writeFile("tlwtrx.dat", input);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX11.DAT", "tlwtrx.dat"}));
  EXPECT_EQ(readFile("tlwtrx.dat").size(), 145u);

  std::filesystem::remove("TLWTRX11.DAT");
  writeFile("tlwtrx11.dat", {7});
  writeFile("tlwtrx.dat", input);
  EXPECT_EQ(run(), 5);  // the backup name is taken, in its own spelling
  EXPECT_EQ(readFile("tlwtrx.dat"), input);
  EXPECT_EQ(directoryEntries(), (Names{"tlwtrx.dat", "tlwtrx11.dat"}));

  writeFile("TLWTRX.DAT", input);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(errors_.text(),
            "tlwtrxcv: Several files answer to the name TLWTRX.DAT (TLWTRX.DAT and tlwtrx.dat): keep one of them "
            "and rename or remove the others. Nothing was changed.\n");
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "tlwtrx.dat", "tlwtrx11.dat"}));
}

// A run stopped after the old file got its second name and before the new
// one took its place leaves them one file; running again finishes the work.
TEST_F(ItemConverterTest, ARunStoppedBetweenTheTwoNamesIsFinished) {
  const Bytes input = concat({oldItem("Gold", 50, 25), oldItem("Silver", 40, 10)});
  writeFile("TLWTRX.DAT", input);
  ASSERT_EQ(::link("TLWTRX.DAT", "TLWTRX11.DAT"), 0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), input);
  EXPECT_EQ(readFile("TLWTRX.DAT").size(), 290u);
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "TLWTRX11.DAT"}));
}

// A linked item file stays linked: the file behind the link gets the new
// version and its backup is the old file, not the link.
TEST_F(ItemConverterTest, ALinkedItemFileStaysLinked) {
  ASSERT_EQ(::mkdir("REAL", 0755), 0);
  const Bytes input = oldItem("Gold", 50, 25);
  writeFile("REAL/ITEMS", input);
  ASSERT_EQ(::chmod("REAL/ITEMS", 0640), 0);
  ASSERT_EQ(::symlink("REAL/ITEMS", "TLWTRX.DAT"), 0);
  EXPECT_EQ(run(), 0);
  struct stat st{};
  ASSERT_EQ(::lstat("TLWTRX.DAT", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFile("REAL/ITEMS").size(), 145u);
  ASSERT_EQ(::stat("REAL/ITEMS", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), input);
  ASSERT_EQ(::lstat("TLWTRX11.DAT", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(ItemConverterTest, AnEmptyFileConvertsToAnEmptyFile) {
  writeFile("TLWTRX.DAT", {});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT").size(), 0u);
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "TLWTRX11.DAT"}));
}

TEST_F(ItemConverterTest, RefusesAFileThatIsAlreadyConverted) {
  Bytes v10 = concat({oldItem("Gold access", 50, 25), oldItem("Silver", 40, 10), oldItem("Bronze", 30, 5)});
  writeFile("TLWTRX.DAT", v10);
  ASSERT_EQ(run(), 0);
  std::filesystem::remove("TLWTRX11.DAT");
  const Bytes v11 = readFile("TLWTRX.DAT");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(out_.text(), "");
  EXPECT_EQ(errors_.text(), "tlwtrxcv: TLWTRX.DAT is already a version 1.1 item file: nothing converted.\n");
  EXPECT_EQ(readFile("TLWTRX.DAT"), v11);
  EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"});
}

TEST_F(ItemConverterTest, BadInputStopsWithItsErrorAndKeepsTheItemFile) {
  struct Case {
    const char* what;
    Bytes input;
    bool backupPresent;
    int exitCode;
  };
  const Case cases[] = {
      {"a partial last record", concat({oldItem("One", 1, 1), Bytes(40, 1)}), false, 100},
      {"TLWTRX11.DAT already present", oldItem("One", 1, 1), true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("TLWTRX11.DAT");
    std::filesystem::remove("TLWTRX.NEW");
    writeFile("TLWTRX.DAT", c.input);
    if (c.backupPresent) writeFile("TLWTRX11.DAT", {7});
    EXPECT_EQ(run(), c.exitCode);
    char head[32];
    std::snprintf(head, sizeof head, "Runtime error %03d at ", c.exitCode);
    EXPECT_TRUE(out_.text().starts_with(head)) << out_.text();
    EXPECT_EQ(readFile("TLWTRX.DAT"), c.input);
    if (c.backupPresent) {
      EXPECT_EQ(readFile("TLWTRX11.DAT"), Bytes{7});
    }
  }
}

TEST_F(ItemConverterTest, EveryFailureLeavesAnItemFileWithOldOrNewData) {
  const Bytes input = concat({oldItem("Gold access", 50, 25), oldItem("Silver", 40, 10)});
  writeFile("TLWTRX.DAT", input);
  ASSERT_EQ(run(), 0);
  const Bytes converted = readFile("TLWTRX.DAT");
  for (int error : {5, 17, 100, 101}) {
    SCOPED_TRACE("error " + std::to_string(error));
    long faults = tlw::testing::forEachFault(
        error, [&] {
          std::filesystem::remove("TLWTRX11.DAT");
          writeFile("TLWTRX.DAT", input);
        },
        [&](platform::FileSystem& fs) { return run(fs); },
        [&](const tlw::testing::FaultRun& r) {
          ASSERT_TRUE(fileExists("TLWTRX.DAT"));
          Bytes now = readFile("TLWTRX.DAT");
          EXPECT_TRUE(now == input || now == converted);
          if (now == converted) {
            EXPECT_EQ(readFile("TLWTRX11.DAT"), input);
          }
          for (const std::string& name : directoryEntries())
            EXPECT_TRUE(name == "TLWTRX.DAT" || name == "TLWTRX11.DAT") << name << " is left behind";
          if (tlw::testing::absorbedFault(r, error)) {
            EXPECT_EQ(now, converted);
            return;
          }
          // The input's open too: only a missing file is "not found!".
          EXPECT_EQ(r.exitCode, error);
          EXPECT_TRUE(out_.text().starts_with("Runtime error ")) << out_.text();
        });
    EXPECT_GE(faults, 10);
  }
}

// Where the file system has no hard links, the old file is renamed instead.
class NoLinkFileSystem final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int link(const std::string&, const std::string&) override { return platform::err::kNotSupported; }
};

TEST_F(ItemConverterTest, WithoutHardLinksFallsBackToTwoRenames) {
  const Bytes input = oldItem("Gold", 50, 25);
  writeFile("TLWTRX.DAT", input);
  NoLinkFileSystem fs(realFileSystem());
  EXPECT_EQ(run(fs), 0);
  EXPECT_EQ(readFile("TLWTRX11.DAT"), input);
  EXPECT_EQ(readFile("TLWTRX.DAT").size(), 145u);
  EXPECT_EQ(directoryEntries(), (Names{"TLWTRX.DAT", "TLWTRX11.DAT"}));
}

TEST(ItemFileVersionTest, TellsTheLayoutsApart) {
  struct Case {
    const char* what;
    Bytes contents;
    ItemFileVersion expected;
  };
  Bytes three = concat({oldItem("Gold access", 50, 25), oldItem("Silver", 40, 10), oldItem("Bronze", 30, 5)});
  data::ItemRecord converted;
  Bytes v11;
  for (std::size_t at = 0; at < three.size(); at += 87) {
    data::ItemRecordV10 old;
    std::copy_n(three.begin() + static_cast<std::ptrdiff_t>(at), 87, old.bytes.begin());
    convertItem(old, converted);
    v11.insert(v11.end(), converted.bytes.begin(), converted.bytes.end());
  }
  Bytes fiveV10 = concat({three, oldItem("Four", 1, 1), oldItem("Five", 1, 2)});
  const Case cases[] = {
      {"empty", {}, ItemFileVersion::v10},
      {"three 1.0 items", three, ItemFileVersion::v10},
      {"five 1.0 items (435 bytes, fits both)", fiveV10, ItemFileVersion::v10},
      {"three 1.1 items (435 bytes, fits both)", v11, ItemFileVersion::v11},
      {"one 1.1 item", Bytes(v11.begin(), v11.begin() + 145), ItemFileVersion::v11},
      {"blank items fit both", Bytes(435, 0), ItemFileVersion::v10},
      {"neither", Bytes(100, 0), ItemFileVersion::unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judgeItemFile(c.contents), c.expected) << c.what;
    // In pieces of 435 bytes, as a file is read, the verdict is the same.
    ItemFileJudge judge(c.contents.size());
    for (std::size_t at = 0; judge.wantsMore() && at < c.contents.size(); at += 435)
      judge.take(std::span(c.contents).subspan(at, std::min<std::size_t>(435, c.contents.size() - at)));
    EXPECT_EQ(judge.verdict(), c.expected) << c.what << ", in pieces";
  }
}

}  // namespace
}  // namespace tlw::convert
