#include "convert/item_converter.h"

#include <algorithm>

#include "convert/item_file_version.h"
#include "data/io_state.h"
#include "data/program_exit.h"
#include "data/record_file.h"

namespace tlw::convert {

using data::ItemRecord;
using data::ItemRecordV10;
namespace files = data::files;

namespace {

constexpr std::string_view kUsage =
    "Usage: tlwtrxcv\n"
    "Converts TLWTRX.DAT in the current directory from version 1.0 to 1.1,\n"
    "keeping the old file as TLWTRX11.DAT.\n";

// Records moved per read and write call: large calls, same bytes on disk.
constexpr std::size_t kRunRecords = 512;

void copyField(const ItemRecordV10& from, data::FieldAt f10, ItemRecord& to, data::FieldAt f11) {
  std::copy_n(from.field(f10).begin(), f10.size, to.field(f11).begin());
}

int convert(ProgramContext& context) {
  data::IoState io(context.fs);
  // The input is read once, whole: its version is judged from all of it
  // before anything is created, and the records are converted from memory.
  data::RecordFile input(io, 1);
  input.open(files::kItemFile);
  if (io.ioResult() != 0) {
    context.out.write(std::string(files::kItemFile) + " not found!\r\n");
    return 1;
  }
  std::vector<std::uint8_t> contents(static_cast<std::size_t>(input.size()));
  io.ioCheck();
  contents.resize(input.readRun(contents));
  io.ioCheck();
  if (judgeItemFile(contents) == ItemFileVersion::v11) {
    input.close();
    context.out.write(std::string(files::kItemFile) +
                      " is already a version 1.1 item file: nothing converted.\r\n");
    return 1;
  }

  data::RecordFile output(io, ItemRecord::kSize);
  output.create(files::kItemConverterOutput);
  io.ioCheck();

  ItemRecord item;
  std::vector<std::uint8_t> out;
  out.reserve(kRunRecords * ItemRecord::kSize);
  const std::size_t records = contents.size() / ItemRecordV10::kSize;
  for (std::size_t i = 0; i < records; ++i) {
    ItemRecordV10 old;
    std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(i * ItemRecordV10::kSize), ItemRecordV10::kSize,
                old.bytes.begin());
    convertItem(old, item);
    out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    if (out.size() == kRunRecords * ItemRecord::kSize || i + 1 == records) {
      output.writeRun(out);
      io.ioCheck();
      out.clear();
    }
  }
  // A partial last record cannot be read: the conversion stops there.
  if (contents.size() % ItemRecordV10::kSize != 0) io.note(platform::err::kDiskRead);
  io.ioCheck();
  output.sync();
  io.ioCheck();
  output.close();
  io.ioCheck();
  input.close();
  io.ioCheck();

  // The old file gets its second name first (5 when TLWTRX11.DAT exists),
  // then the new one takes the first name in one step.
  input.link(files::kItemBackupV10);
  int linked = io.ioResult();
  if (linked == platform::err::kNotSupported) {
    input.rename(files::kItemBackupV10);
    io.ioCheck();
    output.rename(files::kItemFile);
    io.ioCheck();
    return 0;
  }
  io.note(linked);
  io.ioCheck();
  output.renameOver(files::kItemFile);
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
  return data::runWithErrorReport(context.out, [&] { return convert(context); });
}

}  // namespace tlw::convert
