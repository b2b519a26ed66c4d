#include "batch/batch_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "support/other_program.h"
#include "data/real48.h"
#include "batch/json_load.h"
#include "support/no_new_files.h"
#include "support/scoped_environment.h"
#include "platform/dos_path.h"
#include "batch/batch_fixture.h"
#include "editor/editor_fixture.h"

namespace tlw::batch {
namespace {

using batch_testing::BatchRun;
using batch_testing::Bytes;
using batch_testing::DoorFiles;
using batch_testing::doorFiles;
using batch_testing::itemBytes;
using batch_testing::kSettings;
using batch_testing::RandomFiles;
using batch_testing::writeDoorFiles;
using data::fromDouble;
using tlw::testing::directoryEntries;
using tlw::testing::fileExists;
using tlw::testing::readFile;
using tlw::testing::TempDir;
using tlw::testing::writeFile;
namespace settings = data::settings;
namespace item = data::item;

// Settings as an old file may hold them: a tail behind the sysop's name.
data::SettingsRecord boardOp() {
  data::SettingsRecord s;
  data::CountedStringRef name = s.string(settings::sysopName);
  name.assign("Board Op and a long tail");
  name.assign("Board Op");
  s.string(settings::varnekCode).assign("AB12");
  s.setInt32(settings::checkSavingsNumber, 123456);
  s.string(settings::taxState).assign("TX");
  s.setReal(settings::taxRate, fromDouble(7.25));
  for (data::FieldAt card : {settings::acceptVisa, settings::acceptMasterCard}) s.setFlag(card, true);
  return s;
}

data::ItemRecord goldAccess() {
  data::ItemRecord r;
  r.string(item::itemName).assign("Gold Access Deluxe");
  r.string(item::itemName).assign("Gold Access");
  r.setInt16(item::newSecurityLevel, 50);
  // 19.95 stored with a last bit the editor would never write.
  data::Real48 odd = fromDouble(19.95);
  odd.bytes[1] ^= 1;
  r.setReal(item::price, odd);
  r.setReal(item::markupPercent, fromDouble(5.25));
  r.setReal(item::markupPerUnit, screen::kNoValue);
  r.setInt16(item::expirationDays, 30);
  return r;
}

void writeBoard(const std::vector<data::ItemRecord>& items) {
  const data::SettingsRecord s = boardOp();
  writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
  writeFile(data::files::kItemFile, itemBytes(items));
}

std::string fileText(const std::string& name) {
  Bytes b = readFile(name);
  return std::string(b.begin(), b.end());
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// "m1": "", "m2": "", ...
std::string numbered(const std::string& before, const std::string& after, int count) {
  std::string all;
  for (int i = 1; i <= count; ++i) all += before + std::to_string(i) + after;
  return all;
}

class BatchCommandsTest : public ::testing::Test {
 protected:
  TempDir dir_;
  BatchRun cmd_;
};

// --- --dump then --load ----------------------------------------------------

TEST_F(BatchCommandsTest, DumpThenLoadChangesNoByteOfRandomFiles) {
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFiles random(seed);
    const data::SettingsRecord s = random.settings();
    // Bytes behind record 0 stay too.
    Bytes settings(s.bytes.size() + (seed % 5 == 0 ? 3 : 0), 0xEE);
    std::copy(s.bytes.begin(), s.bytes.end(), settings.begin());
    writeFile(kSettings, settings);
    writeFile(data::files::kItemFile, itemBytes(random.items(seed % 7 == 0 ? 0 : seed)));
    ASSERT_EQ(cmd_.run({"--export", kSettings}), 0) << cmd_.errors.text();
    const DoorFiles before = doorFiles();

    ASSERT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
    const std::string json = cmd_.output;
    ASSERT_EQ(cmd_.load(json), 0) << cmd_.errors.text();
    EXPECT_EQ(doorFiles(), before);
    EXPECT_EQ(cmd_.errors.text(), "");
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{kSettings, "TLWITEMS.DAT", "TLWTRX.DAT"}))
        << "a work file is left behind";
  }
}

TEST_F(BatchCommandsTest, DumpShowsWhatTheFieldsShowInScreenOrder) {
  data::ItemRecord r = goldAccess();
  // A control character, a code page 437 letter and a name the item
  // screen's 40 cells would cut.
  r.string(item::externalProgram).assign("C:\\DOORS\\\x01GO\x81.EXE");
  std::string longName(45, 'n');
  data::ItemRecord named;
  named.string(item::itemName).assign(longName);
  named.setFlag(item::promptForQuantity, true);
  named.field(item::promptForQuantity)[0] = 2;
  writeBoard({r, named});
  ASSERT_EQ(cmd_.dump(), 0);
  EXPECT_EQ(cmd_.output, R"({
  "settings": {
    "sysop_name": "Board Op",
    "varnek_code": "AB12",
    "varnek_check_savings_number": "123456",
    "your_state": "TX",
    "tax_rate": "7.25",
    "discover": false,
    "carte_blanche": false,
    "diners_club": false,
    "optima": false,
    "american_express": false,
    "visa": true,
    "mastercard": true
  },
  "items": [
    {
      "item_name": "Gold Access",
      "price": "19.95",
      "prompt_for_quantity": false,
      "mark_up_percent": "5.25",
      "markup_unit": "0",
      "markup_order": "0",
      "new_security_level": "50",
      "expiration_days": "30",
      "expired_sec_level": "0",
      "conference_number": "0",
      "external_program": "C:\\DOORS\\\u0001GOü.EXE"
    },
    {
      "item_name": ")" + longName + R"(",
      "price": "0",
      "prompt_for_quantity": true,
      "mark_up_percent": "0",
      "markup_unit": "0",
      "markup_order": "0",
      "new_security_level": "0",
      "expiration_days": "0",
      "expired_sec_level": "0",
      "conference_number": "0",
      "external_program": ""
    }
  ]
}
)");
}

