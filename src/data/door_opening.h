// How a program opens the door's files, the one order that keeps them safe:
// find each name as DOS would (letter case ignored), refuse a settings name
// that is one of the programs' own files, settle what each name leads to,
// take the lock, and put right what a stopped run left under it, before any
// file is read or changed.
//
// Each refusal ends the run with ProgramExit (exit code 1, a message,
// nothing touched); a failed file operation ends it through ioCheck.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/door_names.h"
#include "data/door_lock.h"
#include "data/io_error_policy.h"
#include "platform/text_output.h"

namespace tlw::data {

// Which of the door's files a program works on.
enum class DoorFileSet {
  settingsAndItems,  // the settings file, TLWTRX.DAT and TLWITEMS.DAT (tlwcfg)
  settingsOnly,      // the settings file alone; the current directory is not looked at (tlw10-11)
  itemConversion,    // TLWTRX.DAT and TLWTRX11.DAT (tlwtrxcv)
};

// How the program holds them.
enum class DoorHold {
  // The lock until the run ends: another program holding any of the files
  // ends the run, naming them. What a stopped run left is put right.
  exclusive,
  // For a program that only reads and holds no lock while it works: where
  // the lock can be had, what a stopped run left is put right under it and
  // the lock let go again; where another program holds it, nothing is put
  // right and OpenDoor::halfMade names what shows a change half made.
  putRightWhenFree,
  // A shared lock, held until the run ends, where it can be had
  // (OpenDoor::locked); nothing is put right.
  shared,
};

struct DoorOpening {
  DoorFileSet files = DoorFileSet::settingsAndItems;
  DoorHold hold = DoorHold::exclusive;
  // The settings file's name as the sysop gave it (not for itemConversion):
  // the lock's refusal names it so.
  std::string settingsGiven{};
  // Where each line about a leftover left alone goes, after `program` and
  // ": ".
  std::string program{};
  platform::TextOutput* notes = nullptr;
};

// What the caller holds from then on.
struct OpenDoor {
  // The files, found and settled; the settings name as found.
  DoorNames names;
  // The lock, known to the IoErrorPolicy while it lives; none after
  // putRightWhenFree.
  std::unique_ptr<DoorLock> lock;
  // shared: whether the lock could be had.
  bool locked = false;
  // putRightWhenFree with the lock held elsewhere: what shows a change of
  // the files half made (halfMadeChanges).
  std::vector<std::string> halfMade;
};

OpenDoor openDoor(IoErrorPolicy& io, const DoorOpening& opening);

}  // namespace tlw::data
