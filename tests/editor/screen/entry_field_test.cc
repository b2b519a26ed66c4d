/*
 * Checks how one entry field turns record bytes into the text of its cells and back, with no
 * screen involved. Each test lays an EntryField over a variable inside a settings or item record,
 * so the field reads and writes that record in place. The order of the tests follows a value
 * through the field: shown from the record, filtered cell by cell through the picture, checked as
 * a whole, then stored. The picture check judges single characters and the value check judges the
 * number they form, so a text can pass the first and fail the second.
 */
#include "editor/screen/entry_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/little_endian.h"
#include "data/records.h"

namespace tlw::screen {
namespace {

using data::Real48;

// The field keeps a view of the bytes, not a copy, so the record must outlive it. Passing the same
// number for `low` and `high` turns the range check off.
EntryField realField(std::span<std::uint8_t> bytes, std::string picture, int decimals, double low, double high) {
  EntryField f;
  f.kind = FieldKind::real;
  // Taken before the picture is moved from on the next line; the other way round the width could
  // be 0.
  f.width = static_cast<int>(picture.size());
  f.picture = std::move(picture);
  f.decimals = decimals;
  f.low = low;
  f.high = high;
  f.bytes = bytes;
  return f;
}

// Serves integers, long integers and yes/no fields alike; these have no decimals to set.
EntryField wholeField(FieldKind kind, std::span<std::uint8_t> bytes, std::string picture, double low, double high) {
  EntryField f;
  f.kind = kind;
  f.width = static_cast<int>(picture.size());
  f.picture = std::move(picture);
  f.low = low;
  f.high = high;
  f.bytes = bytes;
  return f;
}

// The value is written with its fixed decimals, loses trailing zeros and then a bare point, and is
// padded with spaces or cut to the width of the picture. So 7.5 with two decimals goes from "7.50"
// to "7.5" and fills five cells as "7.5  ".
TEST(EntryFieldTest, RealValuesAreShownWithoutTrailingZeros) {
  struct Case {
    Real48 value;
    const char* picture;
    int decimals;
    const char* shown;
  };
  const Case cases[] = {
      {data::fromDouble(7.25), "#####", 2, "7.25 "},
      {data::fromDouble(7.5), "#####", 2, "7.5  "},
      {data::fromDouble(7), "#####", 2, "7    "},
      {data::fromDouble(0), "#####", 2, "0    "},
      {data::fromDouble(99.99), "#####", 2, "99.99"},
      {data::fromDouble(150), "#####", 2, "150  "},
      {data::fromDouble(12.5), "######", 3, "12.5  "},
      {data::fromDouble(999999.99), "#########", 2, "999999.99"},
      {data::fromDouble(40), "####", 0, "40  "},  // no point to remove: the zero stays
      {data::fromDouble(1234567.5), "#####", 2, "12345"},  // cut at the last cell
      {kNoValue, "#####", 2, "0    "},
  };
  for (const Case& c : cases) {
    data::ItemRecord record;
    record.setReal(data::item::price, c.value);
    EntryField f = realField(record.field(data::item::price), c.picture, c.decimals, 0, 0);
    EXPECT_EQ(makeEditText(f), c.shown) << c.shown;
  }
}

TEST(EntryFieldTest, WholeNumbersAndFlagsAreShownFromTheRecord) {
  data::SettingsRecord settings;
  // Created once, before any value is set: the loop changes the record underneath and the field
  // has to show each new value.
  EntryField number = wholeField(FieldKind::longInteger, settings.field(data::settings::checkSavingsNumber),
                                 "999999", 0, 999999);
  const std::pair<std::int32_t, const char*> longs[] = {{0, "0     "}, {-5, "-5    "}, {1234567, "123456"}};
  for (const auto& [value, shown] : longs) {
    settings.setInt32(data::settings::checkSavingsNumber, value);
    EXPECT_EQ(makeEditText(number), shown);
  }
  // Showing a value cut to the field leaves the record as it was.
  EXPECT_EQ(settings.int32(data::settings::checkSavingsNumber), 1234567);

  data::ItemRecord item;
  // The lowest 16-bit value fills its six cells exactly. It lies outside the limits 0 to 9999 and
  // is shown all the same, as limits apply to what is entered.
  item.setInt16(data::item::conferenceNumber, -32768);
  EntryField conference =
      wholeField(FieldKind::integer, item.field(data::item::conferenceNumber), "999999", 0, 9999);
  EXPECT_EQ(makeEditText(conference), "-32768");

  EntryField flag = wholeField(FieldKind::yesNo, settings.field(data::settings::acceptVisa), "Y", 0, 0);
  const std::pair<std::uint8_t, const char*> flags[] = {{0, "N"}, {1, "Y"}, {2, "Y"}};
  for (const auto& [byte, shown] : flags) {
    // Set as a raw byte to get the 2, which must show as Y like any other non-zero value.
    settings.bytes[data::settings::acceptVisa.offset] = byte;
    EXPECT_EQ(makeEditText(flag), shown);
  }
}

// Showing a text field never writes to the record: a stored value longer
// than the field (or with a length byte beyond the capacity) is shown cut
// and kept whole, tail bytes included.
TEST(EntryFieldTest, ALongTextIsShownCutAndKeptWholeInTheRecord) {
  // The second case captures this string by reference, so it has to live as long as the table.
  const std::string sixty(60, 'N');
  struct Case {
    const char* what;
    std::function<void(data::ItemRecord&)> store;
    std::string shown;
  };
  const Case cases[] = {
      {"fifty characters",
       [](data::ItemRecord& r) { r.string(data::item::itemName).assign("Fifty characters of a name that goes on and on ..."); },
       "Fifty characters of a name that goes on "},
      {"a length byte beyond the capacity",
       [&](data::ItemRecord& r) {
         r.string(data::item::itemName).assign(sixty);
         r.bytes[data::item::itemName.offset] = 0xFF;
       },
       std::string(40, 'N')},
      {"a short text with bytes behind its length",
       [](data::ItemRecord& r) {
         r.string(data::item::itemName).assign("Gold and silver");
         r.string(data::item::itemName).assign("Gold");
       },
       "Gold" + std::string(36, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::ItemRecord item;
    c.store(item);
    // Copied after the case has stored its value, so the final comparison covers the odd length
    // byte and the characters behind the length as well.
    const data::ItemRecord before = item;
    EntryField f;
    f.kind = FieldKind::text;
    f.width = 40;
    f.picture.assign(40, 'x');
    // Text fields reach the record through `text`, where the numeric and yes/no fields use
    // `bytes`.
    f.text = item.string(data::item::itemName);
    EXPECT_EQ(makeEditText(f), c.shown);
    std::string value;
    // The second way to the same cells: the shown value is taken out first and laid out
    // afterwards. It must match the direct result and, like it, leave the record alone.
    takeShownValue(f, value);
    std::string cells;
    editTextOf(f, value, cells);
    EXPECT_EQ(cells, c.shown) << "drawn later";
    EXPECT_EQ(item, before);
  }
}

// A space is accepted by both number pictures because unused cells are filled with spaces. The
// plus sign is refused by both, and minus and point need '#'.
TEST(EntryFieldTest, PicturesDecideWhatACellTakes) {
  struct Case {
    char picture;
    const char* takes;
    const char* refuses;
  };
  const Case cases[] = {
      {'9', "0123456789 ", "-.+aA"},
      {'#', "0123456789 -.", "+aA,"},
      {'Y', "YNyn", "ABab1 "},
      {'x', "aZ9 -\x01\x81", ""},
      {'!', "aZ9 -\x01", ""},
      {'X', "aZ9 -", ""},
  };
  for (const Case& c : cases) {
    for (const char* p = c.takes; *p; ++p)
      EXPECT_TRUE(pictureAccepts(c.picture, static_cast<std::uint8_t>(*p))) << c.picture << " " << *p;
    for (const char* p = c.refuses; *p; ++p)
      EXPECT_FALSE(pictureAccepts(c.picture, static_cast<std::uint8_t>(*p))) << c.picture << " " << *p;
  }
}

// 'x' capitalises at the start of the field and after a space or hyphen, and otherwise leaves the
// letter as typed: the n after an apostrophe stays small, and a typed J after h stays large. '!'
// capitalises everywhere, 'X' nowhere.
TEST(EntryFieldTest, CaseRulesOfThePictures) {
  using Before = std::optional<std::uint8_t>;
  struct Case {
    char picture;
    char typed;
    // Empty for the first cell, which has no neighbour to its left.
    Before before;
    char result;
  };
  const Case cases[] = {
      {'x', 'j', std::nullopt, 'J'}, {'x', 'j', Before(' '), 'J'}, {'x', 's', Before('-'), 'S'},
      {'x', 'n', Before('\''), 'n'}, {'x', 'o', Before('h'), 'o'}, {'x', 'J', Before('h'), 'J'},
      {'!', 'c', Before('a'), 'C'},  {'Y', 'y', std::nullopt, 'Y'}, {'X', 'a', std::nullopt, 'a'},
      {'9', '5', std::nullopt, '5'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(caseForCell(c.picture, static_cast<std::uint8_t>(c.typed), c.before), static_cast<std::uint8_t>(c.result))
        << c.picture << " " << c.typed;
  // Accented small letters of code page 437 too: 0x81 (u umlaut) -> 0x9A.
  EXPECT_EQ(caseForCell('!', 0x81, std::nullopt), 0x9A);
}

TEST(EntryFieldTest, PictureCheckNamesTheFirstBadCell) {
  data::SettingsRecord settings;
  EntryField f = wholeField(FieldKind::longInteger, settings.field(data::settings::checkSavingsNumber), "999999",
                            0, 999999);
  const FieldCheck minus = checkPicture(f, "-5    ");
  EXPECT_EQ(minus.code, kErrorIllegalCharacter);
  EXPECT_EQ(minus.message, "Illegal character entered");
  EXPECT_EQ(minus.cell, 0);
  // Cells count from 0 and the check stops at the first bad one: the a in cell 2 is named, not the
  // b in cell 4.
  EXPECT_EQ(checkPicture(f, "12a4b ").cell, 2);
  // A gap passes here because each cell on its own is allowed. The value check is what refuses the
  // same text, with 27001.
  EXPECT_TRUE(checkPicture(f, "12 34 ").passed());
}

TEST(EntryFieldTest, NumberChecks) {
  data::ItemRecord item;
  struct Case {
    const char* text;
    int code;
  };
  // A long integer of range 0 to 999999.
  EntryField whole = wholeField(FieldKind::longInteger, item.field(data::item::price).first(4), "999999", 0, 999999);
  // 27001 means the text is no number, 27002 a number out of range. Spaces around the digits are
  // ignored but a gap between them is not, and a blank field is no number. Far too many digits
  // still count as out of range, so the conversion must not fail or wrap on them.
  const Case wholes[] = {
      {"999999", 0},        {"  42  ", 0},        {"+5    ", 0},
      {"0     ", 0},        {"      ", 27001},    {"12 34 ", 27001},
      {"-     ", 27001},    {"4-2   ", 27001},    {"-5    ", 27002},
      {"1000000", 27002},   {"99999999999999999999999", 27002},
  };
  for (const Case& c : wholes) EXPECT_EQ(checkValue(whole, c.text).code, c.code) << "'" << c.text << "'";

  // A 16-bit integer: a number beyond 16 bits is out of range even when
  // the limits would allow it.
  EntryField small = wholeField(FieldKind::integer, item.field(data::item::conferenceNumber), "999999", 0, 99999);
  EXPECT_EQ(checkValue(small, "32767").code, 0);
  // Inside the limit of 99999 but one above the largest 16-bit value.
  EXPECT_EQ(checkValue(small, "32768").code, 27002);

  // A real of range 0 to 99.99, the limit being the Real48 nearest to 99.99.
  EXPECT_EQ(data::fromDouble(99.99), (Real48{{0x87, 0xAE, 0x47, 0xE1, 0xFA, 0x47}}));
  EntryField real = realField(item.field(data::item::price), "#####", 2, 0, 99.99);
  // Reals differ from whole numbers in three ways: a blank field passes, a leading plus is
  // refused, and a point may stand at either end or even alone. A minus needs a digit after it,
  // and exponents are not understood.
  const Case reals[] = {
      {"99.99", 0},  {"     ", 0},     {".5   ", 0},     {"5.   ", 0},      {"  7  ", 0},
      {".    ", 0},  {"100  ", 27002}, {"99.991", 27002}, {"-.5  ", 27002}, {"1.2.3", 27001},
      {"-    ", 27001}, {"-.   ", 27001}, {"1 2  ", 27001}, {"+5   ", 27001}, {"5-   ", 27001},
      {"1e3  ", 27001},
  };
  for (const Case& c : reals) EXPECT_EQ(checkValue(real, c.text).code, c.code) << "'" << c.text << "'";
  EXPECT_EQ(checkValue(real, "100").message, "Value not in valid range");
  EXPECT_EQ(checkValue(real, "1.2.3").message, "Invalid number");

  // Equal limits: no range check.
  EntryField open = realField(item.field(data::item::price), "##########", 2, 0, 0);
  EXPECT_EQ(checkValue(open, "-123456.78").code, 0);

  // Text and yes/no fields always pass.
  EntryField flag = wholeField(FieldKind::yesNo, item.field(data::item::promptForQuantity), "Y", 0, 0);
  EXPECT_TRUE(checkValue(flag, "?").passed());
}

TEST(EntryFieldTest, StoringTrimsAndConverts) {
  data::ItemRecord item;
  EntryField price = realField(item.field(data::item::price), "#########", 2, 0, 999999.99);
  storeEditText(price, ".5       ");
  EXPECT_EQ(item.real(data::item::price), data::fromDouble(0.5));
  // Shown again from the record, the value gains its leading zero: the typed text itself is not
  // kept.
  EXPECT_EQ(makeEditText(price), "0.5      ");
  storeEditText(price, "         ");
  // Blank stores a zero, in line with the value check, which lets a blank real through.
  EXPECT_EQ(item.real(data::item::price), Real48{});
  storeEditText(price, " 19.95   ");
  EXPECT_EQ(item.real(data::item::price), data::fromDouble(19.95));

  EntryField level = wholeField(FieldKind::integer, item.field(data::item::newSecurityLevel), "9999", 0, 9999);
  storeEditText(level, " 25 ");
  EXPECT_EQ(item.int16(data::item::newSecurityLevel), 25);

  EntryField name;
  name.kind = FieldKind::text;
  name.width = 10;
  name.picture.assign(10, 'x');
  name.text = item.string(data::item::itemName);
  storeEditText(name, "  Gold    ");
  // Spaces go at both ends, so neither the leading pair nor the padding of the field reaches the
  // record.
  EXPECT_EQ(item.string(data::item::itemName).text(), "Gold");

  EntryField flag = wholeField(FieldKind::yesNo, item.field(data::item::promptForQuantity), "Y", 0, 0);
  storeEditText(flag, "Y");
  // Y stores exactly 1, whatever other non-zero bytes would also show as Y.
  EXPECT_EQ(item.bytes[data::item::promptForQuantity.offset], 1);
  storeEditText(flag, "N");
  EXPECT_EQ(item.bytes[data::item::promptForQuantity.offset], 0);

  // Nothing but the variable's bytes changes.
  data::ItemRecord expected;
  expected.setReal(data::item::price, data::fromDouble(19.95));
  expected.setInt16(data::item::newSecurityLevel, 25);
  expected.string(data::item::itemName).assign("Gold");
  // Compares whole records, so a write past the end of one variable into its neighbour would show.
  // The flag is missing from the expected values because N was stored last, which put it back to
  // 0.
  EXPECT_EQ(item, expected);
}

}  // namespace
}  // namespace tlw::screen