// --- --load: what typing into the fields stores ------------------------------

struct LoadCase {
  const char* name;
  std::string json;
  // Changes the expected files from what they held before.
  std::function<void(data::SettingsRecord&, std::vector<data::ItemRecord>&)> expect;
};

TEST_F(BatchCommandsTest, LoadStoresWhatTheScreensWouldStore) {
  const tlw::testing::ScopedEnvironment drives(platform::kDosDrivesVariable, std::nullopt);
  const data::SettingsRecord s0 = boardOp();
  const std::vector<data::ItemRecord> items0 = {goldAccess(), goldAccess(), goldAccess()};
  writeFile("PROG.EXE", {});
  const std::vector<LoadCase> cases = {
      {"an x picture capitalises words; the tail behind the name stays",
       R"({"settings": {"sysop_name": "john q sysop"}})",
       [](auto& s, auto&) { s.string(settings::sysopName).assign("John Q Sysop"); }},
      {"a ! picture upper-cases", R"({"settings": {"varnek_code": "abc12", "your_state": "ca"}})",
       [](auto& s, auto&) {
         s.string(settings::varnekCode).assign("ABC12");
         s.string(settings::taxState).assign("CA");
       }},
      {"a blank real field stores 0", R"({"settings": {"tax_rate": ""}})",
       [](auto& s, auto&) { s.setReal(settings::taxRate, data::Real48{}); }},
      {"the top of a range", R"({"settings": {"tax_rate": "99.99", "varnek_check_savings_number": "999999"}})",
       [](auto& s, auto&) {
         s.setReal(settings::taxRate, fromDouble(99.99));
         s.setInt32(settings::checkSavingsNumber, 999999);
       }},
      {"yes/no fields", R"({"settings": {"visa": false, "discover": true}})",
       [](auto& s, auto&) {
         s.setFlag(settings::acceptVisa, false);
         s.setFlag(settings::acceptDiscover, true);
       }},
      {"a value as shown keeps its odd bytes; another text is stored anew",
       R"({"items": [{"price": "19.95", "markup_unit": "0"}, {"price": "19.950"}, {}]})",
       [](auto&, auto& items) { items[1].setReal(item::price, fromDouble(19.95)); }},
      {"a shorter name keeps the old name's tail", R"({"items": [{}, {}, {"item_name": "gold"}]})",
       [](auto&, auto& items) { items[2].string(item::itemName).assign("Gold"); }},
      {"numbers", R"({"items": [{"new_security_level": "9999", "expiration_days": " 7", "conference_number": "0"}, {}, {}]})",
       [](auto&, auto& items) {
         items[0].setInt16(item::newSecurityLevel, 9999);
         items[0].setInt16(item::expirationDays, 7);
       }},
      {"a program that exists", R"({"items": [{"external_program": "prog.exe"}, {}, {}]})",
       [](auto&, auto& items) { items[0].string(item::externalProgram).assign("PROG.EXE"); }},
      {"a program on a drive that is not mapped, taken unchecked",
       R"({"items": [{"external_program": "c:\\doors\\go.exe"}, {}, {}]})",
       [](auto&, auto& items) { items[0].string(item::externalProgram).assign("C:\\DOORS\\GO.EXE"); }},
      {"more items: blank ones appended, taking the members given",
       R"({"items": [{}, {}, {}, {"item_name": "new one", "price": ".5"}, {}]})",
       [](auto&, auto& items) {
         data::ItemRecord added;
         added.string(item::itemName).assign("New One");
         added.setReal(item::price, fromDouble(0.5));
         items.push_back(added);
         items.push_back(data::ItemRecord{});
       }},
      {"fewer items leave only those", R"({"items": [{"item_name": "DELETED"}]})",
       [](auto&, auto& items) {
         items.resize(1);
         items[0].string(item::itemName).assign("DELETED");
       }},
      {"no items", R"({"items": []})", [](auto&, auto& items) { items.clear(); }},
      {"members left out keep everything", R"({"settings": {}})", [](auto&, auto&) {}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeBoard(items0);
    data::SettingsRecord s = s0;
    std::vector<data::ItemRecord> items = items0;
    c.expect(s, items);
    ASSERT_EQ(cmd_.load(c.json), 0) << cmd_.errors.text();
    EXPECT_EQ(readFile(kSettings), Bytes(s.bytes.begin(), s.bytes.end()));
    EXPECT_EQ(readFile(data::files::kItemFile), itemBytes(items));
    // The export is written from the new files, as leaving the editor would.
    const std::string exported = fileText(data::files::kItemExport);
    ASSERT_EQ(cmd_.run({"--export", kSettings}), 0);
    EXPECT_EQ(fileText(data::files::kItemExport), exported);
  }
}

// The new item file is written as the items come, the unchanged ones
// before the first change copied from the old file, runs of them at a time.
TEST_F(BatchCommandsTest, LoadWritesLongItemFilesAroundTheirChanges) {
  std::vector<data::ItemRecord> many;
  for (int i = 0; i < 700; ++i) {
    many.push_back(goldAccess());
    many.back().string(item::itemName).assign("Item " + std::to_string(i));
  }
  // The items' objects: each text as many times as given, in turn.
  auto document = [](std::initializer_list<std::pair<std::string, int>> runs) {
    std::string json;
    for (const auto& [text, times] : runs) json += repeated(text + ", ", times);
    if (!json.empty()) json.resize(json.size() - 2);
    return R"({"items": [)" + json + "]}";
  };
  const std::string price = R"({"price": "1"})";
  const std::vector<LoadCase> cases = {
      {"one item changed deep inside", document({{"{}", 600}, {price, 1}, {"{}", 99}}),
       [](auto&, auto& items) { items[600].setReal(item::price, fromDouble(1)); }},
      {"the last item changed", document({{"{}", 699}, {price, 1}}),
       [](auto&, auto& items) { items[699].setReal(item::price, fromDouble(1)); }},
      {"fewer items", document({{"{}", 300}}), [](auto&, auto& items) { items.resize(300); }},
      {"hundreds appended", document({{"{}", 700}, {R"({"item_name": "x"})", 400}}), [](auto&, auto& items) {
         data::ItemRecord named;
         named.string(item::itemName).assign("X");
         items.insert(items.end(), 400, named);
       }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeBoard(many);
    data::SettingsRecord s = boardOp();
    std::vector<data::ItemRecord> items = many;
    c.expect(s, items);
    ASSERT_EQ(cmd_.load(c.json), 0) << cmd_.errors.text();
    EXPECT_EQ(readFile(data::files::kItemFile), itemBytes(items));
  }
}

// --- --load: refused input ---------------------------------------------------

struct RefusedCase {
  std::string json;
  std::string message;  // after "tlwcfg: standard input: "
};

TEST_F(BatchCommandsTest, RefusedInputNamesItemMemberAndCheckAndTouchesNothing) {
  const tlw::testing::ScopedEnvironment drives(platform::kDosDrivesVariable, "C=" + dir_.path());
  const std::vector<RefusedCase> cases = {
      {"settings: {}", "not JSON at line 1, column 1: 's' where a value was expected"},
      {"{\"items\": [{\"item_name\": \"\xff\"}]}", "not JSON at line 1, column 27: byte FF in a string: not UTF-8"},
      {"[]", "expects an object with \"settings\" and \"items\""},
      {"5", "expects an object with \"settings\" and \"items\""},
      {R"({"items": [], "items": []})", "items: given twice"},
      {R"({"settings": {"visa": true, "visa": false}})", "settings, visa: given twice"},
      {R"({"items": [{"price": "1"}, {"price": "1", "price": "2"}]})", "item 2, price: given twice"},
      {R"({"items": [{}, []]})", "item 2: expects an object of members"},
      {R"({"items": [{"price": "x"}], )", "item 1, price: Illegal character entered (\"x\", character 1)"},
      {R"({"items": [{"price": "1"}], )",
       "not JSON at line 1, column 29: the end of the input where a member's name in quotes was expected"},
      {R"({"setting": {}})", "setting: no such member"},
      {R"({"settings": []})", "settings: expects an object of members"},
      {R"({"settings": {"sysop": "x"}})", "settings, sysop: no such member"},
      {R"({"settings": {"tax_rate": "100"}})", "settings, tax_rate: Value not in valid range"},
      {R"({"settings": {"tax_rate": 7.5}})", "settings, tax_rate: expects a string"},
      {R"({"settings": {"visa": "Y"}})", "settings, visa: expects true or false"},
      {R"({"settings": {"varnek_check_savings_number": "12 34"}})",
       "settings, varnek_check_savings_number: Invalid number"},
      {R"({"settings": {"varnek_check_savings_number": ""}})",
       "settings, varnek_check_savings_number: Invalid number"},
      {R"({"settings": {"varnek_check_savings_number": "-5"}})",
       "settings, varnek_check_savings_number: Illegal character entered (\"-\", character 1)"},
      {R"({"settings": {"your_state": "ohio"}})", "settings, your_state: longer than the field's 2 characters"},
      {R"({"items": [{}, {"price": "1,5"}]})", "item 2, price: Illegal character entered (\",\", character 2)"},
      {R"({"items": [{"price": "1000000"}]})", "item 1, price: Value not in valid range"},
      {R"({"items": [{"mark_up_percent": "100"}]})", "item 1, mark_up_percent: Value not in valid range"},
      {R"({"items": [{"new_security_level": "10000"}]})",
       "item 1, new_security_level: longer than the field's 4 characters"},
      {R"({"items": [{"prompt_for_quantity": true}]})",
       "item 1, prompt_for_quantity: a protected field: it cannot be changed"},
      {R"({"items": [{"markup_unit": "1"}]})", "item 1, markup_unit: a protected field: it cannot be changed"},
      {R"({"items": [{}, {}, {"markup_order": "2.50"}]})",
       "item 3, markup_order: a protected field: it cannot be changed"},
      {R"({"items": [{"external_program": "c:\\noprog.exe"}]})",
       "item 1, external_program: C:\\NOPROG.EXE not found! Include drive, path and filename with extension"},
      {R"({"items": [{"external_program": "."}]})",
       "item 1, external_program: . not found! Include drive, path and filename with extension"},
      {R"({"items": [{"external_program": "\u00fc.exe"}]})",
       "item 1, external_program: \u00dc.EXE not found! Include drive, path and filename with extension"},
      {R"({"settings": {"a\u001b[2Jb": true}})", "settings, a\\u001B[2Jb: no such member"},
      {R"({"items": [{"item_name": "5 €"}]})", "item 1, item_name: the character U+20AC is not in code page 437"},
      {R"({"items": {}})", "items: expects an array of items"},
      {R"({"items": [1]})", "item 1: expects an object of members"},
      {R"({"items": [{"item_name": "changed"}, {"items": "x"}]})", "item 2, items: no such member"},
      {R"({"settings": {"sysop_name": "New Op"}, "items": [{"price": "x"}]})",
       "item 1, price: Illegal character entered (\"x\", character 1)"},
      // A line break would split the export's line and shift every field
      // the door reads after it.
      {R"({"items": [{"item_name": "Gold\r\nAccess"}]})",
       "item 1, item_name: Illegal character entered (byte 0D, character 5)"},
      {R"({"settings": {"sysop_name": "Board Op\u001a"}})",
       "settings, sysop_name: Illegal character entered (byte 1A, character 9)"},
      {R"({"settings": {"tax_rate": 1e400}})", "settings, tax_rate: expects a string"},
      {"1e400", "expects an object with \"settings\" and \"items\""},
      {std::string("{}") + '\0' + R"({"settings": {"sysop_name": "New Op"}})",
       "not JSON at line 1, column 3: byte 00 after the end of the document"},
      {"{\"settings\": {" + repeated("\"visa\": true, ", 80000) + "}}", "settings, visa: given twice"},
      {"{\"items\": [{" + numbered("\"m", "\": \"\", ", 80000) + "}]}", "item 1, m1: no such member"},
  };
  writeBoard({goldAccess()});
  const DoorFiles before = doorFiles();
  const std::vector<std::string> entries = directoryEntries();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(cmd_.load(c.json), 1);
    EXPECT_EQ(cmd_.errors.text(), "tlwcfg: standard input: " + c.message + "; nothing was changed\n");
    EXPECT_EQ(cmd_.output, "");
    EXPECT_EQ(doorFiles(), before);
    EXPECT_EQ(directoryEntries(), entries);
  }
}

// Standard input of `size` bytes said ahead, made of `piece` given again
// and again, then a read failing with `error` (0: the end); `given` counts
// the bytes read.
class RepeatingSource : public platform::ByteSource {
 public:
  RepeatingSource(std::optional<std::uint64_t> size, std::string piece, std::uint64_t until, int error,
                  std::uint64_t& given)
      : size_(size), piece_(std::move(piece)), until_(until), error_(error), given_(given) {}
  int read(std::span<char> buffer, std::size_t& got) override {
    got = 0;
    if (given_ >= until_) return error_;
    got = std::min(buffer.size(), piece_.size());
    std::copy_n(piece_.data(), got, buffer.data());
    given_ += got;
    return 0;
  }
  std::optional<std::uint64_t> knownSize() const override { return size_; }

 private:
  std::optional<std::uint64_t> size_;
  std::string piece_;
  std::uint64_t until_;
  int error_;
  std::uint64_t& given_;
};

TEST_F(BatchCommandsTest, LoadReadsWithinLimits) {
  writeBoard({goldAccess()});
  const DoorFiles before = doorFiles();
  const std::string blanks(65536, ' ');
  struct Case {
    const char* name;
    std::function<std::unique_ptr<RepeatingSource>(std::uint64_t& given)> source;
    std::string message;
    std::uint64_t mostRead;
  };
  const std::vector<Case> cases = {
      {"a file said to be too long is not read",
       [&](auto& given) { return std::make_unique<RepeatingSource>(kMaxLoadBytes + 1, blanks, UINT64_MAX, 0, given); },
       "tlwcfg: standard input: longer than 256 MiB; nothing was changed\n", 0},
      {"a stream without end is read to the limit only",
       [&](auto& given) { return std::make_unique<RepeatingSource>(std::nullopt, blanks, UINT64_MAX, 0, given); },
       "tlwcfg: standard input: longer than 256 MiB; nothing was changed\n", kMaxLoadBytes + blanks.size()},
      {"a read failing partway",
       [&](auto& given) { return std::make_unique<RepeatingSource>(std::nullopt, "{\"settings\": {", 14, 160, given); },
       "tlwcfg: standard input cannot be read (error 160); nothing was changed\n", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t given = 0;
    cmd_.inputSource = c.source(given);
    EXPECT_EQ(cmd_.run({"--load", kSettings, "-"}), 1);
    EXPECT_EQ(cmd_.errors.text(), c.message);
    EXPECT_LE(given, c.mostRead);
    EXPECT_EQ(doorFiles(), before);
  }
  // A device without end is refused at its first byte.
  EXPECT_EQ(cmd_.run({"--load", kSettings, "/dev/zero"}), 1);
  EXPECT_EQ(cmd_.errors.text(),
            "tlwcfg: /dev/zero: not JSON at line 1, column 1: byte 00 where a value was expected; nothing was "
            "changed\n");
  EXPECT_EQ(doorFiles(), before);
}

TEST_F(BatchCommandsTest, MoreItemsThanTheSortTakesAreRefused) {
  writeBoard({goldAccess()});
  const DoorFiles before = doorFiles();
  std::string json = R"({"items": [{})";
  for (std::size_t i = 1; i <= kMaxLoadItems; ++i) json += ",{}";
  EXPECT_EQ(cmd_.load(json + "]}"), 1);
  EXPECT_EQ(cmd_.errors.text(), "tlwcfg: standard input: items: more than 65535 items; at most 65535 fit; nothing was changed\n");
  EXPECT_EQ(doorFiles(), before);
}

// A name longer than the item screen's 40 cells is dumped whole and loaded
// back untouched; its first 40 characters alone are another, shorter name.
TEST_F(BatchCommandsTest, ANameLongerThanItsFieldRoundTripsWhole) {
  const std::string first40 = "Gold Access Deluxe For Members Of The Bo";
  const std::string name60 = first40 + "ard, renewed yearly!";
  ASSERT_EQ(first40.size(), 40u);
  ASSERT_EQ(name60.size(), 60u);
  data::ItemRecord r = goldAccess();
  r.string(item::itemName).assign(name60);
  writeBoard({r});
  ASSERT_EQ(cmd_.run({"--export", kSettings}), 0) << cmd_.errors.text();
  const DoorFiles before = doorFiles();
  ASSERT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
  EXPECT_NE(cmd_.output.find("\"item_name\": \"" + name60 + "\""), std::string::npos) << cmd_.output;
  ASSERT_EQ(cmd_.load(cmd_.output), 0) << cmd_.errors.text();
  EXPECT_EQ(doorFiles(), before);
  ASSERT_EQ(cmd_.load(R"({"items": [{"item_name": ")" + name60 + R"("}]})"), 0) << cmd_.errors.text();
  EXPECT_EQ(doorFiles(), before);

  ASSERT_EQ(cmd_.load(R"({"items": [{"item_name": ")" + first40 + R"("}]})"), 0) << cmd_.errors.text();
  data::ItemRecord cut = r;
  cut.string(item::itemName).assign(first40);
  EXPECT_EQ(readFile(data::files::kItemFile), itemBytes({cut}));
}

TEST_F(BatchCommandsTest, AnUnchangedValueIsNotCheckedAgain) {
  // Values the screens would refuse, as a file may hold them.
  data::SettingsRecord s = boardOp();
  s.setReal(settings::taxRate, fromDouble(150));
  s.setInt32(settings::checkSavingsNumber, -5);
  writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
  data::ItemRecord r = goldAccess();
  r.string(item::externalProgram).assign("C:\\GONE.EXE");
  writeFile(data::files::kItemFile, itemBytes({r}));
  const DoorFiles before = doorFiles();
  EXPECT_EQ(cmd_.load(R"({"settings": {"tax_rate": "150", "varnek_check_savings_number": "-5"},
                          "items": [{"external_program": "C:\\GONE.EXE", "item_name": "Gold Access"}]})"),
            0)
      << cmd_.errors.text();
  EXPECT_EQ(doorFiles().settings, before.settings);
  EXPECT_EQ(doorFiles().items, before.items);
}

// --- missing files and arguments ---------------------------------------------

TEST_F(BatchCommandsTest, NoCommandCreatesAMissingFile) {
  writeFile("IN.JSON", {'{', '}'});
  struct Case {
    std::vector<std::string> words;
    bool settingsFile;
    bool itemFile;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--export", kSettings}, false, true, "tlwcfg: BBS.CFG: no such settings file; nothing was changed\n"},
      {{"--dump", kSettings}, false, true, "tlwcfg: BBS.CFG: no such settings file; nothing was changed\n"},
      {{"--load", kSettings, "IN.JSON"}, false, false, "tlwcfg: BBS.CFG: no such settings file; nothing was changed\n"},
      {{"--export", kSettings}, true, false, "tlwcfg: TLWTRX.DAT: no such item file; nothing was changed\n"},
      {{"--dump", kSettings}, true, false, "tlwcfg: TLWTRX.DAT: no such item file; nothing was changed\n"},
      {{"--load", kSettings, "IN.JSON"}, true, false, "tlwcfg: TLWTRX.DAT: no such item file; nothing was changed\n"},
      {{"--load", kSettings, "NO.JSON"}, true, true, "tlwcfg: NO.JSON cannot be read (error 2); nothing was changed\n"},
      {{"--export"}, true, true, "tlwcfg: --export needs the settings file's name\n"
                                 "Try 'tlwcfg --help' for more information.\n"},
      {{"--load", kSettings}, true, true,
       "tlwcfg: --load needs the settings file's name and the JSON file (- for standard input)\n"
       "Try 'tlwcfg --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.message);
    std::remove(kSettings);
    std::remove(data::files::kItemFile);
    if (c.settingsFile) writeFile(kSettings, {});
    if (c.itemFile) writeFile(data::files::kItemFile, {});
    const std::vector<std::string> entries = directoryEntries();
    EXPECT_EQ(cmd_.run(c.words), 1);
    EXPECT_EQ(cmd_.errors.text(), c.message);
    EXPECT_EQ(directoryEntries(), entries);
  }
}

TEST_F(BatchCommandsTest, VersionOneSettingsAreRefused) {
  writeFile(kSettings, Bytes(55, 0));
  writeFile(data::files::kItemFile, {});
  for (const char* command : {"--export", "--dump"}) {
    EXPECT_EQ(cmd_.run({command, kSettings}), 1);
    EXPECT_EQ(cmd_.errors.text(),
              "tlwcfg: BBS.CFG holds 55 bytes: too few for version 1.1 settings; nothing was changed.\n"
              "Convert it with TLW10-11 BBS.CFG first.\n");
  }
  EXPECT_EQ(readFile(kSettings), Bytes(55, 0));
  EXPECT_FALSE(fileExists(data::files::kItemExport));
}

TEST_F(BatchCommandsTest, APartialItemRecordEndsWith100) {
  writeBoard({goldAccess()});
  writeFile(data::files::kItemFile, Bytes(150, 0));
  for (const char* command : {"--export", "--dump"}) {
    EXPECT_EQ(cmd_.run({command, kSettings}), 100);
    EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error 100 at ")) << cmd_.errors.text();
    EXPECT_EQ(cmd_.output, "");
  }
  EXPECT_EQ(cmd_.load("{}"), 100);
  EXPECT_EQ(readFile(data::files::kItemFile), Bytes(150, 0));
}

TEST_F(BatchCommandsTest, AFailedDumpOutputIsReported) {
  writeBoard({goldAccess()});
  cmd_.outputError = platform::err::kDiskWrite;
  EXPECT_EQ(cmd_.dump(), platform::err::kDiskWrite);
  EXPECT_EQ(cmd_.errors.text(), "tlwcfg: writing standard output failed (error 101)\n");
}

// --- the door's files as the editor finds and locks them ----------------------

TEST_F(BatchCommandsTest, FilesCopiedFromDosInLowerCaseAreUsedUnderTheirOwnNames) {
  const data::SettingsRecord s = boardOp();
  writeFile("bbs.cfg", Bytes(s.bytes.begin(), s.bytes.end()));
  writeFile("tlwtrx.dat", itemBytes({goldAccess()}));
  ::chmod("tlwtrx.dat", 0600);
  ASSERT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}, "items": [{}, {"item_name": "Second"}]})"), 0)
      << cmd_.errors.text();
  // Each file replaced has its backup, in its letter case, with its rights.
  EXPECT_EQ(directoryEntries(),
            (std::vector<std::string>{"TLWITEMS.DAT", "bbs.cfg", "bbs.cfg.bak", "tlwtrx.dat", "tlwtrx.dat.bak"}));
  EXPECT_EQ(readFile("tlwtrx.dat").size(), 2 * data::ItemRecord::kSize);
  EXPECT_EQ(readFile("tlwtrx.dat.bak"), itemBytes({goldAccess()}));
  EXPECT_EQ(readFile("bbs.cfg.bak"), Bytes(s.bytes.begin(), s.bytes.end()));
  for (const char* name : {"tlwtrx.dat", "tlwtrx.dat.bak"}) {
    struct stat st {};
    ASSERT_EQ(::stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name << " has not the old file's rights";
  }
  ASSERT_EQ(cmd_.dump(), 0);
  EXPECT_NE(cmd_.output.find("\"sysop_name\": \"New Op\""), std::string::npos);
}

TEST_F(BatchCommandsTest, ExportAndLoadAreRefusedWhileAnotherProgramWorksOnTheFiles) {
  writeBoard({goldAccess()});
  tlw::testing::OtherProgram other({data::files::kItemFile});  // the editor is open on these files
  const DoorFiles before = doorFiles();
  const std::string inUse =
      "tlwcfg: BBS.CFG, TLWTRX.DAT and TLWITEMS.DAT are in use by another Tillwright program: try again when it "
      "has ended. Nothing was changed.\n";
  EXPECT_EQ(cmd_.run({"--export", kSettings}), 1);
  EXPECT_EQ(cmd_.errors.text(), inUse);
  EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}})"), 1);
  EXPECT_EQ(cmd_.errors.text(), inUse);
  EXPECT_EQ(doorFiles(), before);
  // A dump only reads, and may be taken meanwhile.
  EXPECT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
}

