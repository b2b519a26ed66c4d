/*
 * Runs --export, --dump and --load on files in a temporary directory and checks the exit code, the
 * message and the bytes left behind. The usual path is to write the door's files, take a snapshot
 * with doorFiles() or directoryEntries(), run a command through cmd_, and compare. cmd_ starts its
 * errors and output afresh at each run, but the directory lasts for a whole test, so loops must
 * put their files back themselves. The fault tests first make a run without faults to learn the
 * wanted files, then start again from the old ones on a file system that fails, and judge the
 * result with expectOldOrNew().
 */
#include "batch/batch_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "support/next_run.h"
#include "support/other_program.h"
#include "support/no_new_files.h"
#include "batch/batch_fixture.h"
#include "editor/editor_fixture.h"

namespace tlw::batch {
namespace {

using namespace batch_testing;
using tlw::testing::directoryEntries;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;

// --- missing files and arguments ---------------------------------------------

TEST_F(BatchCommandsTest, NoCommandCreatesAMissingFile) {
  // Written once and left for all the cases, so a --load that names it can fail only for the
  // reason its row gives. NO.JSON is the name that must stay absent.
  writeFile("IN.JSON", {'{', '}'});
  // The two flags say which door files exist, as empty files, before the command runs.
  struct Case {
    std::vector<std::string> words;
    bool settingsFile;
    bool itemFile;
    std::string message;
  };
  // The third row has both files missing and expects the settings file to be reported, which fixes
  // the order of the checks. The NO.JSON row has both files present, so the JSON file is the first
  // thing that can be missing; error 2 is "file not found".
  const std::vector<Case> cases = {
      {{"--export", kSettings}, false, true, "tlwcfg: BBS.CFG: no such settings file; nothing was changed\n"},
      {{"--dump", kSettings}, false, true, "tlwcfg: BBS.CFG: no such settings file; nothing was changed\n"},
      {{"--load", kSettings, "IN.JSON"}, false, false, "tlwcfg: BBS.CFG: no such settings file; nothing was changed\n"},
      {{"--export", kSettings}, true, false, "tlwcfg: TLWTRX.DAT: no such item file; nothing was changed\n"},
      {{"--dump", kSettings}, true, false, "tlwcfg: TLWTRX.DAT: no such item file; nothing was changed\n"},
      {{"--load", kSettings, "IN.JSON"}, true, false, "tlwcfg: TLWTRX.DAT: no such item file; nothing was changed\n"},
      {{"--load", kSettings, "NO.JSON"}, true, true, "tlwcfg: NO.JSON cannot be read (error 2); nothing was changed\n"},
      {{"--export"}, true, true, "tlwcfg: --export needs the settings file's name\n"
                                 "Try 'tlwcfg --help' for more information.\n"},
      {{"--load", kSettings}, true, true,
       "tlwcfg: --load needs the settings file's name and the JSON file (- for standard input)\n"
       "Try 'tlwcfg --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.message);
    // The cases share one directory, so what the previous case wrote must go first. Removing a
    // name that is absent fails without harm, and the result is not looked at.
    std::remove(kSettings);
    std::remove(data::files::kItemFile);
    if (c.settingsFile) writeFile(kSettings, {});
    if (c.itemFile) writeFile(data::files::kItemFile, {});
    // Taken after the setup, so the comparison below sees just what the command adds or removes.
    // It compares names, not contents.
    const std::vector<std::string> entries = directoryEntries();
    EXPECT_EQ(cmd_.run(c.words), 1);
    EXPECT_EQ(cmd_.errors.text(), c.message);
    EXPECT_EQ(directoryEntries(), entries);
  }
}

TEST_F(BatchCommandsTest, VersionOneSettingsAreRefused) {
  // The size alone decides here: 55 bytes are too few whatever they hold. The empty item file is
  // there so that the complaint about a missing item file cannot come instead.
  writeFile(kSettings, Bytes(55, 0));
  writeFile(data::files::kItemFile, {});
  for (const char* command : {"--export", "--dump"}) {
    EXPECT_EQ(cmd_.run({command, kSettings}), 1);
    EXPECT_EQ(cmd_.errors.text(),
              "tlwcfg: BBS.CFG holds 55 bytes: too few for version 1.1 settings; nothing was changed.\n"
              "Convert it with TLW10-11 BBS.CFG first.\n");
  }
  // The refusal must leave the old settings as they are, since the message sends the user to
  // convert this very file.
  EXPECT_EQ(readFile(kSettings), Bytes(55, 0));
  EXPECT_FALSE(fileExists(data::files::kItemExport));
}

TEST_F(BatchCommandsTest, APartialItemRecordEndsWith100) {
  writeBoard({goldAccess()});
  // 150 bytes end in the middle of a record. Reading the items therefore stops with error 100, and
  // the empty output checked below shows that --dump prints nothing before that.
  writeFile(data::files::kItemFile, Bytes(150, 0));
  for (const char* command : {"--export", "--dump"}) {
    EXPECT_EQ(cmd_.run({command, kSettings}), 100);
    EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error 100 at ")) << cmd_.errors.text();
    EXPECT_EQ(cmd_.output, "");
  }
  // An empty JSON object asks for no change, yet the load still reads the items and stops at the
  // partial record instead of cutting it off or filling it up.
  EXPECT_EQ(cmd_.load("{}"), 100);
  EXPECT_EQ(readFile(data::files::kItemFile), Bytes(150, 0));
}

TEST_F(BatchCommandsTest, AFailedDumpOutputIsReported) {
  writeBoard({goldAccess()});
  // The fixture's output callback collects the bytes and then returns this number, so the command
  // sees a failed write. run() does not reset it; it ends with this test's own cmd_.
  cmd_.outputError = platform::err::kDiskWrite;
  EXPECT_EQ(cmd_.dump(), platform::err::kDiskWrite);
  EXPECT_EQ(cmd_.errors.text(), "tlwcfg: writing standard output failed (error 101)\n");
}

// --- the door's files as the editor finds and locks them ----------------------

TEST_F(BatchCommandsTest, FilesCopiedFromDosInLowerCaseAreUsedUnderTheirOwnNames) {
  // Written by hand because writeBoard() uses the upper-case names, and the test needs the
  // lower-case ones to be the only ones present.
  const data::SettingsRecord s = boardOp();
  writeFile("bbs.cfg", Bytes(s.bytes.begin(), s.bytes.end()));
  writeFile("tlwtrx.dat", itemBytes({goldAccess()}));
  ::chmod("tlwtrx.dat", 0600);
  // The file holds one record and the JSON lists two items, so the new file must have two records
  // while the backup keeps the one.
  ASSERT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}, "items": [{}, {"item_name": "Second"}]})"), 0)
      << cmd_.errors.text();
  // Each file replaced has its backup, in its letter case, with its rights.
  EXPECT_EQ(directoryEntries(),
            (std::vector<std::string>{"TLWITEMS.DAT", "bbs.cfg", "bbs.cfg.bak", "tlwtrx.dat", "tlwtrx.dat.bak"}));
  EXPECT_EQ(readFile("tlwtrx.dat").size(), 2 * data::ItemRecord::kSize);
  EXPECT_EQ(readFile("tlwtrx.dat.bak"), itemBytes({goldAccess()}));
  EXPECT_EQ(readFile("bbs.cfg.bak"), Bytes(s.bytes.begin(), s.bytes.end()));
  // Mode 0600 was set before the load, so a file newly created with default rights would show up
  // here. The mask 07777 drops the file type bits and keeps the permission bits.
  for (const char* name : {"tlwtrx.dat", "tlwtrx.dat.bak"}) {
    struct stat st {};
    ASSERT_EQ(::stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name << " has not the old file's rights";
  }
  // The dump is asked for BBS.CFG, not bbs.cfg, so finding the new name shows that reading
  // resolves the letter case to the same file the load wrote.
  ASSERT_EQ(cmd_.dump(), 0);
  EXPECT_NE(cmd_.output.find("\"sysop_name\": \"New Op\""), std::string::npos);
}

TEST_F(BatchCommandsTest, ExportAndLoadAreRefusedWhileAnotherProgramWorksOnTheFiles) {
  writeBoard({goldAccess()});
  // Stays in scope to the end of the test, so the export, the load and the dump all run while the
  // item file is in use.
  tlw::testing::OtherProgram other({data::files::kItemFile});  // the editor is open on these files
  const DoorFiles before = doorFiles();
  const std::string inUse =
      "tlwcfg: TLWTRX.DAT is in use by another Tillwright program: try again when it has ended. Nothing was "
      "changed.\n";
  EXPECT_EQ(cmd_.run({"--export", kSettings}), 1);
  EXPECT_EQ(cmd_.errors.text(), inUse);
  EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}})"), 1);
  EXPECT_EQ(cmd_.errors.text(), inUse);
  EXPECT_EQ(doorFiles(), before);
  // A dump only reads, and may be taken meanwhile.
  EXPECT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
}

