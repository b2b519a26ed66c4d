// Finding an item from the item editor: the item list (F3) and find (F7).
//
// Find asks for a text on a prompt line, the last text found already in it
// (typing replaces it, Enter or F7 takes it again), and shows the next item
// after the current one, wrapping, whose name or external program contains
// the text in any letter case; when none does, the error line says so and
// the item stays. Esc on the prompt line changes nothing.
//
// Both are called right after the item editor saved the current item, as
// PgUp and PgDn are, and leave the item file standing just behind the item
// to show, which becomes the current item.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "editor/editor_data.h"
#include "editor/item_list.h"
#include "editor/item_operations.h"
#include "editor/item_rows.h"
#include "editor/message_windows.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

class ItemLookup {
 public:
  // Check buildStatus() before use.
  ItemLookup(EditorData& editor, screen::Desktop& desktop, screen::KeyTable& keys, MessageWindows& messages,
             ItemOperations& operations);
  ~ItemLookup();
  ItemLookup(const ItemLookup&) = delete;
  ItemLookup& operator=(const ItemLookup&) = delete;

  // 0, or the status the find prompt could not be made with.
  int buildStatus() const { return status_; }

  void chooseFromList();
  void findNext();

 private:
  // The current item's index (from 0): the file stands just behind it.
  std::int32_t currentIndex();
  // Asks for the text to find; false when the sysop gave none.
  bool askForText();

  EditorData& editor_;
  MessageWindows& messages_;
  ItemOperations& operations_;
  ItemRows rows_;
  ItemList list_;
  int status_ = 0;
  std::unique_ptr<screen::EntryScreen> prompt_;
  // The find prompt's text, a counted string that keeps the last one.
  std::array<std::uint8_t, 61> findText_{};
};

}  // namespace tlw::editor
