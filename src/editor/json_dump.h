// The settings and the items as one JSON document, as `tlwcfg --dump` prints
// it:
//
//   {
//     "settings": {
//       "sysop_name": "Board Op",
//       ...
//     },
//     "items": [
//       {
//         "item_name": "Gold Access",
//         "price": "19.95",
//         ...
//       }
//     ]
//   }
//
// One member per field of the screens (FieldCatalogue), in the screens'
// order; each value is the whole text the field holds, code page 437 as
// UTF-8 (json_text.h), and a yes/no field is true or false.
#pragma once

#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "data/records.h"
#include "editor/field_catalogue.h"

namespace tlw::editor {

// The members of `members` read from the record they are bound to.
nlohmann::ordered_json membersJson(const std::vector<FieldMember>& members);

// The document's text, indented by two blanks a level and ending in a
// newline: exactly what the JSON library writes for the whole document
// (dump(2)), made one item at a time, so that 65,535 items never stand in
// memory as one tree. REQUIRES: `catalogue` was built over `editor`. Reads
// `editor.settings` as it is and passes every item through `editor.item`,
// which holds the last one afterwards.
std::string dumpText(const FieldCatalogue& catalogue, EditorData& editor, std::span<const data::ItemRecord> items);

}  // namespace tlw::editor
