/*
 * Sets process variables through ScopedEnvironment, calls readProcessEnvironment while they hold,
 * and compares the result: plain strings and the locale in `terminal`, drive directories in
 * `dosDrives`. The environment and the C locale belong to the whole process, so each case keeps
 * its setting in a scoped object and reads anew. The last test also looks at the process's own
 * locale after the call.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "support/scoped_environment.h"

namespace tlw::platform {
namespace {

using tlw::testing::ScopedEnvironment;

// Each variable lands in its own member, and one that is unset is held
// empty, as every use takes it.
TEST(EnvironmentTest, EachVariableIsReadIntoItsMember) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop check both the variable's own member and that the others
    // did not get its value.
    std::string TerminalEnvironment::*member;
  };
  const Case cases[] = {
      {"TERM", &TerminalEnvironment::term},          {"COLORTERM", &TerminalEnvironment::colorTerm},
      {"NO_COLOR", &TerminalEnvironment::noColor},   {"TMUX", &TerminalEnvironment::tmux},
      {"STY", &TerminalEnvironment::sty},            {"ESCDELAY", &TerminalEnvironment::escDelay},
      {"TERMINFO", &TerminalEnvironment::terminfo},  {"HOME", &TerminalEnvironment::home},
      {"TERMINFO_DIRS", &TerminalEnvironment::terminfoDirs},
      {"TLW_CHARSET", &TerminalEnvironment::charset}, {"TLW_MOUSE", &TerminalEnvironment::mouse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The value contains the variable's own name, so a member filled from the wrong variable
      // cannot compare equal.
      const ScopedEnvironment set(c.name, std::string("value of ") + c.name);
      const TerminalEnvironment read = readProcessEnvironment().terminal;
      EXPECT_EQ(read.*c.member, std::string("value of ") + c.name);
      for (const Case& other : cases) {
        if (other.member != c.member) {
          // The other variables keep what the test process inherited, so they can only be required
          // to differ, not to be empty.
          EXPECT_NE(read.*other.member, read.*c.member) << other.name;
        }
      }
    }
    const ScopedEnvironment unset(c.name, std::nullopt);
    EXPECT_EQ(readProcessEnvironment().terminal.*c.member, "");
  }
}

TEST(EnvironmentTest, DosDrivesAreParsed) {
  {
    const ScopedEnvironment drives(kDosDrivesVariable, "C=/srv/dos/c:d=/mnt/cd");
    // The second entry has a small d and is asked for as 'D' below: letters match in either case.
    const DosDrives read = readProcessEnvironment().dosDrives;
    EXPECT_EQ(read.directory('C'), "/srv/dos/c");
    EXPECT_EQ(read.directory('D'), "/mnt/cd");
  }
  const ScopedEnvironment unset(kDosDrivesVariable, std::nullopt);
  EXPECT_TRUE(readProcessEnvironment().dosDrives.empty());
}

// The locale's character set is read as the sysop set it, and the program
// itself goes on in the plain C locale.
TEST(EnvironmentTest, TheLocaleIsReadAndPutBack) {
  struct Case {
    const char* lcAll;
    const char* name;
    const char* codeset;
  };
  const Case cases[] = {
      {"C.UTF-8", "C.UTF-8", "UTF-8"},
      {"C", "C", "ANSI_X3.4-1968"},
      {"no-such_LOCALE", "C", "ANSI_X3.4-1968"},  // refused by setlocale: the plain locale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcAll);
    // LC_ALL outranks LC_CTYPE and LANG, so the case does not depend on the locale the tests are
    // started in.
    const ScopedEnvironment lcAll("LC_ALL", c.lcAll);
    const LocaleCharset locale = readProcessEnvironment().terminal.locale;
    EXPECT_EQ(locale.name, c.name);
    EXPECT_EQ(locale.codeset, c.codeset);
    EXPECT_FALSE(locale.high) << "only a single-byte set other than ASCII has one";
    // With a null locale, setlocale only reports the current setting and changes nothing.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  }
}

}  // namespace
}  // namespace tlw::platform
