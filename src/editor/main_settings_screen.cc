/*
 * Sets up the full-screen settings form and the two texts its bottom row can carry. The builder
 * creates the screen, adds prompts, frame, key texts and notice, and last the fields over the
 * record's bytes. showNewSettingsNotice later covers the notice, at the same place and in the same
 * attribute, with the line newSettingsNotice makes.
 */
#include "editor/main_settings_screen.h"

#include <string>

#include "editor/editor_screen.h"

namespace tlw::editor {
namespace {

constexpr std::uint8_t kNoticeAttribute = 0x4F;

// The notice line on the bottom row: 80 characters.
std::string noticeLine() {
  std::string text = " Tillwright payment door configuration - changes are saved when you leave (ESC)";
  text.resize(80, ' ');
  return text;
}

}  // namespace

screen::CreatedEntryScreen buildMainSettingsScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                   MessageWindows& messages, data::SettingsRecord& record) {
  screen::CreatedEntryScreen created =
      createEditorScreen(desktop, keys, messages, {1, 1, 80, 25}, screen::kMainScreenColours, {.cleared = true});
  // The reference below needs a screen, so a failed creation goes back to the caller with its
  // status.
  if (created.status != 0) return created;
  screen::EntryScreen& s = *created.screen;
  showPromptLines(s, messages, promptLinesOf(kMainSettingsFields));

  s.addBox(screen::kSingleLineFrame, 1, 1, 80, 3, 0x78, 0x1D);
  s.addKeyText(" ESC=Exit ", 2, 3, 0x4F, 0x4F);
  s.addKeyText(" F1=Help ", 2, 70, 0x4F, 0x4F);
  s.addText(" Tillwright Configuration v1.2 ", 2, 18, 0x71, 0x31);
  s.addText(noticeLine(), 25, 1, kNoticeAttribute, kNoticeAttribute);

  addFields(s, kMainSettingsFields, record.bytes);
  return created;
}

std::string newSettingsNotice(std::string_view name) {
  constexpr std::string_view head = " New settings file ";
  constexpr std::string_view tail = ": written when you leave (ESC)";
  constexpr std::size_t room = 80 - head.size() - tail.size();
  std::string shown(name);
  // The fixed texts take 19 and 30 characters, which leaves 31: a name of 40 keeps its last 28
  // behind the three dots.
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  std::string text = std::string(head) + shown + std::string(tail);
  text.resize(80, ' ');
  return text;
}

void showNewSettingsNotice(screen::EntryScreen& main, std::string_view name) {
  main.showUntilKey(newSettingsNotice(name), 25, 1, kNoticeAttribute);
}

}  // namespace tlw::editor
