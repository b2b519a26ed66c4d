#include "editor/json_dump.h"

#include <gtest/gtest.h>

#include "editor/batch_fixture.h"

namespace tlw::editor {
namespace {

// The dump is made an item at a time; it must read exactly as the library's
// own text for the whole document.
TEST(JsonDumpTest, ReadsAsTheLibraryWritesTheWholeDocument) {
  data::IoState io(platform::realFileSystem());
  EditorData editor(io);
  FieldCatalogue catalogue(editor);
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(std::to_string(n) + " items");
    batch_testing::RandomFiles random(static_cast<unsigned>(n + 3));
    editor.settings = random.settings();
    const std::vector<data::ItemRecord> items = random.items(n);
    nlohmann::ordered_json whole;
    whole["settings"] = membersJson(catalogue.settings());
    whole["items"] = nlohmann::ordered_json::array();
    for (const data::ItemRecord& r : items) {
      editor.item = r;
      whole["items"].push_back(membersJson(catalogue.item()));
    }
    EXPECT_EQ(dumpText(catalogue, editor, items), whole.dump(2, ' ', false) + "\n");
  }
}

}  // namespace
}  // namespace tlw::editor
