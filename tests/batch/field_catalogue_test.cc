/*
 * Checks the catalogue that gives the editor's settings and item fields their names for scripts.
 * The fixture ties a catalogue to an editor's data; tests put values into the editor's records,
 * then read them with heldText or enter text with typeIntoField and look at the records again. No
 * door files are written: everything happens in memory.
 */
#include "batch/field_catalogue.h"

#include <gtest/gtest.h>

#include "data/real48.h"
#include "platform/file_system.h"

namespace tlw::batch {
namespace {

namespace settings = data::settings;
namespace item = data::item;

// Keeps the order, so comparing the result checks the sequence and number of members as well as
// their names.
std::vector<std::string> namesOf(const std::vector<FieldMember>& members) {
  std::vector<std::string> names;
  for (const FieldMember& m : members) names.push_back(m.name);
  return names;
}

// The members depend on each other in the order declared: the editor takes io_ and the catalogue
// takes the editor, so they must not be reordered.
class FieldCatalogueTest : public ::testing::Test {
 protected:
  FieldMember& member(std::vector<FieldMember>& members, std::string_view name) {
    FieldMember* m = FieldCatalogue::find(members, name);
    // An unknown name ends the test with that name in the exception, where following the null
    // pointer would crash the run.
    if (m == nullptr) throw std::invalid_argument(std::string(name));
    return *m;
  }

  data::IoErrorPolicy io_{platform::realFileSystem()};
  editor::EditorData editor_{io_};
  FieldCatalogue catalogue_{editor_};
};

// Scripts and the README rely on these names.
TEST_F(FieldCatalogueTest, MemberNamesInTheScreensOrder) {
  EXPECT_EQ(namesOf(catalogue_.settings()),
            (std::vector<std::string>{"sysop_name", "varnek_code", "varnek_check_savings_number", "your_state",
                                      "tax_rate", "discover", "carte_blanche", "diners_club", "optima",
                                      "american_express", "visa", "mastercard"}));
  EXPECT_EQ(namesOf(catalogue_.item()),
            (std::vector<std::string>{"item_name", "price", "prompt_for_quantity", "mark_up_percent", "markup_unit",
                                      "markup_order", "new_security_level", "expiration_days", "expired_sec_level",
                                      "conference_number", "external_program"}));
  // Collects the protected members, so a field that gains or loses protection fails here even if
  // its name and place stay the same.
  std::vector<std::string> guarded;
  for (const FieldMember& m : catalogue_.item())
    if (m.field.isProtected) guarded.push_back(m.name);
  EXPECT_EQ(guarded, (std::vector<std::string>{"prompt_for_quantity", "markup_unit", "markup_order"}));
}

TEST_F(FieldCatalogueTest, HeldTextIsTheWholeValueAndTouchesNothing) {
  // The name is 50 characters long, more than its field of 40 can show, and must come back whole.
  editor_.item.string(item::itemName).assign(std::string(50, 'n'));
  editor_.item.setReal(item::markupPerUnit, screen::kNoValue);
  editor_.item.setReal(item::price, data::fromDouble(1234567.5));
  editor_.settings.setInt32(settings::checkSavingsNumber, 1234567);
  // Copied after the values are set, so the comparison at the end shows that reading neither cut
  // the long name nor turned the no-value marker into a plain zero.
  const data::ItemRecord before = editor_.item;
  EXPECT_EQ(heldText(member(catalogue_.item(), "item_name").field), std::string(50, 'n'));
  EXPECT_EQ(heldText(member(catalogue_.item(), "markup_unit").field), "0");
  EXPECT_EQ(heldText(member(catalogue_.item(), "price").field), "1234567.5");
  EXPECT_EQ(heldText(member(catalogue_.settings(), "varnek_check_savings_number").field), "1234567");
  EXPECT_EQ(editor_.item, before);
}

// One text typed into one field. After a refusal `held` is the value the field had before, since
// refused text must change nothing.
struct TypingCase {
  const char* member;
  const char* typed;
  const char* refusal;  // nullptr: taken
  const char* held;     // what the field holds afterwards
};

TEST_F(FieldCatalogueTest, TypingTakesWhatTheScreenTakes) {
  // Literals such as "ab\x81" "c" are split because a hex escape would take the following c as
  // another digit. Character positions count from 1: in "Board\r\nOp" the 0D is the sixth.
  // Characters are judged apart from the number they form, so "1e5" is refused for its e, "1.2.3"
  // as a number, and "-1" only for its range.
  const std::vector<TypingCase> cases = {
      {"sysop_name", "o'neil-smith jr", nullptr, "O'neil-Smith Jr"},
      {"sysop_name", "  two blanks", nullptr, "Two Blanks"},
      {"sysop_name", "", nullptr, ""},
      {"varnek_code", "ab\x81" "c", nullptr, "AB\x9A" "C"},
      {"varnek_code", "abcdefg", "longer than the field's 6 characters", "AB12"},
      {"sysop_name", "Board\r\nOp", "Illegal character entered (byte 0D, character 6)", ""},
      {"varnek_code", "\x1a" "AB", "Illegal character entered (byte 1A, character 1)", "AB12"},
      {"varnek_check_savings_number", "0", nullptr, "0"},
      {"varnek_check_savings_number", "1 2", "Invalid number", "123456"},
      {"varnek_check_savings_number", "+5", "Illegal character entered (\"+\", character 1)", "123456"},
      {"tax_rate", "7.50", nullptr, "7.5"},
      {"tax_rate", ".5", nullptr, "0.5"},
      {"tax_rate", "-1", "Value not in valid range", "7.25"},
      {"tax_rate", "1.2.3", "Invalid number", "7.25"},
      {"tax_rate", "1e5", "Illegal character entered (\"e\", character 2)", "7.25"},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " <- " + c.typed);
    // Resets the record in place for each case, so the catalogue still refers to it and no case
    // sees what another typed.
    editor_.settings = data::SettingsRecord{};
    editor_.settings.string(settings::varnekCode).assign("AB12");
    editor_.settings.setInt32(settings::checkSavingsNumber, 123456);
    editor_.settings.setReal(settings::taxRate, data::fromDouble(7.25));
    FieldMember& m = member(catalogue_.settings(), c.member);
    std::optional<std::string> refused = typeIntoField(m.field, c.typed);
    // Both sides become "(taken)" when there is no refusal, as a null `refusal` cannot be compared
    // as a string.
    EXPECT_EQ(refused.value_or("(taken)"), c.refusal ? c.refusal : "(taken)");
    EXPECT_EQ(heldText(m.field), c.held);
  }
}

TEST_F(FieldCatalogueTest, TypingTheTextAFieldWasEnteredWithStoresNothing) {
  // The no-value marker shows as 0: typing 0 changes no edit text.
  editor_.item.setReal(item::price, screen::kNoValue);
  FieldMember& price = member(catalogue_.item(), "price");
  // Both calls return nullopt, so only the record tells whether something was stored.
  EXPECT_EQ(typeIntoField(price.field, "0"), std::nullopt);
  EXPECT_EQ(editor_.item.real(item::price), screen::kNoValue);
  // "0.0" is the same number as "0" but different text, so it counts as an edit and replaces the
  // marker with a real zero.
  EXPECT_EQ(typeIntoField(price.field, "0.0"), std::nullopt);
  EXPECT_EQ(editor_.item.real(item::price), data::Real48{});
}

}  // namespace
}  // namespace tlw::batch
