#include "convert/item_converter.h"

#include <algorithm>

#include "convert/item_file_version.h"
#include "data/door_names.h"
#include "data/door_opening.h"
#include "data/file_replacement.h"
#include "data/io_error_policy.h"
#include "data/record_file.h"
#include "data/record_runs.h"

namespace tlw::convert {

using data::ItemRecord;
using data::ItemRecordV10;
namespace files = data::files;

namespace {

constexpr std::string_view kUsage =
    "Usage: tlwtrxcv\n"
    "  or:  tlwtrxcv --help | --version\n"
    "Convert the Tillwright item file TLWTRX.DAT in the current directory from\n"
    "version 1.0 to 1.1, keeping the old file as TLWTRX11.DAT. A file that is\n"
    "already of version 1.1 is left alone.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Files (in the current directory, in any letter case, as on DOS):\n"
    "  TLWTRX.DAT     the item file, replaced in one step by the converted items\n"
    "                 once they are on the disk in a new work file beside it\n"
    "  TLWTRX11.DAT   the old TLWTRX.DAT; the conversion stops if it exists\n"
    "\n"
    "Exit status:\n"
    "  0  converted\n"
    "  1  TLWTRX.DAT does not exist, is already of version 1.1, or is in use by\n"
    "     another Tillwright program\n"
    "  2  an unknown option\n"
    "  N  a file operation failed with error N (\"Runtime error NNN at ...\"),\n"
    "     opening TLWTRX.DAT too\n"
    "\n"
    "Full documentation: man tlwtrxcv\n";

// Bytes the version check reads per call: whole records of both layouts.
constexpr std::size_t kJudgedPiece = 150 * ItemFileJudge::kAlignment;

void copyField(const ItemRecordV10& from, data::FieldAt f10, ItemRecord& to, data::FieldAt f11) {
  std::copy_n(from.field(f10).begin(), f10.size, to.field(f11).begin());
}

// Gives the old item file its second name, the backup: a hard link, so
// the directory never lacks an item file. Returns false where the file
// system has no hard links. A backup that already is the same file (a run
// ended between this step and the next) needs nothing.
bool linkBackup(data::IoErrorPolicy& io, const data::DoorNames& names, const std::string& oldFile) {
  platform::FileSystem& fs = io.fileSystem();
  if (platform::sameFile(fs.attributes(names.itemFile.name), fs.attributes(names.itemBackup.name))) return true;
  // The file behind a link is linked, not the link, which will lead to the
  // new version.
  int linked = fs.link(oldFile, names.itemBackup.name);
  if (linked == platform::err::kNotSupported) return false;
  io.recordResult(linked, names.itemBackup.name);
  io.ioCheck();
  io.markChanged();
  return true;
}

// Reads the file in pieces until the judge knows its version; leaves the
// file at its start.
ItemFileVersion judgeFile(data::IoErrorPolicy& io, data::RecordFile& input) {
  ItemFileJudge judge(input.lengthInBytes());
  io.ioCheck();
  std::vector<std::uint8_t> piece(kJudgedPiece);
  while (judge.wantsMore()) {
    std::size_t got = input.readRun(piece);
    io.ioCheck();
    if (got == 0) break;  // the file is shorter than it was
    judge.take(std::span(piece).first(got));
  }
  input.seek(0);
  io.ioCheck();
  return judge.verdict();
}

int convert(ProgramContext& context) {
  data::IoErrorPolicy io(context.fs);
  data::OpenDoor door = data::openDoor(
      io, {.files = data::DoorFileSet::itemConversion, .program = "tlwtrxcv", .notes = &context.errors});
  data::DoorNames& names = door.names;
  // The input is read in runs of records, twice where its bytes must be
  // judged: its version is known before anything is created, and no more
  // than a run is ever held.
  data::RecordFile input(io, 1);
  input.openRead(names.itemFile.name);
  if (data::isMissing(io.pending())) {
    (void)io.ioResult();
    context.out.write(std::string(files::kItemFile) + " not found!\r\n");
    return 1;
  }
  // Any other failure (an I/O error, no right to read it) is told as such.
  io.ioCheck();
  data::refuseOversized(io, input);
  if (judgeFile(io, input) == ItemFileVersion::v11) {
    input.close();
    context.errors.write("tlwtrxcv: " + names.itemFile.name + " is already a version 1.1 item file: nothing converted.\n");
    return 1;
  }

  // Never in place: the old file must stay whole as the backup.
  data::FileReplacement replacement(io, names.itemFile, data::FileReplacement::Way::renameOnly);
  data::RecordFile output(io, ItemRecord::kSize);
  output.beginReplacement(replacement);
  io.ioCheck();

  // A partial last record cannot be read: the conversion stops there.
  ItemRecord item;
  std::vector<std::uint8_t> out;
  out.reserve(data::kRunRecords * ItemRecord::kSize);
  data::forEachRecordRun(io, input, ItemRecordV10::kSize, [&](std::span<const std::uint8_t> run) {
    for (std::size_t at = 0; at < run.size(); at += ItemRecordV10::kSize) {
      ItemRecordV10 old;
      std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(at), ItemRecordV10::kSize, old.bytes.begin());
      convertItem(old, item);
      out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    }
    output.writeRun(out);
    io.ioCheck();
    out.clear();
  });
  output.finishReplacement(replacement);
  io.ioCheck();
  input.close();
  io.ioCheck();

  // The old file gets its second name first (5 when another TLWTRX11.DAT
  // exists), then the new one takes the first name in one step.
  if (!linkBackup(io, names, replacement.realTarget())) {
    io.recordResult(context.fs.renameNoReplace(replacement.realTarget(), names.itemBackup.name), names.itemBackup.name);
    io.ioCheck();
    io.markChanged();
    names.itemFile.exists = false;  // the new version takes a free name
  }
  replacement.replace();
  io.ioCheck();
  return 0;
}

}  // namespace

void convertItem(const ItemRecordV10& old, ItemRecord& item) {
  namespace v10 = data::item_v10;
  namespace v11 = data::item;
  item.string(v11::itemName).assign(old.string(v10::itemName).text());
  item.setInt16(v11::newSecurityLevel, old.int16(v10::newSecurityLevel));
  item.setInt16(v11::expirationDays, 0);
  item.setInt16(v11::expiredSecurityLevel, 0);
  item.setInt16(v11::conferenceNumber, 0);
  item.field(v11::externalProgram)[0] = 0;
  item.setFlag(v11::promptForQuantity, false);
  copyField(old, v10::price, item, v11::price);
  copyField(old, v10::markupPercent, item, v11::markupPercent);
  copyField(old, v10::markupPerUnit, item, v11::markupPerUnit);
  copyField(old, v10::markupPerOrder, item, v11::markupPerOrder);
}

int runItemConverter(const std::vector<std::string>& words, ProgramContext& context) {
  if (std::string info = informationRequest(words, "tlwtrxcv", kUsage); !info.empty()) {
    context.out.write(info);
    return 0;
  }
  if (std::string refusal = unknownOption(words, "tlwtrxcv", kUsage); !refusal.empty()) {
    context.errors.write(refusal);
    return platform::kUsageExitCode;
  }
  context.out.clearScreen();
  return convert(context);
}

}  // namespace tlw::convert
