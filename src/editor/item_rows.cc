/*
 * Lays out one text line per item record and a heading whose columns line up with it. The
 * constructor takes each value column's width, form and place from the item field table and gives
 * the name the width that is left. format appends its pieces in the same order and widths as the
 * heading, so a change to one layout must be made in the other. It uses value_ as scratch room
 * between columns.
 */
#include "editor/item_rows.h"

#include <algorithm>

#include "data/number_text.h"
#include "editor/field_table.h"

namespace tlw::editor {
namespace {

// The item fields the list shows as they are shown on the screen, and the
// short titles that fit over their columns.
struct ValueColumn {
  item_field::Id field;
  const char* title;
};
constexpr ValueColumn kValueColumns[] = {{item_field::price, "Price"},
                                         {item_field::newSecurityLevel, "Sec"},
                                         {item_field::expirationDays, "Days"},
                                         {item_field::conferenceNumber, "Conf"}};

constexpr int kNumberWidth = 5;  // 65535
constexpr std::string_view kProgramTitle = "Prg";
constexpr std::uint8_t kProgramMark = '*';

// The id's number is the index, so the table must stand in the order of the ids.
const FieldRow& rowOf(item_field::Id id) { return kItemFields[static_cast<std::size_t>(id)]; }

void putRight(std::string& row, std::string_view text, std::size_t width) {
  // Cut before padding: with a text longer than width, the unsigned subtraction below would wrap
  // to a huge count.
  text = screen::trimBlanks(text).substr(0, width);
  row.append(width - text.size(), ' ');
  row.append(text);
}

void putLeft(std::string& row, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  row.append(text);
  row.append(width - text.size(), ' ');
}

}  // namespace

ItemRows::ItemRows(int width) {
  name_ = rowOf(item_field::itemName).recordField;
  program_ = rowOf(item_field::externalProgram).recordField;
  findFields_[0] = name_;
  findFields_[1] = program_;
  // " 00012 Name ... Price Sec Days Conf Prg "
  int rest = width - (1 + kNumberWidth + 1) - static_cast<int>(kProgramTitle.size()) - 2;
  for (const ValueColumn& c : kValueColumns) {
    const FieldRow& f = rowOf(c.field);
    columns_.push_back({c.title, boundField(f, unbound_.bytes), f.recordField});
    rest -= 1 + f.width;
  }
  // When the columns leave no room, the name still gets one character and the row runs over: a
  // rest of -3 gives rows four characters longer than width.
  nameWidth_ = std::max(rest, 1);

  heading_ = " ";
  putRight(heading_, "No.", kNumberWidth);
  heading_ += ' ';
  putLeft(heading_, "Name", static_cast<std::size_t>(nameWidth_));
  for (const Column& c : columns_) {
    heading_ += ' ';
    putRight(heading_, c.title, static_cast<std::size_t>(c.field.width));
  }
  heading_ += ' ';
  heading_ += kProgramTitle;
  heading_ += ' ';
}

void ItemRows::format(std::int32_t number, std::span<const std::uint8_t> record, std::string& row) {
  row.assign(1, ' ');
  putRight(row, data::padLeft(data::formatInteger(number), '0', 4), kNumberWidth);
  row += ' ';
  const std::span<const std::uint8_t> name =
      data::CountedStringView(record.subspan(name_.offset, name_.size)).characters();
  putLeft(row, {reinterpret_cast<const char*>(name.data()), name.size()}, static_cast<std::size_t>(nameWidth_));
  for (Column& c : columns_) {
    const auto bytes = record.subspan(c.at.offset, c.at.size);
    screen::editTextOf(c.field, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, value_);
    row += ' ';
    putRight(row, value_, static_cast<std::size_t>(c.field.width));
  }
  // A name of nothing but blanks counts as no program.
  const bool program =
      !screen::trimBlanks(data::CountedStringView(record.subspan(program_.offset, program_.size)).text()).empty();
  row += ' ';
  row += ' ';
  // Two blanks on either side put the mark under the middle letter of the title and fill the same
  // five characters.
  row += static_cast<char>(program ? kProgramMark : ' ');
  row += ' ';
  row += ' ';
}

}  // namespace tlw::editor