// A backup that cannot be written is named with its reason, and the load
// replaces nothing.
TEST_F(BatchCommandsTest, ALoadWhoseBackupCannotBeWrittenChangesNothing) {
  writeBoard({goldAccess()});
  // With known old contents in the export, the comparison of doorFiles() also catches an export
  // rewritten before the load gave up.
  writeFile(data::files::kItemExport, {'o', 'l', 'd'});
  // A directory under the backup's name makes writing the backup fail, whatever rights the user
  // running the test has.
  ASSERT_EQ(::mkdir("TLWTRX.DAT.BAK", 0755), 0);
  const DoorFiles before = doorFiles();
  EXPECT_EQ(cmd_.load(R"({"items": [{"item_name": "Other"}]})"), platform::err::kAccessDenied);
  EXPECT_EQ(cmd_.errors.text(),
            "tlwcfg: TLWTRX.DAT.BAK could not be written (error 5, access denied); nothing was changed\n");
  EXPECT_EQ(doorFiles(), before);
  // The exact list also shows that no half-made new file stays behind and that the directory is
  // still in its place.
  EXPECT_EQ(directoryEntries(), (std::vector<std::string>{kSettings, "TLWITEMS.DAT", "TLWTRX.DAT", "TLWTRX.DAT.BAK"}));
}

