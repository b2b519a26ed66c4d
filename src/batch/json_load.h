// A JSON document of the form json_dump.h writes, taken into the settings
// record and the items as if each value had been typed into its field on its
// screen (`tlwcfg --load`).
//
// Only a value that differs from what its field holds is typed, checked and
// stored; an equal value leaves the field's bytes exactly as they were, and a
// member left out keeps the record's value, so a document from --dump
// changes no byte. Items are matched by position: the document's items
// beyond the file's are appended behind them, as Alt-A appends, each
// starting as a blank item (all zero bytes); fewer items than the file
// holds leave only those. The protected fields of the item screen are read but may not be
// changed.
//
// The document is read as it comes (json_reader.h) and never stands in
// memory whole: each member is taken as soon as its value has been read,
// each item handed on as soon as its object ends, and the first thing that
// does not fit stops the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "data/records.h"
#include "batch/field_catalogue.h"
#include "editor/item_operations.h"
#include "platform/dos_path.h"
#include "platform/standard_streams.h"

namespace tlw::batch {

// The most items a document may hold: as many as the sort takes.
inline constexpr std::size_t kMaxLoadItems = editor::kMaxSortItems;
// The longest document taken, far beyond what 65,535 items take (24 MiB).
inline constexpr std::uint64_t kMaxLoadBytes = std::uint64_t{256} << 20;

// Why a document was refused.
struct LoadRefusal {
  std::string place;   // "settings", "item 3" (from 1), or empty for the document
  std::string member;  // the member's name, or empty
  std::string message; // the field's check's own message where one refused it
  int readError = 0;   // when not 0, the input could not be read: the error number
  // "item 3, price: Value not in valid range", in UTF-8, control characters
  // written as \u001B.
  std::string text() const;
};

// The "longer than 256 MiB" of a refusal for input beyond `limit` bytes.
std::string tooLongMessage(std::uint64_t limit);

// Where the document's items go, in order, one at a time.
class LoadedItems {
 public:
  virtual ~LoadedItems() = default;
  // The record item `n` (from 0) starts from: the file's item n, or a blank
  // item beyond the file's. Asked for n = 0, 1, 2, ... in turn.
  virtual data::ItemRecord startOf(std::size_t n) = 0;
  // Item `n` as the document leaves it.
  virtual void take(std::size_t n, const data::ItemRecord& item) = 0;
  // The document's "items" ended after `count` items (not called when the
  // document has no "items").
  virtual void end(std::size_t count) = 0;
};

// Reads the document from `source` and applies it to `editor.settings` and,
// through `items`, to the items. On a refusal (the first one met in the
// document's order, "not JSON at line 3, column 7: ..." among them)
// `editor.settings` and `items` may hold part of the document: the caller
// writes nothing then. REQUIRES: `catalogue` was built over `editor`;
// `editor.item` is used for every item in turn. External programs are looked
// up through `drives`, as the item screen looks them up.
std::optional<LoadRefusal> loadDocument(platform::ByteSource& source, FieldCatalogue& catalogue, editor::EditorData& editor,
                                        LoadedItems& items, const platform::DosDrives& drives,
                                        std::uint64_t limit = kMaxLoadBytes);

}  // namespace tlw::batch
