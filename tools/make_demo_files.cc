// Writes a demo door directory: a settings file TLWCFG.CFG and an item file
// TLWTRX.DAT of a few realistic items, in the version 1.1 layouts, or with
// --v10 in the version 1.0 layouts (to try the converters on).
//
//   make_demo_files DIR [--v10]
#include <cstdio>
#include <string>

#include "demo_files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_demo_files DIR [--v10]\n");
    return 2;
  }
  const bool v10 = argc > 2 && std::string(argv[2]) == "--v10";
  if (std::string error = tlw::demo::writeDemoFiles(argv[1], v10); !error.empty()) {
    std::fprintf(stderr, "make_demo_files: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
