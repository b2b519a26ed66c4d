// The editor from start to end: the command line, opening or creating the
// two files, the ways out of the main settings screen, and what a failed
// file operation leaves on the disk.
#include "editor/editor.h"

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>

#include <sstream>

#include <gtest/gtest.h>

#include "data/real48.h"
#include "editor/editor_fixture.h"
#include "support/next_run.h"
#include "editor/main_settings_screen.h"
#include "platform/forwarding_file_system.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::editor_testing;
using tlw::testing::directoryEntries;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::writeFile;
namespace keys = platform::keys;
namespace settings = data::settings;
namespace item = data::item;
using Names = std::vector<std::string>;

data::SettingsRecord boardOp() {
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Board Op");
  s.string(settings::varnekCode).assign("AB12");
  s.setInt32(settings::checkSavingsNumber, 123456);
  s.string(settings::taxState).assign("TX");
  s.setReal(settings::taxRate, data::fromDouble(7.25));
  s.setFlag(settings::acceptVisa, true);
  return s;
}

data::ItemRecord namedItem(const std::string& name, double price) {
  data::ItemRecord r;
  r.string(item::itemName).assign(name);
  r.setReal(item::price, data::fromDouble(price));
  r.setInt16(item::newSecurityLevel, 40);
  return r;
}

const std::vector<std::string> kZeroItemBlock = {"", "0", "0.00", "0.000", "0.00", "0.00", "0", "0", "0", "NONE", "N"};

Bytes joined(Bytes head, const Bytes& tail) {
  for (std::uint8_t b : tail) head.push_back(b);
  return head;
}

