// The editor in door directories as sysops have them: names copied from
// DOS in lower case, rights and links set on purpose, leftovers at the work
// names of earlier versions, a second program at work, files too long for
// the formats; and what it saves is on the disk before it ends.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "support/other_program.h"
#include "editor/editor_fixture.h"
#include "platform/forwarding_file_system.h"
#include "support/no_new_files.h"

namespace tlw::editor {
namespace {

using tlw::testing::NoNewFiles;
using namespace tlw::editor::editor_testing;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;
using tlw::testing::writeFile;
namespace keys = platform::keys;
using Names = std::vector<std::string>;

data::ItemRecord namedItem(const std::string& name) {
  data::ItemRecord r;
  r.string(data::item::itemName).assign(name);
  return r;
}

// Lays the records end to end with nothing before or between them, the layout namesIn reads back.
void writeItems(const std::string& fileName, const Names& names) {
  Bytes all;
  for (const std::string& n : names) {
    data::ItemRecord r = namedItem(n);
    all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  }
  writeFile(fileName, all);
}

Names namesIn(const std::string& fileName) {
  Bytes all = readFile(fileName);
  Names names;
  // The name lies at the start of a record as a length byte and up to 60 characters, hence 61
  // bytes. The bound drops an incomplete record at the end instead of reading beyond the data.
  for (std::size_t at = 0; at + data::ItemRecord::kSize <= all.size(); at += data::ItemRecord::kSize)
    names.push_back(data::CountedStringView(std::span(all).subspan(at, 61)).text());
  return names;
}

// Into the item editor, sort, delete the first item (Y to the question),
// back out and leave.
void sortPackAndLeave(WatchingConsole& c) {
  for (int i = 0; i < 5; ++i) c.press(keys::kTab);
  c.press({keys::kEnter, keys::alt('s'), keys::kCtrlHome, keys::alt('d'), 'y', keys::kEsc, keys::kEsc});
}

TEST(DoorDirectory, FilesCopiedFromDosInLowerCaseAreUsedUnderTheirOwnNames) {
  EditorRun run;
  writeFile("bbs.cfg", Bytes(62, 0));
  writeItems("tlwtrx.dat", {"Cat", "Amy", "Bob"});
  writeFile("tlwitems.dat", {'o', 'l', 'd'});
  sortPackAndLeave(run.console);
  EXPECT_EQ(run.run({"BBS.CFG"}), 0) << run.out.text();
  // The backup of a lower-case file has a lower-case name.
  EXPECT_EQ(directoryEntries(), (Names{"bbs.cfg", "tlwitems.dat", "tlwtrx.dat", "tlwtrx.dat.bak"}));
  EXPECT_EQ(namesIn("tlwtrx.dat"), (Names{"Bob", "Cat"}));
  EXPECT_EQ(namesIn("tlwtrx.dat.bak"), (Names{"Cat", "Amy", "Bob"}));
  EXPECT_EQ(splitLines(fileText("tlwitems.dat"))[6], "2");
}

TEST(DoorDirectory, TwoFilesOfOneDosNameStopTheEditorBeforeItTouchesAnything) {
  struct Case {
    Names files;
    std::string settingsName;
    std::string message;
  };
  // The messages list names in byte order, capitals before small letters, so Bbs.Cfg comes first
  // in the last case although it is created second. The middle case covers the wording for three
  // names.
  const Case cases[] = {
      {{"TLWTRX.DAT", "tlwtrx.dat"}, "BBS.CFG",
       "tlwcfg: Several files answer to the name TLWTRX.DAT (TLWTRX.DAT and tlwtrx.dat): keep one of them and rename or "
       "remove the others. Nothing was changed.\n"},
      {{"TLWITEMS.DAT", "TlwItems.dat", "tlwitems.DAT"}, "BBS.CFG",
       "tlwcfg: Several files answer to the name TLWITEMS.DAT (TLWITEMS.DAT, TlwItems.dat and tlwitems.DAT): keep one of "
       "them and rename or remove the others. Nothing was changed.\n"},
      {{"bbs.cfg", "Bbs.Cfg"}, "BBS.CFG",
       "tlwcfg: Several files answer to the name BBS.CFG (Bbs.Cfg and bbs.cfg): keep one of them and rename or remove the "
       "others. Nothing was changed.\n"},
  };
  for (const Case& c : cases) {
    EditorRun run;
    for (const std::string& f : c.files) writeFile(f, Bytes(62, 1));
    EXPECT_EQ(run.run({c.settingsName}), 1);
    EXPECT_EQ(run.out.text(), "");
    EXPECT_EQ(run.errors.text(), c.message);
    Names expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(directoryEntries(), expected);
    for (const std::string& f : c.files) EXPECT_EQ(readFile(f), Bytes(62, 1)) << f;
    EXPECT_TRUE(run.console.seen.empty()) << "the screen was shown";
  }
}

TEST(DoorDirectory, ASettingsNameThatIsOneOfTheProgramsOwnFilesIsRefused) {
  // The two .TMP names are refused though no such file exists, the lower-case name though its
  // spelling differs from the file's, and LINK.CFG because it leads to the item file.
  for (const char* name : {"TLWTRX.TMP", "TLWITEMS.TMP", "tlwtrx.dat", "LINK.CFG"}) {
    EditorRun run;
    writeItems("TLWTRX.DAT", {"Gold"});
    ASSERT_EQ(::symlink("TLWTRX.DAT", "LINK.CFG"), 0);
    const Bytes items = readFile("TLWTRX.DAT");
    EXPECT_EQ(run.run({name}), 1) << name;
    EXPECT_TRUE(run.errors.text().starts_with("tlwcfg: ")) << run.errors.text();
    EXPECT_TRUE(run.errors.text().ends_with(", a file of the Tillwright programs themselves: name another settings "
                                            "file. Nothing was changed.\n"))
        << run.errors.text();
    EXPECT_EQ(directoryEntries(), (Names{"LINK.CFG", "TLWTRX.DAT"}));
    EXPECT_EQ(readFile("TLWTRX.DAT"), items);
  }
}

TEST(DoorDirectory, ASecondProgramInTheSameFilesIsRefused) {
  EditorRun run;
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("BBS/S.CFG", Bytes(62, 1));
  tlw::testing::OtherProgram other({"BBS/S.CFG"});  // another run edits settings kept in BBS
  EXPECT_EQ(run.run({"BBS/S.CFG"}), 1);
  EXPECT_EQ(run.errors.text(),
            "tlwcfg: BBS/S.CFG is in use by another Tillwright program: try again when it has ended. Nothing was "
            "changed.\n");
  EXPECT_EQ(directoryEntries(), Names{"BBS"});
  EXPECT_EQ(readFile("BBS/S.CFG"), Bytes(62, 1));
}

TEST(DoorDirectory, AFileTooLongForTheFormatsIsRefused) {
  for (const char* big : {"BBS.CFG", "TLWTRX.DAT"}) {
    EditorRun run;
    writeFile("BBS.CFG", Bytes(62, 0));
    writeItems("TLWTRX.DAT", {"Gold"});
    // The low 32 bits of this size are all zero: a length cut to 32 bits would look like an empty
    // file and pass.
    std::filesystem::resize_file(big, 0x100000000ull);  // 4 GiB, sparse
    EXPECT_EQ(run.run({"BBS.CFG"}), 1) << big;
    EXPECT_EQ(run.errors.text(), "tlwcfg: " + std::string(big) +
                                     " holds 4294967296 bytes, more than the 2 GiB a Tillwright file can hold. "
                                     "Nothing was changed.\n");
    EXPECT_EQ(std::filesystem::file_size(big), 0x100000000ull);
    EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWTRX.DAT"}));
  }
}

// The work names earlier versions used hold whatever someone left there:
// nothing is followed or written.
TEST(DoorDirectory, WhatLiesAtTheOldWorkNamesIsLeftAlone) {
  EditorRun run;
  writeFile("BBS.CFG", Bytes(62, 0));
  writeItems("TLWTRX.DAT", {"Cat", "Amy", "Bob"});
  writeFile("VICTIM", {'v'});
  ASSERT_EQ(::symlink("VICTIM", "TLWITEMS.TMP"), 0);
  ASSERT_EQ(::symlink("VICTIM", "TLWTRX.TMP"), 0);
  sortPackAndLeave(run.console);
  EXPECT_EQ(run.run({"BBS.CFG"}), 0) << run.out.text();
  EXPECT_EQ(readFile("VICTIM"), Bytes{'v'});
  EXPECT_EQ(namesIn("TLWTRX.DAT"), (Names{"Bob", "Cat"}));
  for (const char* link : {"TLWITEMS.TMP", "TLWTRX.TMP", "TLWITEMS.DAT", "TLWTRX.DAT"}) {
    struct stat st{};
    // lstat looks at the link itself, where stat would follow it. The .TMP names must still be
    // links and the .DAT names must not, which also catches a link renamed over a data file.
    ASSERT_EQ(::lstat(link, &st), 0) << link;
    EXPECT_EQ(S_ISLNK(st.st_mode), std::string(link).ends_with(".TMP")) << link;
  }
}

// Where the directory takes no new file, the item file is never rewritten
// in place (a failure halfway would lose items): sort and pack are refused
// in an error window naming it, with nothing changed but the backup made
// first (an old one can be rewritten in place), and the sysop goes on. The
// export, whose old content the door can do without for a moment, is
// rewritten in place.
TEST(DoorDirectory, WithoutRoomForNewFilesSortAndPackAreRefusedAndTheExportIsRewrittenInPlace) {
  EditorRun run;
  writeFile("BBS.CFG", Bytes(62, 0));
  Names many;
  for (int i = 0; i < 1500; ++i) many.push_back(i % 3 == 0 ? "DELETED" : "Item " + std::to_string(2000 - i));
  writeItems("TLWTRX.DAT", many);
  writeFile("TLWTRX.DAT.BAK", Bytes(1000, 'x'));
  writeFile("TLWITEMS.DAT", Bytes(100000, 'x'));
  const Bytes items = readFile("TLWTRX.DAT");
  NoNewFiles fs(platform::realFileSystem());
  for (int i = 0; i < 5; ++i) run.console.press(keys::kTab);
  run.console.press({keys::kEnter, keys::alt('s'), 'x', keys::alt('d'), 'y', 'x', keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run({"BBS.CFG"}, fs), 0) << run.out.text();
  // The error windows, over as many rows as they take.
  auto said = [&](std::size_t key) {
    std::string text;
    for (int row = 8; row <= 16; ++row) {
      std::string line = cells(run.atKey(key), 3, row, 74);
      line.erase(line.find_last_not_of(' ') + 1);
      line.erase(0, line.find_first_not_of(' '));
      if (!line.empty() && line != "Press Any Key") text += (text.empty() ? "" : " ") + line;
    }
    return text;
  };
  const std::string why =
      " TLWTRX.DAT: Access denied: no new file can be made beside it, and it is never rewritten in place (error 5).";
  EXPECT_NE(said(7).find("The items were not sorted:" + why), std::string::npos) << said(7);
  EXPECT_NE(said(10).find("Nothing was deleted:" + why), std::string::npos) << said(10);
  EXPECT_EQ(readFile("TLWTRX.DAT"), items);
  EXPECT_EQ(readFile("TLWTRX.DAT.BAK"), items);
  std::vector<std::string> lines = splitLines(fileText("TLWITEMS.DAT"));
  EXPECT_EQ(lines.size(), 7 + 11 * many.size() + 7) << "the old, longer export is cut";
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT", "TLWTRX.DAT.BAK"}));
}

// With no backup to rewrite, none can be made: the sort is not made, the
// sysop is told why, and the editor goes on.
TEST(DoorDirectory, WithoutRoomForABackupTheItemFileIsNotChanged) {
  EditorRun run;
  writeFile("BBS.CFG", Bytes(62, 0));
  writeItems("TLWTRX.DAT", {"Cat", "Amy", "Bob"});
  writeFile("TLWITEMS.DAT", {});
  const Bytes items = readFile("TLWTRX.DAT");
  NoNewFiles fs(platform::realFileSystem());
  for (int i = 0; i < 5; ++i) run.console.press(keys::kTab);
  run.console.press({keys::kEnter, keys::alt('s'), 'x', keys::kEsc, keys::kEsc});
  EXPECT_EQ(run.run({"BBS.CFG"}, fs), 0) << run.out.text();
  // The error window, on two lines.
  auto line = [&](int row) {
    std::string text = cells(run.atKey(7), 3, row, 74);
    text.erase(text.find_last_not_of(' ') + 1);
    return text.substr(text.find_first_not_of(' '));
  };
  EXPECT_EQ(line(10) + " " + line(11),
            "The backup TLWTRX.DAT.BAK could not be written (error 5, access denied): the change was not made.");
  EXPECT_EQ(line(12), "Press Any Key");
  EXPECT_EQ(run.console.beeps(), 1);
  EXPECT_EQ(readFile("TLWTRX.DAT"), items);
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}));
}

