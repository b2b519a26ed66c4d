// The rows of the item list: one line per item with its number, its name as
// stored (cut to the room the row leaves it), the price, the new security
// level, the expiration days and the conference as the item editor
// screen's fields show them, and a mark when it names an external program.
// Every column but the number and the mark takes its place in the record,
// its width and its form from the item fields' table (field_table.h), so
// the list cannot show a value other than the screen would.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/records.h"
#include "editor/screen/entry_field.h"

namespace tlw::editor {

class ItemRows {
 public:
  // Rows `width` characters wide.
  explicit ItemRows(int width);
  ItemRows(const ItemRows&) = delete;
  ItemRows& operator=(const ItemRows&) = delete;

  // The column titles, as wide as a row.
  const std::string& heading() const { return heading_; }
  // Where the fields the list searches lie in a record: the name.
  std::span<const data::FieldAt> nameFields() const { return {&name_, 1}; }
  // The name and the external program, which find from the item editor
  // looks at.
  std::span<const data::FieldAt> findFields() const { return findFields_; }

  // The row of the item numbered `number` (from 1) whose record is
  // `record`, into `row` (its room used again).
  void format(std::int32_t number, std::span<const std::uint8_t> record, std::string& row);

 private:
  struct Column {
    const char* title;
    screen::EntryField field;  // for its width and form
    data::FieldAt at;          // the value's place in a record
  };

  // What the columns' fields are bound to; they only format the bytes
  // they are given.
  data::ItemRecord unbound_;
  data::FieldAt name_{};
  data::FieldAt program_{};
  data::FieldAt findFields_[2]{};
  std::vector<Column> columns_;
  int nameWidth_ = 0;
  std::string heading_;
  std::string value_;  // room for a value's text
};

}  // namespace tlw::editor
