// Standard input and output as streams of data (JSON in and out). Unlike
// standardOutput(), a failed write here is reported.
#pragma once

#include <string>
#include <string_view>

namespace tlw::platform {

// Reads the file `name` to its end into `text`, opening it for reading only;
// "-" reads standard input. Returns 0 or the error number (dosError).
int readInputFile(const std::string& name, std::string& text);

// Writes all of `bytes` to standard output. Returns 0 or the error number.
int writeStandardOutput(std::string_view bytes);

}  // namespace tlw::platform
