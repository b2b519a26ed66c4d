// The three built programs' --help and --version, which every Linux user
// tries first: GNU's forms, on standard output, touching no file. (The
// converters' suite runs the built programs; tlwcfg is one of them here.)
#include <gtest/gtest.h>

#include "support/fault_loop.h"
#include "support/run_program.h"

namespace tlw::testing {
namespace {

using Names = std::vector<std::string>;

class ProgramConventions : public ::testing::TestWithParam<std::string> {
 protected:
  ProgramResult run(const std::vector<std::string>& args) {
    writeFile("TLWTRX.DAT", std::vector<std::uint8_t>(87, 0));
    ProgramResult r = runProgram(builtProgram(GetParam()), args);
    EXPECT_EQ(directoryEntries(), Names{"TLWTRX.DAT"}) << "a file was created";
    EXPECT_EQ(readFile("TLWTRX.DAT"), std::vector<std::uint8_t>(87, 0)) << "TLWTRX.DAT was changed";
    return r;
  }
  TempDir dir_;
};

// One version for the package, the one the editor's title line shows
// (" Tillwright Configuration v1.2 ").
TEST_P(ProgramConventions, VersionNamesTheProgramThePackageAndItsVersion) {
  ProgramResult r = run({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.substr(0, r.output.find('\n') + 1), GetParam() + " (Tillwright configuration tools) 1.2\n");
  EXPECT_EQ(r.errors, "");
}

TEST_P(ProgramConventions, HelpGivesUsageOptionsFilesExitStatusAndWhereToReadMore) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    ProgramResult r = run({flag, "ignored"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_TRUE(r.output.starts_with("Usage: " + GetParam())) << r.output;
    std::size_t at = 0;
    const std::vector<std::string> parts = {"\nOptions:\n", "-h, --help", "--version", "\nFiles",
                                            "\nExit status:\n", "\nFull documentation: man " + GetParam() + "\n"};
    for (const std::string& part : parts) {
      std::size_t found = r.output.find(part, at);
      EXPECT_NE(found, std::string::npos) << "no \"" << part << "\" in order in:\n" << r.output;
      if (found != std::string::npos) at = found;
    }
    EXPECT_TRUE(r.output.ends_with("\n"));
    std::size_t from = 0;
    for (std::size_t end; (end = r.output.find('\n', from)) != std::string::npos; from = end + 1)
      EXPECT_LE(end - from, 79u) << "a line wider than the terminal: " << r.output.substr(from, end - from);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramConventions, ::testing::Values("tlwcfg", "tlw10-11", "tlwtrxcv"),
                         [](const ::testing::TestParamInfo<std::string>& program) {
                           std::string name = program.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tlw::testing
