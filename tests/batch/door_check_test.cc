/*
 * Runs --check on a door built on disk and compares exit status, output and error text with what
 * is expected. The fixture lays out the programs and maps DOS drives to them; writeDoor then
 * writes the records and lets --export make the item list, so the two agree. Damage to the files
 * comes last, because records damaged before the export would be exported as they are and leave
 * nothing stale to find. The later tests cover checks that cannot be finished, file operations
 * that fail, and the program warnings that --export and --load give.
 */
#include "batch/door_check.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "batch/batch_fixture.h"
#include "support/other_program.h"

namespace tlw::batch {
namespace {

using namespace batch_testing;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;
using tlw::testing::writeFile;
namespace item = data::item;
namespace settings = data::settings;

// A door with nothing to find: its programs exist in another letter case
// and on a mapped drive, and its export is what leaving the editor writes.
class DoorCheckTest : public BatchCommandsTest {
 protected:
  // The base class is built first, so dir_ already exists here and its path can serve as the root
  // of drive C.
  DoorCheckTest() { writePrograms(dir_.path()); }

  // The programs the clean door's items run, in the current directory
  // `dir`: one in the door's directory in lower case, one on drive D.
  void writePrograms(const std::string& dir) {
    ::mkdir("dosd", 0755);
    ::mkdir("dosd/tools", 0755);
    // D: is mapped to dosd, so an item's D:\TOOLS\RUN.EXE has to be found as dosd/tools/run.exe,
    // with the letter case ignored on the way.
    writeFile("dosd/tools/run.exe", {'M', 'Z'});
    // Serves the item that gives plain ORDER.EXE, with no drive or directory.
    writeFile("order.exe", {'M', 'Z'});
    // Drive E is left out on purpose: a case below uses it for the finding about a drive that is
    // not mapped. The mapping holds absolute roots, so it has to be set again for each new
    // directory.
    cmd_.drives = platform::DosDrives::parse("C=" + dir + ":D=" + dir + "/dosd");
  }

  // Three items that differ only in name and program. The names must differ, since a name given
  // twice is a finding of its own. The order matters too: tests change items by index from 0,
  // while findings count from 1, so items[1] is reported as item 2, "Silver Access".
  static std::vector<data::ItemRecord> cleanItems() {
    data::ItemRecord silver = goldAccess();
    silver.string(item::itemName).assign("Silver Access");
    silver.string(item::externalProgram).assign("ORDER.EXE");
    data::ItemRecord bronze = goldAccess();
    bronze.string(item::itemName).assign("Bronze Access");
    bronze.string(item::externalProgram).assign("D:\\TOOLS\\RUN.EXE");
    return {goldAccess(), silver, bronze};
  }

  // The clean door with `change` made to its records, and the export
  // written afresh from them.
  void writeDoor(const std::function<void(data::SettingsRecord&, std::vector<data::ItemRecord>&)>& change = {}) {
    data::SettingsRecord s = boardOp();
    std::vector<data::ItemRecord> items = cleanItems();
    // An empty std::function throws when called, and cases that damage only the files pass one.
    if (change) change(s, items);
    writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
    writeFile(data::files::kItemFile, itemBytes(items));
    // The export is made after the change, so a planted bad value stands in both files and is not
    // reported a second time as a stale list. ASSERT_EQ returns from this helper only; the calling
    // test runs on.
    ASSERT_EQ(cmd_.run({"--export", kSettings}), 0) << cmd_.errors.text();
  }