TEST_F(BatchCommandsTest, WithoutRoomForNewFilesLoadChangesNothingAndExportRewritesInPlace) {
  writeBoard({goldAccess()});
  // The export must exist beforehand: with no new files allowed, --export can succeed only by
  // writing into a file that is already there.
  writeFile(data::files::kItemExport, {'o', 'l', 'd'});
  // Wraps the real file system and is handed to the commands alone. The test's own helpers still
  // work on the directory directly.
  tlw::testing::NoNewFiles noRoom(platform::realFileSystem());
  const DoorFiles before = doorFiles();
  EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}})", noRoom), platform::err::kAccessDenied);
  EXPECT_EQ(doorFiles(), before);
  ASSERT_EQ(cmd_.run({"--export", kSettings}, noRoom), 0) << cmd_.errors.text();
  // The stored name "Board Op" appears in capitals as the first line, ended by CR LF, so the text
  // "old" has really been replaced.
  EXPECT_TRUE(fileText(data::files::kItemExport).starts_with("BOARD OP\r\n"));
}

// --- --export against the editor ---------------------------------------------

TEST_F(BatchCommandsTest, ExportWritesWhatLeavingTheEditorWrites) {
  // Each seed gives its own repeatable set of files. The number of items grows with it, from 3 for
  // seed 1 to 18 for seed 6.
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFiles random(seed);
    DoorFiles start;
    data::SettingsRecord s = random.settings();
    // Seed 1 covers an empty settings file, which exists but holds no record. The random settings
    // are drawn all the same, before the items.
    start.settings = seed == 1 ? Bytes{} : Bytes(s.bytes.begin(), s.bytes.end());
    start.items = itemBytes(random.items(seed * 3));
    // start.exported is never set, so writeDoorFiles() removes the export that the round before
    // left.
    writeDoorFiles(start);
    editor::editor_testing::EditorSession session;
    // The key is queued before the session starts, so the editor finds it waiting and leaves
    // without any edit.
    session.console.press(platform::keys::kEsc);
    ASSERT_EQ(session.run({kSettings}), 0) << session.out.text();
    const DoorFiles leftEditor = doorFiles();

    // Back to the same start, without the editor's export. Otherwise --export would work on the
    // editor's results and a difference could stay hidden.
    writeDoorFiles(start);
    // The two extra words check that arguments after the settings file's name do not make the
    // command fail.
    ASSERT_EQ(cmd_.run({"--export", kSettings, "further", "words"}), 0) << cmd_.errors.text();
    EXPECT_EQ(doorFiles(), leftEditor);
    EXPECT_EQ(cmd_.output, "");
  }
}

