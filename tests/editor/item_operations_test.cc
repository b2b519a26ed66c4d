/*
 * Runs the item editor's commands directly on ItemOperations, without a screen, and checks the
 * item file, the current item and the position header afterwards. A test writes TLWTRX.DAT with
 * writeItems, builds an ItemFixture over it, sends commands through apply and reads the file back.
 * The fixture and the commands share one EditorData: its item buffer holds the current record, and
 * the position of its item file tells which record that is. The file has to be written before the
 * fixture is built, because the constructor opens it and loads the current item.
 */
#include "editor/item_operations.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "support/fault_loop.h"

namespace tlw::editor {
namespace {

using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

data::ItemRecord namedItem(const std::string& name, std::int16_t level = 0) {
  data::ItemRecord r;
  r.string(data::item::itemName).assign(name);
  r.setInt16(data::item::newSecurityLevel, level);
  return r;
}

void writeItems(const Names& names) {
  Bytes all;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The level is the item's place counted from 1, so records with equal names still differ in
    // their bytes, and a test can tell one record doubled from another lost.
    data::ItemRecord r = namedItem(names[i], static_cast<std::int16_t>(i + 1));
    all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  }
  writeFile("TLWTRX.DAT", all);
}

Names namesInFile() {
  Bytes all = readFile("TLWTRX.DAT");
  Names names;
  // Takes whole records only: of 445 bytes, the records at 0, 145 and 290 are read and the last 10
  // bytes passed over. A test concerned with a partial record must check the file's length or
  // bytes as well.
  for (std::size_t at = 0; at + 145 <= all.size(); at += 145) {
    data::ItemRecord r;
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at), 145, r.bytes.begin());
    names.push_back(r.string(data::item::itemName).text());
  }
  return names;
}

// The editor's state as start-up leaves it, with item `current` (1-based)
// current, over the file system `fs`.
class ItemFixture {
 public:
  // The constructor does file work and checks it, so it can throw; tests that expect a failure
  // build the fixture inside their try block.
  explicit ItemFixture(platform::FileSystem& fs = platform::realFileSystem(), int current = 1)
      : io_(fs), editor_(io_) {
    editor_.settingsFile.create("BBS.CFG");
    editor_.itemFile.open("TLWTRX.DAT");
    io_.ioCheck();
    // An empty file has no record to load, so the item stays as constructed and the header reads
    // "0 of 0".
    if (editor_.itemFile.size() > 0) {
      // seek counts from 0, `current` from 1. The read moves the position one on, so position()
      // gives the number of the item in memory: for item 3, seek to 2, read, position 3.
      editor_.itemFile.seek(current - 1);
      editor_.itemFile.read(editor_.item.bytes);
    }
    io_.ioCheck();
    editor_.storedItem = editor_.item;
  }
  ItemOperations& ops() { return ops_; }
  // Closes both files as the editor's shutdown does.
  void close() {
    editor_.settingsFile.close();
    editor_.itemFile.close();
    io_.ioCheck();
  }
  EditorData& editor() { return editor_; }
  std::string currentName() { return editor_.item.string(data::item::itemName).text(); }
  // The position header's numbers: "k of n".
  std::string header() {
    return std::to_string(editor_.itemFile.position()) + " of " + std::to_string(editor_.itemFile.size());
  }

 private:
  // The order of these members matters: editor_ is built over io_ and ops_ over editor_, and they
  // are destroyed in reverse.
  data::IoErrorPolicy io_;
  EditorData editor_;
  ItemOperations ops_{editor_};
};

// The fault test's trace prints these as numbers, from 0 for prev to 6 for sort.
enum class Op { prev, next, first, last, add, del, sort };

void apply(ItemOperations& ops, Op op) {
  // Delete alone goes without a save first. On an empty file a save would write the blank item,
  // and there would then be something to delete.
  if (op != Op::del) ops.saveItem();
  switch (op) {
    case Op::prev: return ops.showPreviousItem();
    case Op::next: return ops.showNextItem();
    case Op::first: return ops.showFirstItem();
    case Op::last: return ops.showLastItem();
    case Op::add: return ops.addItem();
    case Op::del: return ops.deleteItem();
    case Op::sort: return ops.sortItems();
  }
}

class ItemOperationsTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(ItemOperationsTest, EveryCommandLeavesTheRightItemCurrent) {
  struct Case {
    const char* what;
    Names items;
    int current;
    Op op;
    std::string name;   // the current item afterwards
    std::string header;
    Names file;         // the file afterwards
  };
  const Names five = {"e", "d", "c", "b", "a"};
  // Add ends on the new copy, delete on the first item, sort on the last. On an empty file the
  // save writes a blank item, so next ends at "1 of 1" and add at "2 of 2". In the last row,
  // deleting "b" also drops the record named exactly DELETED, so five items become three.
  const Case cases[] = {
      {"prev from 1 of 5 wraps", five, 1, Op::prev, "a", "5 of 5", five},
      {"prev from 3 of 5", five, 3, Op::prev, "d", "2 of 5", five},
      {"next from 5 of 5 wraps", five, 5, Op::next, "e", "1 of 5", five},
      {"next from 2 of 5", five, 2, Op::next, "c", "3 of 5", five},
      {"first", five, 4, Op::first, "e", "1 of 5", five},
      {"last", five, 2, Op::last, "a", "5 of 5", five},
      {"add on 2 of 5", five, 2, Op::add, "d", "6 of 6", {"e", "d", "c", "b", "a", "d"}},
      {"delete 2 of 5", five, 2, Op::del, "e", "1 of 4", {"e", "c", "b", "a"}},
      {"delete the last", five, 5, Op::del, "e", "1 of 4", {"e", "d", "c", "b"}},
      {"sort", five, 2, Op::sort, "e", "5 of 5", {"a", "b", "c", "d", "e"}},
      {"prev on the only item", {"x"}, 1, Op::prev, "x", "1 of 1", {"x"}},
      {"next on the only item", {"x"}, 1, Op::next, "x", "1 of 1", {"x"}},
      {"first on the only item", {"x"}, 1, Op::first, "x", "1 of 1", {"x"}},
      {"last on the only item", {"x"}, 1, Op::last, "x", "1 of 1", {"x"}},
      {"delete the only item", {"x"}, 1, Op::del, "", "0 of 0", {}},
      {"next of 2 wraps", {"p", "q"}, 2, Op::next, "p", "1 of 2", {"p", "q"}},
      {"prev of 2", {"p", "q"}, 2, Op::prev, "p", "1 of 2", {"p", "q"}},
      {"delete on an empty file", {}, 1, Op::del, "", "0 of 0", {}},
      {"next on an empty file saves the blank item", {}, 1, Op::next, "", "1 of 1", {""}},
      {"add on an empty file", {}, 1, Op::add, "", "2 of 2", {"", ""}},
      {"sort on an empty file", {}, 1, Op::sort, "", "1 of 1", {""}},
      {"the hand-named DELETED goes too", {"a", "DELETED", "deleted", "Deleted", "b"}, 5, Op::del, "a", "1 of 3",
       {"a", "deleted", "Deleted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeItems(c.items);
    ItemFixture f(platform::realFileSystem(), c.current);
    apply(f.ops(), c.op);
    EXPECT_EQ(f.currentName(), c.name);
    EXPECT_EQ(f.header(), c.header);
    EXPECT_EQ(namesInFile(), c.file);
    EXPECT_TRUE(tlw::testing::workFilesLeft().empty());
  }
}

TEST_F(ItemOperationsTest, AnEditReachesItsOwnRecordBeforeTheNextItemIsShown) {
  writeItems({"one", "two", "three"});
  ItemFixture f(platform::realFileSystem(), 2);
  f.editor().item.string(data::item::itemName).assign("TWO!");
  // The save must write to record 2 before next loads record 3 into the same buffer, or the edit
  // would be overwritten.
  apply(f.ops(), Op::next);
  EXPECT_EQ(namesInFile(), (Names{"one", "TWO!", "three"}));
  EXPECT_EQ(f.currentName(), "three");
}

TEST_F(ItemOperationsTest, AddedItemIsAByteForByteCopy) {
  writeItems({"a", "b", "c", "d", "e"});
  Bytes before = readFile("TLWTRX.DAT");
  ItemFixture f(platform::realFileSystem(), 2);
  apply(f.ops(), Op::add);
  Bytes after = readFile("TLWTRX.DAT");
  ASSERT_EQ(after.size(), 6u * 145);
  // The sixth record starts at 5 * 145, its source, item 2, at 145.
  EXPECT_TRUE(std::equal(after.begin() + 5 * 145, after.end(), before.begin() + 145));
}

TEST_F(ItemOperationsTest, SortOrdersByUnsignedBytes) {
  // Compared as signed chars, 0x81 would be negative and sort first instead of last. The literal
  // is split because the hex escape would otherwise take in the "be" that follows.
  writeItems({"b", "B", "a", "9", "", "@X0Fcolour", "\x81" "ber"});
  ItemFixture f;
  apply(f.ops(), Op::sort);
  EXPECT_EQ(namesInFile(), (Names{"", "9", "@X0Fcolour", "B", "a", "b", "\x81" "ber"}));
  EXPECT_EQ(f.header(), "7 of 7");
  EXPECT_EQ(f.currentName(), "\x81" "ber");
  apply(f.ops(), Op::next);
  EXPECT_EQ(f.currentName(), "");
}

// Enough items for several runs, in long permutation cycles, with equal
// names and bytes from 0x80: the sorted file holds every record once, in
// name order, and the last is current.
TEST_F(ItemOperationsTest, SortKeepsEveryRecordAndOrdersThemAll) {
  const char* const pieces[] = {"a", "A", "z", "\x81", "\xe9", " ", "9", "@X0F"};
  Names names;
  unsigned seed = 12345;
  for (int i = 0; i < 1500; ++i) {
    std::string name;
    // Names have 0, 1 or 2 pieces in turn, so 500 of the 1500 are empty and many others repeat.
    // The fixed seed gives the same names on each run.
    for (int p = 0; p < i % 3; ++p) {
      seed = seed * 1103515245u + 12345u;
      name += pieces[(seed >> 16) % 8];
    }
    names.push_back(name);
  }
  writeItems(names);
  // The records as byte strings.
  auto records = [] {
    Bytes all = readFile("TLWTRX.DAT");
    std::vector<std::string> result;
    for (std::size_t at = 0; at + 145 <= all.size(); at += 145)
      result.emplace_back(reinterpret_cast<const char*>(all.data() + at), 145);
    return result;
  };
  std::vector<std::string> before = records();
  ItemFixture f(platform::realFileSystem(), 700);
  apply(f.ops(), Op::sort);
  EXPECT_EQ(f.header(), "1500 of 1500");
  std::vector<std::string> after = records();
  ASSERT_EQ(after.size(), 1500u);
  const auto unsignedLess = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  Names sorted = namesInFile();
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), unsignedLess));
  // Must come before `after` is sorted below, while its last element is still the last record of
  // the file.
  EXPECT_EQ(after.back(), std::string(reinterpret_cast<const char*>(f.editor().item.bytes.data()), 145));
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_TRUE(after == before) << "records lost or doubled";
}

