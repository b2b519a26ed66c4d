// The item editor loop: processes the item editor screen until the sysop
// leaves it, carrying out each item command on the item file, then lets the
// screen shrink away to uncover the main settings screen.
#pragma once

#include <functional>

#include "editor/item_lookup.h"
#include "editor/item_operations.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

// `mayChangeItemFile` is asked before a command changes the item file (a
// save that writes other bytes, an add, a delete, a sort): when it says no,
// the command is not carried out and the sysop stays on the item as it is.
// Without it every change is made. `mayDeleteItem` is asked first when the
// sysop deletes the item shown (Alt-D, F8): when it says no, nothing is
// deleted and editing goes on in the item as it is. Without it the item is
// deleted at once. `lookup` carries out the item list (F3) and find (F7);
// without it they only save the item shown. `mayLeaveUnsaved` is asked
// first when a way out (Esc) would write the item shown: true leaves the
// item editor without writing it (the item kept in memory only) and without
// asking `mayChangeItemFile`.
void runItemEditor(screen::EntryScreen& items, ItemOperations& operations,
                   const std::function<bool()>& mayChangeItemFile = {},
                   const std::function<bool()>& mayDeleteItem = {}, ItemLookup* lookup = nullptr,
                   const std::function<bool()>& mayLeaveUnsaved = {});

}  // namespace tlw::editor
