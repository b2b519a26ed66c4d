#include "batch/field_catalogue.h"

#include <cstdio>

#include "data/program_exit.h"
#include "data/text_forms.h"
#include "editor/card_screen.h"
#include "editor/item_editor_screen.h"
#include "editor/main_settings_screen.h"
#include "editor/screen/field_editor.h"

namespace tlw::batch {
namespace {

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The members of a built screen: every field with a variable.
void takeFields(const screen::EntryScreen& s, std::vector<FieldMember>& members) {
  for (std::size_t id = 0; id < s.fieldCount(); ++id) {
    const screen::EntryField& f = s.field(static_cast<int>(id));
    if (f.kind == screen::FieldKind::nested) continue;
    members.push_back({memberName(f.prompt), f});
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

[[noreturn]] void screenNotBuilt(int status) {
  throw data::ProgramExit{1, "Error initializing entry screen: " +
                                 data::formatInteger(static_cast<std::uint16_t>(status)) + "\r\n"};
}

}  // namespace

std::string memberName(std::string_view prompt) {
  std::string name;
  bool gap = false;
  auto word = [&](std::string_view w) {
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += w;
  };
  for (char c : prompt) {
    if (isLetterOrDigit(c)) {
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      word(std::string_view(&lower, 1));
    } else if (c == '#' || c == '%') {
      gap = true;
      word(c == '#' ? "number" : "percent");
      gap = true;
    } else if (c != '\'') {
      gap = true;
    }
  }
  return name;
}

FieldCatalogue::FieldCatalogue(editor::EditorData& editor) {
  screen::CreatedEntryScreen built = buildMainSettingsScreen(desktop_, keys_, messages_, editor.settings);
  if (built.status != 0) screenNotBuilt(built.status);
  main_ = std::move(built.screen);
  built = buildItemEditorScreen(desktop_, keys_, messages_, editor);
  if (built.status != 0) screenNotBuilt(built.status);
  items_ = std::move(built.screen);
  built = buildCardScreen(desktop_, keys_, messages_, editor.settings);
  if (built.status != 0) screenNotBuilt(built.status);
  cards_ = std::move(built.screen);

  takeFields(*main_, settings_);
  takeFields(*cards_, settings_);
  takeFields(*items_, item_);
  for (FieldMember& m : item_) m.namesProgram = m.field.id == editor::kExternalProgramField;
}

FieldCatalogue::~FieldCatalogue() {
  screen::disposeScreen(main_);
  screen::disposeScreen(items_);
  screen::disposeScreen(cards_);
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
