/*
 * Carries a failed file operation's pending number out as an exception and words the report for
 * it. ioCheck() takes the number and names the caller's place through placeOf().
 */
#include "data/io_state.h"

#include <cstdio>
#include <string_view>

namespace tlw::data {

RuntimeError::RuntimeError(int number, std::string place)
    : std::runtime_error("Runtime error " + std::to_string(number) + " at " + place),
      number_(number),
      place_(std::move(place)) {}

std::string runtimeErrorReport(const RuntimeError& error) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %s.\r\n", error.number(),
                error.place().c_str());
  return line;
}

std::string placeOf(const SourcePlace& where) {
  // The base name keeps the place the same whatever directory the build ran in.
  std::string_view file = where.file;
  if (std::size_t slash = file.find_last_of('/'); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  unsigned hash = 0x811C;
  // Without the unsigned cast, a byte above 0x7F could hash differently where char is signed. For
  // the name "a", 0x811C ^ 0x61 = 0x817D, times 0x0101 and cut to 16 bits gives FE7D.
  for (char c : file) hash = ((hash ^ static_cast<unsigned char>(c)) * 0x0101u) & 0xFFFFu;
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", hash & 0xFFFFu, where.line & 0xFFFFu);
  return text;
}

void IoState::ioCheck(const SourcePlace& where) {
  if (pending_ == 0) return;
  int n = pending_;
  // Cleared before the throw, so the same failure is not raised again by a later check.
  pending_ = 0;
  throw RuntimeError(n, placeOf(where));
}

}  // namespace tlw::data
