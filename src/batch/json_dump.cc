#include "batch/json_dump.h"

#include <string>
#include <vector>

#include "data/little_endian.h"
#include "batch/json_text.h"

namespace tlw::batch {
namespace {

constexpr std::size_t kPiece = 65536;

// The lines of one object's members at `indent` blanks: each member's name
// is written once, here, and only the values are made per item.
class ObjectForm {
 public:
  ObjectForm(std::vector<FieldMember>& members, std::size_t indent) : members_(members) {
    for (const FieldMember& m : members) {
      std::string head = ",\n" + std::string(indent, ' ');
      appendJsonString(head, m.name);  // code page 437 and UTF-8 agree on the names' letters
      head += ": ";
      heads_.push_back(std::move(head));
    }
    close_ = "\n" + std::string(indent - 2, ' ') + "}";
  }

  // The object's text, from "{" to "}", of the record the members are bound
  // to.
  void append(std::string& out) {
    out.push_back('{');
    for (std::size_t i = 0; i < members_.size(); ++i) {
      FieldMember& m = members_[i];
      out.append(heads_[i], i == 0 ? 1 : 0);  // the first member has no comma before it
      if (m.field.kind == screen::FieldKind::yesNo) {
        out += data::readBool(m.field.bytes, 0) ? "true" : "false";
      } else {
        appendJsonString(out, heldText(m.field));
      }
    }
    out += close_;
  }

 private:
  std::vector<FieldMember>& members_;
  std::vector<std::string> heads_;
  std::string close_;
};

}  // namespace

void dumpDocument(FieldCatalogue& catalogue, editor::EditorData& editor,
                  const std::function<bool(data::ItemRecord&)>& nextItem,
                  const std::function<bool(std::string_view)>& write) {
  ObjectForm settings(catalogue.settings(), 4);
  ObjectForm item(catalogue.item(), 6);
  std::string out;
  out.reserve(kPiece + 4096);
  out = "{\n  \"settings\": ";
  settings.append(out);
  out += ",\n  \"items\": [";
  bool any = false;
  while (nextItem(editor.item)) {
    out += any ? ",\n    " : "\n    ";
    any = true;
    item.append(out);
    if (out.size() >= kPiece) {
      if (!write(out)) return;
      out.clear();
    }
  }
  out += any ? "\n  ]\n}\n" : "]\n}\n";
  write(out);
}

}  // namespace tlw::batch
