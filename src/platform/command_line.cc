#include "platform/command_line.h"

// The build gives both (one version for the whole package).
#ifndef TLW_VERSION
#define TLW_VERSION "1.2"
#endif
#ifndef TLW_PACKAGE_TITLE
#define TLW_PACKAGE_TITLE "Tillwright configuration tools"
#endif

namespace tlw::platform {

std::vector<std::string> commandWords(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string word;
    for (const char* c = argv[i];; ++c) {
      // Blanks and control characters separate words, as on the command
      // line the programs were made for; there is no quoting.
      const bool separator = *c == '\0' || static_cast<unsigned char>(*c) <= ' ';
      if (!separator) {
        word.push_back(*c);
        continue;
      }
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      if (*c == '\0') break;
    }
  }
  return words;
}

std::string informationRequest(const std::vector<std::string>& words, std::string_view program,
                               std::string_view usage) {
  if (words.empty()) return {};
  const std::string& first = words.front();
  if (first == "--help" || first == "-h") return std::string(usage);
  if (first == "--version") return versionText(program);
  return {};
}

std::string unknownOption(const std::vector<std::string>& words, std::string_view program,
                          std::string_view usage) {
  if (words.empty()) return {};
  const std::string& first = words.front();
  if (first.size() < 2 || first.front() != '-' || !informationRequest(words, program, usage).empty()) return {};
  // As GNU programs answer a slip: the usage line and where to read more.
  const std::string_view usageLine = usage.substr(0, usage.find('\n') + 1);
  return std::string(program) + ": unknown option " + first + "\n" + std::string(usageLine) + "Try '" +
         std::string(program) + " --help' for more information.\n";
}

std::string versionText(std::string_view program) {
  return std::string(program) + " (" TLW_PACKAGE_TITLE ") " TLW_VERSION "\n";
}

}  // namespace tlw::platform