// --- failures of file operations ---------------------------------------------
// (--dump changes no file: for it, old and new are the same.)

// Every file holds all its old bytes or all its new ones, and a file is new
// only when those replaced before it are: settings, then items, then the
// export.
void expectOldOrNew(const DoorFiles& old, const DoorFiles& now, const DoorFiles& wanted) {
  // Whole files are compared, so one with some old and some new bytes matches neither side and
  // fails. For a file the command leaves alone, old and wanted are equal and the check asks that
  // it stay the same.
  EXPECT_TRUE(now.settings == old.settings || now.settings == wanted.settings);
  EXPECT_TRUE(now.items == old.items || now.items == wanted.items);
  EXPECT_TRUE(now.exported == old.exported || now.exported == wanted.exported);
  // The two conditions form a chain: a new export demands new items, and new items demand new
  // settings. A new export beside old settings fails, for example, when the load was to change
  // both settings and items.
  if (now.exported != old.exported) {
    EXPECT_EQ(now.items, wanted.items);
  }
  if (now.items != old.items) {
    EXPECT_EQ(now.settings, wanted.settings);
  }
  // A backup made on the way holds the file as it was; what a failure
  // leaves for the next run (a commit record) goes then.
  tlw::testing::putRightAsTheNextRun();
  // Listed after the clean-up above, which may remove files. `now` was read by the caller before
  // this call, so the checks above judge the state the failure itself left, not the one put right.
  std::vector<std::string> entries = directoryEntries();
  for (auto [backup, before] : {std::pair{"BBS.CFG.BAK", &old.settings}, std::pair{"TLWTRX.DAT.BAK", &old.items}}) {
    // erase() returns how many names it took out, so a backup may be absent, but one that exists
    // must match the old bytes. Taking it out of the list leaves just the three door files for the
    // last check.
    if (std::erase(entries, backup) > 0) {
      EXPECT_EQ(std::optional(readFile(backup)), *before) << backup;
    }
  }
  // The list is exact, so a caller must start with all three door files present and nothing else
  // of its own in the directory.
  EXPECT_EQ(entries, (std::vector<std::string>{kSettings, "TLWITEMS.DAT", "TLWTRX.DAT"}))
      << "a work file is left behind";
}

