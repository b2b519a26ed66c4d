/*
 * Runs the editor's save-and-export step on small sets of records and compares the bytes it leaves
 * on disk. The fixture's helper writes the item and settings files, puts a settings record in
 * memory, opens both files, exports, and turns a thrown runtime error into an exit code. The tests
 * then read the files back and hold them against literal lines, a fingerprint or the contents from
 * before. The later tests make the export fail and accept just the old export or the complete new
 * one, so a half-written file counts as an error.
 */
#include "editor/save_and_export.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "data/real48.h"
#include "support/fault_loop.h"
#include "support/next_run.h"

namespace tlw::editor {
namespace {

using data::fromDouble;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
namespace settings = data::settings;
namespace item = data::item;

// Ends each entry with CR LF, the last one included, so an empty entry still yields a line of its
// own: {"", "0"} gives "\r\n0\r\n".
std::string lines(std::initializer_list<const char*> all) {
  std::string text;
  for (const char* l : all) text += std::string(l) + "\r\n";
  return text;
}

std::string fileText(const std::string& name) {
  Bytes b = readFile(name);
  return std::string(b.begin(), b.end());
}

data::SettingsRecord boardOp() {
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Board Op");
  s.string(settings::varnekCode).assign("AB12");
  s.setInt32(settings::checkSavingsNumber, 123456);
  s.string(settings::taxState).assign("TX");
  s.setReal(settings::taxRate, fromDouble(7.25));
  s.setFlag(settings::acceptVisa, true);
  s.setFlag(settings::acceptMasterCard, true);
  return s;
}

data::ItemRecord goldAccess() {
  data::ItemRecord r;
  r.string(item::itemName).assign("Gold Access");
  r.setInt16(item::newSecurityLevel, 50);
  r.setReal(item::price, fromDouble(19.95));
  r.setReal(item::markupPercent, fromDouble(5.25));
  r.setReal(item::markupPerOrder, fromDouble(2.5));
  r.setInt16(item::expirationDays, 30);
  r.setInt16(item::expiredSecurityLevel, 10);
  r.setInt16(item::conferenceNumber, 3);
  return r;
}

// Seven lines of settings ending in the item count, eleven for the item, then seven card flags: 25
// lines. The name is exported in capitals although the record holds "Board Op", the markup
// percentage has three decimals where the other reals have two, and an empty program name becomes
// NONE.
const std::string kGoldAccessExport =
    lines({"BOARD OP", "0", "AB12", "123456", "TX", "7.25", "1", "Gold Access", "50", "19.95",
           "5.250", "0.00", "2.50", "30", "10", "3", "NONE", "N", "N", "N", "N", "N", "N", "Y", "Y"});

class ItemExportTest : public ::testing::Test {
 protected:
  // Writes the files and runs the export over `fs` as the editor would, with
  // `settings` as the record in memory. Returns the exit code.
  int exportWith(const data::SettingsRecord& settings, const std::vector<data::ItemRecord>& items,
                 platform::FileSystem& fs = platform::realFileSystem(), bool writeFiles = true) {
    // A test that needs an item file no list of whole records can describe writes both files
    // itself and passes false; `items` is then ignored.
    if (writeFiles) {
      Bytes all;
      for (const auto& r : items) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
      writeFile("TLWTRX.DAT", all);
      // The settings file starts empty, so whatever it holds afterwards was put there by the
      // export, from the record in memory.
      writeFile("BBS.CFG", {});
    }
    data::IoErrorPolicy io(fs);
    EditorData editor(io);
    editor.settings = settings;
    try {
      editor.names.settings = data::resolveDoorFile(io, "BBS.CFG");
      editor.names.itemExport = data::resolveDoorFile(io, "TLWITEMS.DAT");
      editor.settingsFile.open("BBS.CFG");
      editor.itemFile.open("TLWTRX.DAT");
      io.ioCheck();
      saveAndExport(editor);
      // Reached when the export returns normally; a thrown error goes straight to the catch below
      // and leaves the flag unchecked.
      EXPECT_TRUE(editor.endFlag);
      editor.settingsFile.close();
      editor.itemFile.close();
      io.ioCheck();
      return 0;
    } catch (const data::RuntimeError& e) {
      // Handing back the number lets a test compare 0, 5, 100 or 101 directly, and lets the fault
      // loop treat a failed run like a program's exit code.
      return e.number();
    }
  }
  TempDir dir_;
};

TEST_F(ItemExportTest, WritesTheDoorsFileLineForLine) {
  EXPECT_EQ(exportWith(boardOp(), {goldAccess()}), 0);
  EXPECT_EQ(fileText("TLWITEMS.DAT"), kGoldAccessExport);
  Bytes saved = readFile("BBS.CFG");
  const data::SettingsRecord expected = boardOp();
  // The settings are saved as the raw record, byte for byte, while the export beside it is text.
  EXPECT_EQ(saved, Bytes(expected.bytes.begin(), expected.bytes.end()));
  EXPECT_TRUE(tlw::testing::workFilesLeft().empty());
}

TEST_F(ItemExportTest, TextFormsOfOddValues) {
  data::SettingsRecord s;
  // Written as a raw byte, since setting the flag to true could not produce a 2. It must come out
  // as Y, the first of the seven closing flags.
  s.field(settings::acceptDiscover)[0] = 2;  // any non-zero byte is yes
  // An untouched record shows the form of each empty value: an empty line for the name, zeros with
  // their full decimals, and NONE for the program.
  data::ItemRecord blank;
  data::ItemRecord withProgram = goldAccess();
  withProgram.string(item::externalProgram).assign("C:\\PCB\\RUNME.EXE");
  withProgram.setFlag(item::promptForQuantity, true);
  EXPECT_EQ(exportWith(s, {blank, withProgram}), 0);
  EXPECT_EQ(fileText("TLWITEMS.DAT"),
            lines({"", "0", "", "0", "", "0.00", "2",
                   "", "0", "0.00", "0.000", "0.00", "0.00", "0", "0", "0", "NONE", "N",
                   "Gold Access", "50", "19.95", "5.250", "0.00", "2.50", "30", "10", "3",
                   "C:\\PCB\\RUNME.EXE", "Y",
                   "Y", "N", "N", "N", "N", "N", "N"}));
}

TEST_F(ItemExportTest, AnEmptyItemFileGivesFourteenLines) {
  EXPECT_EQ(exportWith(boardOp(), {}), 0);
  // With no items the count line is 0 and the flags follow at once: 7 + 7 = 14 lines.
  EXPECT_EQ(fileText("TLWITEMS.DAT"),
            lines({"BOARD OP", "0", "AB12", "123456", "TX", "7.25", "0", "N", "N", "N", "N", "N", "Y", "Y"}));
}

TEST_F(ItemExportTest, TwoRunsThatChangeNothingGiveIdenticalFiles) {
  // Each of these items takes 63 bytes of text with its line ends, so the export is 41 + 40 * 63 +
  // 21 = 2582 bytes, well past the three 128-byte blocks asked for below.
  std::vector<data::ItemRecord> many(40, goldAccess());
  ASSERT_EQ(exportWith(boardOp(), many), 0);
  Bytes first = readFile("TLWITEMS.DAT");
  // The helper rewrites both input files but not the export, so this run has to replace the file
  // left by the first one.
  ASSERT_EQ(exportWith(boardOp(), many), 0);
  EXPECT_EQ(readFile("TLWITEMS.DAT"), first);
  EXPECT_GT(first.size(), 128u * 3);
}

// FNV-1a, 64 bits: a compact fingerprint of a whole export.
std::uint64_t fingerprint(const Bytes& bytes) {
  // XOR before multiply is what makes this the 1a variant, and the product is meant to wrap at 64
  // bits. Any change here invalidates the figure stored in the test below.
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Records of random bytes reach every corner of the text forms at once:
// length bytes above the capacity, reals of every size and sign, odd flag
// bytes, negative integers. The figures are those of the export as first
// built, one 128-byte write at a time; however the writing is done, the
// door must get these bytes.
TEST_F(ItemExportTest, ManyRandomRecordsGiveTheSameBytesAsEver) {
  // A fixed seed makes the records the same on each run. The seed, the order of filling (settings
  // first, then items) and the 1500 records all feed the expected size and fingerprint.
  std::uint64_t state = 0x5DEECE66Dull;
  auto nextByte = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top byte is taken because the low bits of a generator that wraps at a power of two
    // repeat after very few steps; bit 0 merely alternates.
    return static_cast<std::uint8_t>(state >> 56);
  };
  data::SettingsRecord s;
  for (auto& b : s.bytes) b = nextByte();
  std::vector<data::ItemRecord> items(1500);
  for (auto& r : items)
    for (auto& b : r.bytes) b = nextByte();
  ASSERT_EQ(exportWith(s, items), 0);
  const Bytes written = readFile("TLWITEMS.DAT");
  EXPECT_EQ(written.size(), 294950u);
  EXPECT_EQ(fingerprint(written), 17117414346386264669ull);
}

TEST_F(ItemExportTest, AReadOnlyExportIsRefusedBeforeAnythingIsWritten) {
  writeFile("TLWITEMS.DAT", {'o', 'l', 'd'});
  ASSERT_EQ(::chmod("TLWITEMS.DAT", 0444), 0);
  EXPECT_EQ(exportWith(boardOp(), {goldAccess()}), 5);
  EXPECT_EQ(fileText("TLWITEMS.DAT"), "old");
  EXPECT_TRUE(tlw::testing::workFilesLeft().empty());
  // Refused before the settings were saved: both as they were.
  EXPECT_EQ(readFile("BBS.CFG").size(), 0u);
}

TEST_F(ItemExportTest, APartialItemRecordEndsWith100AndKeepsTheOldExport) {
  writeFile("TLWITEMS.DAT", {'o', 'l', 'd'});
  const data::ItemRecord gold = goldAccess();
  // 205 bytes in all: the first record reads well, and the failure comes when the second finds 60
  // bytes of its 145.
  Bytes items(145 + 60, 0);  // a whole record and a partial one
  std::copy(gold.bytes.begin(), gold.bytes.end(), items.begin());
  writeFile("TLWTRX.DAT", items);
  writeFile("BBS.CFG", {});
  EXPECT_EQ(exportWith(boardOp(), {}, platform::realFileSystem(), false), 100);
  EXPECT_EQ(fileText("TLWITEMS.DAT"), "old");
}

TEST_F(ItemExportTest, EveryFailureLeavesTheOldExportOrTheNewOne) {
  std::vector<data::ItemRecord> items(30, goldAccess());
  ASSERT_EQ(exportWith(boardOp(), items), 0);
  // The complete export, taken from a run without faults, is the one alternative to "old" that the
  // checks below accept.
  const std::string whole = fileText("TLWITEMS.DAT");
  for (int error : {5, 101}) {
    SCOPED_TRACE("error " + std::to_string(error));
    tlw::testing::forEachFault(
        error, [&] { writeFile("TLWITEMS.DAT", {'o', 'l', 'd'}); },
        [&](platform::FileSystem& fs) { return exportWith(boardOp(), items, fs); },
        [&](const tlw::testing::FaultRun& r) {
          std::string now = fileText("TLWITEMS.DAT");
          EXPECT_TRUE(now == "old" || now == whole) << now.size() << " bytes";
          // What a failure leaves for the next run (a commit record) goes then.
          tlw::testing::putRightAsTheNextRun();
          EXPECT_EQ(tlw::testing::directoryEntries(), (Names{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}))
              << "the work file is left behind";
          // A fault the export got over has no error code to compare. The contents and the
          // directory are checked above this return, so they hold for those runs too.
          if (tlw::testing::absorbedFault(r, error)) return;
          EXPECT_EQ(r.exitCode, error) << r.call;
        });
  }
}

}  // namespace
}  // namespace tlw::editor
