#include "platform/command_line.h"

#ifndef TLW_VERSION
#define TLW_VERSION "1.1.0"
#endif

namespace tlw::platform {

std::vector<std::string> commandWords(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '\0') words.emplace_back(argv[i]);
  return words;
}

std::string informationRequest(const std::vector<std::string>& words, std::string_view program,
                               std::string_view usage) {
  if (words.empty()) return {};
  const std::string& first = words.front();
  if (first == "--help" || first == "-h") return std::string(usage);
  if (first == "--version") return std::string(program) + " " + TLW_VERSION + "\n";
  return {};
}

}  // namespace tlw::platform
