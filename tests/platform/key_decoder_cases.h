// What the tests of the key decoder share: control bytes by name, a row of
// a table of byte strings and the keys they stand for, and feeding bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace tlw::platform::decoder_cases {

// Control bytes by name, so no test hides a raw ESC in a string literal.
inline const std::string kEsc = "\x1b";
inline const std::string kCsi = kEsc + "[";
inline const std::string kSs3 = kEsc + "O";

// A row of a table: `bytes`, fed at once, are the keys `keys`.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyCode> keys;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline std::string caseName(const ::testing::TestParamInfo<Case>& p) { return p.param.name; }

// Feeds `bytes` at time 0 and returns every input complete then.
inline std::vector<DecodedInput> inputsNow(KeyDecoder& d, const std::string& bytes) {
  d.feed(bytes, 0);
  std::vector<DecodedInput> out;
  while (auto in = d.next(0)) out.push_back(*in);
  return out;
}

}  // namespace tlw::platform::decoder_cases
