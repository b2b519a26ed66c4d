/*
 * Looks a program name up by DOS rules and words the result for the sysop. checkExternalProgram
 * does both; missingProgramMessage calls it and passes on the missing case alone, so an unchecked
 * name raises no error there.
 */
#include "editor/external_program.h"

namespace tlw::editor {

ProgramCheck checkExternalProgram(platform::FileSystem& fs, const platform::DosDrives& drives,
                                  const std::string& name) {
  if (name.empty()) return {};
  const platform::DosFileLookup lookup = platform::findDosFile(fs, drives, name);
  switch (lookup.outcome) {
    case platform::DosLookup::found:
      return {};
    case platform::DosLookup::missing:
      return {ProgramCheck::Outcome::missing, name + " not found! Include drive, path and filename with extension"};
    case platform::DosLookup::unchecked:
      break;
  }
  // What the lookup needs, when there is room for it, rather than the
  // name, which the field above shows anyway.
  const std::string variable = platform::kDosDrivesVariable;
  const std::string told = lookup.reason + " (" + variable + "=C=/dir maps a drive)";
  const std::string short_ = lookup.reason + " (" + variable + ")";
  // The fuller wording comes first: "drive C: is not mapped" (22 characters) makes a notice of 72,
  // which fits in 78. A reason over 28 characters falls to the next form.
  for (const std::string& notice : {"Not checked: " + told, name + " not checked: " + short_}) {
    if (notice.size() <= kProgramNoticeWidth) return {ProgramCheck::Outcome::unchecked, notice};
  }
  // Not measured: it keeps to 78 while the reason has at most 48 characters.
  return {ProgramCheck::Outcome::unchecked, "Not checked: " + short_};
}

std::optional<std::string> missingProgramMessage(platform::FileSystem& fs, const platform::DosDrives& drives,
                                                 const std::string& name) {
  ProgramCheck check = checkExternalProgram(fs, drives, name);
  if (check.outcome != ProgramCheck::Outcome::missing) return std::nullopt;
  // A member is not moved by a plain return, hence the explicit move.
  return std::move(check.message);
}

}  // namespace tlw::editor