// Watches which open files were written since they were last flushed to
// the disk.
class SyncWatch final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int open(const std::string& n, platform::FileHandle& h) override {
    int r = ForwardingFileSystem::open(n, h);
    return opened(n, r, h);
  }
  int create(const std::string& n, platform::FileHandle& h) override {
    int r = ForwardingFileSystem::create(n, h);
    return opened(n, r, h);
  }
  int write(platform::FileHandle h, std::span<const std::uint8_t> d) override {
    // Marked before the write is forwarded, so a write that fails or stops partway counts as
    // unflushed too.
    unsynced_.insert(h);
    return ForwardingFileSystem::write(h, d);
  }
  int sync(platform::FileHandle h) override {
    unsynced_.erase(h);
    return ForwardingFileSystem::sync(h);
  }
  int close(platform::FileHandle h) override {
    // erase returns 1 only if the file was written after its last sync. It also clears the mark,
    // so a later file given the same handle does not inherit it.
    if (unsynced_.erase(h) > 0) closedUnsynced.push_back(names_[h]);
    return ForwardingFileSystem::close(h);
  }
  Names closedUnsynced;

 private:
  // Remembers the name because close gets only a handle. A failed open leaves no usable handle and
  // is not recorded; the result is passed through for the caller to return.
  int opened(const std::string& n, int r, platform::FileHandle h) {
    if (r == 0) names_[h] = n;
    return r;
  }
  std::map<platform::FileHandle, std::string> names_;
  std::set<platform::FileHandle> unsynced_;
};

TEST(DoorDirectory, WhatIsSavedIsFlushedToTheDiskBeforeTheEnd) {
  EditorRun run;
  writeFile("BBS.CFG", Bytes(62, 0));
  writeItems("TLWTRX.DAT", {"Gold", "Silver"});
  run.console.type("New Sysop");
  for (int i = 0; i < 5; ++i) run.console.press(keys::kTab);
  // Ctrl-Y empties the name so that Platinum replaces Gold. After PgDn, Alt-A adds a copy of
  // Silver, so the settings, a changed item, an added one and the export are all written in one
  // run.
  run.console.press({keys::kEnter, keys::ctrl('y')});
  run.console.type("Platinum");
  run.console.press({keys::kPgDn, keys::alt('a'), keys::kEsc, keys::kEsc});
  SyncWatch fs(platform::realFileSystem());
  EXPECT_EQ(run.run({"BBS.CFG"}, fs), 0) << run.out.text();
  EXPECT_EQ(fs.closedUnsynced, Names{});
  EXPECT_EQ(namesIn("TLWTRX.DAT"), (Names{"Platinum", "Silver", "Silver"}));
}

}  // namespace
}  // namespace tlw::editor