// A backup that cannot be written is named with its reason, and the load
// replaces nothing.
TEST_F(BatchCommandsTest, ALoadWhoseBackupCannotBeWrittenChangesNothing) {
  writeBoard({goldAccess()});
  writeFile(data::files::kItemExport, {'o', 'l', 'd'});
  ASSERT_EQ(::mkdir("TLWTRX.DAT.BAK", 0755), 0);
  const DoorFiles before = doorFiles();
  EXPECT_EQ(cmd_.load(R"({"items": [{"item_name": "Other"}]})"), platform::err::kAccessDenied);
  EXPECT_EQ(cmd_.errors.text(),
            "tlwcfg: TLWTRX.DAT.BAK could not be written (error 5, access denied); nothing was changed\n");
  EXPECT_EQ(doorFiles(), before);
  EXPECT_EQ(directoryEntries(), (std::vector<std::string>{kSettings, "TLWITEMS.DAT", "TLWTRX.DAT", "TLWTRX.DAT.BAK"}));
}

TEST_F(BatchCommandsTest, WithoutRoomForNewFilesLoadChangesNothingAndExportRewritesInPlace) {
  writeBoard({goldAccess()});
  writeFile(data::files::kItemExport, {'o', 'l', 'd'});
  tlw::testing::NoNewFiles noRoom(platform::realFileSystem());
  const DoorFiles before = doorFiles();
  EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}})", noRoom), platform::err::kAccessDenied);
  EXPECT_EQ(doorFiles(), before);
  ASSERT_EQ(cmd_.run({"--export", kSettings}, noRoom), 0) << cmd_.errors.text();
  EXPECT_TRUE(fileText(data::files::kItemExport).starts_with("BOARD OP\r\n"));
}

