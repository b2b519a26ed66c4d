// TLWCFG: the configuration editor from start to end. It builds the three
// entry screens, checks the command line, opens (or, once the sysop agrees,
// creates) the settings file and TLWTRX.DAT, runs the main settings screen
// until the sysop leaves it (Esc and the other ways out save the settings
// and write TLWITEMS.DAT; Ctrl-C leaves without saving, every file as it
// was at the start) and shuts down. It owns the files, the two records the
// screens edit in place, and the screens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/door_lock.h"
#include "editor/editor_data.h"
#include "editor/item_lookup.h"
#include "editor/item_editor_windows.h"
#include "editor/item_operations.h"
#include "editor/message_windows.h"
#include "editor/changes_to_undo.h"
#include "editor/screen/entry_screen.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/text_output.h"

namespace tlw::editor {

// The exit code of a run left without saving (Ctrl-C, then Y): 128 +
// SIGINT, what a shell shows for a program that Ctrl-C ends.
inline constexpr int kLeftWithoutSavingExitCode = 130;

// What the editor touches outside itself. The console is shown from the
// first window on (the question for a missing settings file, else the first
// processing of the main settings screen); the console lines before
// that go to `out`, other messages to `errors` (standard error unless a test
// gives its own), and the pause after the usage message is taken on
// `clock`.
struct EditorEnvironment {
  platform::FileSystem& fs;
  platform::TextOutput& out;
  platform::Clock& clock;
  platform::Console& console;
  platform::TextOutput& errors = platform::standardError();
  // Gives the terminal back (tlwcfg's restoreTerminal), before runEditor
  // says on `out` what the run did.
  std::function<void()> restoreDisplay = {};
  // Called when the save on a hangup or a signal to stop fails: writes the
  // settings and the items (`editor.item` in its place) to a file of the
  // name given, in a form the sysop can load again; returns the name
  // written, or "" when it could not be. Without it nothing is kept.
  std::function<std::string(EditorData& editor, const std::string& name)> keepWork = {};
  // Where External Program's names are looked up (TLW_DOS_DRIVES): no
  // drive mapped unless given.
  platform::DosDrives dosDrives = {};
};

class Editor {
 public:
  explicit Editor(EditorEnvironment environment);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Runs the editor on the command line's words (the first names the
  // settings file, the rest are ignored) and returns the exit code: 0 after
  // the sysop left the main settings screen (settings saved, TLWITEMS.DAT
  // written); kLeftWithoutSavingExitCode after Ctrl-C (asked first when
  // anything was changed), with the settings file, TLWTRX.DAT and
  // TLWITEMS.DAT as they were when the run began; 1, nothing created, when
  // the settings file does not exist and the sysop does not want it made;
  // the end request's exit code (128 + signal) after the console
  // asked to end (a lost line, a signal to stop), which leaves every open
  // screen as Esc would and so saves and writes the same. A save on leaving
  // that fails keeps the editor going, the edits in memory, after an error
  // window (Esc tries again, Ctrl-C leaves without saving); so does an item
  // command whose file operation fails. 1, with a message
  // and no file touched, when the screens cannot be built, no name was given
  // (after a pause of 1900 ms), or the settings file holds 1 to 61 bytes (too
  // short for a record: most likely version 1.0 settings, which tlw10-11
  // converts).
  //
  // Before any file is opened the run finds the files under their own
  // spelling, refuses a settings name that is one of the programs' own
  // files, settles what each name leads to (refusing devices, FIFOs,
  // sockets and links that lead nowhere), locks the files, and puts right
  // what a run that was stopped left beside them; a file too long for the
  // formats is refused when opened. Each refusal ends the run with
  // platform::ProgramExit, nothing touched.
  //
  // Only a missing settings file (once the sysop agrees) or TLWTRX.DAT
  // (error 2) is created; any other failure to open one ends the run with
  // data::RuntimeError, as does a failed save once the console asked to end
  // (after the work was kept, see EditorEnvironment::keepWork) and a
  // failure putting the files back after Ctrl-C; a sort that cannot hold the
  // items with platform::ProgramExit (the exit path reports both). The
  // settings and items written are flushed to the disk before the run ends.
  int run(const std::vector<std::string>& words);

