/*
 * Lets the sysop pick an item from a list or search for the next one holding a text, then shows
 * it. Both ways first take the current item's index from the file position, since the list and the
 * search move the file. Showing an item at the end, the old one if nothing was chosen or found,
 * sets the position right again.
 */
#include "editor/item_lookup.h"

#include "editor/item_editor_screen.h"
#include "editor/item_search.h"

namespace tlw::editor {
namespace {

// The prompt line window's place.
constexpr screen::Rect kPromptInterior{6, 17, 75, 17};
constexpr int kFindTextWidth = 60;
// No help text has it: F1 on the prompt line shows nothing.
constexpr std::uint16_t kNoHelp = 99;

}  // namespace

ItemLookup::ItemLookup(EditorData& editor, screen::Desktop& desktop, screen::KeyTable& keys,
                       MessageWindows& messages, ItemOperations& operations)
    : editor_(editor),
      messages_(messages),
      operations_(operations),
      rows_(ItemList::kInterior.width()),
      list_(editor, desktop, keys, rows_) {
  screen::CreatedEntryScreen created = screen::createEntryScreen(
      desktop, keys, kPromptInterior, screen::kMessageColours, {.framed = true, .cleared = true, .alternateFrame = true});
  status_ = created.status;
  // Here prompt_ stays null, and findNext would use it; hence the status must be checked first.
  if (status_ != 0) return;
  prompt_ = std::move(created.screen);
  prompt_->window().addShadow();
  prompt_->window().setAlternateFrame(screen::kSingleLineFrame);
  messages.serve(*prompt_);
  // Enter takes the text, as F7 does.
  prompt_->setPostEditHook([](screen::EntryScreen& s) {
    if (s.lastCommand() == screen::cmdEnter) s.setLastCommand(screen::cmdDone);
  });
  prompt_->setFieldOption(screen::FieldOption::firstCharacterEmptying);
  // The field edits findText_ in this object: a length byte and up to 60 characters fill its 61
  // bytes.
  status_ = prompt_->addTextField("Find:", 1, 2, std::string(kFindTextWidth, screen::kPictureAny), 1, 8,
                                  kFindTextWidth, kNoHelp, data::CountedStringRef(findText_));
}

ItemLookup::~ItemLookup() { screen::disposeScreen(prompt_); }

// Position 3 means that index 2 is the current item; an empty file gives -1.
std::int32_t ItemLookup::currentIndex() {
  const std::int32_t position = editor_.itemFile.position();
  editor_.io.ioCheck();
  return position - 1;
}

void ItemLookup::chooseFromList() {
  const std::int32_t current = currentIndex();
  const std::optional<std::int32_t> chosen = list_.choose(current);
  operations_.showItem(chosen.value_or(current));
}

bool ItemLookup::askForText() {
  prompt_->process();
  const screen::Command command = prompt_->lastCommand();
  prompt_->eraseScreen();
  // Any other command, such as Esc, counts as no text, and so does an emptied field.
  const bool taken = command == screen::cmdDone || command == cmdFindItem;
  return taken && data::CountedStringView(findText_).length() > 0;
}

void ItemLookup::findNext() {
  const std::int32_t current = currentIndex();
  if (!askForText()) return;
  const TextMatch match(data::CountedStringView(findText_).text());
  const std::optional<std::int32_t> found =
      findItem(editor_.io, editor_.itemFile, current + 1, rows_.findFields(), match);
  // On a miss the current item is read again, which puts the file back behind it, before the error
  // is shown.
  operations_.showItem(found.value_or(current));
  if (!found) messages_.showErrorText("No item's name or external program holds \"" + match.text() + "\"");
}

}  // namespace tlw::editor