// --- --export against the editor ---------------------------------------------

TEST_F(BatchCommandsTest, ExportWritesWhatLeavingTheEditorWrites) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFiles random(seed);
    DoorFiles start;
    data::SettingsRecord s = random.settings();
    start.settings = seed == 1 ? Bytes{} : Bytes(s.bytes.begin(), s.bytes.end());
    start.items = itemBytes(random.items(seed * 3));
    writeDoorFiles(start);
    editor::editor_testing::EditorSession session;
    session.console.press(platform::keys::kEsc);
    ASSERT_EQ(session.run({kSettings}), 0) << session.out.text();
    const DoorFiles leftEditor = doorFiles();

    writeDoorFiles(start);
    ASSERT_EQ(cmd_.run({"--export", kSettings, "further", "words"}), 0) << cmd_.errors.text();
    EXPECT_EQ(doorFiles(), leftEditor);
    EXPECT_EQ(cmd_.output, "");
  }
}

// --- failures of file operations ---------------------------------------------
// (--dump changes no file: for it, old and new are the same.)

// Every file holds all its old bytes or all its new ones, and a file is new
// only when those replaced before it are: settings, then items, then the
// export.
void expectOldOrNew(const DoorFiles& old, const DoorFiles& now, const DoorFiles& wanted) {
  EXPECT_TRUE(now.settings == old.settings || now.settings == wanted.settings);
  EXPECT_TRUE(now.items == old.items || now.items == wanted.items);
  EXPECT_TRUE(now.exported == old.exported || now.exported == wanted.exported);
  if (now.exported != old.exported) {
    EXPECT_EQ(now.items, wanted.items);
  }
  if (now.items != old.items) {
    EXPECT_EQ(now.settings, wanted.settings);
  }
  // A backup made on the way holds the file as it was.
  std::vector<std::string> entries = directoryEntries();
  for (auto [backup, before] : {std::pair{"BBS.CFG.BAK", &old.settings}, std::pair{"TLWTRX.DAT.BAK", &old.items}}) {
    if (std::erase(entries, backup) > 0) {
      EXPECT_EQ(std::optional(readFile(backup)), *before) << backup;
    }
  }
  EXPECT_EQ(entries, (std::vector<std::string>{kSettings, "TLWITEMS.DAT", "TLWTRX.DAT"}))
      << "a work file is left behind";
}

