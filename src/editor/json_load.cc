#include "editor/json_load.h"

#include "data/little_endian.h"
#include "editor/item_editor_screen.h"
#include "editor/json_text.h"

namespace tlw::editor {
namespace {

using Json = nlohmann::ordered_json;

// The reader's message without its "[json.exception.parse_error.101] " tag.
std::string readerMessage(const nlohmann::json::exception& e) {
  std::string_view text = e.what();
  if (std::size_t tag = text.find("] "); text.starts_with("[json.exception.") && tag != std::string_view::npos)
    text.remove_prefix(tag + 2);
  return std::string(text);
}

// Takes one member's value into its field. Returns the refusal's message.
std::optional<std::string> applyMember(FieldMember& member, const Json& value, platform::FileSystem& fs) {
  screen::EntryField& field = member.field;
  if (field.kind == screen::FieldKind::yesNo) {
    if (!value.is_boolean()) return "expects true or false";
    const bool yes = value.get<bool>();
    if (yes == data::readBool(field.bytes, 0)) return std::nullopt;
    if (field.isProtected) return "a protected field: it cannot be changed";
    setYesNo(field, yes);
    return std::nullopt;
  }
  if (!value.is_string()) return "expects a string";
  const Cp437Text text = cp437TextOf(value.get_ref<const std::string&>());
  if (text.unmapped) return "the character " + codePointName(*text.unmapped) + " is not in code page 437";
  if (text.bytes == heldText(field)) return std::nullopt;
  if (field.isProtected) return "a protected field: it cannot be changed";
  if (std::optional<std::string> refused = typeIntoField(field, text.bytes)) return refused;
  // The item screen does not let the sysop leave "External Program" while it
  // names a file that does not exist.
  if (member.namesProgram) return missingProgramMessage(fs, field.text->text());
  return std::nullopt;
}

std::optional<LoadRefusal> applyObject(const Json& object, std::vector<FieldMember>& members, const std::string& place,
                                       platform::FileSystem& fs) {
  if (!object.is_object()) return LoadRefusal{place, "", "expects an object of members"};
  for (const auto& [name, value] : object.items()) {
    FieldMember* member = FieldCatalogue::find(members, name);
    if (member == nullptr) return LoadRefusal{place, name, "no such member"};
    if (std::optional<std::string> refused = applyMember(*member, value, fs))
      return LoadRefusal{place, name, *refused};
  }
  return std::nullopt;
}

}  // namespace

std::string LoadRefusal::text() const {
  std::string out = place;
  if (!member.empty()) out += (out.empty() ? "" : ", ") + member;
  return out + (out.empty() ? "" : ": ") + message;
}

std::variant<nlohmann::ordered_json, LoadRefusal> parseDocument(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return LoadRefusal{"", "", "not JSON: " + readerMessage(e)};
  }
}

std::optional<LoadRefusal> applyDocument(const nlohmann::ordered_json& document, FieldCatalogue& catalogue,
                                         EditorData& editor, std::vector<data::ItemRecord>& items) {
  platform::FileSystem& fs = editor.io.fileSystem();
  if (!document.is_object()) return LoadRefusal{"", "", "expects an object with \"settings\" and \"items\""};
  for (const auto& [name, value] : document.items())
    if (name != "settings" && name != "items") return LoadRefusal{"", name, "no such member"};

  if (auto settings = document.find("settings"); settings != document.end())
    if (auto refused = applyObject(*settings, catalogue.settings(), "settings", fs)) return refused;

  auto list = document.find("items");
  if (list == document.end()) return std::nullopt;
  if (!list->is_array()) return LoadRefusal{"", "items", "expects an array of items"};
  if (list->size() > kMaxLoadItems)
    return LoadRefusal{"", "items",
                       std::to_string(list->size()) + " items: at most " + std::to_string(kMaxLoadItems) + " fit"};
  items.resize(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    editor.item = items[i];
    if (auto refused = applyObject((*list)[i], catalogue.item(), "item " + std::to_string(i + 1), fs))
      return refused;
    items[i] = editor.item;
  }
  return std::nullopt;
}

}  // namespace tlw::editor
