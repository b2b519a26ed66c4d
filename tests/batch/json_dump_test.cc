/*
 * Compares the text that dumpDocument hands out piece by piece with the text the JSON library
 * makes from one whole tree of the same settings and items. Both sides read through one catalogue
 * over one editor object, so what the editor holds at the moment decides what is written. The
 * fixture supplies records from a vector and counts those taken, which shows whether a failed
 * write also ends the reading.
 */
#include "batch/json_dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/little_endian.h"
#include "batch/batch_fixture.h"
#include "batch/json_text.h"

namespace tlw::batch {
namespace {

// The members as the JSON library's tree held them when the dump was made
// from one: the form every earlier dump has.
nlohmann::ordered_json treeOf(std::vector<FieldMember>& members) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (FieldMember& m : members) {
    if (m.field.kind == screen::FieldKind::yesNo) {
      object[m.name] = data::readBool(m.field.bytes, 0);
    } else {
      object[m.name] = jsonTextOf(heldText(m.field));
    }
  }
  return object;
}

class JsonDumpTest : public ::testing::Test {
 protected:
  // Dumps `items`, collecting the pieces; `stopAfter` pieces ends it.
  std::vector<std::string> dump(const std::vector<data::ItemRecord>& items, std::size_t stopAfter = SIZE_MAX) {
    std::vector<std::string> pieces;
    std::size_t next = 0;
    dumpDocument(
        catalogue_, editor_,
        [&](data::ItemRecord& item) {
          // next moves only when a record is handed over, so the refusal at the end is not counted
          // in itemsAsked_.
          if (next == items.size()) return false;
          item = items[next++];
          return true;
        },
        [&](std::string_view piece) {
          pieces.emplace_back(piece);
          return pieces.size() < stopAfter;
        });
    itemsAsked_ = next;
    return pieces;
  }

  std::string treeText(const std::vector<data::ItemRecord>& items) {
    // The ordered type keeps insertion order; the plain one would sort items before settings.
    nlohmann::ordered_json whole;
    whole["settings"] = treeOf(catalogue_.settings());
    // Without this line a document of zero items would have no items member instead of an empty
    // array.
    whole["items"] = nlohmann::ordered_json::array();
    for (const data::ItemRecord& r : items) {
      // item() shows the record the editor holds, so that must be set first.
      editor_.item = r;
      whole["items"].push_back(treeOf(catalogue_.item()));
    }
    return whole.dump(2, ' ', false) + "\n";
  }

  // Declared in the order they are built, since each takes the one before it.
  data::IoErrorPolicy io_{platform::realFileSystem()};
  editor::EditorData editor_{io_};
  FieldCatalogue catalogue_{editor_};
  std::size_t itemsAsked_ = 0;
};

std::string joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& p : pieces) all += p;
  return all;
}

// Random records hold every byte in their texts: escapes, code page 437
// letters, names longer than their fields.
TEST_F(JsonDumpTest, ReadsByteForByteAsTheLibrarysTreeOfTheWholeDocument) {
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{600}}) {
    SCOPED_TRACE(std::to_string(n) + " items");
    batch_testing::RandomFiles random(static_cast<unsigned>(n + 3));
    editor_.settings = random.settings();
    const std::vector<data::ItemRecord> items = random.items(n);
    const std::vector<std::string> pieces = dump(items);
    EXPECT_EQ(joined(pieces), treeText(items));
    if (n == 600) {
      EXPECT_GT(pieces.size(), 2u) << "the text goes out in pieces as it is made";
    }
  }
}

TEST_F(JsonDumpTest, AFailedWriteStopsTheDump) {
  batch_testing::RandomFiles random(5);
  const std::vector<data::ItemRecord> items = random.items(600);
  const std::vector<std::string> pieces = dump(items, 1);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_LT(itemsAsked_, items.size()) << "items were read after the output had failed";
  EXPECT_TRUE(treeText(items).starts_with(pieces[0]));
}

}  // namespace
}  // namespace tlw::batch