TEST_F(BatchCommandsTest, EveryFailedFileOperationLeavesOldOrNewFiles) {
  RandomFiles random(7);
  data::SettingsRecord s = random.settings();
  const DoorFiles old{Bytes(s.bytes.begin(), s.bytes.end()), itemBytes(random.items(700)), Bytes{'o', 'l', 'd'}};
  const std::string json = R"({"settings": {"sysop_name": "New Op"},
                               "items": [{"item_name": "First"}, {}, {}, {"price": "1"}, {}]})";
  struct Command {
    const char* name;
    std::function<int(BatchRun&, platform::FileSystem&)> run;
  };
  const std::vector<Command> commands = {
      {"--load", [&](BatchRun& c, platform::FileSystem& fs) { return c.load(json, fs); }},
      {"--export", [&](BatchRun& c, platform::FileSystem& fs) { return c.run({"--export", kSettings}, fs); }},
      {"--dump", [&](BatchRun& c, platform::FileSystem& fs) { return c.dump(fs); }},
  };
  for (const Command& command : commands) {
    writeDoorFiles(old);
    ASSERT_EQ(command.run(cmd_, platform::realFileSystem()), 0) << cmd_.errors.text();
    const DoorFiles wanted = doorFiles();
    const std::string wantedOutput = cmd_.output;
    if (std::string(command.name) == "--load") {
      ASSERT_NE(wanted.settings, old.settings);
      ASSERT_NE(wanted.items, old.items);
    }
    for (int error : {platform::err::kAccessDenied, platform::err::kDiskWrite}) {
      SCOPED_TRACE(std::string(command.name) + ", error " + std::to_string(error));
      const auto setUp = [&] {
        writeDoorFiles(old);
        std::remove("BBS.CFG.BAK");
        std::remove("TLWTRX.DAT.BAK");
      };
      long faults = tlw::testing::forEachFault(
          error, setUp, [&](platform::FileSystem& fs) { return command.run(cmd_, fs); },
          [&](const tlw::testing::FaultRun& r) {
            if (tlw::testing::absorbedFault(r, error)) {
              EXPECT_EQ(doorFiles(), wanted);
              return;
            }
            EXPECT_EQ(r.exitCode, error) << cmd_.errors.text();
            // A backup that cannot be written is named; it stops the load
            // before any file is replaced.
            if (cmd_.errors.text().find("could not be written") != std::string::npos) {
              EXPECT_TRUE(cmd_.errors.text().starts_with("tlwcfg: ")) << cmd_.errors.text();
              EXPECT_EQ(doorFiles(), old);
              return;
            }
            EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error ")) << cmd_.errors.text();
            // The dump goes out as it is made: a part of it, never all.
            EXPECT_TRUE(cmd_.output.empty() ||
                        (wantedOutput.starts_with(cmd_.output) && cmd_.output.size() < wantedOutput.size()))
                << "a dump that failed printed all of it, or something else";
            expectOldOrNew(old, doorFiles(), wanted);
          });
      EXPECT_GT(faults, 5);  // the loop reached the files
    }
  }
}