  // What the run did, for the sysop once the terminal is given back: after
  // leaving with saving "NAME saved, N items written to TLWITEMS.DAT.",
  // after saving the settings alone "NAME saved; TLWITEMS.DAT was not
  // written.", after leaving without saving "Nothing saved: NAME, TLWTRX.DAT and
  // TLWITEMS.DAT are as they were." (each line ended by a line feed);
  // empty after any other end (a signal, a lost line, a message of its own).
  const std::string& outcome() const { return outcome_; }

  // For tests: the state the run works on.
  EditorData& data() { return data_; }
  screen::EntryScreen* mainScreen() { return main_.get(); }
  screen::EntryScreen* itemScreen() { return items_.get(); }
  screen::EntryScreen* cardScreen() { return cards_.get(); }

 private:
  int buildScreens();
  // Opens (or, when missing and the sysop agrees, creates) the settings
  // file `name` (`given` on the command line) and reads record 0. Returns -1
  // to go on, or the exit code when the run must end.
  int openSettings(const std::string& name, const std::string& given);
  // Opens or creates TLWTRX.DAT; true when it was created.
  bool openItemFile();
  // Ctrl-C: leaves without saving (asking first when anything would be
  // lost), or returns to let the sysop go on.
  void leaveWithoutSaving(bool fieldEdited);
  // Settles a file the run has just made and locks it.
  void settled(data::DoorFile& file);
  void mainLoop();
  // Esc and the other ways out of the main settings screen: saves the
  // settings and writes TLWITEMS.DAT (the settings alone, when the sysop
  // agrees, once TLWTRX.DAT was replaced by another program) and sets the
  // end flag. A save that fails shows why in an error window and leaves
  // the sysop where they were, every edit kept in memory; with an end
  // request it ends the run (keepWorkAndEnd).
  void saveOnLeaving();
  void saveSettingsAlone();
  // Before a save is tried again: puts right what the failed one left
  // beside the files, as the next run would, and opens the settings file
  // the name now leads to.
  void putRightFailedSave();
  // Settles TLWITEMS.DAT as missing when it was there at the start and its
  // name leads to nothing now.
  void exportToNameLeftFree();
  // Writes what the sysop has (the settings, the current item, the items)
  // through env_.keepWork and throws `failed` again, naming where the work
  // went.
  [[noreturn]] void keepWorkAndEnd(const data::RuntimeError& failed);
  void shutDown();

  EditorEnvironment env_;
  data::IoErrorPolicy io_;
  EditorData data_;
  screen::Desktop desktop_;
  screen::KeyTable keys_;
  MessageWindows messages_;
  ItemEditorWindows itemWindows_;
  ItemOperations operations_;
  ChangesToUndo changes_;
  std::unique_ptr<screen::EntryScreen> main_;
  std::unique_ptr<screen::EntryScreen> items_;
  std::unique_ptr<screen::EntryScreen> cards_;
  std::unique_ptr<ItemLookup> lookup_;
  data::DoorLock* lock_ = nullptr;
  // The settings file did not exist when the run began.
  bool newSettingsFile_ = false;
  // A save on leaving failed and the sysop went on.
  bool saveFailed_ = false;
  // The settings were saved without the export (TLWTRX.DAT was replaced).
  bool savedSettingsAlone_ = false;
  std::string outcome_;
};

// Runs an Editor on `words` and returns what Editor::run returns; then, the
// Editor gone and the display given back, writes its outcome to `out`. A failure
// is thrown (platform::Failure) and the Editor gone when it arrives: tlwcfg's
// main turns it into the report and the exit code (programs/program_exit.h),
// after giving the terminal back.
int runEditor(const std::vector<std::string>& words, EditorEnvironment environment);

}  // namespace tlw::editor
