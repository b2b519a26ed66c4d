#include "editor/item_export.h"

#include <algorithm>
#include <vector>

#include "data/file_replacement.h"
#include "data/record_runs.h"
#include "data/text_file.h"
#include "data/text_forms.h"

namespace tlw::editor {
namespace {

// The export goes out in large blocks: the bytes are the same, the calls few.
constexpr std::size_t kWriteBlock = 64 * 1024;
namespace settings = data::settings;
namespace item = data::item;
using data::formatFixed;
using data::formatInteger;

class ExportWriter {
 public:
  ExportWriter(data::IoState& io, data::FileReplacement& replacement)
      : io_(io), replacement_(replacement), file_(io, kWriteBlock) {}
  void create() {
    file_.beginReplacement(replacement_);
    io_.ioCheck();
  }
  void line(std::string_view text) {
    file_.writeLine(text);
    io_.ioCheck();
  }
  void yesNo(bool value) { line(value ? "Y" : "N"); }
  void finish() {
    file_.finishReplacement(replacement_);
    io_.ioCheck();
  }

 private:
  data::IoState& io_;
  data::FileReplacement& replacement_;
  data::TextFile file_;
};

// DOS refuses to overwrite a read-only file; a rename over it would not, so
// the refusal is made here, before anything is written.
void refuseReadOnlyExport(data::IoState& io, const std::string& name) {
  platform::FileAttributes a = io.fileSystem().attributes(name);
  if (a.exists && (a.readOnly || a.isDirectory)) io.note(platform::err::kAccessDenied);
  io.ioCheck();
}

// The stored characters of a counted string, without a copy.
std::string_view charactersOf(data::CountedStringView s) {
  std::span<const std::uint8_t> c = s.characters();
  return {reinterpret_cast<const char*>(c.data()), c.size()};
}

void writeItemBlock(ExportWriter& out, const data::ItemRecord& r) {
  out.line(charactersOf(r.string(item::itemName)));
  out.line(formatInteger(r.int16(item::newSecurityLevel)));
  out.line(formatFixed(r.real(item::price), 2));
  out.line(formatFixed(r.real(item::markupPercent), 3));
  out.line(formatFixed(r.real(item::markupPerUnit), 2));
  out.line(formatFixed(r.real(item::markupPerOrder), 2));
  out.line(formatInteger(r.int16(item::expirationDays)));
  out.line(formatInteger(r.int16(item::expiredSecurityLevel)));
  out.line(formatInteger(r.int16(item::conferenceNumber)));
  std::string_view program = charactersOf(r.string(item::externalProgram));
  out.line(program.empty() ? "NONE" : program);
  out.yesNo(r.flag(item::promptForQuantity));
}

// Writes the whole export to the work file, flushes it and closes it.
void writeExport(EditorData& editor, data::FileReplacement& replacement) {
  data::IoState& io = editor.io;
  ExportWriter out(io, replacement);
  out.create();

  // The head and tail come from the record as read back from the file.
  editor.settingsFile.seek(0);
  io.ioCheck();
  editor.settingsFile.read(editor.settings.bytes);
  io.ioCheck();
  const data::SettingsRecord& s = editor.settings;
  out.line(data::upperCase(s.string(settings::sysopName).text()));
  out.line(formatInteger(s.int32(settings::reservedValue)));
  out.line(s.string(settings::varnekCode).text());
  out.line(formatInteger(s.int32(settings::checkSavingsNumber)));
  out.line(s.string(settings::taxState).text());
  out.line(formatFixed(s.real(settings::taxRate), 2));
  std::int32_t items = editor.itemFile.size();
  io.ioCheck();
  out.line(formatInteger(items));

  // Items are read in runs of records; what the door gets is the same.
  editor.itemFile.seek(0);
  io.ioCheck();
  data::forEachRecordRun(io, editor.itemFile, data::ItemRecord::kSize, [&](std::span<const std::uint8_t> run) {
    for (std::size_t at = 0; at < run.size(); at += data::ItemRecord::kSize) {
      std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(at), data::ItemRecord::kSize, editor.item.bytes.begin());
      writeItemBlock(out, editor.item);
    }
  });

  for (data::FieldAt card : {settings::acceptDiscover, settings::acceptCarteBlanche,
                             settings::acceptDinersClub, settings::acceptOptima,
                             settings::acceptAmericanExpress, settings::acceptVisa,
                             settings::acceptMasterCard})
    out.yesNo(s.flag(card));
  out.finish();
}

}  // namespace

void exportItemList(EditorData& editor) {
  data::IoState& io = editor.io;
  editor.settingsFile.seek(0);
  io.ioCheck();
  editor.settingsFile.write(editor.settings.bytes);
  io.ioCheck();

  refuseReadOnlyExport(io, editor.names.itemExport);
  // A failure removes the work file again: the door never reads it, but a
  // half-written one must not stay behind to be taken for an export.
  data::FileReplacement replacement(io, editor.names.itemExport, data::FileReplacement::InPlace::allowed);
  writeExport(editor, replacement);
  replacement.replace();
  io.ioCheck();
  editor.endFlag = true;
}

}  // namespace tlw::editor
