/*
 * Checks the name comparison that ignores case, the splitting of a path, and the directory search
 * that returns every entry matching a name. The search tests run on the real file system, each
 * with its own TempDir, and use relative names.
 */
#include "platform/dos_name.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/fault_loop.h"

namespace tlw::platform {
namespace {

using tlw::testing::TempDir;
using tlw::testing::writeFile;
using Names = std::vector<std::string>;

TEST(DosName, OnlyAsciiLettersIgnoreCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"TLWTRX.DAT", "tlwtrx.dat", true},  {"TLWTRX.DAT", "TlWtRx.DaT", true},
      {"TLWTRX.DAT", "TLWTRX,DAT", false}, {"TLWTRX.DAT", "TLWTRX.DAT ", false},
      {"TLW-1_2.DAT", "tlw-1_2.dat", true}, {"@[`{", "@[`{", true},
      {"@", "`", false},                   {"[", "{", false},  // 0x40/0x60, 0x5B/0x7B: no letters
      {"\x8E.CFG", "\x84.CFG", false},     // code page 437's upper and lower A-umlaut
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", false},  // UTF-8 E-acute: only the t matches
  };
  for (const Case& c : cases) EXPECT_EQ(sameDosName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(DosName, NameParts) {
  EXPECT_EQ(directoryPart("S.CFG"), ".");
  EXPECT_EQ(lastPart("S.CFG"), "S.CFG");
  EXPECT_EQ(directoryPart("BBS/DOOR/S.CFG"), "BBS/DOOR");
  EXPECT_EQ(lastPart("BBS/DOOR/S.CFG"), "S.CFG");
  // The root keeps its slash, since an empty directory part would not name it.
  EXPECT_EQ(directoryPart("/S.CFG"), "/");
  EXPECT_EQ(lastPart("BBS/"), "");
}

class FindDosNameTest : public ::testing::Test {
 protected:
  TempDir dir_;
  FileSystem& fs_ = realFileSystem();
};

TEST_F(FindDosNameTest, OneNoneOrSeveral) {
  ASSERT_EQ(::mkdir("BBS", 0755), 0);
  writeFile("tlwtrx.dat", {1});
  writeFile("BBS/TLWITEMS.DAT", {1});
  writeFile("BBS/tlwitems.dat", {1});
  writeFile("BBS/TLWITEMS.DA", {1});
  struct Case {
    const char* name;
    Names found;
  };
  // Case is ignored in the last part, and the directory part comes back as it was given, even a
  // leading "./". An empty last part matches nothing.
  const Case cases[] = {
      {"TLWTRX.DAT", {"tlwtrx.dat"}},
      {"TLWTRX11.DAT", {}},
      {"BBS/TLWITEMS.DAT", {"BBS/TLWITEMS.DAT", "BBS/tlwitems.dat"}},
      {"BBS/Tlwitems.Da", {"BBS/TLWITEMS.DA"}},
      {"./TLWTRX.DAT", {"./tlwtrx.dat"}},
      {"bbs", {"BBS"}},  // any entry: telling files from directories is for the opener
      {"BBS/", {}},
  };
  for (const Case& c : cases) {
    // Finding nothing is no error: TLWTRX11.DAT gives error 0 and an empty list. The lists are
    // compared in order, so the upper-case spelling has to come first.
    DosNameMatches m = findDosName(fs_, c.name);
    EXPECT_EQ(m.error, 0) << c.name;
    EXPECT_EQ(m.names, c.found) << c.name;
  }
}

TEST_F(FindDosNameTest, AMissingDirectoryIsReported) {
  DosNameMatches m = findDosName(fs_, "NODIR/S.CFG");
  EXPECT_EQ(m.error, err::kPathNotFound);
  EXPECT_TRUE(m.names.empty());
}

}  // namespace
}  // namespace tlw::platform
