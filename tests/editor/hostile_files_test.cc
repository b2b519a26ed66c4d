// The editor in a door directory that someone else can also write to, or
// that holds what a door file should never be: devices, FIFOs, sockets,
// links that lead nowhere or are swapped in while the editor runs, files
// left by a run that was killed.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "editor/item_fixture.h"

namespace tlw::editor {
namespace {

using namespace tlw::editor::item_testing;
using tlw::testing::directoryEntries;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;

void makeSocket(const char* name) {
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, name);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
}

platform::FileKind kindOf(const std::string& name) { return platform::realFileSystem().attributes(name).kind; }

// At each of the editor's three names, what is no regular file (or a link
// to one) is refused by name before the screen is shown, and stays as it
// was.
TEST(HostileFiles, DevicesFifosSocketsAndLinksToNowhereAreRefusedAtEachName) {
  struct Case {
    const char* name;
    std::function<void(const char*)> make;
    std::string message;  // after "tlwcfg: NAME"
  };
  const auto fifo = [](const char* n) { ASSERT_EQ(::mkfifo(n, 0644), 0); };
  const auto null = [](const char* n) { ASSERT_EQ(::symlink("/dev/null", n), 0); };
  const auto nowhere = [](const char* n) { ASSERT_EQ(::symlink("NOWHERE", n), 0); };
  const std::string device = ", not a regular file: a Tillwright file is never replaced by one. Nothing was changed.\n";
  const Case cases[] = {
      {kSettingsName, fifo, " is a FIFO" + device},
      {data::files::kItemFile, null, " leads to /dev/null, a character device" + device},
      {data::files::kItemExport, makeSocket, " is a socket" + device},
      {data::files::kItemExport, fifo, " is a FIFO" + device},
      {kSettingsName, nowhere,
       " is a symbolic link to NOWHERE, which does not exist: make the file or remove the link. Nothing was "
       "changed.\n"},
      {data::files::kItemFile, nowhere,
       " is a symbolic link to NOWHERE, which does not exist: make the file or remove the link. Nothing was "
       "changed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (std::string(c.name) != kSettingsName) writeSettings(sysop("Old"));
    if (std::string(c.name) != data::files::kItemFile) writeItems({"Gold"});
    c.make(c.name);
    const platform::FileKind before = kindOf(c.name);
    const auto entries = directoryEntries();
    EditorRun run;
    run.console().press(keys::kEsc);
    EXPECT_EQ(run.run(), 1);
    EXPECT_EQ(run.console().keysLeft(), 1u) << "the editor was shown";
    EXPECT_EQ(run.errors(), "tlwcfg: " + std::string(c.name) + c.message);
    EXPECT_EQ(kindOf(c.name), before);
    EXPECT_EQ(directoryEntries(), entries);
    EXPECT_FALSE(fileExists("NOWHERE"));
    EXPECT_EQ(readFile("/dev/null"), Bytes{});
  }
}

// What the names lead to is settled when the editor starts: a name swapped
// while it runs is never written through, and leaving stops before the
// settings are saved, with the reason in a window; the sysop can still
// leave without saving.
TEST(HostileFiles, ANameChangedWhileTheEditorRunsIsNotWrittenAndNothingIsSaved) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string reason;
  };
  const Case cases[] = {
      {"export swapped for a link",
       [] {
         ::unlink(data::files::kItemExport);
         ASSERT_EQ(::symlink("VICTIM", data::files::kItemExport), 0);
       },
       "changed while the program ran (it now leads to VICTIM instead of TLWITEMS.DAT), so it is not written"},
      {"export made a directory",
       [] {
         ::unlink(data::files::kItemExport);
         ASSERT_EQ(::mkdir(data::files::kItemExport, 0755), 0);
       },
       "changed while the program ran (another file was put in its place), so it is not written"},
      {"a link planted where no export was",
       [] { ASSERT_EQ(::symlink("VICTIM", "TLWITEMS.DAT"), 0); },
       "changed while the program ran (it now leads to VICTIM instead of TLWITEMS.DAT), so it is not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeSettings(sysop("Old"));
    const Bytes settings = readFile(kSettingsName);
    writeItems({"Gold"});
    writeFile("VICTIM", {'v'});
    if (std::string(c.what) != "a link planted where no export was") writeFile(data::files::kItemExport, {'o'});
    EditorRun run;
    run.console().press(keys::ctrl('y'));
    run.console().type("New");
    run.console().probe(c.change);
    run.console().press(keys::kEsc);
    run.console().probe([&] {
      EXPECT_NE(wordsShown(run.screen()).find("Nothing was saved: TLWITEMS.DAT: " + c.reason + " (error 5)."),
                std::string::npos)
          << wordsShown(run.screen());
    });
    run.console().press(' ');
    run.console().press(keys::kCtrlBreak);
    run.console().press('y');
    EXPECT_EQ(run.run(), kLeftWithoutSavingExitCode) << run.output();
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(readFile("VICTIM"), Bytes{'v'});
    EXPECT_EQ(readFile(kSettingsName), settings);
    EXPECT_EQ(tlw::testing::workFilesLeft(), Names{});
  }
}

// A run that was killed left work files and a file half rewritten in
// place with its old content saved beside it: the next run puts that right
// before it reads anything.
TEST(HostileFiles, TheNextRunPutsRightWhatAKilledRunLeft) {
  TempDir dir;
  writeSettings(sysop("Kept"));
  const Bytes settings = readFile(kSettingsName);
  writeItems({"Gold", "Silver"});
  const Bytes items = readFile(data::files::kItemFile);
  writeFile(std::string(data::files::kItemFile) + ".tlwold-Q1W2E3", items);
  writeFile(data::files::kItemFile, Bytes(100, 0xEE));  // the rewrite stopped here
  writeFile(std::string(kSettingsName) + ".tlwnew-K3F9QZ", Bytes(62, 1));
  writeFile("TLWITEMS.DAT.tlwnew-AAAAAA", {'x'});
  EditorRun run;
  run.console().probe([&] { EXPECT_EQ(run.currentName(), "Gold"); });
  run.console().press(keys::kEsc);
  EXPECT_EQ(run.run(), 0) << run.output() << run.errors();
  EXPECT_EQ(readFile(data::files::kItemFile), items);
  EXPECT_EQ(readFile(kSettingsName), settings);
  EXPECT_EQ(directoryEntries(), (Names{kSettingsName, data::files::kItemExport, data::files::kItemFile}));
}

}  // namespace
}  // namespace tlw::editor