// A file whose length is no whole number of records: the part at the end
// cannot be read (error 100) and the file stays as it was.
TEST_F(ItemOperationsTest, APartialRecordAtTheEndFailsSortAndPack) {
  for (Op op : {Op::sort, Op::del}) {
    writeItems({"c", "b", "a"});
    Bytes bytes = readFile("TLWTRX.DAT");
    // Three records and 10 bytes make 445, no multiple of 145.
    bytes.resize(bytes.size() + 10, 0x55);
    writeFile("TLWTRX.DAT", bytes);
    try {
      ItemFixture f;
      apply(f.ops(), op);
      // Unlike FAIL, this does not return, so the other command is still tried.
      ADD_FAILURE() << "no failure";
    } catch (const data::RuntimeError& e) {
      EXPECT_EQ(e.number(), 100);
    }
    EXPECT_EQ(readFile("TLWTRX.DAT"), bytes);
  }
}

TEST_F(ItemOperationsTest, ASortedFileIsRewrittenUnchanged) {
  writeItems({"a", "b", "c"});
  Bytes before = readFile("TLWTRX.DAT");
  ItemFixture f;
  apply(f.ops(), Op::sort);
  EXPECT_EQ(readFile("TLWTRX.DAT"), before);
}

TEST_F(ItemOperationsTest, ASortThatCannotHoldTheItemsSavesTheSettingsAndEnds) {
  writeItems({"c", "b", "a"});
  const Bytes items = readFile("TLWTRX.DAT");
  ItemFixture f;
  f.editor().settings.string(data::settings::sysopName).assign("Edited Sysop");
  f.ops().saveItem();
  try {
    // Called directly because apply passes no argument; 2 is too few for the three items.
    f.ops().sortItems(2);
    FAIL() << "the sort did not abort";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_EQ(e.message, "\a Error during sort... Aborting! \r\n");
  }
  EXPECT_EQ(readFile("TLWTRX.DAT"), items);
  Bytes settings = readFile("BBS.CFG");
  ASSERT_EQ(settings.size(), 62u);
  // The name is stored with its length in front, and "Edited Sysop" has 12 characters.
  EXPECT_EQ(settings[0], 12);
}

