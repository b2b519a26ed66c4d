// Saving on leaving, and the item list export: saveAndExport saves the
// settings record to record 0 of the settings file and writes TLWITEMS.DAT,
// the text file the door reads (a head of seven lines from the settings,
// eleven lines per item in file order, a tail of seven lines with the
// accepted cards), then sets the end flag.
//
// The export is complete or absent: it is written to a new work file beside
// TLWITEMS.DAT (data::FileReplacement), flushed to the disk and renamed over
// TLWITEMS.DAT only when whole, keeping its rights (a 0600 export holds the
// Varnek code) and a link at its name. The settings file is replaced the
// same way where its bytes change, and the two are put in place as one
// change (data::replaceTogether): both new or both as they were, also when
// the run is killed between the two renames. Where the directory takes no
// new file, the settings record is written into the settings file and then
// TLWITEMS.DAT rewritten in place, one after the other. A read-only
// TLWITEMS.DAT, a directory there, or one this user may not write is
// refused with error 5 before anything is written, the settings included.
//
// Any failed step ends the editor through ioCheck (RuntimeError); a work
// file not put in place is removed again, and what a failed change of both
// files had replaced is put back (the report says so).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/counted_string.h"
#include "data/file_replacement.h"
#include "data/record_file.h"
#include "data/records.h"
#include "data/number_text.h"

#include "editor/editor_data.h"

namespace tlw::editor {

// The stored characters of a counted string, without a copy.
inline std::string_view charactersOf(data::CountedStringView s) {
  std::span<const std::uint8_t> c = s.characters();
  return {reinterpret_cast<const char*>(c.data()), c.size()};
}

// Called with each item as the export writes it, numbered from 1.
using ExportedItem = std::function<void(std::size_t number, const data::ItemRecord& item)>;

// Writes the settings record as record 0 of the open settings file, in
// place, and flushes it; every step is checked.
void writeSettingsInPlace(EditorData& editor);

// REQUIRES: both files open. Leaves the settings record as saved and read
// back, the item record holding the last item read, the item file at its
// end, and the end flag set.
void saveAndExport(EditorData& editor, const ExportedItem& each = {});

// Writes the export of `settings` and the items of the open item file
// `items` (read from its start) through `replacement`, flushed and closed:
// for a change that puts several files in place at once. Every step is
// checked.
void writeExportOf(data::IoErrorPolicy& io, data::FileReplacement& replacement, const data::SettingsRecord& settings,
                   data::RecordFile& items, const ExportedItem& each = {});

// The export's text, a line at a time without its CR LF, to `line` (any
// callable taking a std::string_view): the head of `count` items, each
// item's lines, the tail. Exactly what is written. Templates, so that the
// writer's calls stay direct: the export of 65,535 items is 720,000 lines.
template <class Line>
void exportHead(const data::SettingsRecord& s, std::int32_t count, Line&& line) {
  namespace settings = data::settings;
  line(data::upperCase(s.string(settings::sysopName).text()));
  line(data::formatInteger(s.int32(settings::reservedValue)));
  line(s.string(settings::varnekCode).text());
  line(data::formatInteger(s.int32(settings::checkSavingsNumber)));
  line(s.string(settings::taxState).text());
  line(data::formatFixed(s.real(settings::taxRate), 2));
  line(data::formatInteger(count));
}

template <class Line>
void exportItem(const data::ItemRecord& r, Line&& line) {
  namespace item = data::item;
  line(charactersOf(r.string(item::itemName)));
  line(data::formatInteger(r.int16(item::newSecurityLevel)));
  line(data::formatFixed(r.real(item::price), 2));
  line(data::formatFixed(r.real(item::markupPercent), 3));
  line(data::formatFixed(r.real(item::markupPerUnit), 2));
  line(data::formatFixed(r.real(item::markupPerOrder), 2));
  line(data::formatInteger(r.int16(item::expirationDays)));
  line(data::formatInteger(r.int16(item::expiredSecurityLevel)));
  line(data::formatInteger(r.int16(item::conferenceNumber)));
  const std::string_view program = charactersOf(r.string(item::externalProgram));
  line(program.empty() ? std::string_view("NONE") : program);
  line(std::string_view(r.flag(item::promptForQuantity) ? "Y" : "N"));
}

template <class Line>
void exportTail(const data::SettingsRecord& s, Line&& line) {
  namespace settings = data::settings;
  for (data::FieldAt card : {settings::acceptDiscover, settings::acceptCarteBlanche, settings::acceptDinersClub,
                             settings::acceptOptima, settings::acceptAmericanExpress, settings::acceptVisa,
                             settings::acceptMasterCard})
    line(std::string_view(s.flag(card) ? "Y" : "N"));
}

}  // namespace tlw::editor
