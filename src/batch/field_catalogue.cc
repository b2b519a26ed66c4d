#include "batch/field_catalogue.h"

#include <cstdio>

#include "editor/screen/field_editor.h"

namespace tlw::batch {
namespace {

// The members of a screen's rows: every field with a variable.
void takeFields(std::span<const editor::FieldRow> rows, std::span<std::uint8_t> record,
                std::vector<FieldMember>& members) {
  for (const editor::FieldRow& row : rows) {
    if (row.kind == screen::FieldKind::nested) continue;
    members.push_back({std::string(row.member), editor::boundField(row, record), &row});
  }
}

// A refused character as a message shows it: itself in quotes when it is
// printable ASCII, else its byte.
std::string characterName(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return std::string("\"") + static_cast<char>(ch) + "\"";
  char text[8];
  std::snprintf(text, sizeof text, "byte %02X", ch);
  return text;
}

}  // namespace

FieldCatalogue::FieldCatalogue(editor::EditorData& editor) {
  takeFields(editor::kMainSettingsFields, editor.settings.bytes, settings_);
  takeFields(editor::kCardFields, editor.settings.bytes, settings_);
  takeFields(editor::kItemFields, editor.item.bytes, item_);
  for (FieldMember& m : item_) m.namesProgram = m.row->id == editor::item_field::externalProgram;
}

FieldMember* FieldCatalogue::find(std::vector<FieldMember>& members, std::string_view name) {
  for (FieldMember& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

std::string heldText(screen::EntryField& field) {
  if (field.kind == screen::FieldKind::text) return field.text->text();
  return screen::valueText(field);
}

std::optional<std::string> typeIntoField(screen::EntryField& field, std::string_view value) {
  using namespace screen;
  const std::string entered = makeEditText(field);
  bool insertMode = true;
  FieldEditor editor(field, entered, insertMode, EntryPoint::firstCell);
  editor.perform(cmdEmptyField);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(value[i]);
    if (i >= static_cast<std::size_t>(field.width))
      return "longer than the field's " + std::to_string(field.width) + " characters";
    // Typed, a control character goes into no field (only Ctrl-P puts one
    // there, on purpose); in a text the export's lines would break at it.
    if (ch < 0x20 || !pictureAccepts(field.picture[i], ch))
      return std::string(kMessageIllegalCharacter) + " (" + characterName(ch) + ", character " +
             std::to_string(i + 1) + ")";
    editor.typeCharacter(ch, true);
  }
  const std::string& typed = editor.text();
  for (FieldCheck check : {checkPicture(field, typed), checkValue(field, typed)})
    if (!check.passed()) return std::string(check.message);
  // Compared with the whole value, not with the edit text: a name longer
  // than the field is entered cut, and typing just that cut part asks for
  // the shorter name.
  if (trimBlanks(typed) != heldText(field)) storeEditText(field, typed);
  return std::nullopt;
}

void setYesNo(screen::EntryField& field, bool yes) { screen::storeEditText(field, yes ? "Y" : "N"); }

}  // namespace tlw::batch
