#include "editor/json_load.h"

#include <algorithm>
#include <cstdio>

#include "data/little_endian.h"
#include "editor/item_editor_screen.h"
#include "editor/json_text.h"

namespace tlw::editor {
namespace {

using Json = nlohmann::ordered_json;
using Event = Json::parse_event_t;

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kItems = "items";

// Thrown from inside the reader to stop it at the first refusal.
struct Refused {
  LoadRefusal refusal;
};

[[noreturn]] void refuse(LoadRefusal refusal) { throw Refused{std::move(refusal)}; }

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
  if (member.namesProgram) {
    if (std::optional<std::string> missing = missingProgramMessage(fs, field.text->text()))
      return jsonTextOf(*missing);  // the name in the input's own characters
  }
  return std::nullopt;
}

void applyObject(const Json& object, std::vector<FieldMember>& members, const std::string& place,
                 platform::FileSystem& fs) {
  for (const auto& [name, value] : object.items()) {
    FieldMember* member = FieldCatalogue::find(members, name);
    if (member == nullptr) refuse({place, name, "no such member"});
    if (std::optional<std::string> refused = applyMember(*member, value, fs)) refuse({place, name, *refused});
  }
}

// Follows the reader through the document. Depth 0 is the document, 1 its
// members ("settings", "items"), 2 the settings' members and the items.
class DocumentReader {
 public:
  DocumentReader(FieldCatalogue& catalogue, EditorData& editor, const std::vector<data::ItemRecord>& items)
      : catalogue_(catalogue), editor_(editor), fs_(editor.io.fileSystem()), items_(items) {}

  // The reader's callback: false drops what was just read from the tree.
  bool operator()(int depth, Event event, Json& parsed) {
    if (depth == 0) {
      if (event == Event::array_start || event == Event::value)
        refuse({"", "", "expects an object with \"settings\" and \"items\""});
      return true;
    }
    if (depth == 1) return documentMember(event, parsed);
    // The members of the settings (depth 2) or of an item (depth 3): the
    // tree would keep only the last of two of the same name.
    const int membersDepth = member_ == kSettings ? 2 : 3;
    if (depth == membersDepth - 1 && event == Event::object_start) keys_.clear();
    if (depth == membersDepth && event == Event::key) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
        refuse({member_ == kSettings ? std::string(kSettings) : "item " + std::to_string(loaded_.size() + 1), key,
                "given twice"});
      keys_.push_back(key);
    }
    if (depth == 2 && member_ == kItems) return item(event, parsed);
    return true;
  }

  bool itemsGiven() const { return seenItems_; }
  std::vector<data::ItemRecord>& loaded() { return loaded_; }

 private:
  bool documentMember(Event event, Json& parsed) {
    if (event == Event::key) {
      member_ = parsed.get<std::string>();
      if (member_ != kSettings && member_ != kItems) refuse({"", member_, "no such member"});
      bool& seen = member_ == kSettings ? seenSettings_ : seenItems_;
      if (seen) refuse({"", member_, "given twice"});
      seen = true;
      return true;
    }
    const bool settings = member_ == kSettings;
    const bool wrongKind = settings ? event == Event::array_start || event == Event::value
                                    : event == Event::object_start || event == Event::value;
    if (wrongKind) refuse({"", member_, settings ? "expects an object of members" : "expects an array of items"});
    if (settings && event == Event::object_end) {
      applyObject(parsed, catalogue_.settings(), std::string(kSettings), fs_);
      return false;
    }
    return true;
  }

  bool item(Event event, Json& parsed) {
    const std::size_t n = loaded_.size();
    const std::string place = "item " + std::to_string(n + 1);
    if (event == Event::array_start || event == Event::value) refuse({place, "", "expects an object of members"});
    if (event != Event::object_end) return true;
    if (n >= kMaxLoadItems)
      refuse({"", std::string(kItems),
              "more than " + std::to_string(kMaxLoadItems) + " items; at most " + std::to_string(kMaxLoadItems) +
                  " fit"});
    editor_.item = n < items_.size() ? items_[n] : data::ItemRecord{};
    applyObject(parsed, catalogue_.item(), place, fs_);
    loaded_.push_back(editor_.item);
    return false;
  }

  FieldCatalogue& catalogue_;
  EditorData& editor_;
  platform::FileSystem& fs_;
  const std::vector<data::ItemRecord>& items_;
  std::vector<data::ItemRecord> loaded_;
  std::string member_;
  std::vector<std::string> keys_;  // the members of the object being read
  bool seenSettings_ = false;
  bool seenItems_ = false;
};

}  // namespace

std::string LoadRefusal::text() const {
  std::string whole = place;
  if (!member.empty()) whole += (whole.empty() ? "" : ", ") + member;
  whole += (whole.empty() ? "" : ": ") + message;
  // Control characters from the input (a member's name, a program's) are
  // written as JSON writes them, never sent to the sysop's terminal.
  std::string out;
  for (char c : whole) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b != 0x7F) {
      out.push_back(c);
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", b);
    out += escaped;
  }
  return out;
}

std::optional<LoadRefusal> loadDocument(std::string_view text, FieldCatalogue& catalogue, EditorData& editor,
                                        std::vector<data::ItemRecord>& items) {
  DocumentReader reader(catalogue, editor, items);
  try {
    const Json rest = Json::parse(text, std::ref(reader));  // what the reader did not take: nothing of use
  } catch (const Refused& r) {
    return r.refusal;
  } catch (const nlohmann::json::parse_error& e) {
    return LoadRefusal{"", "", "not JSON: " + readerMessage(e)};
  }
  if (reader.itemsGiven()) items = std::move(reader.loaded());
  return std::nullopt;
}

}  // namespace tlw::editor