TEST_F(BatchCommandsTest, EveryFailedFileOperationLeavesOldOrNewFiles) {
  RandomFiles random(7);
  data::SettingsRecord s = random.settings();
  const DoorFiles old{Bytes(s.bytes.begin(), s.bytes.end()), itemBytes(random.items(700)), Bytes{'o', 'l', 'd'}};
  const std::string json = R"({"settings": {"sysop_name": "New Op"},
                               "items": [{"item_name": "First"}, {}, {}, {"price": "1"}, {}]})";
  // Takes the file system as an argument, so the same action serves for the run without faults and
  // for the failing ones.
  struct Command {
    const char* name;
    std::function<int(BatchRun&, platform::FileSystem&)> run;
  };
  const std::vector<Command> commands = {
      {"--load", [&](BatchRun& c, platform::FileSystem& fs) { return c.load(json, fs); }},
      {"--export", [&](BatchRun& c, platform::FileSystem& fs) { return c.run({"--export", kSettings}, fs); }},
      {"--dump", [&](BatchRun& c, platform::FileSystem& fs) { return c.dump(fs); }},
  };
  for (const Command& command : commands) {
    // The reference run on the real file system. Its files and output are copied, because the runs
    // below overwrite both the directory and cmd_.output.
    writeDoorFiles(old);
    ASSERT_EQ(command.run(cmd_, platform::realFileSystem()), 0) << cmd_.errors.text();
    const DoorFiles wanted = doorFiles();
    const std::string wantedOutput = cmd_.output;
    // If the load changed nothing, old and wanted would be the same and the checks on a half-done
    // change would pass without proving anything.
    if (std::string(command.name) == "--load") {
      ASSERT_NE(wanted.settings, old.settings);
      ASSERT_NE(wanted.items, old.items);
    }
    for (int error : {platform::err::kAccessDenied, platform::err::kDiskWrite}) {
      SCOPED_TRACE(std::string(command.name) + ", error " + std::to_string(error));
      // writeDoorFiles() knows the three door files but not the backups. They are removed here so
      // that a backup found after a run was made by that run.
      const auto setUp = [&] {
        writeDoorFiles(old);
        std::remove("BBS.CFG.BAK");
        std::remove("TLWTRX.DAT.BAK");
      };
      long faults = tlw::testing::forEachFault(
          error, setUp, [&](platform::FileSystem& fs) { return command.run(cmd_, fs); },
          [&](const tlw::testing::FaultRun& r) {
            // Some faults do not stop the command. Such a run must then reach the full result, not
            // something in between.
            if (tlw::testing::absorbedFault(r, error)) {
              EXPECT_EQ(doorFiles(), wanted);
              return;
            }
            // A fault that does stop the command must come out as the exit code with its own
            // number, not as a general failure.
            EXPECT_EQ(r.exitCode, error) << cmd_.errors.text();
            // A backup that cannot be written is named; it stops the load
            // before any file is replaced.
            if (cmd_.errors.text().find("could not be written") != std::string::npos) {
              EXPECT_TRUE(cmd_.errors.text().starts_with("tlwcfg: ")) << cmd_.errors.text();
              EXPECT_EQ(doorFiles(), old);
              return;
            }
            // Failures other than that of a backup go through the runtime error report, and for
            // these the files may be partly replaced, in the order expectOldOrNew() checks.
            EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error ")) << cmd_.errors.text();
            // The dump goes out as it is made: a part of it, never all.
            EXPECT_TRUE(cmd_.output.empty() ||
                        (wantedOutput.starts_with(cmd_.output) && cmd_.output.size() < wantedOutput.size()))
                << "a dump that failed printed all of it, or something else";
            // doorFiles() is read before the function's body runs, and so before the clean-up in
            // it.
            expectOldOrNew(old, doorFiles(), wanted);
          });
      EXPECT_GT(faults, 5);  // the loop reached the files
    }
  }
}