// Every file operation of each command failing in turn: the item file holds
// all the old items or all the new ones, and the failure is reported.
TEST_F(ItemOperationsTest, EveryFailureLeavesOldOrNewItems) {
  const Names start = {"e", "DELETED", "c", "b", "a"};
  struct Case {
    Op op;
    Names after;
  };
  // The current item is 3, "c": add appends its copy, and delete removes it together with DELETED.
  // Next and prev change nothing in the file, so for them old and new are the same.
  const Case cases[] = {
      {Op::next, start},
      {Op::prev, start},
      {Op::add, {"e", "DELETED", "c", "b", "a", "c"}},
      {Op::del, {"e", "b", "a"}},
      {Op::sort, {"DELETED", "a", "b", "c", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(static_cast<int>(c.op)));
    for (int error : {5, 100, 101}) {
      SCOPED_TRACE("error " + std::to_string(error));
      long faults = tlw::testing::forEachFault(
          error, [&] { writeItems(start); },
          [&](platform::FileSystem& fs) {
            try {
              ItemFixture f(fs, 3);
              apply(f.ops(), c.op);
              // Closing inside the try makes a fault in the closing calls count as a failure of
              // the command too.
              f.close();
              return 0;
            } catch (const data::RuntimeError& e) {
              return e.number();
            }
          },
          [&](const tlw::testing::FaultRun& r) {
            ASSERT_TRUE(fileExists("TLWTRX.DAT"));
            Names now = namesInFile();
            EXPECT_TRUE(now == start || now == c.after) << now.size() << " items";
            // namesInFile passes over a partial record, so a torn write at the end would show only
            // here.
            EXPECT_EQ(readFile("TLWTRX.DAT").size() % 145, 0u);
            for (const std::string& name : tlw::testing::directoryEntries())
              EXPECT_TRUE(name == "TLWTRX.DAT" || name == "BBS.CFG") << name << " is left behind";
            // The checks on the files above hold for an absorbed fault as well; only the exit code
            // is not compared.
            if (tlw::testing::absorbedFault(r, error)) return;
            EXPECT_EQ(r.exitCode, error) << r.call;
          });
      // Keeps the test from passing when hardly any file operation was made to fail.
      EXPECT_GE(faults, 4);
    }
  }
}

}  // namespace
}  // namespace tlw::editor
