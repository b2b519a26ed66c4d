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

}  // namespace tlw::platform
