/*
 * Replaces a version 1.0 settings file with its version 1.1 form, keeping a backup. The command
 * line is settled first; then the old record is read and the input closed, the backup written, and
 * the converted record put in place last. File errors gather in one IoErrorPolicy, and the ioCheck
 * calls between the steps stop the run before a later step builds on a failed one.
 */
#include "convert/settings_converter.h"

#include <algorithm>

#include "data/backup_file.h"
#include "data/door_names.h"
#include "data/door_opening.h"
#include "data/file_replacement.h"
#include "data/io_error_policy.h"
#include "data/record_file.h"
#include "platform/dos_name.h"

namespace tlw::convert {

using data::SettingsRecord;
using data::SettingsRecordV10;
namespace settings = data::settings;

namespace {

// The exit statuses listed here mirror the return values of convert and runSettingsConverter, so a
// change to either belongs in both.
constexpr std::string_view kUsage =
    "Usage: tlw10-11 SETTINGS-FILE\n"
    "  or:  tlw10-11 --help | --version\n"
    "Convert the Tillwright version 1.0 settings file SETTINGS-FILE to version 1.1\n"
    "in place. Visa and MasterCard are accepted afterwards; set the other cards\n"
    "with tlwcfg.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Files (names in any letter case, as on DOS):\n"
    "  SETTINGS-FILE  replaced in one step, once the converted record is on the\n"
    "                 disk in a new work file beside it; its rights are kept\n"
    "  SETTINGS-FILE.BAK\n"
    "                 the file as it was, kept first (.bak for a lower-case\n"
    "                 name); to go back: cp SETTINGS-FILE.BAK SETTINGS-FILE\n"
    "\n"
    "Exit status:\n"
    "  0  converted\n"
    "  1  no SETTINGS-FILE named, it does not exist (or is a directory), is\n"
    "     already of version 1.1, or is in use by another Tillwright program\n"
    "  2  an unknown option\n"
    "  N  a file operation failed with error N (\"Runtime error NNN at ...\"),\n"
    "     opening it too, or the backup could not be written (a message naming\n"
    "     it; nothing changed)\n"
    "\n"
    "Full documentation: man tlw10-11\n";

constexpr std::string_view kBell = "\a";

// Returns 0 when converted, 1 when there is nothing to convert, or the backup's error number;
// other file failures leave through ioCheck. The order protects the old file: the checks that
// refuse a file come before the backup, and the backup before the replacement.
int convert(const std::string& given, ProgramContext& context) {
  data::IoErrorPolicy io(context.fs);
  data::OpenDoor door = data::openDoor(io, {.files = data::DoorFileSet::settingsOnly,
                                            .settingsGiven = given,
                                            .program = "tlw10-11",
                                            .notes = &context.errors});
  data::DoorFile& settings = door.names.settings;
  // File operations use the name the door settled on, while the refusals below show `given`, the
  // name as typed.
  const std::string name = settings.name;
  // Only read: the converted record is a new version, checked on its own.
  data::RecordFile input(io, SettingsRecordV10::kSize);
  // The result is left pending here, so that a missing file can be told from other failures before
  // ioCheck sees it.
  input.openRead(name);
  // A directory there is as good as none.
  if (data::isMissing(io.pending()) || context.fs.attributes(name).isDirectory) {
    (void)io.ioResult();
    // The error was collected just above, so a missing file ends with this message and exit code 1
    // instead of a runtime error.
    context.out.write(given + " not found!\r\n");
    return 1;
  }
  // Any other failure (an I/O error, no right to read it) is told as such.
  io.ioCheck();
  data::refuseOversized(io, input);
  // Converted already: converting again would reset the accepted cards.
  std::uint64_t bytes = input.lengthInBytes();
  io.ioCheck();
  // Only a length that fits version 1.1 and not 1.0 is refused. An empty file fits both, since 0
  // leaves no remainder either way, and so goes on to be converted.
  if (bytes % SettingsRecord::kSize == 0 && bytes % SettingsRecordV10::kSize != 0) {
    input.close();
    io.ioCheck();
    context.errors.write("tlw10-11: " + given + " is already a version 1.1 settings file: nothing converted.\n");
    return 1;
  }
  SettingsRecordV10 old;
  std::int32_t records = input.size();
  io.ioCheck();
  // Just the first record is read. With no record the read is skipped, and `old` is converted as
  // it was constructed.
  if (records > 0) {
    input.read(old.bytes);
    io.ioCheck();
  }
  // Closed before the backup and the replacement, which both work on the file by its name.
  input.close();
  io.ioCheck();

  // Known to be replaceable before anything is written, the backup too.
  data::FileReplacement replacement(io, settings, data::FileReplacement::Way::inPlaceWithoutRoom);
  replacement.prepare();
  io.ioCheck();
  // One step back: the version 1.0 file is kept as it was.
  const std::string backup = data::backupNameOf(io, name);
  // A failed backup is reported with its own message and returned as the exit code, before
  // beginReplacement is called.
  if (int error = data::writeBackup(io, name, backup, data::FileReplacement::InPlace::allowed); error != 0) {
    context.errors.write("tlw10-11: " + data::backupFailure(backup, error) + "; nothing converted.\n");
    return error;
  }

  data::RecordFile output(io, SettingsRecord::kSize);
  // The replacement calls depend on their order: begin directs `output` to the new version, finish
  // completes it, and replace() gives it the settings file's name. The checks between them keep a
  // failed write from reaching replace().
  output.beginReplacement(replacement);
  io.ioCheck();
  SettingsRecord converted = convertSettings(old);
  output.write(converted.bytes);
  io.ioCheck();
  output.finishReplacement(replacement);
  io.ioCheck();
  // One atomic step: the input is either untouched or replaced.
  replacement.replace();
  io.ioCheck();
  return 0;
}

}  // namespace

// The same field positions serve both records, unlike the item converter with its separate v10 and
// v11 sets. Fields not set here stay as a new SettingsRecord has them.
SettingsRecord convertSettings(const SettingsRecordV10& old) {
  SettingsRecord r;
  r.string(settings::sysopName).assign(old.string(settings::sysopName).text());
  std::copy_n(old.field(settings::reservedValue).begin(), 4, r.field(settings::reservedValue).begin());
  r.string(settings::varnekCode).assign(old.string(settings::varnekCode).text());
  r.setInt32(settings::checkSavingsNumber, old.int32(settings::checkSavingsNumber));
  r.string(settings::taxState).assign(old.string(settings::taxState).text());
  // Copied as six raw bytes, with no trip through a floating-point number, so the rate cannot be
  // changed by rounding.
  std::copy_n(old.field(settings::taxRate).begin(), 6, r.field(settings::taxRate).begin());
  // Set to fixed values, not taken from the old record, so each conversion gives the same two
  // cards whatever the file held.
  r.setFlag(settings::acceptVisa, true);
  r.setFlag(settings::acceptMasterCard, true);
  return r;
}

int runSettingsConverter(const std::vector<std::string>& words, ProgramContext& context) {
  // An empty string means there is nothing to tell, and the next check follows. Information
  // requests are answered before unknown options are looked for.
  if (std::string info = informationRequest(words, "tlw10-11", kUsage); !info.empty()) {
    context.out.write(info);
    return 0;
  }
  if (std::string refusal = unknownOption(words, "tlw10-11", kUsage); !refusal.empty()) {
    context.errors.write(refusal);
    return platform::kUsageExitCode;
  }
  // Has to come before words.front(), which is undefined on an empty vector.
  if (words.empty()) {
    context.out.write(std::string(kBell) + "ERROR: You must pass the CFG file name to convert\r\n");
    context.out.write("       on the TLW10-11 command line!\r\n");
    context.clock.delay(1900);
    return 1;
  }
  return convert(words.front(), context);
}

}  // namespace tlw::convert
