#include "platform/dos_path.h"

#include <vector>

#include "platform/dos_name.h"

namespace tlw::platform {
namespace {

// 0 to 25 for a letter of either case, else -1.
int letterIndex(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

char driveLetter(int index) { return static_cast<char>('A' + index); }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> pathParts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from < path.size()) {
    std::size_t end = from;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (end > from) parts.emplace_back(path.substr(from, end - from));
    from = end + 1;
  }
  return parts;
}

std::string joined(const std::string& directory, const std::string& part) {
  if (directory == ".") return part;
  if (directory.ends_with('/')) return directory + part;
  return directory + "/" + part;
}

// How far up from the current directory the drive holding it is looked for.
constexpr int kMostLevelsUp = 256;

// The drive whose directory holds the current directory, the nearest one
// going up; -1 when none does.
int driveOfCurrentDirectory(FileSystem& fs, const DosDrives& drives) {
  std::array<FileAttributes, 26> roots{};
  bool any = false;
  for (int i = 0; i < 26; ++i) {
    const std::string& directory = drives.directory(driveLetter(i));
    if (directory.empty()) continue;
    roots[static_cast<std::size_t>(i)] = fs.attributes(directory);
    any = any || roots[static_cast<std::size_t>(i)].isDirectory;
  }
  if (!any) return -1;
  std::string level = ".";
  FileAttributes here = fs.attributes(level);
  for (int up = 0; up < kMostLevelsUp && here.exists; ++up) {
    for (int i = 0; i < 26; ++i) {
      const FileAttributes& root = roots[static_cast<std::size_t>(i)];
      if (root.isDirectory && sameFile(root, here)) return i;
    }
    std::string above = level == "." ? ".." : level + "/..";
    FileAttributes next = fs.attributes(above);
    if (sameFile(next, here)) break;  // the root of the file system
    level = std::move(above);
    here = next;
  }
  return -1;
}

// Looks for parts[i] and those behind it from `directory`, every part in
// any letter case; `found` is the file's name when one is found, `error`
// the first listing that failed for another reason than a missing
// directory or the rights.
bool findParts(FileSystem& fs, const std::string& directory, const std::vector<std::string>& parts, std::size_t i,
               std::string& found, int& error) {
  const std::string& part = parts[i];
  const bool last = i + 1 == parts.size();
  std::vector<std::string> candidates;
  if (part == "." || part == "..") {
    candidates.push_back(joined(directory, part));
  } else {
    DosNameMatches matches = findDosName(fs, joined(directory, part));
    if (error == 0 && matches.error != 0 && matches.error != err::kFileNotFound && matches.error != err::kPathNotFound &&
        matches.error != err::kAccessDenied)
      error = matches.error;
    candidates = std::move(matches.names);
  }
  for (const std::string& candidate : candidates) {
    const FileAttributes a = fs.attributes(candidate);
    if (!a.exists) continue;
    if (last && !a.isDirectory) {
      found = candidate;
      return true;
    }
    if (!last && a.isDirectory && findParts(fs, candidate, parts, i + 1, found, error)) return true;
  }
  return false;
}

DosFileLookup unchecked(std::string reason) { return {DosLookup::unchecked, "", std::move(reason)}; }

std::string driveName(int index) { return std::string(1, driveLetter(index)) + ":"; }

}  // namespace

DosDrives DosDrives::parse(std::string_view text) {
  DosDrives drives;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(':', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(from, end - from);
    const int index = entry.empty() ? -1 : letterIndex(entry[0]);
    if (index >= 0 && entry.size() > 2 && entry[1] == '=') {
      std::string& directory = drives.directories_[static_cast<std::size_t>(index)];
      if (directory.empty()) directory = std::string(entry.substr(2));
    }
    from = end + 1;
  }
  return drives;
}

const std::string& DosDrives::directory(char letter) const {
  static const std::string kNone;
  const int index = letterIndex(letter);
  return index < 0 ? kNone : directories_[static_cast<std::size_t>(index)];
}

bool DosDrives::empty() const {
  for (const std::string& d : directories_)
    if (!d.empty()) return false;
  return true;
}

DosFileLookup findDosFile(FileSystem& fs, const DosDrives& drives, std::string_view dosName) {
  if (dosName.find_first_of("*?") != std::string_view::npos) return {};
  int drive = -1;
  if (dosName.size() >= 2 && dosName[1] == ':' && letterIndex(dosName[0]) >= 0) {
    drive = letterIndex(dosName[0]);
    dosName.remove_prefix(2);
  }
  const bool fromRoot = !dosName.empty() && isSeparator(dosName[0]);
  const std::vector<std::string> parts = pathParts(dosName);
  if (parts.empty()) return {};  // a drive or a root directory: no file

  std::string start = ".";
  if (drive >= 0 || fromRoot) {
    // DOS starts every drive's own current directory at its root: a name
    // on the drive without a leading backslash goes from the door's
    // directory only on the drive that holds it.
    const int current = drive < 0 || !fromRoot ? driveOfCurrentDirectory(fs, drives) : -1;
    const int on = drive >= 0 ? drive : current;
    if (on < 0) return unchecked("the door directory's drive is not mapped");
    const std::string& directory = drives.directory(driveLetter(on));
    if (directory.empty()) return unchecked("drive " + driveName(on) + " is not mapped");
    if (!fs.attributes(directory).isDirectory)
      return unchecked("drive " + driveName(on) + " is mapped to no directory");
    if (fromRoot || on != current) start = directory;
  }
  DosFileLookup result;
  if (findParts(fs, start, parts, 0, result.hostName, result.error)) result.outcome = DosLookup::found;
  return result;
}

}  // namespace tlw::platform
