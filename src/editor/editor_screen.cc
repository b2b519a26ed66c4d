/*
 * Makes an entry screen, binds table rows to a record as its fields, and hangs a prompt window on
 * field editing. The last two need a screen already made. Prompt lines are found by field
 * identifier, so line i must belong to field i.
 */
#include "editor/editor_screen.h"

#include <utility>

namespace tlw::editor {

namespace {
constexpr int kGrowingStepMs = 15;
}  // namespace

screen::CreatedEntryScreen createEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                              MessageWindows& messages, const screen::Rect& interior,
                                              const screen::ColourSet& colours,
                                              const screen::WindowOptions& options) {
  screen::CreatedEntryScreen created = screen::createEntryScreen(desktop, keys, interior, colours, options);
  if (created.status != 0) return created;
  created.screen->setGrowingEffect(kGrowingStepMs);
  created.screen->setWrapMode(true);
  messages.serve(*created.screen);
  return created;
}

int addFields(screen::EntryScreen& screen, std::span<const FieldRow> rows, std::span<std::uint8_t> record) {
  int status = 0;
  for (const FieldRow& row : rows) {
    const int added = screen.addField(boundField(row, record));
    // The first non-zero status is kept: 0, 3, 5 returns 3.
    if (status == 0) status = added;
  }
  return status;
}

void showPromptLines(screen::EntryScreen& screen, MessageWindows& messages, std::vector<std::string_view> lines) {
  // Read before `lines` is moved into the first hook; the second needs just the number.
  const std::size_t count = lines.size();
  // Holds `messages` by reference, so it must outlive the screen's hooks.
  screen.setPreEditHook([&messages, lines = std::move(lines)](screen::EntryScreen& s) {
    const auto id = static_cast<std::size_t>(s.currentFieldId());
    if (s.currentFieldId() >= 0 && id < lines.size()) messages.showPrompt(lines[id]);
  });
  // Same test as on opening: with 7 lines, identifier 7 opens no window and closes none.
  screen.setPostEditHook([&messages, count](screen::EntryScreen& s) {
    if (s.currentFieldId() >= 0 && static_cast<std::size_t>(s.currentFieldId()) < count) messages.closePrompt();
  });
}

}  // namespace tlw::editor
