// The editor on a pseudo-terminal: its command line and the bytes of the
// keys the benchmarks type, as a terminal with the kitty keyboard protocol's
// "disambiguate" flag sends them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

namespace tlw::bench::keys {

inline constexpr std::string_view kEsc = "\x1b[27u";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kPgDn = "\x1b[6~";
inline constexpr std::string_view kF1 = "\x1b[P";
inline constexpr std::string_view kF3 = "\x1b[13~";  // CSI R would be a position report
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kAltD = "\x1b[100;3u";
inline constexpr std::string_view kAltS = "\x1b[115;3u";
// From the main settings screen's first field to the item editor screen.
inline const std::string kToItemEditor = std::string(5, '\t') + "\r";

}  // namespace tlw::bench::keys

namespace tlw::bench {

// tlwcfg on the settings file BBS.CFG of the current directory.
inline std::vector<std::string> editorCommand() { return {programDirectory() + "/tlwcfg", "BBS.CFG"}; }

}  // namespace tlw::bench
