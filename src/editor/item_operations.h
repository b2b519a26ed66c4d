// The operations of the item editor on the item file: saving the current
// item, browsing (each way wrapping around), adding a copy of the current
// item, deleting it (with packing) and sorting all items by name.
//
// The item file always stands just behind the current item's record, so its
// position is the current item's number (1-based); an empty file has
// position and size 0, and the current item is stored nowhere until the next
// save writes it as record 0.
//
// Packing and sorting never leave TLWTRX.DAT half-written or missing: the new
// contents go to a new work file beside it (data::FileReplacement), are
// flushed to the disk, and are renamed over TLWTRX.DAT in one step, which
// keeps its rights and a link at its name (or, where a rename would lose its
// owner, group or hard links, copied into it with the old items saved
// first). Where no new version can be made (no work file beside it, the file
// changed or not writable), nothing is changed: the refusal is shown, or ends
// the run as a failed file operation does (see the constructor). Every file
// operation is checked (ioCheck).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "data/file_replacement.h"
#include "editor/editor_data.h"

namespace tlw::editor {

// The most items a sort takes; a larger file ends the editor.
inline constexpr std::size_t kMaxSortItems = 65535;

// What the item operations let the sysop see while they work. They hold no
// screen of their own: the item editor's windows show it
// (item_editor_windows.h).
class ItemOperationsView {
 public:
  // Shown until it is gone.
  class Progress {
   public:
    virtual ~Progress() = default;
  };
  virtual ~ItemOperationsView() = default;
  // A pack or sort refused, nothing changed: true once the sysop has been
  // told and goes on; false when the refusal is to end the run as a failed
  // file operation does.
  virtual bool refused(const std::string& message) = 0;
  // That the pack runs, shown at once.
  virtual std::unique_ptr<Progress> packing() = 0;
};

class ItemOperations {
 public:
  // With `view`, a pack or sort whose new item file cannot be made (no work
  // file beside it, TLWTRX.DAT changed or not writable) is refused through
  // it, nothing changed, and the sysop goes on unless the view says the run
  // is to end; without, the refusal ends the run as a failed file operation
  // does, and the pack shows nothing.
  explicit ItemOperations(EditorData& editor, ItemOperationsView* view = nullptr) : editor_(editor), view_(view) {}

  // Where the sysop is: the item shown, its record as stored, and the
  // position. A command whose file operation fails goes back to it.
  struct Mark {
    data::ItemRecord item;
    data::ItemRecord storedItem;
    std::int32_t position = 0;
  };
  Mark mark();
  // After `failed` ended a command midway: with a view, puts the item shown
  // and the position back as `before` holds them (the item file opened
  // again where the command had closed it) and tells the sysop through it
  // what failed and that the command was not carried out; returns true when
  // the sysop goes on, false (also without a view) to let the failure end
  // the run.
  bool goBackTo(const Mark& before, const data::RuntimeError& failed);

  // Writes the current item back to its own record (record 0 of an empty
  // file); the position is unchanged (1 for a file that was empty).
  void saveItem();
  // True when saveItem would change the item file: the current item differs
  // from its record (EditorData::storedItem), or the file is empty.
  bool saveChangesFile();
  // Each called right after saveItem.
  void showPreviousItem();
  void showNextItem();
  void showFirstItem();
  void showLastItem();
  // Item `index` (from 0), which must be in the file.
  void showItem(std::int32_t index);
  // Appends a copy of the current item, which becomes the current item.
  void addItem();
  // Drops the current item and every item named exactly "DELETED", keeping
  // the others in their order, and shows the first one left (a blank item
  // when none is). Shows the view's packing progress meanwhile.
  void deleteItem();
  // Orders the items by name as unsigned bytes; the current item becomes the
  // last (the greatest name) and the position the end. More items than
  // `maxItems` save the settings and end the editor with exit code 1
  // (platform::ProgramExit). All the memory is taken before the items are read,
  // and no memory for it leaves everything as it was. The items are held
  // once, in place: the file's size plus 4 bytes per item.
  void sortItems(std::size_t maxItems = kMaxSortItems);

 private:
  // Seeks to the current item's own record.
  void seekCurrent();
  void readCurrent();
  // Saves the settings record, closes the item file and ends the editor
  // with exit code 1 (platform::ProgramExit with the abort message).
  [[noreturn]] void abortSort();
  // Learns whether the item file can be replaced (`replacement` prepared);
  // false after the refusal was shown (see the constructor).
  bool mayReplaceItemFile(data::FileReplacement& replacement, const char* what);
  // Lets `writeContents` fill the work file of the prepared `replacement`,
  // makes it durable and renames it over the item file, which is then open
  // again at record 0.
  template <typename Writer>
  void replaceItemFile(data::FileReplacement& replacement, Writer writeContents);

  EditorData& editor_;
  ItemOperationsView* view_;
};

}  // namespace tlw::editor
