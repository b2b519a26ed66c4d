/*
 * Turns table rows into entry fields. boundField copies a row's layout and limits but points the
 * field at the caller's record bytes, so the record itself is edited.
 */
#include "editor/field_table.h"

#include "data/real48.h"

namespace tlw::editor {
namespace {

// Rounds a limit as storing does: 99.99 has no exact binary form, so a stored 99.99 could
// otherwise compare as beyond its own limit.
double nearestReal48(double v) { return data::toDouble(data::fromDouble(v)); }

}  // namespace

screen::EntryField boundField(const FieldRow& row, std::span<std::uint8_t> record) {
  screen::EntryField field;
  field.id = static_cast<std::uint16_t>(row.id);
  field.kind = row.kind;
  field.prompt = std::string(row.prompt);
  field.promptRow = row.promptAt.row;
  field.promptColumn = row.promptAt.column;
  field.row = row.at.row;
  field.column = row.at.column;
  field.width = row.width;
  field.picture = std::string(row.picture);
  const bool real = row.kind == screen::FieldKind::real;
  field.low = real ? nearestReal48(row.low) : row.low;
  field.high = real ? nearestReal48(row.high) : row.high;
  field.decimals = row.decimals;
  field.helpIndex = row.helpIndex;
  field.isProtected = row.isProtected;
  field.emptiesOnFirstCharacter = row.emptiesOnFirstCharacter;
  field.replacesZero = row.replacesZero;
  // A nested row has no record bytes, so it leaves before any are bound.
  if (row.kind == screen::FieldKind::nested) return field;
  // The row's offset plus size must lie within `record`; subspan does not check.
  const std::span<std::uint8_t> bytes = record.subspan(row.recordField.offset, row.recordField.size);
  if (row.kind == screen::FieldKind::text) {
    field.text = data::CountedStringRef(bytes);
  } else {
    field.bytes = bytes;
  }
  return field;
}

std::vector<std::string_view> promptLinesOf(std::span<const FieldRow> rows) {
  std::vector<std::string_view> lines;
  // Empty lines are kept too, or later ones would shift off their identifiers.
  for (const FieldRow& row : rows) lines.push_back(row.promptLine);
  return lines;
}

}  // namespace tlw::editor
