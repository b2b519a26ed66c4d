/*
 * Finds files whose names differ from the one asked for only in ASCII letter case: findDosName
 * lists the directory before the last slash, and dosNamesIn keeps the entries that match what
 * follows it.
 */
#include "platform/dos_name.h"

#include <algorithm>

namespace tlw::platform {

std::string directoryPart(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Without this case "/S.CFG" would give an empty directory name.
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::string lastPart(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool sameDosName(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  // The size test comes first because std::equal would otherwise read past a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

DosNameMatches findDosName(FileSystem& fs, const std::string& name) {
  DosNameMatches found;
  if (lastPart(name).empty()) return found;
  std::vector<std::string> entries;
  found.error = fs.listDirectory(directoryPart(name), entries);
  if (found.error != 0) return found;
  found.names = dosNamesIn(entries, name);
  return found;
}

std::vector<std::string> dosNamesIn(const std::vector<std::string>& entries, const std::string& name) {
  std::vector<std::string> names;
  const std::string wanted = lastPart(name);
  if (wanted.empty()) return names;
  // The prefix keeps its slash: "BBS/s.cfg" gives "BBS/", so entry "S.CFG" becomes "BBS/S.CFG";
  // without a slash it is empty.
  const std::string prefix = name.substr(0, name.size() - wanted.size());
  for (const std::string& entry : entries)
    if (sameDosName(entry, wanted)) names.push_back(prefix + entry);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tlw::platform
