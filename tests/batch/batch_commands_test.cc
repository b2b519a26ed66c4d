/*
 * Runs --export, --dump and --load on files in the test's directory and compares bytes, exit codes
 * and messages. A typical test writes a settings and an item file, feeds JSON through cmd_, then
 * compares the files with records it changed itself or with the doorFiles() taken earlier.
 * Accepted input must change just the fields it names; refused input must leave the files as they
 * were. LoadCase and RefusedCase carry the tables for the two, and RepeatingSource replaces
 * standard input where the amount read matters. The earlier state must be taken after the setup's
 * last write, or the comparison would blame the load for it.
 */
#include "batch/batch_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "data/real48.h"
#include "batch/json_load.h"
#include "platform/dos_path.h"
#include "batch/batch_fixture.h"

namespace tlw::batch {
namespace {

using namespace batch_testing;
using data::fromDouble;
using tlw::testing::directoryEntries;
using tlw::testing::readFile;
using tlw::testing::writeFile;
namespace settings = data::settings;
namespace item = data::item;


// A count of zero gives an empty string. The separator is part of the text, so one is left over at
// the end.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// "m1": "", "m2": "", ...
std::string numbered(const std::string& before, const std::string& after, int count) {
  // Counts from 1 and leaves the last separator in place. The refusal table relies on neither the
  // closing brace nor that comma being reached: m1 is already refused.
  std::string all;
  for (int i = 1; i <= count; ++i) all += before + std::to_string(i) + after;
  return all;
}

// --- --dump then --load ----------------------------------------------------

TEST_F(BatchCommandsTest, DumpThenLoadChangesNoByteOfRandomFiles) {
  // The seed steers the edge cases: every fifth adds 3 bytes behind the settings record, and seeds
  // 7, 14 and 21 write an empty item file. The others write as many items as the seed says, so
  // seed 4 gives four.
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFiles random(seed);
    const data::SettingsRecord s = random.settings();
    // Bytes behind record 0 stay too.
    Bytes settings(s.bytes.size() + (seed % 5 == 0 ? 3 : 0), 0xEE);
    // The copy covers the record only, so the extra bytes keep their 0xEE and a load that cut or
    // cleared them would show.
    std::copy(s.bytes.begin(), s.bytes.end(), settings.begin());
    writeFile(kSettings, settings);
    writeFile(data::files::kItemFile, itemBytes(random.items(seed % 7 == 0 ? 0 : seed)));
    // TLWITEMS.DAT has to exist before the state is taken. Without this export the load would be
    // the first to write it, and the comparison of all the files would fail.
    ASSERT_EQ(cmd_.run({"--export", kSettings}), 0) << cmd_.errors.text();
    const DoorFiles before = doorFiles();

    ASSERT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
    // A copy of the dump, handed back unedited: each value is then the text the record shows,
    // which the load must recognise as unchanged.
    const std::string json = cmd_.output;
    ASSERT_EQ(cmd_.load(json), 0) << cmd_.errors.text();
    EXPECT_EQ(doorFiles(), before);
    // Nothing said but the warnings about the random programs, which do
    // not exist.
    std::istringstream said(cmd_.errors.text());
    // The programs' names are random, so just the start and the end of each line are compared; a
    // line of another kind fails the test.
    for (std::string line; std::getline(said, line);)
      EXPECT_TRUE(line.starts_with("tlwcfg: warning: TLWTRX.DAT: item ") && line.ends_with(" (not found)")) << line;
    // The exact list also rules out a NAME.BAK: a load that changes nothing keeps no backup.
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{kSettings, "TLWITEMS.DAT", "TLWTRX.DAT"}))
        << "a work file is left behind";
  }
}

TEST_F(BatchCommandsTest, DumpShowsWhatTheFieldsShowInScreenOrder) {
  data::ItemRecord r = goldAccess();
  // A control character, a code page 437 letter and a name the item
  // screen's 40 cells would cut.
  r.string(item::externalProgram).assign("C:\\DOORS\\\x01GO\x81.EXE");
  // Five characters more than the 40 cells, so a dump that took the text from the screen's field
  // would come out shorter.
  std::string longName(45, 'n');
  data::ItemRecord named;
  named.string(item::itemName).assign(longName);
  named.setFlag(item::promptForQuantity, true);
  // Overwrites the byte setFlag stored. A flag byte other than 0 and 1 may stand in a file, and
  // the dump must still show it as true.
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
  // Used as the trace, so a failing row of the table is named in the test's output.
  const char* name;
  std::string json;
  // Changes the expected files from what they held before.
  std::function<void(data::SettingsRecord&, std::vector<data::ItemRecord>&)> expect;
};

