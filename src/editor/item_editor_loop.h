// The item editor loop: processes the item editor screen until the sysop
// leaves it, carrying out each item command on the item file, then lets the
// screen shrink away to uncover the main settings screen.
#pragma once

#include "editor/item_operations.h"
#include "editor/screen/entry_screen.h"

namespace tlw::editor {

void runItemEditor(screen::EntryScreen& items, ItemOperations& operations);

}  // namespace tlw::editor
