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

// The whole input, to judge its version before anything is created.
std::vector<std::uint8_t> readWhole(data::IoState& io, const std::string& name) {
  data::RecordFile bytes(io, 1);
  bytes.open(name);
  io.ioCheck();
  std::vector<std::uint8_t> contents(static_cast<std::size_t>(bytes.size()));
  io.ioCheck();
  contents.resize(bytes.readRun(contents));
  io.ioCheck();
  bytes.close();
  io.ioCheck();
  return contents;
}

int convert(ProgramContext& context) {
  data::IoState io(context.fs);
  data::RecordFile input(io, ItemRecordV10::kSize);
  input.open(files::kItemFile);
  if (io.ioResult() != 0) {
    context.out.write(std::string(files::kItemFile) + " not found!\r\n");
    return 1;
  }
  if (judgeItemFile(readWhole(io, files::kItemFile)) == ItemFileVersion::v11) {
    input.close();
    context.out.write(std::string(files::kItemFile) +
                      " is already a version 1.1 item file: nothing converted.\r\n");
    return 1;
  }

  data::RecordFile output(io, ItemRecord::kSize);
  // Not checked here: a failed create stays pending and is reported by the
  // first check in the loop under its own number.
  output.create(files::kItemConverterOutput);

  ItemRecord item;
  std::vector<std::uint8_t> in(kRunRecords * ItemRecordV10::kSize);
  std::vector<std::uint8_t> out(kRunRecords * ItemRecord::kSize);
  for (;;) {
    bool end = input.atEnd();
    io.ioCheck();
    if (end) break;
    std::size_t n = input.readRun(in);
    io.ioCheck();
    if (n == 0) {
      // Only a partial record is left: reading it fails with 100.
      ItemRecordV10 partial;
      input.read(partial.bytes);
      io.ioCheck();
    }
    for (std::size_t i = 0; i < n; ++i) {
      ItemRecordV10 old;
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i * ItemRecordV10::kSize),
                  ItemRecordV10::kSize, old.bytes.begin());
      convertItem(old, item);
      std::copy(item.bytes.begin(), item.bytes.end(),
                out.begin() + static_cast<std::ptrdiff_t>(i * ItemRecord::kSize));
    }
    output.writeRun(std::span(out).first(n * ItemRecord::kSize));
    io.ioCheck();
  }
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
  context.out.clearScreen();
  return data::runWithErrorReport(context.out, [&] { return convert(context); });
}

}  // namespace tlw::convert
