// The keys of terminals whose keyboard is not xterm's, read from their
// terminfo entry (and the entry's other strings, for the line drawing
// characters). The SCO console entries ("scoansi", FreeBSD's "cons25")
// send CSI M for F1 (where xterm begins its mouse reports), CSI N for F2 and
// so on, CSI G and CSI I for PgDn and PgUp, and DEL for Delete. The decoder
// knows xterm's keys and those of its kin; for the others it takes the key
// strings of the entry that it would read as some other key, or as none.
//
// The entry is the compiled one, read straight from the file as term(5)
// describes it, with no library: a header of six little-endian 16-bit
// numbers (the magic number 0432, or 01036 where numbers take 32 bits; the
// sizes of the names, the booleans, the numbers, the string offsets and the
// string table), the names ending in NUL, one byte per boolean, a byte to
// make the numbers start at an even offset, the numbers, one 16-bit offset
// per string capability into the table (-1 absent, -2 cancelled), then the
// table of NUL-ended strings. Extended capabilities after it are not read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/key_decoder.h"

namespace tlw::platform {

// The largest compiled entry read (the 32-bit form allows this much).
inline constexpr std::size_t kMaxTerminfoEntryBytes = 32768;

// The key strings of a compiled entry: F1 to F10, Ins, Del, Home, End, PgUp,
// PgDn, the arrows, Shift-Tab and Backspace, those the entry has. Empty when
// `entry` is no well-formed compiled entry (another magic number, sizes that
// run past its end, an offset outside the table or a string without its NUL).
std::vector<TerminalKey> terminfoKeyStrings(std::string_view entry);

// The string capability numbered `index` in the order every compiled entry
// uses (146 is acs_chars, the terminal's line drawing characters); nullopt
// when the entry lacks it or is no well-formed compiled entry.
inline constexpr int kAcsCharsIndex = 146;
std::optional<std::string> terminfoString(std::string_view entry, int index);

// The folders where entries are looked for, in this order: $TERMINFO,
// $HOME/.terminfo, each folder of $TERMINFO_DIRS (colon-separated; an empty
// one stands for the system's folders), /etc/terminfo, /lib/terminfo,
// /usr/share/terminfo. Null pointers stand for unset variables.
std::vector<std::string> terminfoFolders(const char* terminfo, const char* home, const char* terminfoDirs);

// The compiled entry of `term`: the first regular file of FOLDER/c/TERM or
// FOLDER/hh/TERM (c the name's first character, hh its code in hexadecimal)
// that can be read, up to kMaxTerminfoEntryBytes. nullopt when there is none
// or `term` cannot name an entry (empty, with a '/', or beginning with '.').
std::optional<std::string> readTerminfoEntry(const std::string& term, const std::vector<std::string>& folders);

// Of `keys`, those the decoder by itself reads as another key or as none,
// when they are a keyboard other than xterm's: the decoder does not read
// their F1 as F1. Otherwise none, so that xterm's kin keep what the decoder
// knows of them (the "vt100" entry's F5 to F10 are the keypad's digits in
// application mode, which stay digits) and the terminal's own erase byte.
std::vector<TerminalKey> keysUnlikeTheDefault(const std::vector<TerminalKey>& keys);

// The entry the environment's TERM names, found in the terminfoFolders of
// its TERMINFO, HOME and TERMINFO_DIRS; nullopt when TERM is empty or has no
// entry.
std::optional<std::string> terminfoEntryFor(const TerminalEnvironment& environment);

// keysUnlikeTheDefault of the keys of `entry`; empty when there is none.
std::vector<TerminalKey> terminalKeysOf(const std::optional<std::string>& entry);

}  // namespace tlw::platform
