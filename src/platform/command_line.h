// The command line, as the three programs read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlw::platform {

// The command line's words: the arguments split at blanks and control
// characters, with no quoting (an argument of blanks holds no word). A name
// is used whole, however long.
std::vector<std::string> commandWords(int argc, char** argv);

// `--help`/`-h` or `--version` as the first word: the text to print
// (ending in a newline), or empty when the first word is neither.
std::string informationRequest(const std::vector<std::string>& words, std::string_view program,
                               std::string_view usage);

// The exit code of a command line the program refuses.
inline constexpr int kUsageExitCode = 2;

// A first word that begins with '-' and is none of the options above (a
// lone "-" is a name, not an option): the message for standard error (the
// word, the first line of `usage`, and a pointer to --help), so a slip never
// becomes a file name; else empty.
std::string unknownOption(const std::vector<std::string>& words, std::string_view program,
                          std::string_view usage);

// What --version prints: "PROGRAM (Tillwright configuration tools) 1.2" and
// a newline, the package's one version.
std::string versionText(std::string_view program);

}  // namespace tlw::platform