  // --check, which must change no file (nor add or remove one).
  int check() {
    // Two snapshots are needed: doorFiles compares the contents of the door's own files, while the
    // directory listing shows a work file or backup that was added or removed beside them.
    const DoorFiles before = doorFiles();
    const std::vector<std::string> entries = directoryEntries();
    const int code = cmd_.run({"--check", kSettings});
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(doorFiles(), before) << "--check changed a file";
    EXPECT_EQ(directoryEntries(), entries) << "--check added or removed a file";
    return code;
  }
};

// The baseline for the planted problems: as this door gives status 0 and no text, a line printed
// in a later case comes from the change made there.
TEST_F(DoorCheckTest, ACleanDoorPrintsNothing) {
  writeDoor();
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(cmd_.output, "");
  EXPECT_EQ(cmd_.errors.text(), "");
}

// An editor open on the door neither stops the check nor is troubled by it;
// its own work files are not taken for what a stopped run left.
TEST_F(DoorCheckTest, ARunningEditorDoesNotBlockTheCheck) {
  writeDoor();
  // Holds all three files for the rest of the test, so the check cannot get the lock and has to
  // read the files as they stand.
  tlw::testing::OtherProgram editor({kSettings, data::files::kItemFile, data::files::kItemExport});
  // The same file name with no editor running is a finding with status 1, as a case below shows.
  // Here it may belong to the running program, so the status stays 0 and only the note on the
  // error output tells that leftovers were not looked for.
  writeFile("TLWITEMS.DAT.tlwnew-AB12CD", {'x'});
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(cmd_.output, "");
  EXPECT_EQ(cmd_.errors.text(),
            "tlwcfg: the door's files are in use by another Tillwright program: checked as they stand, without "
            "looking for what an interrupted run left\n");
}

TEST_F(DoorCheckTest, EachProblemPlantedIsNamedAndNothingElse) {
  using Change = std::function<void(data::SettingsRecord&, std::vector<data::ItemRecord>&)>;
  // One problem and the single line it must give. Either function may be left empty: `records`
  // plants a bad value that the export then agrees with, `files` damages the door after the export
  // was written.
  struct Case {
    const char* what;
    Change records;                    // made before the export is written
    std::function<void()> files = {};  // made after it
    std::string finding;
  };
  const std::string gold = R"(TLWTRX.DAT: item 1 "Gold Access": )";
  const std::string silver = R"(TLWTRX.DAT: item 2 "Silver Access": )";
  const std::vector<Case> cases = {
      {"a negative check/savings number",
       [](auto& s, auto&) { s.setInt32(settings::checkSavingsNumber, -5); },
       {},
       R"(BBS.CFG: varnek_check_savings_number: -5 (Illegal character entered: "-" at character 1))"},
      {"a tax rate over its range", [](auto& s, auto&) { s.setReal(settings::taxRate, data::fromDouble(150)); },
       {}, "BBS.CFG: tax_rate: 150.00 (Value not in valid range: 0.00 to 99.99)"},
      {"no card accepted",
       [](auto& s, auto&) {
         // The finding is about the cards together, so it names no single member; both flags have
         // to be cleared to reach it.
         s.setFlag(settings::acceptVisa, false);
         s.setFlag(settings::acceptMasterCard, false);
       },
       {}, "BBS.CFG: no card accepted (callers cannot pay)"},
      {"an item's level out of range",
       [](auto&, auto& items) { items[1].setInt16(item::newSecurityLevel, 12000); },
       {}, silver + "new_security_level: 12000 (Value not in valid range: 0 to 9999)"},
      {"a protected markup out of range",
       [](auto&, auto& items) { items[1].setReal(item::markupPerOrder, data::fromDouble(-1)); },
       {}, silver + "markup_order: -1.00 (Value not in valid range: 0.00 to 999.99)"},
      {"a name longer than its field",
       [](auto&, auto& items) { items[1].string(item::itemName).assign(std::string(45, 'n')); },
       {},
       "TLWTRX.DAT: item 2 \"" + std::string(45, 'n') + "\": item_name: \"" + std::string(45, 'n') +
           "\" (longer than the field's 40 characters: kept, but not editable whole)"},
      {"a line end inside a name",
       [](auto&, auto& items) { items[1].string(item::itemName).assign("Silver\r\nAccess"); },
       {}, R"(TLWTRX.DAT: item 2 "Silver\x0D\x0AAccess": item_name: "Silver\x0D\x0AAccess" (a line end at character 7: it breaks the line of the export))"},
      {"an item named DELETED", [](auto&, auto& items) { items[1].string(item::itemName).assign("DELETED"); }, {},
       R"(TLWTRX.DAT: item 2 "DELETED": item_name: "DELETED" (named as deleted: gone at the next delete))"},
      {"a name given twice, in another case",
       [](auto&, auto& items) { items[2].string(item::itemName).assign("GOLD access"); },
       {}, R"(TLWTRX.DAT: item 3 "GOLD access": item_name: "GOLD access" (given twice: also item 1))"},
      {"a price of zero", [](auto&, auto& items) { items[0].setReal(item::price, data::Real48{}); }, {},
       gold + "price: 0.00 (the door sells it free)"},
      {"a program that does not exist",
       [](auto&, auto& items) { items[1].string(item::externalProgram).assign("C:\\GONE.EXE"); },
       {},
       silver + R"(external_program: "C:\GONE.EXE" (not found))"},
      {"a program on a drive not mapped",
       [](auto&, auto& items) { items[1].string(item::externalProgram).assign("E:\\RUN.EXE"); },
       {}, silver + R"(external_program: "E:\RUN.EXE" (not checked: drive E: is not mapped in TLW_DOS_DRIVES))"},
      {"a partial record", {},
       [] {
         // Three whole records are followed by 10 stray bytes, hence "10 bytes after item 3". The
         // whole records are untouched, so the export still matches them and no second finding
         // appears.
         Bytes items = readFile(data::files::kItemFile);
         items.resize(items.size() + 10, 'x');
         writeFile(data::files::kItemFile, items);
       },
       "TLWTRX.DAT: 10 bytes after item 3 (a partial record: the editor and --export stop at it with error 100)"},
      {"no export", {}, [] { std::remove(data::files::kItemExport); },
       "TLWITEMS.DAT: missing (the door has no list of items to read)"},
      {"a stale export: an item changed after it", {},
       [] {
         Bytes items = readFile(data::files::kItemFile);
         // Item 1 starts at byte 0 of the file, so the field's offset in the record is also its
         // offset in the file. Changing the item file alone leaves the export with the old level.
         items[item::newSecurityLevel.offset] = 51;  // the first item's level, line 9
         writeFile(data::files::kItemFile, items);
       },
       "TLWITEMS.DAT: line 9 differs from what leaving the editor would write (the door reads a stale list)"},
      {"a stale export: lines behind its end", {},
       [] {
         Bytes exported = readFile(data::files::kItemExport);
         exported.insert(exported.end(), {'Y', '\r', '\n'});
         writeFile(data::files::kItemExport, exported);
       },
       "TLWITEMS.DAT: line 48 differs from what leaving the editor would write (the door reads a stale list)"},
      {"a stale export: cut short", {},
       [] {
         Bytes exported = readFile(data::files::kItemExport);
         exported.resize(exported.size() - 1);
         writeFile(data::files::kItemExport, exported);
       },
       "TLWITEMS.DAT: line 47 differs from what leaving the editor would write (the door reads a stale list)"},
      {"a work file of a stopped run", {}, [] { writeFile("TLWTRX.DAT.tlwnew-AB12CD", {'x'}); },
       "TLWTRX.DAT.tlwnew-AB12CD: a work file left by a run that was stopped (the next run removes it)"},
      {"an old version kept for a change", {}, [] { writeFile("TLWITEMS.DAT.tlwprev-AB12CD", {'x'}); },
       "TLWITEMS.DAT.tlwprev-AB12CD: a work file left by a run that was stopped (the next run removes it)"},
      {"the record of a change half made", {}, [] { writeFile("BBS.CFG.tlwcommit-AB12CD", {'x'}); },
       "BBS.CFG.tlwcommit-AB12CD: the record of a change of several files a stopped run left half made (the next "
       "run completes it or puts the files back)"},
      {"a saved copy of a stopped run", {}, [] { writeFile("BBS.CFG.tlwold-ZX98YW", {'x'}); },
       "BBS.CFG.tlwold-ZX98YW: the old content of a file, saved by a run that was stopped (the next run copies it "
       "back)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own directory, or files planted by one case would be reported in the
    // next. The programs are written again because the drives must point into the new directory.
    tlw::testing::TempDir dir;
    writePrograms(dir.path());
    writeDoor(c.records);
    if (c.files) c.files();
    EXPECT_EQ(check(), 1);
    // Compares the whole output, so an extra finding fails the case just as a missing one does.
    EXPECT_EQ(cmd_.output, c.finding + "\n");
    EXPECT_EQ(cmd_.errors.text(), "");
  }
}


// What cannot be checked says why, with the exit status of its kind: a file
// missing (2), settings too short to be version 1.1 (a finding), output
// that cannot be written (its error number).
TEST_F(DoorCheckTest, WhatCannotBeCheckedIsNotReportedAsClean) {
  struct Case {
    const char* what;
    std::function<void()> files;
    int exitCode;
    std::string output;
    std::string errors;
  };
  // A missing file gives status 2 and a message on the error output. Settings of 55 bytes are
  // there but too short, which is a finding: status 1 and a line on the normal output.
  const std::vector<Case> cases = {
      {"no settings file", [] { std::remove(kSettings); }, 2, "", "tlwcfg: BBS.CFG: no such settings file\n"},
      {"no item file", [] { std::remove(data::files::kItemFile); }, 2, "", "tlwcfg: TLWTRX.DAT: no such item file\n"},
      {"version 1.0 settings", [] { writeFile(kSettings, Bytes(55, 0)); }, 1,
       "BBS.CFG: 55 bytes (too few for version 1.1 settings: convert them with tlw10-11)\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tlw::testing::TempDir dir;
    writePrograms(dir.path());
    writeDoor();
    // Runs after writeDoor, whose --export needs the files that these cases remove or shorten.
    c.files();
    EXPECT_EQ(check(), c.exitCode);
    EXPECT_EQ(cmd_.output, c.output);
    EXPECT_TRUE(cmd_.errors.text().starts_with(c.errors)) << cmd_.errors.text();
  }
  // A price of zero gives the check something to print; a door without findings would print
  // nothing. The failed write must then replace status 1 with its own error number.
  writeDoor([](auto&, auto& items) { items[0].setReal(item::price, data::Real48{}); });
  cmd_.outputError = platform::err::kDiskWrite;
  EXPECT_EQ(check(), platform::err::kDiskWrite);
  EXPECT_EQ(cmd_.errors.text(), "tlwcfg: writing standard output failed (error 101)\n");
}

// Every file operation that fails ends the check with its error number and
// the run-time error report, never as a door found clean, and changes
// nothing.
TEST_F(DoorCheckTest, EveryFailedFileOperationIsItsErrorNumber) {
  writeDoor();
  // Planted so that the undisturbed run ends with 1 and not 0. A faulted run that wrongly reported
  // a clean door would then match neither accepted result.
  writeFile("TLWTRX.DAT.tlwnew-AB12CD", {'x'});
  const DoorFiles door = doorFiles();
  const std::vector<std::string> entries = directoryEntries();
  ASSERT_EQ(cmd_.run({"--check", kSettings}), 1);
  const std::string found = cmd_.output;
  const int error = platform::err::kDiskRead;
  // The preparing step is empty because --check changes nothing, so each run starts from the same
  // files.
  long faults = tlw::testing::forEachFault(
      error, [&] {}, [&](platform::FileSystem& fs) { return cmd_.run({"--check", kSettings}, fs); },
      [&](const tlw::testing::FaultRun& r) {
        // Stands before the early return, so runs that absorb their fault are held to it as well.
        EXPECT_EQ(doorFiles(), door);
        EXPECT_EQ(directoryEntries(), entries);
        // Accepted only if the output is the same as without the fault; a run that lost the
        // finding falls through to the error check.
        if (r.exitCode == 1 && cmd_.output == found) return;  // a fault absorbed by design
        EXPECT_EQ(r.exitCode, error) << r.call << ": " << cmd_.output;
        EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error ")) << r.call << ": " << cmd_.errors.text();
      });
  // Guards against a loop that met hardly any file operations and so proved nothing.
  EXPECT_GT(faults, 5);
}

// --export and --load name each item whose program is missing or cannot be
// looked for, and write the export all the same.
TEST_F(DoorCheckTest, ExportAndLoadWarnOfMissingProgramsAndGoOn) {
  // Items 1 and 3 get one kind of warning each; item 2 keeps a program that exists and must not be
  // named.
  writeDoor([](auto&, auto& items) {
    items[0].string(item::externalProgram).assign("C:\\GONE.EXE");
    items[2].string(item::externalProgram).assign("E:\\RUN.EXE");
  });
  const std::string warnings =
      "tlwcfg: warning: TLWTRX.DAT: item 1 \"Gold Access\": external_program: \"C:\\GONE.EXE\" (not found)\n"
      "tlwcfg: warning: TLWTRX.DAT: item 3 \"Bronze Access\": external_program: \"E:\\RUN.EXE\" (not checked: "
      "drive E: is not mapped in TLW_DOS_DRIVES)\n";
  // writeDoor has already written an export. Removing it here, and again before --load, makes its
  // presence afterwards proof that the command wrote it.
  std::remove(data::files::kItemExport);
  EXPECT_EQ(cmd_.run({"--export", kSettings}), 0);
  EXPECT_EQ(cmd_.errors.text(), warnings);
  EXPECT_TRUE(tlw::testing::fileExists(data::files::kItemExport));
  std::remove(data::files::kItemExport);
  // The JSON has no items, so the stored ones stay and the same two warnings are expected.
  EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}})"), 0);
  EXPECT_EQ(cmd_.errors.text(), warnings);
  EXPECT_TRUE(tlw::testing::fileExists(data::files::kItemExport));
}

}  // namespace
}  // namespace tlw::batch