// Under the system's own failures: an I/O error is 160 writing and 161
// reading, a full disk 101, each named with its file; "nothing was changed"
// is said only when it is true, and then every file is as it was. An
// interrupted call is made again and changes nothing of the outcome.
TEST_F(BatchCommandsTest, SystemFailuresAreReportedWithTheFileAndTheTruth) {
  RandomFiles random(11);
  data::SettingsRecord s = random.settings();
  const DoorFiles old{Bytes(s.bytes.begin(), s.bytes.end()), itemBytes(random.items(30)), Bytes{'o', 'l', 'd'}};
  const std::string json = R"({"settings": {"sysop_name": "New Op"}, "items": [{"item_name": "First"}, {}]})";
  const std::vector<std::vector<std::string>> commands = {{"--load", kSettings, "-"}, {"--export", kSettings}};
  for (const auto& words : commands) {
    writeDoorFiles(old);
    // The words are passed to run() directly, not through load(), so standard input has to be
    // filled by hand for the "-" argument. --export gets it too and has no use for it.
    cmd_.input = json;
    ASSERT_EQ(cmd_.run(words), 0) << cmd_.errors.text();
    const DoorFiles wanted = doorFiles();
    for (int errnoValue : {EIO, ENOSPC, EINTR}) {
      SCOPED_TRACE(words[0] + ", errno " + std::to_string(errnoValue));
      long faults = tlw::testing::forEachSystemFault(
          errnoValue, [&] { writeDoorFiles(old); },
          [&](platform::FileSystem& fs) {
            cmd_.input = json;
            return cmd_.run(words, fs);
          },
          [&](const tlw::testing::FaultRun& r) {
            const std::string said = cmd_.errors.text();
            // EINTR means that a call was interrupted, not that it failed, so the command must
            // make it again and end just as the reference run did.
            if (errnoValue == EINTR) {
              EXPECT_EQ(r.exitCode, 0) << said;
              EXPECT_EQ(doorFiles(), wanted);
              return;
            }
            // EIO can strike a read or a write, so either number is accepted; a full disk gives
            // just 101.
            const std::vector<int> numbers = errnoValue == EIO ? std::vector<int>{160, 161} : std::vector<int>{101};
            // A failed ASSERT returns from this lambda, not from the test, so the remaining faults
            // are still tried.
            ASSERT_NE(std::find(numbers.begin(), numbers.end(), r.exitCode), numbers.end()) << said;
            // A backup that cannot be written is told in a message of its
            // own, and stops the change before it.
            if (said.starts_with("tlwcfg: ") && said.find(".BAK could not be written (error ") != std::string::npos) {
              EXPECT_TRUE(said.ends_with("; nothing was changed\n")) << said;
              EXPECT_EQ(doorFiles(), old);
              return;
            }
            char report[32];
            // %03d pads to three digits, as the report itself does: 160 gives "Runtime error 160
            // at ", and 5 would give "Runtime error 005 at ".
            std::snprintf(report, sizeof report, "Runtime error %03d at ", r.exitCode);
            EXPECT_TRUE(said.starts_with(report)) << said;
            const std::string reason = errnoValue == EIO ? "Input/output error" : "No space left on device";
            // The report has a second part on a line of its own that starts with the program's
            // name. The search includes the line break, and adding 1 below leaves it out of the
            // message.
            const std::size_t line = said.find("\ntlwcfg: ");
            ASSERT_NE(line, std::string::npos) << said;
            const std::string message = said.substr(line + 1);
            EXPECT_NE(message.find(": " + reason + " (error " + std::to_string(r.exitCode) + ")"), std::string::npos)
                << message;
            // The colon after the name makes the match exact: "tlwcfg: BBS.CFG: " does not match a
            // message about BBS.CFG.BAK, so the backups are listed as names of their own.
            bool named = false;
            for (const char* name :
                 {"BBS.CFG", "TLWTRX.DAT", "TLWITEMS.DAT", "TLWTRX11.DAT", "BBS.CFG.BAK", "TLWTRX.DAT.BAK"})
              named = named || message.starts_with("tlwcfg: " + std::string(name) + ": ");
            EXPECT_TRUE(named) << message;
            // This holds in one direction: the claim demands old files, but files that happen to
            // be unchanged do not demand the claim.
            if (message.ends_with("; nothing was changed\n")) {
              EXPECT_EQ(doorFiles(), old);
            }
            expectOldOrNew(old, doorFiles(), wanted);
          });
      EXPECT_GT(faults, 5);
    }
  }
}

// A change of several files is all or nothing: an export that cannot be
// replaced stops --load before the settings or the items are.
TEST_F(BatchCommandsTest, AnExportThatCannotBeReplacedStopsLoadBeforeAnythingIsReplaced) {
  // `make` turns the ordinary export into one that cannot be replaced, and `message` is the end of
  // the report that must follow.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  };
  const Case cases[] = {
      {"read-only", [] { ASSERT_EQ(::chmod("TLWITEMS.DAT", 0444), 0); },
       "tlwcfg: TLWITEMS.DAT: Access denied: it is read-only (error 5); nothing was changed\n"},
      {"a directory", [] { ::unlink("TLWITEMS.DAT"); ASSERT_EQ(::mkdir("TLWITEMS.DAT", 0755), 0); },
       "tlwcfg: TLWITEMS.DAT: Access denied: it is a directory (error 5); nothing was changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, because the second one leaves a directory where the first
    // needs a plain file.
    TempDir dir;
    writeBoard({goldAccess()});
    writeFile("TLWITEMS.DAT", {'o'});
    c.make();
    // Read after make(), which touches the export alone, and compared one by one because the
    // export is not always a file here.
    const Bytes settings = readFile(kSettings);
    const Bytes items = readFile(data::files::kItemFile);
    // The JSON changes both settings and items, so replacing either one before the export was
    // checked would show below.
    EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}, "items": [{}, {"item_name": "Two"}]})"), 5);
    EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error 005 at ")) << cmd_.errors.text();
    EXPECT_TRUE(cmd_.errors.text().ends_with(c.message)) << cmd_.errors.text();
    EXPECT_EQ(readFile(kSettings), settings);
    EXPECT_EQ(readFile(data::files::kItemFile), items);
    EXPECT_EQ(tlw::testing::workFilesLeft(), std::vector<std::string>{});
    ::chmod("TLWITEMS.DAT", 0644);
  }
}

