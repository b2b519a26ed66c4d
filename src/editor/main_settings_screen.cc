/*
 * Builds the full-screen settings screen over a settings record and makes the notices of its
 * bottom row. The value fields are bound to parts of the record itself, so the record has to
 * outlive the screen; the last two fields carry no value and only lead on to other screens. The
 * standing notice is part of the screen, while the one for a new file covers it on the same row in
 * the same attribute.
 */
#include "editor/main_settings_screen.h"

#include "editor/editor_screen.h"

#include <array>
#include <string>

namespace tlw::editor {
namespace {

namespace settings = data::settings;

// These lines stand in the order in which the fields are added below, one for each field.
constexpr std::array<std::string_view, 7> kPromptLines = {
    "Sysop's Name",
    "Varnek Code",
    "Varnek Check/Savings Number",
    "Your State for sales tax use (if needed)",
    "Sales Tax Rate (if needed)",
    "Press ENTER to edit Transaction Item definitions",
    "Press ENTER to edit Card Acceptance List",
};

constexpr std::uint8_t kNoticeAttribute = 0x4F;

// The notice line on the bottom row: 80 characters.
std::string noticeLine() {
  std::string text = " Tillwright payment door configuration - changes are saved when you leave (ESC)";
  // The text has 79 characters, so one blank is added; a longer wording would be cut at 80.
  text.resize(80, ' ');
  return text;
}

// The nearest Real48 to 99.99: the upper limit of the tax rate.
double taxRateLimit() { return data::toDouble(data::fromDouble(99.99)); }

}  // namespace

screen::CreatedEntryScreen buildMainSettingsScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                   MessageWindows& messages, data::SettingsRecord& record) {
  screen::CreatedEntryScreen created =
      createEditorScreen(desktop, keys, messages, {1, 1, 80, 25}, screen::kMainScreenColours, {.cleared = true});
  // There is no screen to build on when creation failed, so the status goes back before `screen`
  // is touched.
  if (created.status != 0) return created;
  screen::EntryScreen& s = *created.screen;
  showPromptLines(s, messages, {kPromptLines.begin(), kPromptLines.end()});

  s.addBox(screen::kSingleLineFrame, 1, 1, 80, 3, 0x78, 0x1D);
  s.addKeyText(" ESC=Exit ", 2, 3, 0x4F, 0x4F);
  s.addKeyText(" F1=Help ", 2, 70, 0x4F, 0x4F);
  s.addText(" Tillwright Configuration v1.2 ", 2, 18, 0x71, 0x31);
  s.addText(noticeLine(), 25, 1, kNoticeAttribute, kNoticeAttribute);

  s.setFieldOption(screen::FieldOption::firstCharacterEmptying);
  s.addTextField("Sysop Name", 5, 3, std::string(30, 'x'), 5, 15, 30, 0, record.string(settings::sysopName));
  s.addTextField("Varnek Code", 7, 3, std::string(6, '!'), 7, 15, 6, 2, record.string(settings::varnekCode));
  s.addLongField("Varnek Check/Savings #", 7, 49, "999999", 7, 72, 3, 0, 999999,
                 record.field(settings::checkSavingsNumber));
  s.addTextField("Your State", 9, 3, "!!", 9, 15, 2, 4, record.string(settings::taxState));
  s.addRealField("Tax Rate", 9, 49, "#####", 9, 68, 5, 0, taxRateLimit(), 2, record.field(settings::taxRate));
  // Counted from 0 in the order added, this is field 5 and the next one field 6, as
  // kTransactionItemsField and kAcceptableCardsField say. A field inserted before them moves both
  // numbers.
  s.addNestedField("Transaction Items", 11, 3, "!", 11, 24, 1, 6);
  s.addNestedField("Acceptable Cards", 11, 49, "!", 11, 68, 1, 7);
  return created;
}

std::string newSettingsNotice(std::string_view name) {
  constexpr std::string_view head = " New settings file ";
  constexpr std::string_view tail = ": written when you leave (ESC)";
  constexpr std::size_t room = 80 - head.size() - tail.size();
  std::string shown(name);
  // The head takes 19 characters and the tail 30, which leaves 31. A name of 40 characters is
  // shown as three points and its last 28.
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  std::string text = std::string(head) + shown + std::string(tail);
  text.resize(80, ' ');
  return text;
}

void showNewSettingsNotice(screen::EntryScreen& main, std::string_view name) {
  main.showUntilKey(newSettingsNotice(name), 25, 1, kNoticeAttribute);
}

}  // namespace tlw::editor
