#include "data/backup_file.h"

#include <algorithm>
#include <vector>

#include "data/door_files.h"
#include "data/record_file.h"
#include "platform/dos_name.h"

namespace tlw::data {
namespace {

constexpr std::size_t kCopyRun = 64 * 1024;

// Small letters and no capitals: a name as DOS files copied to Unix often
// have them.
bool lowerCaseName(const std::string& name) {
  const bool small = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool capital = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return small && !capital;
}

// Copies `from` into the new version `replacement` makes; the work file
// takes the rights of `rightsFrom` unless that is empty.
int copyInto(IoState& io, const std::string& from, FileReplacement& replacement, const std::string& rightsFrom) {
  if (!rightsFrom.empty()) replacement.takeRightsFrom(rightsFrom);
  RecordFile source(io, 1);  // one-byte records: the file's bytes
  source.openRead(from);
  if (int e = io.ioResult(); e != 0) return e;
  RecordFile copy(io, 1);
  copy.beginReplacement(replacement);
  if (int e = io.ioResult(); e != 0) return e;
  std::vector<std::uint8_t> run(kCopyRun);
  for (;;) {
    const std::size_t got = source.readRun(run);
    if (int e = io.ioResult(); e != 0) return e;
    if (got == 0) break;
    copy.writeRun(std::span(run).first(got));
    if (int e = io.ioResult(); e != 0) return e;
    if (got < run.size()) break;
  }
  copy.finishReplacement(replacement);
  if (int e = io.ioResult(); e != 0) return e;
  source.close();
  if (int e = io.ioResult(); e != 0) return e;
  replacement.replace();
  return io.ioResult();
}

// The copy with the caller's pending error number put back afterwards.
int copyKeepingPending(IoState& io, const std::string& from, FileReplacement& replacement,
                       const std::string& rightsFrom) {
  const int pending = io.ioResult();
  const int result = copyInto(io, from, replacement, rightsFrom);
  io.recordResult(pending);
  return result;
}

// The words errorText gives, started small, for the numbers a file
// operation reports; a read that came up short is one here, not a record
// cut at the end of a file.
std::string errorWords(int error) {
  namespace err = platform::err;
  switch (error) {
    case err::kDiskRead: return "short read";
    case err::kFileNotFound:
    case err::kPathNotFound:
    case err::kTooManyOpenFiles:
    case err::kAccessDenied:
    case err::kNotSameDevice:
    case err::kDiskWrite:
    case err::kFileNotOpen:
    case err::kWriteProtected:
    case err::kWriteFault:
    case err::kReadFault:
    case err::kHardwareFailure: {
      std::string words = errorText(error);
      words[0] = static_cast<char>(words[0] - 'A' + 'a');
      return words;
    }
    default: return "";
  }
}

}  // namespace

std::string backupNameOf(IoState& io, const std::string& name) {
  const std::string capitals = name + ".BAK";
  const std::string found = findDoorFile(io, capitals);
  if (found != capitals || io.fileSystem().attributes(capitals).exists) return found;
  return lowerCaseName(platform::lastPart(name)) ? name + ".bak" : capitals;
}

int writeBackup(IoState& io, const std::string& name, const std::string& backup, FileReplacement::InPlace inPlace) {
  FileReplacement replacement(io, backup, inPlace);
  return copyKeepingPending(io, name, replacement, name);
}

int restoreFromBackup(IoState& io, const std::string& backup, const std::string& name,
                      FileReplacement::InPlace inPlace) {
  FileReplacement replacement(io, name, inPlace);
  return copyKeepingPending(io, backup, replacement, "");
}

int restoreFromBackup(IoState& io, const std::string& backup, DoorFile& file, FileReplacement::Way way) {
  FileReplacement replacement(io, file, way);
  return copyKeepingPending(io, backup, replacement, "");
}

std::string backupFailure(const std::string& backup, int error) {
  const std::string words = errorWords(error);
  return backup + " could not be written (error " + std::to_string(error) + (words.empty() ? "" : ", " + words) +
         ")";
}

}  // namespace tlw::data
