#include "editor/item_editor_loop.h"

#include "editor/item_editor_screen.h"

namespace tlw::editor {

namespace {

// The commands that write the item shown back to its record before they act
// (deleting drops it instead).
bool savesFirst(screen::Command command) {
  switch (command) {
    case screen::cmdQuit:
    case screen::cmdError:
    case screen::cmdDone:
    case cmdPrevItem:
    case cmdNextItem:
    case cmdFirstItem:
    case cmdLastItem:
    case cmdAddItem:
    case cmdSortItems:
    case cmdListItems:
    case cmdFindItem:
      return true;
    default:
      return false;
  }
}

bool leaves(screen::Command command) {
  return command == screen::cmdQuit || command == screen::cmdError || command == screen::cmdDone;
}

// Adding, deleting and sorting rewrite the file whatever the item shown.
bool rewritesFile(screen::Command command) {
  return command == cmdAddItem || command == cmdDeleteItem || command == cmdSortItems;
}

// Saves the item shown first where the command does, then carries the
// command out; true when it leaves the item editor.
bool carryOut(ItemOperations& operations, ItemLookup* lookup, screen::Command command, bool saves) {
  if (saves) operations.saveItem();
  switch (command) {
    case screen::cmdQuit:
    case screen::cmdError:
    case screen::cmdDone:
      return true;
    case cmdPrevItem:
      operations.showPreviousItem();
      break;
    case cmdNextItem:
      operations.showNextItem();
      break;
    case cmdFirstItem:
      operations.showFirstItem();
      break;
    case cmdLastItem:
      operations.showLastItem();
      break;
    case cmdDeleteItem:
      operations.deleteItem();
      break;
    case cmdAddItem:
      operations.addItem();
      break;
    case cmdSortItems:
      operations.sortItems();
      break;
    case cmdListItems:
      if (lookup) lookup->chooseFromList();
      break;
    case cmdFindItem:
      if (lookup) lookup->findNext();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

void runItemEditor(screen::EntryScreen& items, ItemOperations& operations,
                   const std::function<bool()>& mayChangeItemFile, const std::function<bool()>& mayDeleteItem,
                   ItemLookup* lookup, const std::function<bool()>& mayLeaveUnsaved) {
  for (bool end = false; !end;) {
    items.process();
    const screen::Command command = items.lastCommand();
    if (command == cmdDeleteItem && mayDeleteItem && !mayDeleteItem()) continue;
    const bool saves = savesFirst(command);
    const bool changes = rewritesFile(command) || (saves && operations.saveChangesFile());
    // A command whose file operation fails is not carried out: the item
    // shown and the file stay as they were, and the sysop goes on.
    const ItemOperations::Mark before = operations.mark();
    try {
      if (changes && leaves(command) && mayLeaveUnsaved && mayLeaveUnsaved()) {
        end = true;
        continue;
      }
      if (changes && mayChangeItemFile && !mayChangeItemFile()) continue;
      end = carryOut(operations, lookup, command, saves);
    } catch (const data::RuntimeError& failed) {
      if (!operations.goBackTo(before, failed)) throw;
    }
  }
  items.eraseScreen();
}

}  // namespace tlw::editor
