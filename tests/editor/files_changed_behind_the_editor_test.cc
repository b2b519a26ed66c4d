// The door's files changed by someone else while the editor runs, and
// disks that fail it: TLWTRX.DAT.BAK removed, cut or replaced before
// Ctrl-C, TLWTRX.DAT replaced by another program, a restore that cannot be
// made. Every case ends with the files as they were at the start, with the
// work saved, or with a window saying why and the editor still there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "editor/item_fixture.h"
#include "platform/forwarding_file_system.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;

bool shows(ProbeConsole& console, const std::string& text) {
  return wordsShown(console.screen()).find(text) != std::string::npos;
}

// From the main screen: the item editor, the first item renamed, PgDn (which
// saves it, so TLWTRX.DAT gets its backup first).
void renameFirstItem(ProbeConsole& con) {
  openItemEditor(con);
  con.press(keys::ctrl('y'));
  con.type("renamed");
  con.press(keys::kPgDn);
}

class FilesChangedBehindTheEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    writeSettings(sysop("Old Op"));
    writeItems({"Gold", "Silver"});
    writeFile(data::files::kItemExport, {'o', 'l', 'd'});
    settings_ = readFile(kSettingsName);
    items_ = readFile(data::files::kItemFile);
  }
  TempDir dir_;
  Bytes settings_;
  Bytes items_;
};

// Ctrl-C puts TLWTRX.DAT back only from the backup this run made. One that
// is gone or changed is refused in a window, nothing is changed, and Esc
// then saves the work; an untouched one is used.
TEST_F(FilesChangedBehindTheEditor, CtrlCTrustsOnlyTheBackupItMade) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string reason;  // "" when the backup is used
  };
  const Case cases[] = {
      {"untouched", [] {}, ""},
      {"removed", [] { std::remove("TLWTRX.DAT.BAK"); }, "it was removed"},
      {"cut", [] { ASSERT_EQ(::truncate("TLWTRX.DAT.BAK", 145), 0); },
       "it holds 145 bytes, not the 290 it was made with"},
      {"replaced", [] {
         std::rename("TLWTRX.DAT.BAK", "KEEP");
         writeFile("TLWTRX.DAT.BAK", Bytes(290, 0));
       },
       "another file was put in its place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeItems({"Gold", "Silver"});
    std::remove("TLWTRX.DAT.BAK");
    EditorRun run;
    ProbeConsole& con = run.console();
    renameFirstItem(con);
    con.probe(c.change);
    con.press(keys::kCtrlBreak);
    con.press('y');
    if (c.reason.empty()) {
      EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.output();
      EXPECT_EQ(readFile(data::files::kItemFile), items_);
      continue;
    }
    con.probe([&] {
      EXPECT_TRUE(shows(con, "TLWTRX.DAT could not be put back as it was: TLWTRX.DAT.BAK: it is no longer the copy "
                             "this run made: " + c.reason + " (error 5). It is as this run left it; nothing was "
                             "changed. Esc saves your work."))
          << wordsShown(con.screen());
    });
    con.press(' ');
    con.press({keys::kEsc, keys::kEsc});
    EXPECT_EQ(run.run(), 0) << run.output();
    EXPECT_EQ(namesInFile(), (Names{"Renamed", "Silver"}));
    EXPECT_EQ(readFile(kSettingsName), settings_);
  }
}

// A file system whose disk can be made full, or whose directory can be
// made to take no new file, while the editor runs.
class SwitchedDisk final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  enum class State { fine, full, noRoom, ioError, busyRename };
  State state = State::fine;
  int write(platform::FileHandle h, std::span<const std::uint8_t> d) override {
    if (state == State::full) return platform::err::kDiskWrite;
    if (state == State::ioError) return platform::err::kWriteFault;
    return ForwardingFileSystem::write(h, d);
  }
  int renameReplace(const std::string& from, const std::string& to) override {
    if (state == State::busyRename && to == data::files::kItemExport) return platform::err::kAccessDenied;
    return ForwardingFileSystem::renameReplace(from, to);
  }
  int createWorkFile(const std::string& target, platform::WorkFile& work) override {
    if (state == State::noRoom) return platform::err::kAccessDenied;
    return ForwardingFileSystem::createWorkFile(target, work);
  }
  std::string lastReason() const override {
    if (state == State::full) return "No space left on device";
    if (state == State::noRoom) return "Permission denied";
    if (state == State::ioError) return "Input/output error";
    if (state == State::busyRename) return "Device or resource busy";
    return ForwardingFileSystem::lastReason();
  }
};

