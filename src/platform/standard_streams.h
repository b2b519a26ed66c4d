// Standard input and output as streams of data (JSON in and out). Unlike
// standardOutput(), a failed write here is reported.
#pragma once

#include <string>
#include <string_view>

namespace tlw::platform {

// Reads standard input to its end into `text`. Returns 0 or the error number
// (dosError).
int readStandardInput(std::string& text);

// Writes all of `bytes` to standard output. Returns 0 or the error number.
int writeStandardOutput(std::string_view bytes);

}  // namespace tlw::platform
