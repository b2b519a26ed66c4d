#include "batch/json_load.h"

#include <cstdio>

#include "data/little_endian.h"
#include "editor/item_editor_screen.h"
#include "batch/json_reader.h"
#include "batch/json_text.h"

namespace tlw::batch {
namespace {

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kItems = "items";

// Thrown from inside the reading to stop it at the first refusal.
struct Refused : platform::Failure {
  explicit Refused(LoadRefusal refused) : Failure(refused.message), refusal(std::move(refused)) {}
  LoadRefusal refusal;
};

[[noreturn]] void refuse(std::string place, std::string member, std::string message) {
  throw Refused{{std::move(place), std::move(member), std::move(message)}};
}

// Takes one member's text value into its field. Returns the refusal's
// message.
std::optional<std::string> applyText(FieldMember& member, const std::string& value, platform::FileSystem& fs,
                                     const platform::DosDrives& drives) {
  screen::EntryField& field = member.field;
  const Cp437Text text = cp437TextOf(value);
  if (text.unmapped) return "the character " + codePointName(*text.unmapped) + " is not in code page 437";
  if (text.bytes == heldText(field)) return std::nullopt;
  if (field.isProtected) return "a protected field: it cannot be changed";
  if (std::optional<std::string> refused = typeIntoField(field, text.bytes)) return refused;
  // The item screen does not let the sysop leave "External Program" while it
  // names a file that does not exist.
  if (member.namesProgram) {
    if (std::optional<std::string> missing = editor::missingProgramMessage(fs, drives, field.text->text()))
      return jsonTextOf(*missing);  // the name in the input's own characters
  }
  return std::nullopt;
}

std::optional<std::string> applyYesNo(FieldMember& member, bool yes) {
  screen::EntryField& field = member.field;
  if (yes == data::readBool(field.bytes, 0)) return std::nullopt;
  if (field.isProtected) return "a protected field: it cannot be changed";
  setYesNo(field, yes);
  return std::nullopt;
}

// Walks the document as the reader reads it: an object of "settings" (an
// object of members) and "items" (an array of such objects).
class DocumentLoader {
 public:
  DocumentLoader(JsonReader& reader, FieldCatalogue& catalogue, editor::EditorData& editor, LoadedItems& items,
                 const platform::DosDrives& drives)
      : reader_(reader), catalogue_(catalogue), editor_(editor), fs_(editor.io.fileSystem()), items_(items),
        drives_(drives) {}

  void load() {
    if (reader_.kind() != JsonKind::object) refuse("", "", "expects an object with \"settings\" and \"items\"");
    reader_.enterObject();
    bool seenSettings = false, seenItems = false;
    while (reader_.nextMember(name_)) {
      const bool settings = name_ == kSettings;
      if (!settings && name_ != kItems) refuse("", name_, "no such member");
      bool& seen = settings ? seenSettings : seenItems;
      if (seen) refuse("", name_, "given twice");
      seen = true;
      if (settings) {
        if (reader_.kind() != JsonKind::object) refuse("", name_, "expects an object of members");
        loadMembers(catalogue_.settings(), std::string(kSettings));
      } else {
        loadItems();
      }
    }
    reader_.finish();
  }

 private:
  void loadItems() {
    if (reader_.kind() != JsonKind::array) refuse("", std::string(kItems), "expects an array of items");
    reader_.enterArray();
    std::size_t n = 0;
    for (; reader_.nextElement(); ++n) {
      if (n >= kMaxLoadItems)
        refuse("", std::string(kItems),
               "more than " + std::to_string(kMaxLoadItems) + " items; at most " + std::to_string(kMaxLoadItems) +
                   " fit");
      const std::string place = "item " + std::to_string(n + 1);
      if (reader_.kind() != JsonKind::object) refuse(place, "", "expects an object of members");
      editor_.item = items_.startOf(n);
      loadMembers(catalogue_.item(), place);
      items_.take(n, editor_.item);
    }
    items_.end(n);
  }

  // The members of one object, each taken as its value is read. A field has
  // one member, so a name met twice is refused as soon as it comes again.
  void loadMembers(std::vector<FieldMember>& members, const std::string& place) {
    reader_.enterObject();
    std::vector<bool> seen(members.size());
    while (reader_.nextMember(name_)) {
      FieldMember* member = FieldCatalogue::find(members, name_);
      if (member == nullptr) refuse(place, name_, "no such member");
      const auto index = static_cast<std::size_t>(member - members.data());
      if (seen[index]) refuse(place, name_, "given twice");
      seen[index] = true;
      const JsonKind kind = reader_.kind();
      std::optional<std::string> refused;
      if (member->field.kind == screen::FieldKind::yesNo) {
        if (kind != JsonKind::boolean) refuse(place, name_, "expects true or false");
        refused = applyYesNo(*member, reader_.readBoolean());
      } else {
        if (kind != JsonKind::string) refuse(place, name_, "expects a string");
        reader_.readString(value_);
        refused = applyText(*member, value_, fs_, drives_);
      }
      if (refused) refuse(place, name_, *refused);
    }
  }

  JsonReader& reader_;
  FieldCatalogue& catalogue_;
  editor::EditorData& editor_;
  platform::FileSystem& fs_;
  LoadedItems& items_;
  const platform::DosDrives& drives_;
  std::string name_;   // the member being read
  std::string value_;  // its text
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

std::string tooLongMessage(std::uint64_t limit) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  const std::string size = limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
  return "longer than " + size;
}

std::optional<LoadRefusal> loadDocument(platform::ByteSource& source, FieldCatalogue& catalogue, editor::EditorData& editor,
                                        LoadedItems& items, const platform::DosDrives& drives, std::uint64_t limit) {
  JsonReader reader(source, limit);
  try {
    DocumentLoader(reader, catalogue, editor, items, drives).load();
  } catch (const Refused& r) {
    return r.refusal;
  } catch (const JsonSyntaxError& e) {
    return LoadRefusal{"", "", "not JSON at line " + std::to_string(e.line) + ", column " + std::to_string(e.column) +
                                   ": " + e.message};
  } catch (const JsonInputError& e) {
    if (e.error != 0) return LoadRefusal{"", "", "", e.error};
    return LoadRefusal{"", "", tooLongMessage(e.limit)};
  }
  return std::nullopt;
}

}  // namespace tlw::batch
