// The editor when its line is lost or it is told to stop, on every screen:
// it leaves each open screen as Esc would (the field being edited given up,
// the current item saved), saves the settings, writes the export, and
// returns the ending's exit code, without drawing or waiting any more.
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "data/real48.h"
#include "editor/item_fixture.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using platform::EndRequest;
using tlw::testing::fileExists;
using tlw::testing::readFile;
namespace settings = data::settings;

struct Ending {
  const char* name;
  EndRequest request;
  int exitCode;
};
constexpr Ending kEndings[] = {
    {"a lost line", {SIGHUP, false}, 129},
    {"SIGHUP", {SIGHUP, true}, 129},
    {"SIGTERM", {SIGTERM, true}, 143},
};
constexpr Ending kStop = kEndings[2];

data::SettingsRecord storedSettings() {
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Old Name");
  s.string(settings::varnekCode).assign("VK1");
  s.setInt32(settings::checkSavingsNumber, 42);
  return s;
}

data::SettingsRecord settingsInFile() {
  data::SettingsRecord s;
  Bytes b = readFile(kSettingsName);
  EXPECT_EQ(b.size(), s.bytes.size());
  std::copy_n(b.begin(), std::min(b.size(), s.bytes.size()), s.bytes.begin());
  return s;
}

Bytes joined(const data::ItemRecord& a, const data::ItemRecord& b) {
  Bytes all(a.bytes.begin(), a.bytes.end());
  all.insert(all.end(), b.bytes.begin(), b.bytes.end());
  return all;
}

std::string exportText() {
  Bytes b = readFile(data::files::kItemExport);
  return std::string(b.begin(), b.end());
}

// A run in a fresh directory whose script ends with an ending; notes the
// virtual time, the flushes and the beeps when the ending comes, for
// expectNothingAfterTheEnd.
struct EndingRun {
  void endWith(const Ending& ending) {
    run.console().endScriptWith(ending.request);
    run.console().probe([this] {
      atEndMs = run.console().nowMs();
      flushesAtEnd = run.console().flushes();
      beepsAtEnd = run.console().beeps();
    });
  }
  void expectNothingAfterTheEnd() {
    EXPECT_EQ(run.console().nowMs(), atEndMs) << "the editor waited after the end";
    EXPECT_EQ(run.console().flushes(), flushesAtEnd) << "the editor drew after the end";
    EXPECT_EQ(run.console().beeps(), beepsAtEnd) << "the editor beeped after the end";
    EXPECT_TRUE(tlw::testing::workFilesLeft().empty());
  }

  tlw::testing::TempDir dir;
  EditorRun run;
  std::uint64_t atEndMs = 0;
  int flushesAtEnd = 0;
  int beepsAtEnd = 0;
};

// On the main settings screen, with the help window open or not: the field
// left is saved, the one being edited given up.
TEST(EditorEndTest, OnTheMainScreen) {
  for (const Ending& ending : kEndings) {
    for (bool helpOpen : {false, true}) {
      SCOPED_TRACE(std::string(ending.name) + (helpOpen ? ", help open" : ""));
      EndingRun t;
      writeSettings(storedSettings());
      writeItems({"One"});
      ProbeConsole& con = t.run.console();
      con.type("Jane Doe");
      con.press(keys::kTab);
      con.press(keys::ctrl('y'));
      con.type("ZZ9");
      if (helpOpen) con.press(keys::kF1);
      t.endWith(ending);
      EXPECT_EQ(t.run.run(), ending.exitCode) << t.run.output();
      EXPECT_EQ(t.run.output(), "");
      data::SettingsRecord expected = storedSettings();
      expected.string(settings::sysopName).assign("Jane Doe");
      EXPECT_EQ(readFile(kSettingsName), Bytes(expected.bytes.begin(), expected.bytes.end()));
      EXPECT_TRUE(exportText().starts_with("JANE DOE\r\n0\r\nVK1\r\n42\r\n")) << exportText();
      t.expectNothingAfterTheEnd();
    }
  }
}

