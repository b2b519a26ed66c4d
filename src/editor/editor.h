// TLWCFG: the configuration editor from start to end. It builds the three
// entry screens, checks the command line, opens (or creates) the settings
// file and TLWTRX.DAT, runs the main settings screen until the sysop leaves
// it (every way out saves the settings and writes TLWITEMS.DAT) and shuts
// down. It owns the files, the two records the screens edit in place, and
// the screens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/editor_data.h"
#include "editor/item_operations.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_output.h"

namespace tlw::editor {

// What the editor touches outside itself. The console is shown from the
// first processing of the main settings screen on; messages before that go
// to `out`, and the pause after the usage message is taken on `clock`.
struct EditorEnvironment {
  platform::FileSystem& fs;
  platform::TextOutput& out;
  platform::Clock& clock;
  platform::Console& console;
};

class Editor {
 public:
  explicit Editor(EditorEnvironment environment);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Runs the editor on the command line's words and returns the exit code.
  // A failed file operation ends it with data::RuntimeError, a sort that
  // cannot hold the items with data::ProgramExit (runEditor reports both).
  int run(const std::vector<std::string>& words);

  // For tests: the state the run works on.
  EditorData& data() { return data_; }
  screen::EntryScreen* mainScreen() { return main_.get(); }
  screen::EntryScreen* itemScreen() { return items_.get(); }
  screen::EntryScreen* cardScreen() { return cards_.get(); }

 private:
  int buildScreens();
  // The open (or new) settings file; an exit code when the run must end.
  int openSettings(const std::string& name);
  void openItemFile();
  void mainLoop();
  void shutDown();

  EditorEnvironment env_;
  data::IoState io_;
  EditorData data_;
  screen::Desktop desktop_;
  screen::KeyTable keys_;
  MessageWindows messages_;
  ItemOperations operations_;
  std::unique_ptr<screen::EntryScreen> main_;
  std::unique_ptr<screen::EntryScreen> items_;
  std::unique_ptr<screen::EntryScreen> cards_;
};

// Runs an Editor and turns a failed file operation into the run-time error
// report (after `shutDownDisplay`, which gives the terminal back) and its
// exit code.
int runEditor(const std::vector<std::string>& words, EditorEnvironment environment,
              const std::function<void()>& shutDownDisplay = {});

}  // namespace tlw::editor
