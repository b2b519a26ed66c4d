/*
 * Matches door file names to the spellings a directory really holds, and refuses names and files
 * the programs must not work on. findDoorNames fills in the spellings; resolveDoorNames, run after
 * it, settles what each name leads to. Lookups pass through listed, which tells a directory that
 * may not be listed from a failure that ends the run, and theOneFound, which insists on a single
 * match. Refusals leave as ProgramExit.
 */
#include "data/door_names.h"

#include "platform/dos_name.h"
#include "platform/failure.h"

namespace tlw::data {

using platform::lastPart;
using platform::ProgramExit;
using platform::sameDosName;

// With A, B and C, a comma goes before B (1 + 1 is not 3) and " and " before C (2 + 1 is 3); one
// name stands alone, and an empty list gives an empty text.
std::string nameList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

namespace {

// False when the listing failed because the directory is missing or may not
// be listed: then only the exact names can be looked at (and opening them
// tells the rest). Any other failure ends the run.
bool listed(IoErrorPolicy& io, int listingError, const std::string& name) {
  namespace err = platform::err;
  if (listingError == err::kAccessDenied || listingError == err::kFileNotFound ||
      listingError == err::kPathNotFound)
    return false;
  io.recordResult(listingError, name);
  io.ioCheck();
  return true;
}

// The one of `found` that `name` means, or `name` when there is none.
std::string theOneFound(const std::vector<std::string>& found, const std::string& name) {
  if (found.empty()) return name;
  // A file system that tells upper from lower case can hold several spellings of one DOS name, and
  // picking one could change the wrong file.
  if (found.size() > 1)
    throw ProgramExit{1, "Several files answer to the name " + lastPart(name) + " (" + nameList(found) +
                             "): keep one of them and rename or remove the others. Nothing was changed."};
  return found.front();
}

}  // namespace

std::string findDoorFile(IoErrorPolicy& io, const std::string& name) {
  platform::DosNameMatches found = platform::findDosName(io.fileSystem(), name);
  if (!listed(io, found.error, name)) return name;
  return theOneFound(found.names, name);
}

DoorNames findDoorNames(IoErrorPolicy& io) {
  DoorNames names;
  const std::vector<DoorFile*> files = {&names.itemFile, &names.itemExport, &names.itemBackup};
  // They share the current directory: one listing answers them all.
  std::vector<std::string> entries;
  if (!listed(io, io.fileSystem().listDirectory(".", entries), names.itemFile.name)) return names;
  for (DoorFile* file : files)
    file->name = file->target = theOneFound(platform::dosNamesIn(entries, file->name), file->name);
  return names;
}

void resolveDoorNames(IoErrorPolicy& io, const std::vector<DoorFile*>& files) {
  // The whole DoorFile is overwritten, so the spelling to use must already be in its name.
  for (DoorFile* file : files) *file = resolveDoorFile(io, file->name);
}

const std::vector<std::string>& ownFileNames() {
  static const std::vector<std::string> kNames = {
      files::kItemFile,      files::kItemBackupV10,          files::kItemConverterOutput, files::kItemPackFile,
      files::kItemExport,    files::kItemExportWorkFile,     files::kSettingsConverterOutput,
      files::kItemFileBackup,
  };
  return kNames;
}

namespace {

// The own file name that `name`'s last part is, or "".
std::string ownNameOf(const std::string& name) {
  // Only the last part is compared, so an own name is refused in whatever directory it lies.
  for (const std::string& own : ownFileNames())
    if (sameDosName(lastPart(name), own)) return own;
  return "";
}

[[noreturn]] void refuse(const std::string& settingsName, const std::string& own) {
  throw ProgramExit{1, settingsName + " is " + own +
                           ", a file of the Tillwright programs themselves: name another settings file. "
                           "Nothing was changed."};
}

}  // namespace

// Tests in three ways whether the settings are an own file: by name, by the end of the links, and
// by identity, which catches a second hard link under an unrelated name.
void refuseOwnFileAsSettings(IoErrorPolicy& io, const std::string& settingsName) {
  platform::FileSystem& fs = io.fileSystem();
  if (std::string own = ownNameOf(settingsName); !own.empty()) refuse(settingsName, own);
  std::string target;
  io.recordResult(fs.followLinks(settingsName, target), settingsName);
  io.ioCheck();
  if (std::string own = ownNameOf(target); !own.empty()) refuse(settingsName, own);
  platform::FileAttributes settings = fs.attributes(settingsName);
  if (!settings.exists) return;
  std::vector<std::string> entries;
  if (!listed(io, fs.listDirectory(".", entries), settingsName)) entries = ownFileNames();
  // ownNameOf is asked first, so that only entries bearing an own name are looked up on disk.
  for (const std::string& entry : entries)
    if (std::string own = ownNameOf(entry); !own.empty() && platform::sameFile(settings, fs.attributes(entry)))
      refuse(settingsName, entry);
}

void refuseOversized(IoErrorPolicy& io, RecordFile& file) {
  std::uint64_t bytes = file.lengthInBytes();
  io.ioCheck();
  // A file of exactly kMaxFileBytes passes. A larger one is closed before the throw, and a failure
  // to close it is reported first.
  if (bytes <= kMaxFileBytes) return;
  file.close();
  io.ioCheck();
  throw ProgramExit{1, file.name() + " holds " + std::to_string(bytes) +
                           " bytes, more than the 2 GiB a Tillwright file can hold. Nothing was changed."};
}

}  // namespace tlw::data
