// The fields of the editor's three screens, each described once, as data:
// where its prompt and its cells are, what its picture takes, its range,
// its help, the prompt line shown while it is edited, the record field it
// edits and its member name in the JSON of --dump and --load.
//
// Everything that needs a field reads it here: the screens are built from
// these rows (main_settings_screen, item_editor_screen, card_screen), and so
// are the members of --dump and --load and the door check, which bind the
// same fields to a record without building a screen. A row's identifier is
// the field's identifier on its screen, its place in the table.
//
// Member names are written out rather than made from the prompts, so that a
// prompt may be reworded without renaming a member that scripts rely on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "editor/screen/entry_field.h"

namespace tlw::editor {

// The fields of the main settings screen, in the screen's order.
namespace main_field {
enum Id : int { sysopName, varnekCode, checkSavingsNumber, taxState, taxRate, transactionItems, acceptableCards };
}  // namespace main_field

namespace item_field {
enum Id : int {
  itemName,
  price,
  promptForQuantity,
  markupPercent,
  markupPerUnit,
  markupPerOrder,
  newSecurityLevel,
  expirationDays,
  expiredSecurityLevel,
  conferenceNumber,
  externalProgram,
};
}  // namespace item_field

namespace card_field {
enum Id : int { discover, carteBlanche, dinersClub, optima, americanExpress, visa, masterCard };
}  // namespace card_field

struct Place {
  int row = 0;
  int column = 0;
};

struct FieldRow {
  int id = 0;
  screen::FieldKind kind = screen::FieldKind::text;
  std::string_view prompt;
  Place promptAt;
  Place at;  // the first cell of the input area
  int width = 0;
  std::string_view picture;  // `width` characters
  // Integer, long integer and real fields. A real field's limits are taken
  // as the nearest Real48 values (its range is checked on those).
  double low = 0;
  double high = 0;
  int decimals = 0;  // real fields
  std::uint16_t helpIndex = 0;
  std::string_view promptLine;  // empty: no prompt line
  bool isProtected = false;     // shown, never entered
  bool emptiesOnFirstCharacter = false;
  // The bytes the field edits in its screen's record (the settings record
  // for the main settings and card screens, the item record for the item
  // screen); none for a nested field, which only leads to another screen.
  data::FieldAt recordField{0, 0};
  std::string_view member;  // empty for a nested field
  // A number field whose text is just "0" takes the first digit, "." or "-"
  // typed in place of the 0, so that typing 25 gives 25, not 250.
  bool replacesZero = false;
};

namespace detail {
namespace settings = data::settings;
namespace item = data::item;
using K = screen::FieldKind;
}  // namespace detail

// The rows' columns, in order: identifier, kind, prompt, prompt at (row,
// column), input area at, width, picture, low, high, decimals, help index,
// prompt line, protected, first character empties, record field, member,
// a lone 0 gives way.
inline constexpr std::array<FieldRow, 7> kMainSettingsFields = [] {
  using namespace detail;
  constexpr bool e = true;  // the first character typed replaces the value
  return std::array<FieldRow, 7>{{
      {main_field::sysopName, K::text, "Sysop Name", {5, 3}, {5, 15}, 30, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0, 0, 0, 0,
       "Sysop's Name", false, e, settings::sysopName, "sysop_name"},
      {main_field::varnekCode, K::text, "Varnek Code", {7, 3}, {7, 15}, 6, "!!!!!!", 0, 0, 0, 2, "Varnek Code", false,
       e, settings::varnekCode, "varnek_code"},
      {main_field::checkSavingsNumber, K::longInteger, "Varnek Check/Savings #", {7, 49}, {7, 72}, 6, "999999", 0,
       999999, 0, 3, "Varnek Check/Savings Number", false, e, settings::checkSavingsNumber,
       "varnek_check_savings_number"},
      {main_field::taxState, K::text, "Your State", {9, 3}, {9, 15}, 2, "!!", 0, 0, 0, 4,
       "Your State for sales tax use (if needed)", false, e, settings::taxState, "your_state"},
      {main_field::taxRate, K::real, "Tax Rate", {9, 49}, {9, 68}, 5, "#####", 0, 99.99, 2, 5,
       "Sales Tax Rate (if needed)", false, e, settings::taxRate, "tax_rate"},
      {main_field::transactionItems, K::nested, "Transaction Items", {11, 3}, {11, 24}, 1, "!", 0, 0, 0, 6,
       "Press ENTER to edit Transaction Item definitions", false, e, {0, 0}, ""},
      {main_field::acceptableCards, K::nested, "Acceptable Cards", {11, 49}, {11, 68}, 1, "!", 0, 0, 0, 7,
       "Press ENTER to edit Card Acceptance List", false, e, {0, 0}, ""},
  }};
}();

inline constexpr std::array<FieldRow, 11> kItemFields = [] {
  using namespace detail;
  constexpr bool p = true;  // protected
  constexpr bool z = true;  // a new item's 0 gives way to the number typed
  return std::array<FieldRow, 11>{{
      {item_field::itemName, K::text, "Item Name", {2, 3}, {2, 24}, 40, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0, 0,
       0, 10, "Description of transaction item", false, false, item::itemName, "item_name"},
      {item_field::price, K::real, "Price", {3, 3}, {3, 24}, 9, "#########", 0, 999999.99, 2, 11,
       "Price for this transaction item", false, false, item::price, "price", z},
      {item_field::promptForQuantity, K::yesNo, "Prompt for Quantity?", {3, 40}, {3, 61}, 1, "Y", 0, 0, 0, 12,
       "Enable Quantity Prompt for this item (Y/N)", p, false, item::promptForQuantity, "prompt_for_quantity"},
      {item_field::markupPercent, K::real, "Mark Up %", {4, 3}, {4, 24}, 6, "######", 0, 99.999, 3, 13,
       "Additional % Markup for this item (5.25 = 5.25%)", false, false, item::markupPercent, "mark_up_percent", z},
      {item_field::markupPerUnit, K::real, "Markup/Unit", {4, 32}, {4, 46}, 6, "######", 0, 999.99, 2, 14,
       "Additional flat rate charge per item", p, false, item::markupPerUnit, "markup_unit"},
      {item_field::markupPerOrder, K::real, "Markup/Order", {4, 54}, {4, 69}, 6, "######", 0, 999.99, 2, 15,
       "Additional flat rate charge per order", p, false, item::markupPerOrder, "markup_order"},
      {item_field::newSecurityLevel, K::integer, "New Security Level", {6, 3}, {6, 24}, 4, "9999", 0, 9999, 0, 16,
       "New Security Level for user (0=no change)", false, false, item::newSecurityLevel, "new_security_level", z},
      {item_field::expirationDays, K::integer, "Expiration Days", {6, 30}, {6, 46}, 4, "9999", 0, 9999, 0, 17,
       "Number of Days from Current Date to Set Expire Date (0=no change)", false, false, item::expirationDays,
       "expiration_days", z},
      {item_field::expiredSecurityLevel, K::integer, "Expired Sec. Level", {8, 3}, {8, 24}, 4, "9999", 0, 9999, 0, 18,
       "New Expired Security Level for user (0=no change)", false, false, item::expiredSecurityLevel,
       "expired_sec_level", z},
      {item_field::conferenceNumber, K::integer, "Conference #", {8, 30}, {8, 46}, 4, "9999", 0, 9999, 0, 19,
       "Conference Number to register user (0=none)", false, false, item::conferenceNumber, "conference_number", z},
      {item_field::externalProgram, K::text, "External Program", {10, 3}, {10, 20}, 50,
       "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", 0, 0, 0, 20,
       "Program (path, name and extension) to run for this item (Blank=none)", false, false, item::externalProgram,
       "external_program"},
  }};
}();

inline constexpr std::array<FieldRow, 7> kCardFields = [] {
  using namespace detail;
  auto card = [](int id, std::string_view prompt, std::string_view line, data::FieldAt flag,
                 std::string_view member) {
    return FieldRow{id, K::yesNo, prompt, {id + 1, 2}, {id + 1, 20}, 1, "Y", 0, 0, 0,
                    static_cast<std::uint16_t>(30 + id), line, false, false, flag, member};
  };
  return std::array<FieldRow, 7>{{
      card(card_field::discover, "Discover", "Accept Discover?", settings::acceptDiscover, "discover"),
      card(card_field::carteBlanche, "Carte Blanche", "Accept Carte Blanche?", settings::acceptCarteBlanche,
           "carte_blanche"),
      card(card_field::dinersClub, "Diner's Club", "Accept Diner's Club?", settings::acceptDinersClub, "diners_club"),
      card(card_field::optima, "Optima", "Accept Optima?", settings::acceptOptima, "optima"),
      card(card_field::americanExpress, "American Express", "Accept American Express?",
           settings::acceptAmericanExpress, "american_express"),
      card(card_field::visa, "Visa", "Accept Visa?", settings::acceptVisa, "visa"),
      card(card_field::masterCard, "MasterCard", "Accept MasterCard?", settings::acceptMasterCard, "mastercard"),
  }};
}();

// True when every row's identifier is its place, its picture is as long as
// its width, its record field is as large as its kind's variable, and only
// number fields let a lone 0 give way.
constexpr bool wellFormed(std::span<const FieldRow> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FieldRow& r = rows[i];
    if (r.id != static_cast<int>(i) || r.picture.size() != static_cast<std::size_t>(r.width)) return false;
    const std::size_t size = r.recordField.size;
    switch (r.kind) {
      case screen::FieldKind::text:  // a counted string: its length byte and at least one character
        if (size < 2) return false;
        break;
      case screen::FieldKind::nested:
        if (size != 0 || !r.member.empty()) return false;
        break;
      case screen::FieldKind::integer:
        if (size != 2) return false;
        break;
      case screen::FieldKind::longInteger:
        if (size != 4) return false;
        break;
      case screen::FieldKind::real:
        if (size != 6) return false;
        break;
      case screen::FieldKind::yesNo:
        if (size != 1) return false;
        break;
    }
    if (r.kind != screen::FieldKind::nested && r.member.empty()) return false;
    const bool number = r.kind == screen::FieldKind::integer || r.kind == screen::FieldKind::longInteger ||
                        r.kind == screen::FieldKind::real;
    if (r.replacesZero && !number) return false;
  }
  return true;
}
static_assert(wellFormed(kMainSettingsFields) && wellFormed(kItemFields) && wellFormed(kCardFields));

// The field of `row` as its screen has it, bound to the row's record field
// in `record` (the bytes of the screen's record), with identifier row.id.
// `record` must outlive the field.
screen::EntryField boundField(const FieldRow& row, std::span<std::uint8_t> record);

// The rows' prompt lines, by identifier.
std::vector<std::string_view> promptLinesOf(std::span<const FieldRow> rows);

}  // namespace tlw::editor
