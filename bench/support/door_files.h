// The door directory's files as the benchmarks need them, made byte for byte
// in the stored layouts.
#pragma once

#include <string>

namespace tlw::bench {

// A settings file of one record with a sysop, a code, a tax rate and two
// cards accepted.
void writeSettings(const std::string& path);

// An item file of `count` items: names in no particular order (every 97th
// one "DELETED", for packing), a price, a markup and a security level.
void writeItems(const std::string& path, int count);

}  // namespace tlw::bench