// A restore that cannot be made says which file, why, and that the file as
// it was is in the backup; nothing is changed, and once the disk takes it
// again Ctrl-C puts everything back. Where the directory takes no new file
// the restore is refused rather than written bare into TLWTRX.DAT.
TEST_F(FilesChangedBehindTheEditor, ARestoreThatFailsSaysWhereTheFileIs) {
  struct Case {
    SwitchedDisk::State state;
    std::string said;
  };
  const Case cases[] = {
      {SwitchedDisk::State::full, "TLWTRX.DAT: No space left on device (error 101)."},
      {SwitchedDisk::State::noRoom,
       "TLWTRX.DAT: Permission denied: no new file can be made beside it, and it is never rewritten in place "
       "(error 5)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    writeItems({"Gold", "Silver"});
    std::remove("TLWTRX.DAT.BAK");
    SwitchedDisk disk(platform::realFileSystem());
    EditorRun run(disk);
    ProbeConsole& con = run.console();
    renameFirstItem(con);
    con.probe([&] { disk.state = c.state; });
    con.press(keys::kCtrlBreak);
    con.press('y');
    con.probe([&] {
      EXPECT_TRUE(shows(con, "TLWTRX.DAT could not be put back as it was: " + c.said +
                                 " The file as it was is in TLWTRX.DAT.BAK; nothing was changed."))
          << wordsShown(con.screen());
      EXPECT_EQ(namesInFile(), (Names{"Renamed", "Silver"}));
      EXPECT_EQ(tlw::testing::workFilesLeft(), Names{});
      disk.state = SwitchedDisk::State::fine;
    });
    con.press(' ');
    con.press(keys::kCtrlBreak);
    con.press('y');
    EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.output();
    EXPECT_EQ(readFile(data::files::kItemFile), items_);
    EXPECT_EQ(readFile(kSettingsName), settings_);
  }
}

// What TLWITEMS.DAT holds, or "a directory".
std::string exportNow() {
  if (std::filesystem::is_directory(data::files::kItemExport)) return "a directory";
  const Bytes b = readFile(data::files::kItemExport);
  return std::string(b.begin(), b.end());
}

// A save on leaving that fails keeps the editor and the edits: the window
// names the file and the reason, nothing is changed, and once the cause is
// put right Esc saves everything; or Ctrl-C leaves every file as it was
// (the settings record put back where the save had written it).
TEST_F(FilesChangedBehindTheEditor, AFailedSaveKeepsTheWork) {
  using State = SwitchedDisk::State;
  struct Case {
    const char* what;
    std::function<void()> cause;
    std::function<void()> remedy;  // none: the sysop can only leave without saving
    State state;
    std::string said;
  };
  const Case cases[] = {
      {"a read-only export", [] { ASSERT_EQ(::chmod(data::files::kItemExport, 0444), 0); },
       [] { ASSERT_EQ(::chmod(data::files::kItemExport, 0644), 0); }, State::fine,
       "Nothing was saved: "
       "TLWITEMS.DAT: Access denied: it is read-only (error 5)."},
      {"a directory for the export",
       [] {
         std::remove(data::files::kItemExport);
         ASSERT_EQ(::mkdir(data::files::kItemExport, 0755), 0);
       },
       [] { ASSERT_EQ(::rmdir(data::files::kItemExport), 0); }, State::fine,
       "Nothing was saved: "
       "TLWITEMS.DAT: Access denied: it is a directory (error 5)."},
      {"a partial record at the end of TLWTRX.DAT",
       [] { ASSERT_EQ(::truncate(data::files::kItemFile, 145 * 2 + 10), 0); },
       nullptr, State::fine,
       "Nothing was saved: "
       "TLWTRX.DAT: The file ends inside a record (error 100)."},
      {"a full disk", [] {}, [] {}, State::full, "Nothing was saved: "
       "TLWITEMS.DAT: No space left on device (error 101)."},
      {"an I/O error", [] {}, [] {}, State::ioError, "Nothing was saved: "
       "TLWITEMS.DAT: Input/output error (error 160)."},
      {"an export that cannot take its name", [] {}, [] {}, State::busyRename,
       "The save did not finish: TLWITEMS.DAT: Device or resource busy (error 5); BBS.CFG, already replaced, was "
       "put back as it was."},
  };
  for (const Case& c : cases) {
    for (bool retry : {true, false}) {
      if (retry && !c.remedy) continue;
      SCOPED_TRACE(std::string(c.what) + (retry ? ", Esc again" : ", then Ctrl-C"));
      std::filesystem::remove_all(data::files::kItemExport);
      SetUp();
      SwitchedDisk disk(platform::realFileSystem());
      EditorRun run(disk);
      ProbeConsole& con = run.console();
      c.cause();
      const std::string exportAtStart = exportNow();
      const Bytes itemsAtStart = readFile(data::files::kItemFile);
      con.probe([&] { disk.state = c.state; });
      con.type("new op");
      con.press(keys::kTab);
      con.press(keys::kEsc);
      con.probe([&] {
        EXPECT_TRUE(shows(con, c.said)) << wordsShown(con.screen());
        EXPECT_TRUE(shows(con, "Your changes are still here: Esc tries again, Ctrl-C leaves without saving."));
        EXPECT_EQ(exportNow(), exportAtStart);
        disk.state = State::fine;
        if (retry) c.remedy();
      });
      con.press(' ');
      if (retry) {
        con.press(keys::kEsc);
        EXPECT_EQ(run.run(), 0) << run.output();
        EXPECT_EQ(savedSettings().string(data::settings::sysopName).text(), "New Op");
        EXPECT_EQ(readFile(data::files::kItemExport).at(0), 'N');
      } else {
        con.press(keys::kCtrlBreak);
        con.press('y');
        EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.output();
        EXPECT_EQ(readFile(kSettingsName), settings_);
        EXPECT_EQ(exportNow(), exportAtStart);
      }
      EXPECT_EQ(readFile(data::files::kItemFile), itemsAtStart);
      EXPECT_EQ(tlw::testing::workFilesLeft(), Names{});
    }
  }
}

// Another program renames a file of its own over TLWTRX.DAT while the
// editor runs: no item is written into the old file any more, the sysop is
// told, may save the settings alone, and Ctrl-C leaves the other program's
// file as it put it.
TEST_F(FilesChangedBehindTheEditor, ATlwtrxDatReplacedByAnotherProgramIsNoticed) {
  const Bytes theirs = Bytes(145 * 3, 'T');
  auto replaceItemFile = [&] {
    writeFile("THEIRS.TMP", theirs);
    ASSERT_EQ(std::rename("THEIRS.TMP", data::files::kItemFile), 0);
  };
  const std::string notice = "TLWTRX.DAT was replaced by another program while you worked";
  struct Case {
    const char* what;
    bool fromItemEditor;  // the change that meets it is an item's
    bool settingsAlone;   // Esc and Y; else Ctrl-C and Y
  };
  const Case cases[] = {
      {"settings saved alone", false, true},
      {"left without saving", false, false},
      {"an item write refused, then the settings saved alone", true, true},
      {"an item write refused, then left without saving", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSettings(sysop("Old Op"));
    writeItems({"Gold", "Silver"});
    writeFile(data::files::kItemExport, {'o', 'l', 'd'});
    EditorRun run;
    ProbeConsole& con = run.console();
    con.probe(replaceItemFile);
    if (!c.fromItemEditor) {
      con.type("new op");
      con.press(keys::kTab);
    } else {
      renameFirstItem(con);
      con.probe([&] { EXPECT_TRUE(shows(con, notice + ". This change was not written.")) << wordsShown(con.screen()); });
      con.press(' ');
      con.probe([&] { EXPECT_EQ(nameShown(con.screen()), "Renamed") << "the item shown is kept"; });
      con.press(keys::kEsc);  // leaves the item editor, the item unwritten
    }
    if (c.settingsAlone) {
      con.press(keys::kEsc);
      con.probe([&] {
        EXPECT_TRUE(shows(con, notice + ". Save the settings alone, without writing TLWITEMS.DAT? (Y/N)"))
            << wordsShown(con.screen());
      });
      con.press('y');
      EXPECT_EQ(run.run(), 0) << run.output() << run.errors();
      EXPECT_EQ(run.editor().outcome(), "BBS.CFG saved; TLWITEMS.DAT was not written.\n");
      EXPECT_EQ(savedSettings().string(data::settings::sysopName).text(), c.fromItemEditor ? "Old Op" : "New Op");
    } else {
      con.press(keys::kCtrlBreak);
      con.press('y');
      EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.output();
      EXPECT_EQ(readFile(kSettingsName), settings_);
    }
    EXPECT_EQ(readFile(data::files::kItemFile), theirs);
    EXPECT_EQ(readFile(data::files::kItemExport), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(fileExists("TLWTRX.DAT.BAK"));
  }
}

// A look at TLWTRX.DAT's name that fails (an I/O error) is no replacement:
// the change then asked about is refused with that error, and once the name
// can be seen again items are written and the list is exported as ever.
TEST_F(FilesChangedBehindTheEditor, AFailedLookAtTheItemFileIsNoReplacement) {
  class FailingLooks final : public platform::ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    platform::FileAttributes attributes(const std::string& name) override {
      if (!failing || name != data::files::kItemFile) return ForwardingFileSystem::attributes(name);
      platform::FileAttributes a;
      a.error = platform::err::kReadFault;
      return a;
    }
    std::string lastReason() const override {
      return failing ? "Input/output error" : ForwardingFileSystem::lastReason();
    }
    bool failing = false;
  };
  FailingLooks fs(platform::realFileSystem());
  EditorRun run(fs);
  ProbeConsole& con = run.console();
  con.probe([&] { fs.failing = true; });
  renameFirstItem(con);
  con.probe([&] {
    EXPECT_TRUE(shows(con, "TLWTRX.DAT: Input/output error (error 161). This change was not written."))
        << wordsShown(con.screen());
    fs.failing = false;
  });
  con.press(' ');
  con.press(keys::kPgUp);
  con.press(keys::kEsc);
  con.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0) << run.output() << run.errors();
  EXPECT_EQ(run.editor().outcome(), "BBS.CFG saved, 2 items written to TLWITEMS.DAT.\n");
  const Bytes items = readFile(data::files::kItemFile);
  EXPECT_NE(std::string(items.begin(), items.end()).find("Renamed"), std::string::npos);
}

// Files the run created are removed by Ctrl-C only while they are still
// the run's own.
TEST_F(FilesChangedBehindTheEditor, ACreatedFileThatWasReplacedIsNotRemoved) {
  std::remove(data::files::kItemFile);
  EditorRun run;
  ProbeConsole& con = run.console();
  con.type("new op");
  con.probe([] {
    writeFile("THEIRS.TMP", {'t'});
    ASSERT_EQ(std::rename("THEIRS.TMP", data::files::kItemFile), 0);
  });
  con.press(keys::kCtrlBreak);
  con.press('y');
  EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.output();
  EXPECT_EQ(readFile(data::files::kItemFile), Bytes{'t'});
}

}  // namespace
}  // namespace tlw::editor
