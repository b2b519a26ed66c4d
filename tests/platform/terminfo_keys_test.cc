#include "platform/terminfo_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/charset_choice.h"
#include "support/fault_loop.h"

namespace tlw::platform {
namespace {

const std::string kEsc = "\x1b";
const std::string kCsi = kEsc + "[";

// String capabilities by their place in a compiled entry.
constexpr int kKeyBackspace = 55, kKeyDc = 59, kKeyF1 = 66, kKeyF10 = 67, kKeyF2 = 68, kKeyHome = 76,
              kKeyNpage = 81;

// A compiled entry as term(5) lays it out, with the strings given at their
// places (-1 for the others) and optional damage done to it.
struct Entry {
  int magic = 0432;
  std::string names = "test|a test terminal";
  int booleans = 3;  // with the names' NUL an even count: no padding byte
  int numbers = 2;
  std::map<int, std::string> strings;
  int stringCount = 0;  // 0: just enough for the highest place given
  std::map<int, int> offsetOverride;  // place -> offset written instead

  std::string bytes() const {
    std::string table;
    const int count = stringCount > 0 ? stringCount : (strings.empty() ? 0 : strings.rbegin()->first + 1);
    std::vector<int> offsets(static_cast<std::size_t>(count), -1);
    for (const auto& [place, value] : strings) {
      offsets[static_cast<std::size_t>(place)] = static_cast<int>(table.size());
      table += value;
      table += '\0';
    }
    for (const auto& [place, offset] : offsetOverride) offsets[static_cast<std::size_t>(place)] = offset;
    std::string out;
    const auto put16 = [&out](int v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
    };
    for (int v : {magic, static_cast<int>(names.size()) + 1, booleans, numbers, count, static_cast<int>(table.size())})
      put16(v);
    out += names;
    out += '\0';
    out.append(static_cast<std::size_t>(booleans), '\1');
    if (out.size() % 2 != 0) out += '\0';
    for (int i = 0; i < numbers; ++i) {
      put16(80);
      if (magic == 01036) put16(0);
    }
    for (int offset : offsets) put16(offset);
    return out + table;
  }
};

Entry scoLike() {
  Entry e;
  e.strings = {{kKeyF1, kCsi + "M"}, {kKeyF2, kCsi + "N"}, {kKeyF10, kCsi + "V"},
               {kKeyDc, "\x7f"},     {kKeyBackspace, "\b"}, {kKeyHome, kCsi + "H"}};
  return e;
}

const std::vector<TerminalKey> kScoLikeKeys = {
    {kCsi + "M", keys::function(1)}, {kCsi + "N", keys::function(2)}, {kCsi + "V", keys::function(10)},
    {"\x7f", keys::kDel},            {kCsi + "H", keys::kHome},        {"\b", keys::kBackspace}};

TEST(TerminfoKeyStrings, ReadsTheKeysOfBothForms) {
  EXPECT_EQ(terminfoKeyStrings(scoLike().bytes()), kScoLikeKeys);
  Entry wide = scoLike();
  wide.magic = 01036;  // numbers of 32 bits
  EXPECT_EQ(terminfoKeyStrings(wide.bytes()), kScoLikeKeys);
  Entry odd = scoLike();
  odd.booleans = 4;  // names and booleans of an odd length: a padding byte
  EXPECT_EQ(terminfoKeyStrings(odd.bytes()), kScoLikeKeys);
}

TEST(TerminfoKeyStrings, AbsentCancelledEmptyAndUnreachedCapabilitiesAreLeftOut) {
  Entry e;
  e.strings = {{kKeyF1, kCsi + "M"}, {kKeyF2, ""}, {kKeyNpage, kCsi + "G"}};
  e.offsetOverride = {{kKeyDc, -2}};
  e.stringCount = 100;  // key_end's place (164) is past the entry's strings: not read
  EXPECT_EQ(terminfoKeyStrings(e.bytes()),
            (std::vector<TerminalKey>{{kCsi + "M", keys::function(1)}, {kCsi + "G", keys::kPgDn}}));
}

TEST(TerminfoKeyStrings, AnythingMalformedGivesNoKeys) {
  const std::string good = scoLike().bytes();
  Entry badMagic = scoLike();
  badMagic.magic = 0433;
  Entry outside = scoLike();
  outside.offsetOverride = {{kKeyF1, 4000}};
  Entry negative = scoLike();
  negative.offsetOverride = {{kKeyF1, -3}};
  std::string unterminated = good;
  unterminated.back() = 'x';  // the last string loses its NUL
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header only in part", good.substr(0, 7)},
      {"cut short", good.substr(0, good.size() - 3)},
      {"another magic number", badMagic.bytes()},
      {"an offset past the table", outside.bytes()},
      {"a negative offset", negative.bytes()},
      {"a string without its NUL", unterminated},
  };
  for (const auto& c : cases) EXPECT_TRUE(terminfoKeyStrings(c.bytes).empty()) << c.what;
}

TEST(TerminfoFolders, InTheUsualOrder) {
  const std::vector<std::string> system{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  EXPECT_EQ(terminfoFolders(nullptr, nullptr, nullptr), system);
  std::vector<std::string> all{"/opt/ti", "/home/sysop/.terminfo", "/a"};
  all.insert(all.end(), system.begin(), system.end());  // the empty part of "/a:"
  all.push_back("/b");
  all.insert(all.end(), system.begin(), system.end());
  EXPECT_EQ(terminfoFolders("/opt/ti", "/home/sysop", "/a::/b"), all);
  EXPECT_EQ(terminfoFolders("", "", ""), system);
}

class TerminfoEntryFiles : public ::testing::Test {
 protected:
  void put(const std::string& path, const std::string& bytes) {
    const std::string full = dir_.path() + "/" + path;
    ::mkdir(full.substr(0, full.rfind('/')).c_str(), 0755);
    std::ofstream(full, std::ios::binary) << bytes;
  }
  std::vector<std::string> folders(const std::string& a, const std::string& b) const {
    return {dir_.path() + "/" + a, dir_.path() + "/" + b};
  }
  testing::TempDir dir_;
};

TEST_F(TerminfoEntryFiles, TheFirstFolderWithTheEntryUnderItsLetterOrItsCode) {
  ::mkdir((dir_.path() + "/one").c_str(), 0755);
  ::mkdir((dir_.path() + "/two").c_str(), 0755);
  put("two/s/scoish", "letter");
  put("one/73/scoish", "code");  // 's' is 0x73
  EXPECT_EQ(readTerminfoEntry("scoish", folders("one", "two")), "code");
  EXPECT_EQ(readTerminfoEntry("scoish", folders("two", "one")), "letter");
  EXPECT_EQ(readTerminfoEntry("other", folders("one", "two")), std::nullopt);
}

TEST_F(TerminfoEntryFiles, NamesThatCouldLeaveTheFolderAndFilesThatAreNoEntriesAreNotRead) {
  ::mkdir((dir_.path() + "/ti").c_str(), 0755);
  put("ti/s/secret", "x");
  put("ti/b/big", std::string(kMaxTerminfoEntryBytes + 1, 'x'));
  ASSERT_EQ(::mkdir((dir_.path() + "/ti/f").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir_.path() + "/ti/f/fifo").c_str(), 0600), 0);  // would hold a blocking open
  const std::vector<std::string> in{dir_.path() + "/ti"};
  for (const char* name : {"", "../ti/s/secret", "s/secret", ".hidden", "big", "fifo"})
    EXPECT_EQ(readTerminfoEntry(name, in), std::nullopt) << name;
}

TEST(KeysUnlikeTheDefault, OnlyForAKeyboardWhoseF1TheDecoderDoesNotKnow) {
  const std::vector<TerminalKey> xtermKeys = {{kEsc + "OP", keys::function(1)},
                                              {kCsi + "3~", keys::kDel},
                                              {"\x7f", keys::kBackspace},
                                              {kCsi + "21~", keys::function(10)}};
  EXPECT_TRUE(keysUnlikeTheDefault(xtermKeys).empty());
  // The vt100 entry's F5 is the keypad's 4, its Backspace ^H: a keyboard
  // the decoder knows, left as it is.
  const std::vector<TerminalKey> vt100Keys = {
      {kEsc + "OP", keys::function(1)}, {kEsc + "Ot", keys::function(5)}, {"\b", keys::kBackspace}};
  EXPECT_TRUE(keysUnlikeTheDefault(vt100Keys).empty());
  EXPECT_TRUE(keysUnlikeTheDefault({{kCsi + "L", keys::kIns}}).empty());  // no F1 to tell by
  EXPECT_EQ(keysUnlikeTheDefault(kScoLikeKeys),
            (std::vector<TerminalKey>{{kCsi + "M", keys::function(1)}, {kCsi + "N", keys::function(2)},
                                      {kCsi + "V", keys::function(10)}, {"\x7f", keys::kDel},
                                      {"\b", keys::kBackspace}}));
}

// The system's own entry, where ncurses-term is installed: the places of
// the capabilities are the ones every compiled entry uses.
TEST(TerminfoKeyStrings, TheSystemsScoConsoleEntry) {
  const std::optional<std::string> entry = readTerminfoEntry("scoansi", terminfoFolders(nullptr, nullptr, nullptr));
  if (!entry) GTEST_SKIP() << "no terminfo entry scoansi (Debian's ncurses-term has it)";
  const std::vector<TerminalKey> keys = terminfoKeyStrings(*entry);
  const auto find = [&keys](KeyCode k) {
    for (const TerminalKey& t : keys)
      if (t.key == k) return t.bytes;
    return std::string("(none)");
  };
  EXPECT_EQ(find(keys::function(1)), kCsi + "M");
  EXPECT_EQ(find(keys::function(10)), kCsi + "V");
  EXPECT_EQ(find(keys::kDel), "\x7f");
  EXPECT_EQ(find(keys::kPgDn), kCsi + "G");
  EXPECT_EQ(find(keys::kEnd), kCsi + "F");
  EXPECT_EQ(find(keys::kShiftTab), kCsi + "Z");
}

// The line drawing characters of the system's entries: the PC's bytes on
// the PC consoles, the DEC letters on xterm and its kin, none on "dumb".
TEST(TerminfoString, TheSystemsLineCharacters) {
  struct Case {
    const char* term;
    LineDrawing lines;
  };
  const Case cases[] = {{"ansi", LineDrawing::pcConsole},  {"scoansi", LineDrawing::pcConsole},
                        {"cons25", LineDrawing::pcConsole}, {"xterm", LineDrawing::dec},
                        {"linux", LineDrawing::dec},        {"dumb", LineDrawing::none}};
  for (const Case& c : cases) {
    const std::optional<std::string> entry = readTerminfoEntry(c.term, terminfoFolders(nullptr, nullptr, nullptr));
    if (!entry) continue;  // scoansi and cons25 come with Debian's ncurses-term
    const std::optional<std::string> acs = terminfoString(*entry, kAcsCharsIndex);
    EXPECT_EQ(acs.has_value(), c.lines != LineDrawing::none) << c.term;
    // By the entry alone, whatever the name.
    EXPECT_EQ(lineDrawingFor("some-terminal", acs), c.lines) << c.term;
  }
  Entry broken;
  broken.strings = {{kAcsCharsIndex, "qqxx"}};
  broken.offsetOverride = {{kAcsCharsIndex, 5000}};
  EXPECT_EQ(terminfoString(broken.bytes(), kAcsCharsIndex), std::nullopt);
}

}  // namespace
}  // namespace tlw::platform
