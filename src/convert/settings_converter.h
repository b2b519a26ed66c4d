// TLW10-11: turns the settings file named on the command line from the
// version 1.0 layout (55 bytes) into the version 1.1 layout (62 bytes), in
// place. The converted record is written to a new work file beside the
// input (FileReplacement), made durable, and renamed over the input in one
// atomic step, so the input is never erased before its replacement is in
// place; it keeps the input's rights, and a link at the name stays a link.
// The input as it was is kept first as NAME.BAK (data/backup_file.h); a
// backup that cannot be written stops the conversion, nothing changed.
// A file of version 1.1 (a multiple of 62 bytes and not of 55), one of the
// programs' own files and one too long for the format are refused.
#pragma once

#include <string>
#include <vector>

#include "convert/program_context.h"
#include "data/records.h"

namespace tlw::convert {

// The version 1.1 record for a version 1.0 one: the strings stored into a
// zeroed record (so their tails are zero), the number fields' bytes as they
// are, and Visa and MasterCard accepted.
data::SettingsRecord convertSettings(const data::SettingsRecordV10& old);

// Runs the program on `words`; returns the exit code. A failed file
// operation, or a file refused, is thrown (platform::Failure), for the
// program's exit path to report (programs/program_exit.h).
int runSettingsConverter(const std::vector<std::string>& words, ProgramContext& context);

}  // namespace tlw::convert
