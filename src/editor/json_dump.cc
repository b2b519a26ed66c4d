/*
 * Writes the settings and the items as one JSON text. The outer braces and brackets are written by
 * hand; each inner object is built from the field catalogue and indented to its depth, one item at
 * a time.
 */
#include "editor/json_dump.h"

#include "data/little_endian.h"
#include "editor/json_text.h"

namespace tlw::editor {
namespace {

constexpr int kIndent = 2;

// `object` as the library writes it at nesting `level`: every line after
// the first indented by the levels above it.
void appendAtLevel(std::string& out, const nlohmann::ordered_json& object, int level) {
  const std::string text = object.dump(kIndent, ' ', false);
  // One line break plus the indent: at level 2, four blanks.
  std::string newline(static_cast<std::size_t>(level * kIndent) + 1, ' ');
  newline[0] = '\n';
  std::size_t from = 0;
  // Only layout is split here, since JSON escapes line breaks inside strings.
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    out.append(text, from, at - from);
    out += newline;
  }
  out.append(text, from);
}

}  // namespace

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

std::string dumpText(const FieldCatalogue& catalogue, EditorData& editor, std::span<const data::ItemRecord> items) {
  std::string out = "{\n  \"settings\": ";
  appendAtLevel(out, membersJson(catalogue.settings()), 1);
  out += ",\n  \"items\": [";
  out.reserve(out.size() + items.size() * 400);  // about what an item takes
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The catalogue's item fields are read from editor.item, so each item must be copied there
    // before membersJson runs. Afterwards the editor holds the last item dumped.
    editor.item = items[i];
    out += i == 0 ? "\n    " : ",\n    ";
    appendAtLevel(out, membersJson(catalogue.item()), 2);
  }
  out += items.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace tlw::editor