// Under the system's own failures: an I/O error is 160 writing and 161
// reading, a full disk 101, each named with its file; "nothing was changed"
// is said only when it is true, and then every file is as it was. An
// interrupted call is made again and changes nothing of the outcome.
TEST_F(BatchCommandsTest, SystemFailuresAreReportedWithTheFileAndTheTruth) {
  RandomFiles random(11);
  data::SettingsRecord s = random.settings();
  const DoorFiles old{Bytes(s.bytes.begin(), s.bytes.end()), itemBytes(random.items(30)), Bytes{'o', 'l', 'd'}};
  const std::string json = R"({"settings": {"sysop_name": "New Op"}, "items": [{"item_name": "First"}, {}]})";
  const std::vector<std::vector<std::string>> commands = {{"--load", kSettings, "-"}, {"--export", kSettings}};
  for (const auto& words : commands) {
    writeDoorFiles(old);
    cmd_.input = json;
    ASSERT_EQ(cmd_.run(words), 0) << cmd_.errors.text();
    const DoorFiles wanted = doorFiles();
    for (int errnoValue : {EIO, ENOSPC, EINTR}) {
      SCOPED_TRACE(words[0] + ", errno " + std::to_string(errnoValue));
      long faults = tlw::testing::forEachSystemFault(
          errnoValue, [&] { writeDoorFiles(old); },
          [&](platform::FileSystem& fs) {
            cmd_.input = json;
            return cmd_.run(words, fs);
          },
          [&](const tlw::testing::FaultRun& r) {
            const std::string said = cmd_.errors.text();
            if (errnoValue == EINTR) {
              EXPECT_EQ(r.exitCode, 0) << said;
              EXPECT_EQ(doorFiles(), wanted);
              return;
            }
            const std::vector<int> numbers = errnoValue == EIO ? std::vector<int>{160, 161} : std::vector<int>{101};
            ASSERT_NE(std::find(numbers.begin(), numbers.end(), r.exitCode), numbers.end()) << said;
            // A backup that cannot be written is told in a message of its
            // own, and stops the change before it.
            if (said.starts_with("tlwcfg: ") && said.find(".BAK could not be written (error ") != std::string::npos) {
              EXPECT_TRUE(said.ends_with("; nothing was changed\n")) << said;
              EXPECT_EQ(doorFiles(), old);
              return;
            }
            char report[32];
            std::snprintf(report, sizeof report, "Runtime error %03d at ", r.exitCode);
            EXPECT_TRUE(said.starts_with(report)) << said;
            const std::string reason = errnoValue == EIO ? "Input/output error" : "No space left on device";
            const std::size_t line = said.find("\ntlwcfg: ");
            ASSERT_NE(line, std::string::npos) << said;
            const std::string message = said.substr(line + 1);
            EXPECT_NE(message.find(": " + reason + " (error " + std::to_string(r.exitCode) + ")"), std::string::npos)
                << message;
            bool named = false;
            for (const char* name :
                 {"BBS.CFG", "TLWTRX.DAT", "TLWITEMS.DAT", "TLWTRX11.DAT", "BBS.CFG.BAK", "TLWTRX.DAT.BAK"})
              named = named || message.starts_with("tlwcfg: " + std::string(name) + ": ");
            EXPECT_TRUE(named) << message;
            if (message.ends_with("; nothing was changed\n")) {
              EXPECT_EQ(doorFiles(), old);
            }
            expectOldOrNew(old, doorFiles(), wanted);
          });
      EXPECT_GT(faults, 5);
    }
  }
}

