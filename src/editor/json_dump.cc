#include "editor/json_dump.h"

#include "data/little_endian.h"
#include "editor/json_text.h"

namespace tlw::editor {

nlohmann::ordered_json membersJson(const std::vector<FieldMember>& members) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const FieldMember& m : members) {
    if (m.field.kind == screen::FieldKind::yesNo) {
      object[m.name] = data::readBool(m.field.bytes, 0);
    } else {
      object[m.name] = jsonTextOf(heldText(m.field));
    }
  }
  return object;
}

nlohmann::ordered_json dumpJson(const FieldCatalogue& catalogue, EditorData& editor,
                                std::span<const data::ItemRecord> items) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  document["settings"] = membersJson(catalogue.settings());
  nlohmann::ordered_json& list = document["items"] = nlohmann::ordered_json::array();
  for (const data::ItemRecord& r : items) {
    editor.item = r;
    list.push_back(membersJson(catalogue.item()));
  }
  return document;
}

}  // namespace tlw::editor
