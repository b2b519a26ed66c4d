/*
 * Each pass runs the screen until a command ends it, then turns that command into calls on the
 * item file. Edits live only in the shared item record until saveItem writes them back, so
 * browsing, adding, sorting and leaving all save first.
 */
#include "editor/item_editor_loop.h"

#include "editor/item_editor_screen.h"

namespace tlw::editor {

void runItemEditor(screen::EntryScreen& items, ItemOperations& operations) {
  for (bool end = false; !end;) {
    items.process();
    switch (items.lastCommand()) {
      case screen::cmdQuit:
      case screen::cmdError:
      case screen::cmdDone:
        operations.saveItem();
        end = true;
        break;
      case cmdPrevItem:
        operations.saveItem();
        operations.showPreviousItem();
        break;
      case cmdNextItem:
        operations.saveItem();
        operations.showNextItem();
        break;
      case cmdFirstItem:
        operations.saveItem();
        operations.showFirstItem();
        break;
      case cmdLastItem:
        operations.saveItem();
        operations.showLastItem();
        break;
      // No save here: deleteItem drops the current item's record from the file, edits included.
      case cmdDeleteItem:
        operations.deleteItem();
        break;
      case cmdAddItem:
        operations.saveItem();
        operations.addItem();
        break;
      case cmdSortItems:
        operations.saveItem();
        operations.sortItems();
        break;
      default:
        break;
    }
  }
  items.eraseScreen();
}

}  // namespace tlw::editor