// A change of several files is all or nothing: an export that cannot be
// replaced stops --load before the settings or the items are.
TEST_F(BatchCommandsTest, AnExportThatCannotBeReplacedStopsLoadBeforeAnythingIsReplaced) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  };
  const Case cases[] = {
      {"read-only", [] { ASSERT_EQ(::chmod("TLWITEMS.DAT", 0444), 0); },
       "tlwcfg: TLWITEMS.DAT: Access denied: it is read-only (error 5); nothing was changed\n"},
      {"a directory", [] { ::unlink("TLWITEMS.DAT"); ASSERT_EQ(::mkdir("TLWITEMS.DAT", 0755), 0); },
       "tlwcfg: TLWITEMS.DAT: Access denied: it is a directory (error 5); nothing was changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeBoard({goldAccess()});
    writeFile("TLWITEMS.DAT", {'o'});
    c.make();
    const Bytes settings = readFile(kSettings);
    const Bytes items = readFile(data::files::kItemFile);
    EXPECT_EQ(cmd_.load(R"({"settings": {"sysop_name": "New Op"}, "items": [{}, {"item_name": "Two"}]})"), 5);
    EXPECT_TRUE(cmd_.errors.text().starts_with("Runtime error 005 at ")) << cmd_.errors.text();
    EXPECT_TRUE(cmd_.errors.text().ends_with(c.message)) << cmd_.errors.text();
    EXPECT_EQ(readFile(kSettings), settings);
    EXPECT_EQ(readFile(data::files::kItemFile), items);
    EXPECT_EQ(tlw::testing::workFilesLeft(), std::vector<std::string>{});
    ::chmod("TLWITEMS.DAT", 0644);
  }
}

