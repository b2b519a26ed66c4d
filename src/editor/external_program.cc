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
  const std::string why = lookup.reason + " (" + platform::kDosDrivesVariable + ")";
  std::string notice = name + " not checked: " + why;
  if (notice.size() > kProgramNoticeWidth) notice = "Not checked: " + why;
  return {ProgramCheck::Outcome::unchecked, notice};
}

std::optional<std::string> missingProgramMessage(platform::FileSystem& fs, const std::string& name) {
  ProgramCheck check = checkExternalProgram(fs, platform::dosDrivesFromEnvironment(), name);
  if (check.outcome != ProgramCheck::Outcome::missing) return std::nullopt;
  return std::move(check.message);
}

}  // namespace tlw::editor