// In the item editor: the current item is saved with the fields left, the
// field being edited is given up, and the export lists the saved item.
TEST(EditorEndTest, InTheItemEditor) {
  EndingRun t;
  writeSettings(storedSettings());
  writeItems({"One", "Two"});
  ProbeConsole& con = t.run.console();
  openItemEditor(con);
  con.press(keys::kPgDn);  // the second item
  con.press(keys::ctrl('y'));
  con.type("Deux");
  con.press(keys::kTab);
  con.press(keys::ctrl('y'));
  con.type("5.5");
  t.endWith(kStop);
  EXPECT_EQ(t.run.run(), kStop.exitCode) << t.run.output();
  data::ItemRecord one = namedItem("One", 1), two = namedItem("Deux", 2);
  EXPECT_EQ(readFile(data::files::kItemFile), joined(one, two));
  const data::SettingsRecord stored = storedSettings();
  EXPECT_EQ(readFile(kSettingsName), Bytes(stored.bytes.begin(), stored.bytes.end()));
  EXPECT_NE(exportText().find("\r\nDeux\r\n"), std::string::npos) << exportText();
  t.expectNothingAfterTheEnd();
}

// The "not found" window that keeps the sysop in "External Program" waits
// for a key and sends editing back to the field: after the end it holds
// nothing up.
TEST(EditorEndTest, WithTheProgramNotFoundWindowOpen) {
  EndingRun t;
  writeSettings(storedSettings());
  data::ItemRecord one = namedItem("One");
  one.string(item::externalProgram).assign("NOPE.EXE");
  writeItemRecords({one});
  ProbeConsole& con = t.run.console();
  openItemEditor(con);
  con.press(keys::ctrl('y'));
  con.type("Uno");
  con.press({keys::kShiftTab, keys::kTab});  // onto "External Program" and off it
  t.endWith(kEndings[1]);
  EXPECT_EQ(t.run.run(), 129) << t.run.output();
  std::vector<data::ItemRecord> items = itemsInFile();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].string(item::itemName).text(), "Uno");
  EXPECT_EQ(items[0].string(item::externalProgram).text(), "NOPE.EXE");
  t.expectNothingAfterTheEnd();
}

// On the card screen: the flags set are saved with the settings.
TEST(EditorEndTest, OnTheCardScreen) {
  EndingRun t;
  writeSettings(storedSettings());
  writeItems({"One"});
  ProbeConsole& con = t.run.console();
  openCardScreen(con);
  con.type("y");
  t.endWith(kEndings[0]);
  EXPECT_EQ(t.run.run(), 129) << t.run.output();
  data::SettingsRecord saved = settingsInFile();
  EXPECT_TRUE(saved.flag(settings::acceptDiscover));
  EXPECT_FALSE(saved.flag(settings::acceptCarteBlanche));
  EXPECT_TRUE(exportText().ends_with("Y\r\nN\r\nN\r\nN\r\nN\r\nN\r\nN\r\n")) << exportText();
  t.expectNothingAfterTheEnd();
}

// A failure of the final save is reported as any failed file operation:
// the report and its error number; an export that cannot be replaced stops
// it before the settings are saved, so both stay as they were.
TEST(EditorEndTest, AFailedFinalSaveIsReported) {
  EndingRun t;
  writeSettings(storedSettings());
  writeItems({"One"});
  tlw::testing::writeFile(data::files::kItemExport, {'o', 'l', 'd'});
  ASSERT_EQ(::chmod(data::files::kItemExport, 0444), 0);
  ProbeConsole& con = t.run.console();
  con.type("Jane");
  con.press(keys::kTab);
  t.endWith(kStop);
  EXPECT_EQ(t.run.run(), 5);
  EXPECT_TRUE(t.run.output().starts_with("Runtime error 005 at ")) << t.run.output();
  EXPECT_EQ(t.run.errors(), "tlwcfg: TLWITEMS.DAT: Access denied: it is read-only (error 5); nothing was changed\n");
  EXPECT_EQ(settingsInFile().string(settings::sysopName).text(), "Old Name");
  EXPECT_EQ(readFile(data::files::kItemExport), (Bytes{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace tlw::editor