// A TLWTRX.DAT with a second name stays one file: the new items go into
// it, not into a new file that would leave the other name behind.
TEST_F(BatchCommandsTest, AHardLinkedItemFileStaysOneFileAfterLoad) {
  writeBoard({goldAccess()});
  // A hard link: both names lead to one inode, so a new file renamed over TLWTRX.DAT would leave
  // ITEMS.BAK with the old items.
  ASSERT_EQ(::link(data::files::kItemFile, "ITEMS.BAK"), 0);
  struct stat before{};
  ASSERT_EQ(::stat(data::files::kItemFile, &before), 0);
  ASSERT_EQ(cmd_.load(R"({"items": [{}, {"item_name": "Two"}]})"), 0) << cmd_.errors.text();
  struct stat after{};
  ASSERT_EQ(::stat(data::files::kItemFile, &after), 0);
  // The same inode number shows that the load wrote into the existing file. A link count of 2
  // shows that ITEMS.BAK is still attached and that the backup is a copy; a backup made as a
  // further link would give 3.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(readFile("ITEMS.BAK"), readFile(data::files::kItemFile));
  // Two records instead of one: the second name sees the new items, not merely a file equal to the
  // old one.
  EXPECT_EQ(readFile("ITEMS.BAK").size(), 2 * data::ItemRecord::kSize);
  EXPECT_EQ(directoryEntries(),
            (std::vector<std::string>{kSettings, "ITEMS.BAK", "TLWITEMS.DAT", "TLWTRX.DAT", "TLWTRX.DAT.BAK"}));
}

// The system's own devices are never door files: tlwcfg --load /dev/null
// does not turn the null device into a file, nor does a link to it, a FIFO
// or a socket at the other names change.
TEST_F(BatchCommandsTest, DevicesAndFifosAreRefusedByNameAndStayWhatTheyWere) {
  struct Case {
    std::vector<std::string> words;
    std::function<void()> make;
    std::string message;
  };
  const std::string device = ", not a regular file: a Tillwright file is never replaced by one. Nothing was changed.\n";
  // The rows put a device or FIFO in place of the settings, the items and the export in turn. The
  // link row expects both the link's name and its target in the message. --dump is covered though
  // it only reads, since an ordinary open of a FIFO waits until a writer comes.
  const Case cases[] = {
      {{"--load", "/dev/null", "-"}, [] {}, "tlwcfg: /dev/null is a character device" + device},
      {{"--export", kSettings}, [] { ASSERT_EQ(::symlink("/dev/null", "TLWTRX.DAT"), 0); },
       "tlwcfg: TLWTRX.DAT leads to /dev/null, a character device" + device},
      {{"--load", kSettings, "-"}, [] { ASSERT_EQ(::mkfifo("TLWITEMS.DAT", 0644), 0); },
       "tlwcfg: TLWITEMS.DAT is a FIFO" + device},
      {{"--dump", kSettings}, [] { ASSERT_EQ(::mkfifo("TLWTRX.DAT", 0644), 0); },
       "tlwcfg: TLWTRX.DAT is a FIFO" + device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    // Each case gets its own directory, so the link or FIFO of one does not occupy the name the
    // next one needs.
    TempDir dir;
    const data::SettingsRecord s = boardOp();
    // No item file is written. In the rows where TLWTRX.DAT is absent, the expected message is
    // still the one about the device or FIFO, so that check must come before the one for missing
    // files.
    writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
    c.make();
    const std::vector<std::string> entries = directoryEntries();
    cmd_.input = R"({"settings": {"sysop_name": "New Op"}})";
    EXPECT_EQ(cmd_.run(c.words), 1);
    EXPECT_EQ(cmd_.errors.text(), c.message);
    EXPECT_EQ(directoryEntries(), entries);
    EXPECT_EQ(readFile(kSettings), Bytes(s.bytes.begin(), s.bytes.end()));
    // The null device lies outside the test's directory, where the list of entries cannot show a
    // change, so its type is checked directly.
    struct stat st{};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

}  // namespace
}  // namespace tlw::batch
