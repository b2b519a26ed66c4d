#include "data/door_opening.h"

#include "data/interrupted_runs.h"

namespace tlw::data {
namespace {

std::vector<DoorFile*> filesOf(DoorNames& names, DoorFileSet set) {
  switch (set) {
    case DoorFileSet::settingsOnly:
      return {&names.settings};
    case DoorFileSet::itemConversion:
      return {&names.itemFile, &names.itemBackup};
    case DoorFileSet::settingsAndItems:
      break;
  }
  return {&names.settings, &names.itemFile, &names.itemExport};
}

// Each file under the name the sysop knows it by: the settings file as
// given, the others under their fixed names.
std::vector<std::string> shownNames(DoorFileSet set, const std::string& settingsGiven) {
  switch (set) {
    case DoorFileSet::settingsOnly:
      return {settingsGiven};
    case DoorFileSet::itemConversion:
      return {files::kItemFile, files::kItemBackupV10};
    case DoorFileSet::settingsAndItems:
      break;
  }
  return {settingsGiven, files::kItemFile, files::kItemExport};
}

void putRight(IoErrorPolicy& io, const std::vector<DoorFile*>& files, const DoorOpening& opening) {
  for (const std::string& note : putRightInterruptedRuns(io, files))
    if (opening.notes != nullptr) opening.notes->write(opening.program + ": " + note + "\n");
}

}  // namespace

OpenDoor openDoor(IoErrorPolicy& io, const DoorOpening& opening) {
  OpenDoor door;
  DoorNames& names = door.names;
  const bool withSettings = opening.files != DoorFileSet::itemConversion;
  const std::string settingsName = withSettings ? findDoorFile(io, opening.settingsGiven) : "";
  if (opening.files != DoorFileSet::settingsOnly) names = findDoorNames(io);
  if (withSettings) {
    refuseOwnFileAsSettings(io, settingsName);
    names.settings.name = settingsName;
  }
  const std::vector<DoorFile*> files = filesOf(names, opening.files);
  resolveDoorNames(io, files);

  const std::vector<const DoorFile*> held(files.begin(), files.end());
  door.lock = std::make_unique<DoorLock>(io);
  switch (opening.hold) {
    case DoorHold::exclusive:
      door.lock->take(held, shownNames(opening.files, opening.settingsGiven));
      door.locked = true;
      putRight(io, files, opening);
      break;
    case DoorHold::putRightWhenFree:
      if (door.lock->tryTake(held)) {
        putRight(io, files, opening);
        door.lock.reset();
      } else {
        door.lock.reset();
        door.halfMade = halfMadeChanges(io, held);
      }
      break;
    case DoorHold::shared:
      door.locked = door.lock->share(held);
      break;
  }
  return door;
}

}  // namespace tlw::data