bool isReport(const std::string& text, int number) {
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", number);
  return std::regex_match(text, std::regex(std::string(head) + "[0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}

// --- The command line -----------------------------------------------------

TEST(EditorCommandLine, WithoutANameItSaysHowToCallItPausesAndTouchesNothing) {
  EditorRun run;
  EXPECT_EQ(run.run({}), 1);
  EXPECT_EQ(run.out.text(),
            "\aERROR: You must pass the CFG file name to create/edit\r\n"
            "       on the TLWCFG command line!\r\n");
  EXPECT_EQ(run.clock.nowMs(), 1900u);
  EXPECT_EQ(directoryEntries(), Names{});
  // The screen was never shown: a terminal would still show the shell.
  EXPECT_TRUE(run.console.seen.empty());
  EXPECT_EQ(run.console.flushes(), 0);
}

TEST(EditorCommandLine, TheFirstWordNamesTheSettingsFileAndTheRestAreIgnored) {
  EditorRun run;
  run.writeSettings(boardOp(), "MY.CFG");
  run.console.press(keys::kEsc);
  EXPECT_EQ(run.run({"MY.CFG", "BBS.CFG", "/nonexistent/x"}), 0);
  EXPECT_EQ(directoryEntries(), (Names{"MY.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}));
  EXPECT_EQ(cells(run.atKey(0), 15, 5, 8), "Board Op");
}

// --- Opening or creating the files ---------------------------------------

// A settings name that does not exist may well be mistyped: the editor
// asks, in a window naming it, before it creates any file. Every answer but
// Y leaves the directory as it was.
TEST(EditorStartUp, AMissingSettingsFileIsCreatedOnlyAfterTheSysopAgrees) {
  const Bytes items = bytesOf(namedItem("Gold", 5).bytes);
  const Bytes exported = {'o', 'l', 'd', '\r', '\n'};
  struct Case {
    const char* what;
    std::vector<platform::KeyCode> keys;
  };
  const Case refusals[] = {
      {"N", {'N'}}, {"n", {'n'}}, {"Esc", {keys::kEsc}}, {"Ctrl-C", {keys::kCtrlBreak}},
      {"keys that answer nothing, then n", {keys::kEnter, 'x', keys::kF1, 'n'}},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    writeFile("TLWTRX.DAT", items);
    writeFile("TLWITEMS.DAT", exported);
    for (platform::KeyCode k : c.keys) run.console.press(k);
    EXPECT_EQ(run.run({"TLWCFG.CGF"}), 1);
    EXPECT_EQ(run.console.keysLeft(), 0u);
    const ScreenBuffer& asked = run.atKey(0);
    EXPECT_EQ(cells(asked, 3, 11, 74), screen::centre("TLWCFG.CGF does not exist. Create a new settings file? (Y/N)", ' ', 74));
    EXPECT_EQ(asked.at(3, 11).attr, 0x4F);
    EXPECT_EQ(run.errors.text(), "tlwcfg: TLWCFG.CGF was not created; nothing was changed.\n");
    EXPECT_EQ(directoryEntries(), (Names{"TLWITEMS.DAT", "TLWTRX.DAT"}));
    EXPECT_EQ(readFile("TLWTRX.DAT"), items);
    EXPECT_EQ(readFile("TLWITEMS.DAT"), exported);
  }
  // A name too long for a line is shown whole over several.
  EditorRun run;
  const std::string name = "doors/" + std::string(80, 'd') + "/MAIN.CFG";
  ASSERT_EQ(::mkdir("doors", 0755), 0);
  ASSERT_EQ(::mkdir(("doors/" + std::string(80, 'd')).c_str(), 0755), 0);
  run.console.press(keys::kEsc);
  EXPECT_EQ(run.run({name}), 1);
  EXPECT_EQ(cells(run.atKey(0), 3, 10, 74), name.substr(0, 74));
  EXPECT_EQ(cells(run.atKey(0), 3, 11, 74),
            screen::centre(name.substr(74) + " does not exist. Create a new settings file? (Y/N)", ' ', 74));
  EXPECT_EQ(directoryEntries(), Names{"doors"});
}

TEST(EditorStartUp, ANewSettingsFileIsCreatedEmptyAndANewItemFileHoldsOneBlankItem) {
  EditorRun run;
  run.console.onKey = [&](std::size_t n) {
    // While the question waits, nothing exists yet; while the sysop looks at
    // the first screen, nothing has been saved yet.
    if (n == 0) {
      EXPECT_EQ(directoryEntries(), Names{});
    }
    if (n != 1) return;
    EXPECT_EQ(readFile("BBS.CFG"), Bytes{});
    EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes(145, 0));
    EXPECT_FALSE(fileExists("TLWITEMS.DAT"));
  };
  run.console.press({'y', keys::kEsc});
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.console.seen.size(), 2u);
  EXPECT_EQ(readFile("BBS.CFG"), Bytes(62, 0));
  EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes(145, 0));
  std::vector<std::string> expected = {"", "0", "", "0", "", "0.00", "1"};
  expected.insert(expected.end(), kZeroItemBlock.begin(), kZeroItemBlock.end());
  for (int i = 0; i < 7; ++i) expected.push_back("N");
  EXPECT_EQ(run.exportLines(), expected);
  EXPECT_EQ(run.out.text(), "BBS.CFG saved, 1 item written to TLWITEMS.DAT.\n");
}

// A settings file that did not exist is announced on the bottom row, in
// place of the notice line, until the first key; one that exists, even
// empty, is not.
TEST(EditorStartUp, ANewSettingsFileIsAnnouncedUntilTheFirstKey) {
  std::string notice = " Tillwright payment door configuration - changes are saved when you leave (ESC)";
  notice.resize(80, ' ');
  std::string announced = " New settings file NEW.CFG: written when you leave (ESC)";
  announced.resize(80, ' ');
  struct Case {
    const char* name;
    std::optional<Bytes> file;
    std::string firstBottomRow;
  };
  const Case cases[] = {
      {"missing", std::nullopt, announced},
      {"empty", Bytes{}, notice},
      {"a record", bytesOf(boardOp().bytes), notice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRun run;
    if (c.file) tlw::testing::writeFile("NEW.CFG", *c.file);
    if (!c.file) run.console.press('Y');  // create it
    run.console.press({keys::kRight, keys::kEsc});
    EXPECT_EQ(run.run({"NEW.CFG"}), 0);
    const std::size_t first = c.file ? 0 : 1;
    EXPECT_EQ(cells(run.atKey(first), 1, 25, 80), c.firstBottomRow);
    EXPECT_EQ(run.atKey(first).at(1, 25).attr, 0x4F);
    EXPECT_EQ(cells(run.atKey(first + 1), 1, 25, 80), notice);
  }
}

TEST(EditorStartUp, ALongNewSettingsNameIsShownByItsEnd) {
  const std::string name = "/home/bbs/doors/tillwright/configuration/MAIN.CFG";
  const std::string text = newSettingsNotice(name);
  EXPECT_EQ(text.size(), 80u);
  EXPECT_EQ(text, " New settings file ...right/configuration/MAIN.CFG: written when you leave (ESC)");
}

TEST(EditorStartUp, AnExistingEmptyItemFileStaysEmpty) {
  EditorRun run;
  run.writeSettings(boardOp());
  run.writeItems({});
  run.console.press(keys::kEsc);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(readFile("TLWTRX.DAT"), Bytes{});
  EXPECT_EQ(run.exportLines(),
            (std::vector<std::string>{"BOARD OP", "0", "AB12", "123456", "TX", "7.25", "0", "N", "N", "N", "N", "N",
                                      "Y", "N"}));
}

// A settings file of 0 bytes reads as an empty record and one of a record or
// more as its record 0; whatever follows record 0 is left as it is.
TEST(EditorStartUp, SettingsFilesOfARecordOrMoreAreReadAndOnlyRecordZeroIsWritten) {
  const Bytes record = bytesOf(boardOp().bytes);
  struct Case {
    const char* what;
    Bytes tail;  // behind record 0
  };
  const Case cases[] = {{"one record", {}}, {"a byte more", {0x55}}, {"two records", Bytes(62, 0xAA)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    writeFile("BBS.CFG", joined(record, c.tail));
    run.console.press(keys::ctrl('y'));  // empties "Sysop Name"
    run.console.press({keys::kTab, keys::kEsc});
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(cells(run.atKey(0), 15, 5, 10), "Board Op  ");
    Bytes saved = readFile("BBS.CFG");
    data::SettingsRecord expected = boardOp();
    expected.string(settings::sysopName).assign("");
    EXPECT_EQ(saved, joined(bytesOf(expected.bytes), c.tail));
  }
  EditorRun empty;
  writeFile("BBS.CFG", {});
  empty.console.press(keys::kEsc);
  EXPECT_EQ(empty.run(), 0);
  EXPECT_EQ(cells(empty.atKey(0), 15, 5, 30), std::string(30, ' '));
  EXPECT_EQ(readFile("BBS.CFG"), Bytes(62, 0));
}

// Settings too short for a record (above all a version 1.0 file of 55
// bytes) would be overwritten by an empty record: the editor refuses them
// and leaves everything as it found it.
TEST(EditorStartUp, ASettingsFileShorterThanARecordIsRefusedAndNothingIsTouched) {
  for (std::size_t size : {std::size_t{1}, std::size_t{55}, std::size_t{61}}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    EditorRun run;
    Bytes old(size);
    for (std::size_t i = 0; i < size; ++i) old[i] = static_cast<std::uint8_t>(i * 7 + 1);
    writeFile("BBS.CFG", old);
    struct stat before{};
    ASSERT_EQ(::stat("BBS.CFG", &before), 0);
    EXPECT_EQ(run.run(), 1);
    EXPECT_EQ(run.out.text(), "");
    const std::string& said = run.errors.text();
    EXPECT_EQ(said, "tlwcfg: BBS.CFG holds " + std::to_string(size) +
                        " bytes, too few for version 1.1 settings.\n"
                        "tlwcfg: nothing was changed; convert it with tlw10-11 BBS.CFG first.\n");
    // Each line fits on the 80 columns of the screen the sysop reads it on.
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
    EXPECT_EQ(readFile("BBS.CFG"), old);
    struct stat after{};
    ASSERT_EQ(::stat("BBS.CFG", &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(directoryEntries(), Names{"BBS.CFG"});
    EXPECT_TRUE(run.console.seen.empty());
    EXPECT_EQ(run.console.flushes(), 0);
  }
}

// A file system that fails the first open of one file with a chosen number
// and passes everything else through.
class OpenRefused final : public platform::ForwardingFileSystem {
 public:
  OpenRefused(std::string name, int number)
      : ForwardingFileSystem(platform::realFileSystem()), name_(std::move(name)), number_(number) {}
  int open(const std::string& name, platform::FileHandle& handle) override {
    if (name == name_ && !done_) {
      done_ = true;
      handle = -1;
      return number_;
    }
    return ForwardingFileSystem::open(name, handle);
  }
  int create(const std::string& name, platform::FileHandle& handle) override {
    ++creates;
    return ForwardingFileSystem::create(name, handle);
  }

  int creates = 0;

 private:
  std::string name_;
  int number_;
  bool done_ = false;
};

// Only a file that does not exist is created. Any other failure of the
// first open ends the editor with the report of its number, and no file is
// created or truncated: creating over a file that exists but could not be
// opened would throw the sysop's settings or items away.
TEST(EditorStartUp, AFirstOpenThatFailsForAnyReasonButAMissingFileEndsWithTheReport) {
  struct Case {
    const char* file;
    int number;
    const char* what;
  };
  const Case cases[] = {
      {"BBS.CFG", 5, "read-only settings"},      {"BBS.CFG", 4, "too many open files"},
      {"BBS.CFG", 100, "an I/O error"},           {"BBS.CFG", 3, "a path that does not exist"},
      {"TLWTRX.DAT", 5, "a read-only item file"}, {"TLWTRX.DAT", 4, "too many open files"},
      {"TLWTRX.DAT", 100, "an I/O error"},
  };
  const Bytes settingsBytes = bytesOf(boardOp().bytes);
  const Bytes itemBytes = bytesOf(namedItem("Gold", 5).bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " on " + c.file);
    EditorRun run;
    writeFile("BBS.CFG", settingsBytes);
    writeFile("TLWTRX.DAT", itemBytes);
    OpenRefused fs(c.file, c.number);
    EXPECT_EQ(run.run({"BBS.CFG"}, fs), c.number);
    EXPECT_TRUE(isReport(run.out.text(), c.number)) << run.out.text();
    EXPECT_EQ(fs.creates, 0);
    EXPECT_EQ(readFile("BBS.CFG"), settingsBytes);
    EXPECT_EQ(readFile("TLWTRX.DAT"), itemBytes);
    EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWTRX.DAT"}));
  }
}

TEST(EditorStartUp, RealFailuresOfTheFirstOpen) {
  {
    SCOPED_TRACE("a settings file in a directory that does not exist");
    EditorRun run;
    EXPECT_EQ(run.run({"NODIR/BBS.CFG"}), 3);
    EXPECT_TRUE(isReport(run.out.text(), 3)) << run.out.text();
    EXPECT_EQ(directoryEntries(), Names{});
  }
  {
    SCOPED_TRACE("a directory for a settings file");
    EditorRun run;
    ASSERT_EQ(::mkdir("BBS.CFG", 0755), 0);
    EXPECT_EQ(run.run(), 5);
    EXPECT_TRUE(isReport(run.out.text(), 5)) << run.out.text();
    EXPECT_EQ(directoryEntries(), Names{"BBS.CFG"});
  }
  {
    SCOPED_TRACE("a directory for TLWTRX.DAT");
    EditorRun run;
    run.writeSettings(boardOp());
    ASSERT_EQ(::mkdir("TLWTRX.DAT", 0755), 0);
    EXPECT_EQ(run.run(), 5);
    EXPECT_TRUE(isReport(run.out.text(), 5)) << run.out.text();
    EXPECT_EQ(readFile("BBS.CFG"), bytesOf(boardOp().bytes));
    EXPECT_TRUE(std::filesystem::is_directory("TLWTRX.DAT"));
    EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWTRX.DAT"}));
  }
}

// --- The ways out --------------------------------------------------------

TEST(EditorWaysOut, EveryWayOutButCtrlCSavesTheSettingsAndWritesTheSameExport) {
  struct Case {
    const char* what;
    std::vector<platform::KeyCode> keys;
  };
  const Case cases[] = {
      {"Esc", {keys::kEsc}},
      {"Ctrl-Enter", {keys::kCtrlEnter}},
      {"Ctrl-K D", {keys::ctrl('k'), 'd'}},
      {"Ctrl-K Q", {keys::ctrl('k'), 'q'}},
  };
  std::string first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    run.writeSettings(boardOp());
    run.writeItems({namedItem("Gold", 19.95), namedItem("Silver", 9.5)});
    // A new name typed and confirmed with Tab is in the record by the time
    // the way out is taken.
    run.console.type("new name");
    run.console.press(keys::kTab);
    for (platform::KeyCode k : c.keys) run.console.press(k);
    // The outcome is said once the display is given back, and then only.
    std::string saidBefore = "(not given back)";
    run.restoreDisplay = [&] { saidBefore = run.out.text(); };
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(saidBefore, "");
    EXPECT_EQ(run.console.keysLeft(), 0u);
    data::SettingsRecord expected = boardOp();
    expected.string(settings::sysopName).assign("New Name");
    EXPECT_EQ(readFile("BBS.CFG"), bytesOf(expected.bytes));
    std::string exported = fileText("TLWITEMS.DAT");
    EXPECT_EQ(run.exportLines().size(), 7u + 22u + 7u);
    EXPECT_EQ(run.exportLines().front(), "NEW NAME");
    if (first.empty()) first = exported;
    EXPECT_EQ(exported, first);
    EXPECT_EQ(run.out.text(), "BBS.CFG saved, 2 items written to TLWITEMS.DAT.\n");
  }
}

TEST(EditorWaysOut, TwoRunsThatChangeNothingGiveIdenticalFiles) {
  EditorRun run;
  run.writeSettings(boardOp());
  run.writeItems({namedItem("Gold", 19.95), namedItem("Silver", 9.5), namedItem("", 0)});
  run.console.press(keys::kEsc);
  ASSERT_EQ(run.run(), 0);
  const Bytes settingsAfterOne = readFile("BBS.CFG");
  const Bytes exportAfterOne = readFile("TLWITEMS.DAT");
  const Bytes itemsAfterOne = readFile("TLWTRX.DAT");
  EditorSession again;
  again.console.press(keys::kCtrlEnter);
  ASSERT_EQ(again.run(), 0);
  EXPECT_EQ(readFile("BBS.CFG"), settingsAfterOne);
  EXPECT_EQ(readFile("TLWITEMS.DAT"), exportAfterOne);
  EXPECT_EQ(readFile("TLWTRX.DAT"), itemsAfterOne);
  EXPECT_EQ(directoryEntries(), (Names{"BBS.CFG", "TLWITEMS.DAT", "TLWTRX.DAT"}));
}

// The report must reach a terminal that has been given back: the display is
// shut down before anything is written. (A save that fails on a lost line
// ends the run; on Esc it would leave the sysop in the editor.)
TEST(EditorWaysOut, TheDisplayIsShutDownBeforeTheReportIsWritten) {
  EditorRun run;
  run.writeSettings(boardOp());
  writeFile("TLWTRX.DAT", Bytes(145 + 10, 0));  // a partial record: 100 in the export
  run.console.endScriptWith({SIGHUP, false});
  std::string saidBeforeShutDown = "not called";
  int code = programs::runWithErrorReport(
      run.out, {run.errors, "tlwcfg"},
      [&] { return runEditor({"BBS.CFG"}, {platform::realFileSystem(), run.out, run.clock, run.console, run.errors}); },
      [&] { saidBeforeShutDown = run.out.text(); });
  EXPECT_EQ(code, 100);
  EXPECT_EQ(saidBeforeShutDown, "");
  EXPECT_TRUE(isReport(run.out.text(), 100)) << run.out.text();
}

// --- Failures at every file operation -------------------------------------

// Fails the k-th file operation of a whole run (start-up, the sysop's edit,
// the save and the export, shutdown) for k = 1, 2, ... and checks that the
// run ends with the report of that number, and that the settings file and
// TLWITEMS.DAT each hold either what they held before or what a run without
// a fault leaves, never a mix and never nothing.
struct FaultScenario {
  const char* what;
  std::function<void()> setUp;
  std::vector<platform::KeyCode> script;
  bool changesItems = false;
  // Instead of a key that leaves, the script ends with a lost line or a
  // signal to stop.
  std::optional<platform::EndRequest> ending = std::nullopt;
};

void clearDirectory() {
  for (const std::string& name : directoryEntries()) std::filesystem::remove_all(name);
}

std::optional<Bytes> contentsOf(const std::string& name) {
  if (!fileExists(name)) return std::nullopt;
  return readFile(name);
}

constexpr platform::EndRequest kLostLine{SIGHUP, false};

void checkFaultsEverywhere(const FaultScenario& scenario, int number) {
  SCOPED_TRACE(std::string(scenario.what) + ", error " + std::to_string(number));
  tlw::testing::TempDir dir;
  auto sysopSession = [&](EditorSession& s) {
    for (platform::KeyCode k : scenario.script) s.console.press(k);
    if (scenario.ending) s.console.endScriptWith(*scenario.ending);
  };
  scenario.setUp();
  const std::optional<Bytes> oldSettings = contentsOf("BBS.CFG");
  const std::optional<Bytes> oldItems = contentsOf("TLWTRX.DAT");
  const std::optional<Bytes> oldExport = contentsOf("TLWITEMS.DAT");
  {
    EditorSession clean;
    sysopSession(clean);
    ASSERT_EQ(clean.run(), scenario.ending ? scenario.ending->exitCode() : 0);
  }
  const Bytes newSettings = readFile("BBS.CFG");
  const Bytes newItems = readFile("TLWTRX.DAT");
  const Bytes newExport = readFile("TLWITEMS.DAT");
  if (scenario.changesItems) {
    EXPECT_NE(contentsOf("TLWTRX.DAT"), oldItems) << "the item editor was not reached";
  }

  auto oldOrNew = [](const char* name, const std::optional<Bytes>& before, const Bytes& after,
                     bool emptyAllowed) {
    std::optional<Bytes> now = contentsOf(name);
    if (now == before || now == after) return;
    if (emptyAllowed && now && now->empty()) return;
    ADD_FAILURE() << name << " holds " << (now ? std::to_string(now->size()) + " bytes" : "nothing")
                  << ", neither the old nor the new contents";
  };
  const bool fresh = !oldSettings.has_value();
  std::string said;
  bool shownInAWindow = false;
  long faults = tlw::testing::forEachFault(
      number, [&] {
        clearDirectory();
        scenario.setUp();
      },
      [&](platform::FileSystem& fs) {
        EditorSession session;
        sysopSession(session);
        // A failure the editor shows in a window (a backup, an item
        // command, the save on leaving) leaves the sysop in the editor:
        // when no key of the script is left for it, the line is lost, and
        // the editor saves as it does then.
        if (!scenario.ending) session.console.endScriptWith(kLostLine);
        int code = session.run({"BBS.CFG"}, fs);
        said = session.out.text();
        // Only the error windows beep here.
        shownInAWindow = session.console.beeps() > 0;
        return code;
      },
      [&](const tlw::testing::FaultRun& r) {
        // A new settings file is created empty at start-up; it stays so until
        // the save.
        oldOrNew("BBS.CFG", oldSettings, newSettings, fresh);
        oldOrNew("TLWTRX.DAT", oldItems, newItems, fresh);
        oldOrNew("TLWITEMS.DAT", oldExport, newExport, false);
        // What a failure leaves for the next run (a commit record) goes then.
        tlw::testing::putRightAsTheNextRun();
        for (const std::string& name : directoryEntries())
          EXPECT_TRUE(name == "BBS.CFG" || name == "TLWTRX.DAT" || name == "TLWITEMS.DAT" ||
                      name == "TLWTRX.DAT.BAK")
              << name << " is left behind";
        // The step back, when there is one, holds the items as they were.
        if (fileExists("TLWTRX.DAT.BAK")) {
          EXPECT_EQ(contentsOf("TLWTRX.DAT.BAK"), oldItems);
        }
        if (tlw::testing::absorbedFault(r, number, scenario.ending ? scenario.ending->exitCode() : 0)) {
          return;
        }
        // A failure shown in a window stops only the step it struck: the
        // sysop, told so, goes on, and the next save (the script's own, or
        // the one of the lost line) saves everything.
        if (shownInAWindow && !scenario.ending) {
          EXPECT_TRUE(r.exitCode == 0 || r.exitCode == kLostLine.exitCode()) << r.exitCode << " " << said;
          EXPECT_EQ(contentsOf("BBS.CFG"), newSettings);
          EXPECT_EQ(contentsOf("TLWTRX.DAT"), newItems);
          EXPECT_EQ(contentsOf("TLWITEMS.DAT"), newExport);
          return;
        }
        EXPECT_EQ(r.exitCode, number);
        EXPECT_TRUE(isReport(said, number)) << said;
      });
  EXPECT_GT(faults, 10);
}

std::vector<platform::KeyCode> typed(std::string_view text, std::initializer_list<platform::KeyCode> then) {
  std::vector<platform::KeyCode> script;
  for (char c : text) script.push_back(static_cast<std::uint8_t>(c));
  script.insert(script.end(), then);
  return script;
}

TEST(EditorFaults, EveryFailedFileOperationGivesTheReportAndLeavesOldOrNewFiles) {
  const auto existingFiles = [] {
    writeFile("BBS.CFG", bytesOf(boardOp().bytes));
    Bytes items;
    for (int i = 0; i < 30; ++i) {
      data::ItemRecord r = namedItem("Item number " + std::to_string(i), 1.5 * i);
      for (std::uint8_t b : r.bytes) items.push_back(b);
    }
    writeFile("TLWTRX.DAT", items);
    writeFile("TLWITEMS.DAT", {'o', 'l', 'd', '\r', '\n'});
  };
  // The sysop changes the name and finishes; or he also renames the first
  // item on the way (Up from "Sysop Name" is "Transaction Items"), so that a
  // failure can also strike while the item editor is on the display.
  const FaultScenario scenarios[] = {
      {"existing files", existingFiles, typed("new name", {keys::kTab, keys::kCtrlEnter})},
      {"a fresh directory", [] {}, typed("ynew name", {keys::kTab, keys::kCtrlEnter})},
      // Right after PgDn is a key for the error window of a backup that
      // failed (then Esc saves the item); without that window it only moves
      // the cursor.
      {"a visit to the item editor", existingFiles,
       typed("new name", {keys::kUp, keys::kEnter, 'R', 'e', 'n', 'a', 'm', 'e', 'd', keys::kTab, keys::kPgDn,
                          keys::kRight, keys::kEsc, keys::kCtrlEnter}),
       true},
      {"a stop in the item editor", existingFiles,
       typed("new name", {keys::kUp, keys::kEnter, 'R', 'e', 'n', 'a', 'm', 'e', 'd', keys::kTab, '9'}), true,
       platform::EndRequest{SIGTERM, true}},
  };
  for (const FaultScenario& s : scenarios)
    for (int number : {101, 5, 100}) checkFaultsEverywhere(s, number);
}

}  // namespace
}  // namespace tlw::editor
