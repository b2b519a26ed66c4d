// The fields of the editor's three screens as named members, for the
// commands that read and write the files without a screen (--dump, --load,
// --check).
//
// The members are the rows of the screens' table (editor/field_table.h),
// each bound as its screen binds it: the member names are the table's, and
// every value is shown, checked and stored by the fields' own code. The
// fields stay bound to the settings record and the item record of the
// editor::EditorData the catalogue was built over, so a caller puts a record
// there, reads or types its members, and takes it back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_data.h"
#include "editor/field_table.h"
#include "editor/screen/entry_field.h"

namespace tlw::batch {

struct FieldMember {
  std::string name;
  // The field as its screen has it, bound to the same record bytes.
  screen::EntryField field;
  const editor::FieldRow* row = nullptr;
  // The item screen's "External Program": a changed name must name a file
  // that exists.
  bool namesProgram = false;
};

class FieldCatalogue {
 public:
  // Binds the fields to `editor.settings` and `editor.item`, which must
  // outlive the catalogue.
  explicit FieldCatalogue(editor::EditorData& editor);
  FieldCatalogue(const FieldCatalogue&) = delete;
  FieldCatalogue& operator=(const FieldCatalogue&) = delete;

  // The main settings screen's fields, then the card acceptance screen's, in
  // the order of the screens; the two fields that only lead to other screens
  // are left out.
  const std::vector<FieldMember>& settings() const { return settings_; }
  std::vector<FieldMember>& settings() { return settings_; }
  // The item editor screen's fields, protected ones included.
  const std::vector<FieldMember>& item() const { return item_; }
  std::vector<FieldMember>& item() { return item_; }

  // The member of that name, or nullptr.
  static FieldMember* find(std::vector<FieldMember>& members, std::string_view name);

 private:
  std::vector<FieldMember> settings_;
  std::vector<FieldMember> item_;
};

// The whole text the field holds, as its screen shows it (bytes of code page
// 437): a text field's characters however long (its width does not cut them
// here, and the record is not touched), a number as its field writes it, the
// no-value marker as 0, "Y" or "N". A real's text stays in the field's
// cache of its last formatted value, as on the screen (the dump asks every
// field of every item: no copy of the field is made for that).
std::string heldText(screen::EntryField& field);

// Types `value` (code page 437) into the field as the sysop would, after
// emptying it with Ctrl-Y, and leaves it: the picture decides each
// character (capitals included), then the field's checks run, and a text
// that differs from the whole value the field holds (heldText) is stored by
// the field's own code; one that reads the same keeps the variable's bytes. Returns the refusal's message, or nothing when the value
// was taken. Unlike the screen, which drops a character its picture does
// not take and a control character typed, such a character or a value
// longer than the field is an error here.
std::optional<std::string> typeIntoField(screen::EntryField& field, std::string_view value);

// Sets a yes/no field as typing Y or N would.
void setYesNo(screen::EntryField& field, bool yes);

}  // namespace tlw::batch
