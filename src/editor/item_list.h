// The item list: a window over the item editor screen with one row per item
// of the item file (item_rows.h), the highlighted one the item the sysop
// will open, and " TRX n of N " on its top frame.
//
// Keys: Up, Down, PgUp, PgDn, Home and End (Ctrl-Home and Ctrl-End too) and
// the wheel move the highlight; Enter or a click on a row opens that item;
// Esc goes back to the item shown before. Letters, digits and the other
// characters typed (but "#") build a search text, shown on the bottom
// frame: the
// highlight moves to the first item from it on (wrapping) whose name
// contains the text in any letter case; F7 goes on to the next such item;
// Backspace shortens the text; a text no item holds is said so, the
// highlight left where it was. A move drops the text. "#" (in place of
// any search text) and an item number, then Enter, opens that item. Ctrl-C asks to leave without saving,
// as it does on the screens.
//
// Only the records of the rows shown are read, and only when the rows
// shown change; a search reads the file in runs from the highlight on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_data.h"
#include "editor/item_rows.h"
#include "editor/screen/key_table.h"
#include "editor/screen/window.h"

namespace tlw::editor {

class ItemList {
 public:
  // Below the item editor screen's top line and above its key help, so
  // that the window, its shadow included, fits into 20 rows of a terminal;
  // the first row holds the column titles.
  static constexpr screen::Rect kInterior{3, 4, 78, 20};

  ItemList(EditorData& editor, screen::Desktop& desktop, const screen::KeyTable& keys, ItemRows& rows);
  ~ItemList();
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  // Shows the list with item `current` (from 0) highlighted and lets the
  // sysop choose: the index of the item to open, or nothing for Esc. The
  // window is gone when it returns; the item file's position is left
  // anywhere. REQUIRES: the item file holds at least one item.
  std::optional<std::int32_t> choose(std::int32_t current);

 private:
  enum class Outcome { stay, open, back };

  Outcome act(const platform::Input& input);
  Outcome press(platform::KeyCode key);
  void type(std::string_view characters);
  // Looks for the search text from item `from` on.
  void search(std::int32_t from);
  void moveTo(std::int32_t index, bool pageWise = false);
  void readRowsShown();
  void draw();
  void drawFrame();

  EditorData& editor_;
  screen::Desktop& desktop_;
  const screen::KeyTable& keys_;
  ItemRows& rows_;
  std::unique_ptr<screen::Window> window_;

  std::int32_t count_ = 0;
  std::int32_t top_ = 0;
  std::int32_t highlight_ = 0;
  // The records of the rows shown, from item `readTop_` on.
  std::vector<std::uint8_t> shown_;
  std::int32_t readTop_ = -1;
  std::int32_t readCount_ = 0;

  std::string searchText_;
  bool numberMode_ = false;  // "#" typed: searchText_ holds the digits
  std::string notice_;       // said on the bottom frame in place of the text
  std::string row_;
  std::string frameTop_;
  std::string frameBottom_;
};

}  // namespace tlw::editor
