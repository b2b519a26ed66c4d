#include "editor/editor.h"

#include "data/door_lock.h"
#include "data/door_opening.h"
#include "data/interrupted_runs.h"
#include "data/number_text.h"
#include "editor/card_screen.h"
#include "editor/item_editor_loop.h"
#include "editor/item_editor_screen.h"
#include "editor/save_and_export.h"
#include "editor/main_settings_screen.h"
#include "platform/dos_name.h"
#include "platform/failure.h"

namespace tlw::editor {

using platform::err::kFileNotFound;

namespace {

// Thrown from inside the screens when the sysop leaves without saving: it
// unwinds every open screen without the saves that leaving them runs.
struct LeftWithoutSaving : platform::Failure {
  LeftWithoutSaving() : Failure("left without saving") {}
};

}  // namespace

Editor::Editor(EditorEnvironment environment)
    : env_(environment),
      io_(environment.fs),
      data_(io_),
      desktop_(environment.console),
      messages_(desktop_),
      itemWindows_(desktop_, messages_),
      operations_(data_, &itemWindows_),
      changes_(data_, messages_, environment.console) {
  keys_.bindKey(screen::cmdLeaveUnsaved, platform::keys::kCtrlBreak);
  keys_.setLeaveProcedure([this](bool fieldEdited) { leaveWithoutSaving(fieldEdited); });
}

// The pointers are tested because buildScreens may have stopped before all three screens were
// made.
Editor::~Editor() {
  // Reached with screens still built only when a failure ends the run: the
  // editor ends at once, without letting its screens shrink away.
  for (auto* screen : {main_.get(), items_.get(), cards_.get()})
    if (screen != nullptr) screen->clearGrowingEffect();
  screen::disposeScreen(main_);
  screen::disposeScreen(items_);
  screen::disposeScreen(cards_);
}

int Editor::buildScreens() {
  screen::CreatedEntryScreen built = buildMainSettingsScreen(desktop_, keys_, messages_, data_.settings);
  if (built.status != 0) return built.status;
  main_ = std::move(built.screen);
  built = buildItemEditorScreen(desktop_, keys_, messages_, data_, env_.dosDrives);
  if (built.status != 0) return built.status;
  items_ = std::move(built.screen);
  built = buildCardScreen(desktop_, keys_, messages_, data_.settings);
  if (built.status != 0) return built.status;
  cards_ = std::move(built.screen);
  lookup_ = std::make_unique<ItemLookup>(data_, desktop_, keys_, messages_, operations_);
  return lookup_->buildStatus();
}

int Editor::openSettings(const std::string& name, const std::string& given) {
  data::RecordFile& file = data_.settingsFile;
  file.open(name);
  int opened = io_.ioResult();
  if (opened == kFileNotFound) {
    // A mistyped name would otherwise become an empty settings file, and
    // leaving would write blank settings into the door's TLWITEMS.DAT.
    if (!messages_.askYesNo(given + " does not exist. Create a new settings file? (Y/N)")) {
      env_.errors.write("tlwcfg: " + given + " was not created; nothing was changed.\n");
      const platform::EndRequest end = env_.console.endRequest();
      return end ? end.exitCode() : 1;
    }
    file.create(name);
    io_.ioCheck();
    newSettingsFile_ = true;
    settled(data_.names.settings);
    return -1;
  }
  // Any other failure is reported as it is: creating over a file that exists
  // but cannot be opened would throw the sysop's settings away.
  io_.recordResult(opened, name);
  io_.ioCheck();
  data::refuseOversized(io_, file);
  std::uint64_t bytes = file.lengthInBytes();
  io_.ioCheck();
  if (bytes > 0 && bytes < data::SettingsRecord::kSize) {
    // Too short for a settings record: most likely version 1.0 settings,
    // which an empty record written over them would destroy.
    file.close();
    io_.ioCheck();
    env_.errors.write("tlwcfg: " + name + " holds " + data::formatInteger(static_cast<std::int32_t>(bytes)) +
                   " bytes, too few for version 1.1 settings.\n");
    env_.errors.write("tlwcfg: nothing was changed; convert it with tlw10-11 " + name + " first.\n");
    return 1;
  }
  std::int32_t records = file.size();
  io_.ioCheck();
  if (records > 0) {
    file.read(data_.settings.bytes);
    io_.ioCheck();
  }
  return -1;
}

bool Editor::openItemFile() {
  data::RecordFile& file = data_.itemFile;
  const std::string& name = data_.names.itemFile.name;
  file.open(name);
  int opened = io_.ioResult();
  if (opened == kFileNotFound) {
    // A new item file holds one blank item, and the file stands behind it.
    file.create(name);
    io_.ioCheck();
    settled(data_.names.itemFile);
    data_.item = data::ItemRecord{};
    file.seek(0);
    io_.ioCheck();
    file.write(data_.item.bytes);
    io_.ioCheck();
    file.close();
    io_.ioCheck();
    file.open(name);
    io_.ioCheck();
    file.read(data_.item.bytes);
    io_.ioCheck();
    data_.storedItem = data_.item;
    return true;
  }
  io_.recordResult(opened, name);
  io_.ioCheck();
  data::refuseOversized(io_, file);
  std::int32_t records = file.size();
  io_.ioCheck();
  if (records > 0) {
    file.read(data_.item.bytes);
    io_.ioCheck();
  }
  data_.storedItem = data_.item;
  return false;
}

void Editor::leaveWithoutSaving(bool fieldEdited) {
  if (changes_.anythingChanged(fieldEdited) && !messages_.askYesNo("Leave without saving? (Y/N)")) return;
  // TLWTRX.DAT goes back first, while the editor can still go on when that
  // fails.
  if (!changes_.putBackItemFile()) return;
  throw LeftWithoutSaving{};
}

void Editor::saveSettingsAlone() {
  data::RecordFile& file = data_.settingsFile;
  file.seek(0);
  file.write(data_.settings.bytes);
  file.sync();
  io_.ioCheck();
  savedSettingsAlone_ = true;
  data_.endFlag = true;
}

void Editor::exportToNameLeftFree() {
  // What stood in the way of a save that failed (a directory, a file of
  // another user) may have been taken away since: a name that leads to
  // nothing now is free for a new export, which is made there without
  // replacing anything, so no link put there meanwhile is followed.
  data::DoorFile& exported = data_.names.itemExport;
  const platform::FileAttributes now = io_.fileSystem().attributes(exported.name);
  if (now.exists || now.isLink || !exported.exists) return;
  exported.target = exported.name;
  exported.exists = false;
  exported.device = 0;
  exported.inode = 0;
}

void Editor::putRightFailedSave() {
  // A commit whose record could not be removed would otherwise be taken
  // up by the next run after this one has saved again, and put the files
  // back as they were before either save.
  data::DoorNames& names = data_.names;
  // What it leaves alone was named on standard error when the run began.
  (void)data::putRightInterruptedRuns(io_, {&names.settings, &names.itemFile, &names.itemExport});
  data_.settingsFile.open(names.settings.name);
  (void)data_.settingsFile.isSettled(names.settings);
  io_.ioCheck();
}

void Editor::saveOnLeaving() {
  // What the sysop has in memory, as it was before the save began: a save
  // that fails leaves it so, and the sysop where they were.
  const data::SettingsRecord settings = data_.settings;
  const data::ItemRecord item = data_.item;
  const data::ItemRecord storedItem = data_.storedItem;
  const std::int32_t position = data_.itemFile.position();
  io_.ioCheck();
  const bool ending = static_cast<bool>(env_.console.endRequest());
  try {
    if (!changes_.itemFileReplaced()) {
      if (saveFailed_) putRightFailedSave();
      changes_.noteSaveTried();
      exportToNameLeftFree();
      saveAndExport(data_);
    } else if (ending || messages_.askYesNo(changes_.replacedNotice() +
                                            ". Save the settings alone, without writing TLWITEMS.DAT? (Y/N)")) {
      changes_.noteSaveTried();
      saveSettingsAlone();
    }
  } catch (const data::RuntimeError& failed) {
    data_.settings = settings;
    data_.item = item;
    data_.storedItem = storedItem;
    data_.itemFile.seek(position);
    (void)io_.ioResult();
    // A save that failed after the new settings file took the name (it
    // could not finish the commit) holds the old one open, or none: the
    // name leads to the settings as they now are.
    data_.settingsFile.open(data_.names.settings.name);
    (void)data_.settingsFile.isSettled(data_.names.settings);
    if (io_.ioResult() != 0) throw;
    saveFailed_ = true;
    // Nobody is there to read a window: the run ends (see run()).
    if (env_.console.endRequest()) throw;
    const std::string reason = failed.reason().empty() ? data::errorText(failed.number()) : failed.reason();
    const std::string what = failed.file() + ": " + reason + " (error " + std::to_string(failed.number()) + ")";
    messages_.showError((failed.left().empty() ? "Nothing was saved: " + what : "The save did not finish: " + what +
                                                                                 "; " + failed.left()) +
                        ". Your changes are still here: Esc tries again, Ctrl-C leaves without saving.");
  }
}

void Editor::keepWorkAndEnd(const data::RuntimeError& failed) {
  const bool open = data_.settingsFile.isOpen() && data_.itemFile.isOpen();
  const std::string kept = env_.keepWork && open ? env_.keepWork(data_, data_.names.settings.name + ".SAVE") : "";
  if (kept.empty()) throw failed;
  throw data::RuntimeError(failed.number(), failed.place(), failed.file(),
                           (failed.reason().empty() ? data::errorText(failed.number()) : failed.reason()) +
                               "; the settings and the items are kept in " + kept + " (tlwcfg --load " +
                               data_.names.settings.name + " " + kept + " takes them back)",
                           failed.changed(), failed.left());
}

void Editor::settled(data::DoorFile& file) {
  data::settleAgain(io_, file);
  if (lock_ != nullptr) lock_->add(file);
}

void Editor::mainLoop() {
  data_.endFlag = false;
  while (!data_.endFlag) {
    main_->process();
    switch (main_->lastCommand()) {
      case screen::cmdQuit:
      case screen::cmdError:
      case screen::cmdDone:
        saveOnLeaving();
        break;
      case screen::cmdNested:
        if (main_->currentFieldId() == kTransactionItemsField)
          runItemEditor(
              *items_, operations_, [this] { return changes_.beforeItemFileChange(); },
              [this] { return messages_.askYesNo("Delete this item? (Y/N)", MessageWindows::CtrlC::passesOn); },
              lookup_.get(), [this] { return changes_.itemFileReplaced(); });
        if (main_->currentFieldId() == kAcceptableCardsField) runCardScreen(*cards_);
        break;
      default:
        break;
    }
  }
}

// Each step is checked, so data that cannot reach the disk ends the run with an error instead of
// exit code 0. If a check throws, the disposals below are skipped and the destructor does them.
void Editor::shutDown() {
  data_.settingsFile.sync();
  io_.ioCheck();
  data_.settingsFile.close();
  io_.ioCheck();
  data_.itemFile.sync();
  io_.ioCheck();
  data_.itemFile.close();
  io_.ioCheck();
  screen::disposeScreen(main_);
  screen::disposeScreen(items_);
  screen::disposeScreen(cards_);
}

int Editor::run(const std::vector<std::string>& words) {
  if (int status = buildScreens(); status != 0) {
    env_.out.write("Error initializing entry screen: " +
                   data::formatInteger(static_cast<std::uint16_t>(status)) + "\r\n");
    return 1;
  }
  data_.settings = data::SettingsRecord{};
  data_.item = data::ItemRecord{};
  if (words.empty()) {
    env_.out.write("\aERROR: You must pass the CFG file name to create/edit\r\n");
    env_.out.write("       on the TLWCFG command line!\r\n");
    env_.clock.delay(1900);
    return 1;
  }
  const std::string& given = words.front();
  // Held from before the files are read until the run ends; what a stopped
  // run left is put right under it, before anything else.
  data::OpenDoor door = data::openDoor(
      io_, {.settingsGiven = given, .program = "tlwcfg", .notes = &env_.errors});
  data_.names = std::move(door.names);
  lock_ = door.lock.get();
  data::DoorNames& names = data_.names;
  const std::string settingsName = names.settings.name;
  if (int code = openSettings(settingsName, given); code >= 0) return code;
  const bool newItemFile = openItemFile();
  changes_.begin(settingsName, newSettingsFile_, newItemFile);
  if (newSettingsFile_) showNewSettingsNotice(*main_, words.front());
  try {
    mainLoop();
  } catch (const LeftWithoutSaving&) {
    changes_.putBack();
    outcome_ = "Nothing saved: " + settingsName + ", " + names.itemFile.name + " and " + names.itemExport.name +
               " are as they were.\n";
    return kLeftWithoutSavingExitCode;
  } catch (const data::RuntimeError& failed) {
    // A failure the sysop could not be shown (a hangup, a signal to stop)
    // ends the run with the report, the work kept beside the settings file
    // where that can be.
    if (env_.console.endRequest()) keepWorkAndEnd(failed);
    throw;
  }
  const std::int32_t written = data_.itemFile.size();
  io_.ioCheck();
  shutDown();
  const platform::EndRequest end = env_.console.endRequest();
  // After a signal or a lost line nobody may be there to read it.
  if (!end || end.byEsc)
    outcome_ = savedSettingsAlone_
                   ? settingsName + " saved; " + names.itemExport.name + " was not written.\n"
                   : settingsName + " saved, " + data::formatInteger(written) + (written == 1 ? " item" : " items") +
                         " written to " + names.itemExport.name + ".\n";
  return end ? end.exitCode() : 0;
}

int runEditor(const std::vector<std::string>& words, EditorEnvironment environment) {
  std::string outcome;
  int code = 0;
  {
    Editor editor(environment);
    code = editor.run(words);
    outcome = editor.outcome();
  }
  if (!outcome.empty()) {
    if (environment.restoreDisplay) environment.restoreDisplay();
    environment.out.write(outcome);
    environment.out.flush();
  }
  return code;
}

}  // namespace tlw::editor
