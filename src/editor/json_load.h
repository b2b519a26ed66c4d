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
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/records.h"
#include "editor/field_catalogue.h"
#include "editor/item_operations.h"

namespace tlw::editor {

// The most items a document may hold: as many as the sort takes.
inline constexpr std::size_t kMaxLoadItems = kMaxSortItems;

// Why a document was refused.
struct LoadRefusal {
  std::string place;   // "settings", "item 3" (from 1), or empty for the document
  std::string member;  // the member's name, or empty
  std::string message; // the field's check's own message where one refused it
  // "item 3, price: Value not in valid range", in UTF-8, control characters
  // written as \u001B.
  std::string text() const;
};

// Reads the document in `text` and applies it to `editor.settings` and to
// `items`. Each item is taken as soon as its object has been read, so the
// document never stands in memory whole. On a refusal (the first one met in
// the document's order, "not JSON: ..." with the reader's line and column
// among them) `editor.settings` may hold part of the document and `items`
// is as it was: the caller writes nothing then. REQUIRES: `catalogue` was
// built over `editor`; `editor.item` is used for every item in turn.
std::optional<LoadRefusal> loadDocument(std::string_view text, FieldCatalogue& catalogue, EditorData& editor,
                                        std::vector<data::ItemRecord>& items);

}  // namespace tlw::editor
