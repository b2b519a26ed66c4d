/*
 * Checks how a command line is cut into words, and how the first word may ask for help or the
 * version or be refused as an unknown option. The splitting test builds an argv with a program
 * name in front, while the two option tests start from ready word lists. Both option functions
 * answer with the text to show, and with an empty string when the words give no cause for one.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace tlw::platform {
namespace {

TEST(CommandLineTest, WordsAreSeparatedByBlanksAndControlCharacters) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> words;
  };
  const std::string longName(120, 'N');
  // Splitting goes on inside an argument: the single "A B" gives two words, and one of blanks or
  // nothing gives none. Backslashes stay, and 120 characters come back uncut.
  const Case cases[] = {
      {{}, {}},
      {{"BBS.CFG"}, {"BBS.CFG"}},
      {{"BBS.CFG", "extra"}, {"BBS.CFG", "extra"}},
      {{"A B"}, {"A", "B"}},
      {{"  "}, {}},
      {{""}, {}},
      {{"\tC:\\PCB\\TLW.CFG\r\n"}, {"C:\\PCB\\TLW.CFG"}},
      {{longName}, {longName}},
  };
  for (const Case& c : cases) {
    // Slot 0 holds the program name, which is not among the expected words. The casts drop const,
    // so commandWords must not write through these pointers: one is a literal and the rest belong
    // to c.args.
    std::vector<char*> argv{const_cast<char*>("tlwcfg")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    EXPECT_EQ(commandWords(static_cast<int>(argv.size()), argv.data()), c.words)
        << (c.args.empty() ? "(none)" : c.args.front());
  }
}

TEST(CommandLineTest, HelpAndVersionOnlyAsTheFirstWord) {
  EXPECT_EQ(informationRequest({"--help"}, "tlwcfg", "usage\n"), "usage\n");
  EXPECT_EQ(informationRequest({"-h", "X"}, "tlwcfg", "usage\n"), "usage\n");
  EXPECT_EQ(informationRequest({"--version"}, "tlwcfg", "usage\n"), "tlwcfg (Tillwright configuration tools) 1.2\n");
  EXPECT_EQ(informationRequest({"BBS.CFG", "--help"}, "tlwcfg", "usage\n"), "");
  EXPECT_EQ(informationRequest({}, "tlwcfg", "usage\n"), "");
}

// Only a first word that looks like an option and is none is refused; a
// lone "-" is a name.
TEST(CommandLineTest, AnUnknownOptionIsRefusedWithTheUsage) {
  struct Case {
    std::vector<std::string> words;
    bool refused;
  };
  const Case cases[] = {
      {{"-V"}, true},       {{"--bogus", "BBS.CFG"}, true}, {{"--"}, true},      {{"-help"}, true},
      {{"-"}, false},       {{"--help"}, false},            {{"-h"}, false},     {{"--version"}, false},
      {{"BBS.CFG"}, false}, {{"BBS.CFG", "-V"}, false},     {{"a-b.cfg"}, false}, {{}, false},
  };
  for (const Case& c : cases) {
    // The usage text has two lines so that the expected message shows that just the first is
    // repeated.
    const std::string message = unknownOption(c.words, "tlwcfg", "Usage: tlwcfg NAME\nEdits NAME.\n");
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words.front());
    if (!c.refused) {
      EXPECT_EQ(message, "");
      continue;
    }
    EXPECT_EQ(message, "tlwcfg: unknown option " + c.words.front() +
                           "\nUsage: tlwcfg NAME\nTry 'tlwcfg --help' for more information.\n");
  }
}

}  // namespace
}  // namespace tlw::platform