// A TLWTRX.DAT with a second name stays one file: the new items go into
// it, not into a new file that would leave the other name behind.
TEST_F(BatchCommandsTest, AHardLinkedItemFileStaysOneFileAfterLoad) {
  writeBoard({goldAccess()});
  ASSERT_EQ(::link(data::files::kItemFile, "ITEMS.BAK"), 0);
  struct stat before{};
  ASSERT_EQ(::stat(data::files::kItemFile, &before), 0);
  ASSERT_EQ(cmd_.load(R"({"items": [{}, {"item_name": "Two"}]})"), 0) << cmd_.errors.text();
  struct stat after{};
  ASSERT_EQ(::stat(data::files::kItemFile, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(readFile("ITEMS.BAK"), readFile(data::files::kItemFile));
  EXPECT_EQ(readFile("ITEMS.BAK").size(), 2 * data::ItemRecord::kSize);
  EXPECT_EQ(directoryEntries(),
            (std::vector<std::string>{kSettings, "ITEMS.BAK", "TLWITEMS.DAT", "TLWTRX.DAT", "TLWTRX.DAT.BAK"}));
}

// The system's own devices are never door files: tlwcfg --load /dev/null
// does not turn the null device into a file, nor does a link to it, a FIFO
// or a socket at the other names change.
TEST_F(BatchCommandsTest, DevicesAndFifosAreRefusedByNameAndStayWhatTheyWere) {
  struct Case {
    std::vector<std::string> words;
    std::function<void()> make;
    std::string message;
  };
  const std::string device = ", not a regular file: a Tillwright file is never replaced by one. Nothing was changed.\n";
  const Case cases[] = {
      {{"--load", "/dev/null", "-"}, [] {}, "tlwcfg: /dev/null is a character device" + device},
      {{"--export", kSettings}, [] { ASSERT_EQ(::symlink("/dev/null", "TLWTRX.DAT"), 0); },
       "tlwcfg: TLWTRX.DAT leads to /dev/null, a character device" + device},
      {{"--load", kSettings, "-"}, [] { ASSERT_EQ(::mkfifo("TLWITEMS.DAT", 0644), 0); },
       "tlwcfg: TLWITEMS.DAT is a FIFO" + device},
      {{"--dump", kSettings}, [] { ASSERT_EQ(::mkfifo("TLWTRX.DAT", 0644), 0); },
       "tlwcfg: TLWTRX.DAT is a FIFO" + device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    TempDir dir;
    const data::SettingsRecord s = boardOp();
    writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
    c.make();
    const std::vector<std::string> entries = directoryEntries();
    cmd_.input = R"({"settings": {"sysop_name": "New Op"}})";
    EXPECT_EQ(cmd_.run(c.words), 1);
    EXPECT_EQ(cmd_.errors.text(), c.message);
    EXPECT_EQ(directoryEntries(), entries);
    EXPECT_EQ(readFile(kSettings), Bytes(s.bytes.begin(), s.bytes.end()));
    struct stat st{};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

}  // namespace
}  // namespace tlw::batch
