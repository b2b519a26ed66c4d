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
// UTF-8 (json_text.h), and a yes/no field is true or false. Two blanks an
// indent level, a newline at the end.
#pragma once

#include <functional>
#include <string_view>

#include "data/records.h"
#include "batch/field_catalogue.h"

namespace tlw::batch {

// Writes the document an item at a time, so that neither the items nor the
// text ever stand in memory whole. `nextItem` gives the items in order (it
// sets its argument and returns true, or returns false after the last);
// `write` takes each piece of the text as it is made, about 64 KiB at a
// time, and returns false to stop the dump there. The document's last bytes
// are written only after `nextItem` has said there is no more.
// REQUIRES: `catalogue` was built over `editor`. Reads `editor.settings` as
// it is and passes every item through `editor.item`.
void dumpDocument(FieldCatalogue& catalogue, editor::EditorData& editor,
                  const std::function<bool(data::ItemRecord&)>& nextItem,
                  const std::function<bool(std::string_view)>& write);

}  // namespace tlw::batch