// Each case states its effect on records that start equal to the files, and whole files are
// compared byte by byte. A field the JSON did not name, or the old bytes behind a shortened name,
// would therefore show if the load touched them.
TEST_F(BatchCommandsTest, LoadStoresWhatTheScreensWouldStore) {
  const data::SettingsRecord s0 = boardOp();
  const std::vector<data::ItemRecord> items0 = {goldAccess(), goldAccess(), goldAccess()};
  // An empty file is enough: external_program is accepted when the file is there, and "prog.exe"
  // in the JSON finds this upper-case name.
  writeFile("PROG.EXE", {});
  // What counts as unchanged is the text and not the number: for a price shown as 19.95, "19.95"
  // leaves the stored bytes alone, while "19.950" is another text and is converted and stored
  // again. An empty object keeps its place in the list, so the position in the array says which
  // item is meant.
  const std::vector<LoadCase> cases = {
      {"an x picture capitalises words; the tail behind the name stays",
       R"({"settings": {"sysop_name": "john q sysop"}})",
       [](auto& s, auto&) { s.string(settings::sysopName).assign("John Q Sysop"); }},
      {"a ! picture upper-cases", R"({"settings": {"varnek_code": "abc12", "your_state": "ca"}})",
       [](auto& s, auto&) {
         // Both fields are checked in one load: abc12 becomes ABC12 and ca becomes CA, with the
         // digits left as they are.
         s.string(settings::varnekCode).assign("ABC12");
         s.string(settings::taxState).assign("CA");
       }},
      {"a blank real field stores 0", R"({"settings": {"tax_rate": ""}})",
       [](auto& s, auto&) { s.setReal(settings::taxRate, data::Real48{}); }},
      {"the top of a range", R"({"settings": {"tax_rate": "99.99", "varnek_check_savings_number": "999999"}})",
       [](auto& s, auto&) {
         // The largest values taken; the refusal table has 100 for the same rate, just outside the
         // range.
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
         // The blank before the 7 is accepted and ignored, and 9999 fills the field's four
         // characters. The conference number is given as it already stands, so no change is
         // expected for it.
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
         // Five objects meet three old items. The fourth starts as a blank record and takes "new
         // one" as New One and ".5" as 0.5; the fifth names no member and stays blank.
         data::ItemRecord added;
         added.string(item::itemName).assign("New One");
         added.setReal(item::price, fromDouble(0.5));
         items.push_back(added);
         items.push_back(data::ItemRecord{});
       }},
      {"fewer items leave only those", R"({"items": [{"item_name": "DELETED"}]})",
       [](auto&, auto& items) {
         // The array's length sets the number of items, so two of the three go. DELETED stays in
         // capitals: capitalising words does not lower the letters that follow the first.
         items.resize(1);
         items[0].string(item::itemName).assign("DELETED");
       }},
      {"no items", R"({"items": []})", [](auto&, auto& items) { items.clear(); }},
      {"members left out keep everything", R"({"settings": {}})", [](auto&, auto&) {}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The files are written anew for each case, so one case's changes do not become the next one's
    // starting point.
    writeBoard(items0);
    data::SettingsRecord s = s0;
    std::vector<data::ItemRecord> items = items0;
    // Applied to copies, which leaves s0 and items0 as they were for the cases that follow.
    c.expect(s, items);
    ASSERT_EQ(cmd_.load(c.json), 0) << cmd_.errors.text();
    EXPECT_EQ(readFile(kSettings), Bytes(s.bytes.begin(), s.bytes.end()));
    EXPECT_EQ(readFile(data::files::kItemFile), itemBytes(items));
    // The export is written from the new files, as leaving the editor would.
    const std::string exported = fileText(data::files::kItemExport);
    // A second export from the files now on disk must give the same text as the load's own. A load
    // that exported the old items would differ here.
    ASSERT_EQ(cmd_.run({"--export", kSettings}), 0);
    EXPECT_EQ(fileText(data::files::kItemExport), exported);
  }
}

// The new item file is written as the items come, the unchanged ones
// before the first change copied from the old file, runs of them at a time.
TEST_F(BatchCommandsTest, LoadWritesLongItemFilesAroundTheirChanges) {
  // 700 items make the copied runs long. Each has its own number in its name, so an item copied
  // twice, left out or put in the wrong place changes the compared bytes.
  std::vector<data::ItemRecord> many;
  for (int i = 0; i < 700; ++i) {
    many.push_back(goldAccess());
    many.back().string(item::itemName).assign("Item " + std::to_string(i));
  }
  // The items' objects: each text as many times as given, in turn.
  auto document = [](std::initializer_list<std::pair<std::string, int>> runs) {
    std::string json;
    for (const auto& [text, times] : runs) json += repeated(text + ", ", times);
    // Drops the comma and blank behind the last object: two times {} gives "{}, {}, ", 8
    // characters, cut to 6. Without the check for an empty string, size() - 2 would wrap round to
    // a huge number.
    if (!json.empty()) json.resize(json.size() - 2);
    return R"({"items": [)" + json + "]}";
  };
  // Differs from the price goldAccess() holds, 19.95, so the item that takes it really changes.
  const std::string price = R"({"price": "1"})";
  // The runs add up to the item count wanted: 600 + 1 + 99 = 700 puts the change at index 600 with
  // unchanged items on both sides, and 700 + 400 leaves the old items whole before the new ones.
  const std::vector<LoadCase> cases = {
      {"one item changed deep inside", document({{"{}", 600}, {price, 1}, {"{}", 99}}),
       [](auto&, auto& items) { items[600].setReal(item::price, fromDouble(1)); }},
      {"the last item changed", document({{"{}", 699}, {price, 1}}),
       [](auto&, auto& items) { items[699].setReal(item::price, fromDouble(1)); }},
      {"fewer items", document({{"{}", 300}}), [](auto&, auto& items) { items.resize(300); }},
      {"hundreds appended", document({{"{}", 700}, {R"({"item_name": "x"})", 400}}), [](auto&, auto& items) {
         // One record serves for all 400 appended items, since each object gives the same name, x,
         // stored as X.
         data::ItemRecord named;
         named.string(item::itemName).assign("X");
         items.insert(items.end(), 400, named);
       }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeBoard(many);
    // Needed because expect takes a settings record too; these cases change items only, and the
    // settings file is not compared.
    data::SettingsRecord s = boardOp();
    std::vector<data::ItemRecord> items = many;
    c.expect(s, items);
    ASSERT_EQ(cmd_.load(c.json), 0) << cmd_.errors.text();
    EXPECT_EQ(readFile(data::files::kItemFile), itemBytes(items));
  }
}

// --- --load: refused input ---------------------------------------------------

struct RefusedCase {
  // A std::string and not a char pointer, because one case holds a zero byte, at which a pointer's
  // text would end.
  std::string json;
  std::string message;  // after "tlwcfg: standard input: "
};

// The message is compared whole, and it gives the place in the order read: item number from 1,
// member, then the check that failed. Values are checked as they are read, so a bad price is
// reported even where the JSON breaks off after it; with a good price the same text is refused at
// column 29, just behind its 28 characters.
TEST_F(BatchCommandsTest, RefusedInputNamesItemMemberAndCheckAndTouchesNothing) {
  // Maps drive C to the test's directory, so that c:\noprog.exe is looked for and not found. A
  // path on an unmapped drive is taken unchecked, and that case would not be refused.
  cmd_.drives = platform::DosDrives::parse("C=" + dir_.path());
  // Some rows put a valid change before the refused one, such as a new sysop name followed by a
  // bad price: the valid part must not reach the files either. The two rows of 80000 members are
  // refused at an early member, so the comma left before their closing brace is never the reason
  // given.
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
  // Taken once for all the cases: each refusal must leave this state, so it is also the starting
  // point of the next.
  const DoorFiles before = doorFiles();
  // The names are kept besides the contents, as doorFiles() would not show a backup or a work file
  // left behind.
  const std::vector<std::string> entries = directoryEntries();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(cmd_.load(c.json), 1);
    // Equality and not a search, so a second message or a warning added to a refusal fails the
    // test as well.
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
  // The size announced and the bytes given are independent, so a source can claim a length it
  // never delivers. The count is the caller's variable: the test still reads it after handing the
  // source over, and it has to outlive the source.
  RepeatingSource(std::optional<std::uint64_t> size, std::string piece, std::uint64_t until, int error,
                  std::uint64_t& given)
      : size_(size), piece_(std::move(piece)), until_(until), error_(error), given_(given) {}
  // Returns an error number, with 0 for success; success with got at 0 is the end of the input.
  int read(std::span<char> buffer, std::size_t& got) override {
    got = 0;
    // Tested before a piece is handed out and not within it, so the total can pass until_ by part
    // of a piece unless the limit is a multiple of what each read gives.
    if (given_ >= until_) return error_;
    // A buffer smaller than the piece gets its beginning, and the next read starts at the
    // beginning again; the rest is not kept for later.
    got = std::min(buffer.size(), piece_.size());
    std::copy_n(piece_.data(), got, buffer.data());
    given_ += got;
    return 0;
  }
  // No value means the length is not known ahead, as with a pipe; the reader then has to count for
  // itself.
  std::optional<std::uint64_t> knownSize() const override { return size_; }

 private:
  std::optional<std::uint64_t> size_;
  std::string piece_;
  // UINT64_MAX makes the source endless for the test's purposes.
  std::uint64_t until_;
  int error_;
  std::uint64_t& given_;
};

// The three sources check three ways to stop: by the size announced, by counting what arrives, and
// by a read that fails. In each case the message is exact and the files stay as they were.
TEST_F(BatchCommandsTest, LoadReadsWithinLimits) {
  writeBoard({goldAccess()});
  const DoorFiles before = doorFiles();
  // Blanks are allowed before a JSON value, so the parser finds nothing to refuse and only the
  // limit can end the reading. The 256 MiB of the message are 4096 such pieces.
  const std::string blanks(65536, ' ');
  struct Case {
    const char* name;
    // A function and not a ready source, because each source is tied to the counter made for its
    // own run.
    std::function<std::unique_ptr<RepeatingSource>(std::uint64_t& given)> source;
    std::string message;
    // An upper bound: 0 proves that the announced size alone was enough, and the endless stream
    // may pass the limit by one piece, since the excess is noticed only once it has been read.
    std::uint64_t mostRead;
  };
  // The failing source gives its 14 characters once, which meets its limit of 14 exactly; the next
  // read returns error 160. The half document must then be reported as a read error and not as
  // broken JSON.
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
    // Starts at zero for each case, as RepeatingSource compares its limit with this very count.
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
  // One object stands here already and the loop adds kMaxLoadItems more, so the array has 65536
  // items, exactly one too many.
  std::string json = R"({"items": [{})";
  for (std::size_t i = 1; i <= kMaxLoadItems; ++i) json += ",{}";
  EXPECT_EQ(cmd_.load(json + "]}"), 1);
  EXPECT_EQ(cmd_.errors.text(), "tlwcfg: standard input: items: more than 65535 items; at most 65535 fit; nothing was changed\n");
  EXPECT_EQ(doorFiles(), before);
}

// A name longer than the item screen's 40 cells is dumped whole and loaded
// back untouched; its first 40 characters alone are another, shorter name.
TEST_F(BatchCommandsTest, ANameLongerThanItsFieldRoundTripsWhole) {
  // Cut in the middle of the word Board, as the screen's field would cut it; the two assertions on
  // the lengths keep an edit of the text from moving that edge.
  const std::string first40 = "Gold Access Deluxe For Members Of The Bo";
  const std::string name60 = first40 + "ard, renewed yearly!";
  ASSERT_EQ(first40.size(), 40u);
  ASSERT_EQ(name60.size(), 60u);
  data::ItemRecord r = goldAccess();
  r.string(item::itemName).assign(name60);
  writeBoard({r});
  // Writes TLWITEMS.DAT from the long name first, so the state taken next covers the export too.
  ASSERT_EQ(cmd_.run({"--export", kSettings}), 0) << cmd_.errors.text();
  const DoorFiles before = doorFiles();
  ASSERT_EQ(cmd_.dump(), 0) << cmd_.errors.text();
  EXPECT_NE(cmd_.output.find("\"item_name\": \"" + name60 + "\""), std::string::npos) << cmd_.output;
  ASSERT_EQ(cmd_.load(cmd_.output), 0) << cmd_.errors.text();
  EXPECT_EQ(doorFiles(), before);
  // The 60 characters are accepted although the field has 40, because they equal the stored name;
  // the length is a check for new text.
  ASSERT_EQ(cmd_.load(R"({"items": [{"item_name": ")" + name60 + R"("}]})"), 0) << cmd_.errors.text();
  EXPECT_EQ(doorFiles(), before);

  // The same first 40 characters without the rest are a different text and must be stored, not
  // taken for the long name as the screen shows it.
  ASSERT_EQ(cmd_.load(R"({"items": [{"item_name": ")" + first40 + R"("}]})"), 0) << cmd_.errors.text();
  data::ItemRecord cut = r;
  // Built from the old record, so the bytes behind the shorter name are part of the comparison
  // too.
  cut.string(item::itemName).assign(first40);
  EXPECT_EQ(readFile(data::files::kItemFile), itemBytes({cut}));
}

// A file may hold values that no field would take, and a dump of it must still load. Only a value
// whose text differs from the stored one goes through the checks.
TEST_F(BatchCommandsTest, AnUnchangedValueIsNotCheckedAgain) {
  // Values the screens would refuse, as a file may hold them.
  data::SettingsRecord s = boardOp();
  // Typed anew, 150 would be out of range, and the minus of the -5 below would be an illegal
  // character.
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
  // Settings and items are compared one by one and the export is left out: no --export ran before
  // the state was taken, so the load is the first to write TLWITEMS.DAT.
  EXPECT_EQ(doorFiles().settings, before.settings);
  EXPECT_EQ(doorFiles().items, before.items);
}

}  // namespace
}  // namespace tlw::batch
