/*
 * Finds the compiled terminfo entry for TERM and takes from it the key strings that the decoder
 * would misread. terminfoEntryFor lists the folders and reads the file into a string;
 * terminalKeysOf then has the key strings extracted and tries them on a KeyDecoder. Both
 * extracting functions first locate the string table through stringTableOf, then look up
 * capabilities by index. The parsing works on views into the caller's bytes, and strings are
 * copied before they are returned. An unusable entry yields no keys rather than an error.
 */
#include "platform/terminfo_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>

namespace tlw::platform {
namespace {

// Octal, as the leading zeros say: 0432 is 0x011A, stored as the bytes 1A 01, and 01036 is 0x021E,
// stored as 1E 02.
constexpr int kLegacyMagic = 0432;
constexpr int kWideNumbersMagic = 01036;

// Where each key's string stands among the string capabilities, in the
// order every compiled entry uses.
struct KeyCapability {
  int index;
  KeyCode key;
};
// The numbers do not follow the keys' own order: F10 has 67, between F1 at 66 and F2 at 68, so an
// index cannot be computed from the key. The resulting key list keeps the order of this table.
constexpr KeyCapability kKeyCapabilities[] = {
    {66, keys::function(1)}, {68, keys::function(2)}, {69, keys::function(3)}, {70, keys::function(4)},
    {71, keys::function(5)}, {72, keys::function(6)}, {73, keys::function(7)}, {74, keys::function(8)},
    {75, keys::function(9)}, {67, keys::function(10)},  // key_f1..key_f9, key_f10
    {77, keys::kIns},        {59, keys::kDel},          // key_ic, key_dc
    {76, keys::kHome},       {164, keys::kEnd},         // key_home, key_end
    {82, keys::kPgUp},       {81, keys::kPgDn},         // key_ppage, key_npage
    {87, keys::kUp},         {61, keys::kDown},         // key_up, key_down
    {79, keys::kLeft},       {83, keys::kRight},        // key_left, key_right
    {148, keys::kShiftTab},  {55, keys::kBackspace},    // key_btab, key_backspace
};

// The result is signed, so FF FF gives -1 and FE FF gives -2, the marks for absent and cancelled
// strings. The caller must make sure that at + 1 lies within bytes.
int littleEndian16(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<std::uint8_t>(bytes[at]);
  const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// The whole of a file that is regular and no larger than `limit`.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
  // O_NONBLOCK: a FIFO planted where an entry should be does not hold the
  // start; it is refused below as no regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::optional<std::string> result;
  // The size is tested before the buffer is allocated; a negative st_size would become a huge
  // unsigned number and be refused too.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= limit) {
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    // read may return less than was asked for, so it is repeated until the size from fstat is
    // reached.
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // A file that ended early or failed midway gives nullopt, never a partial entry.
    if (done == bytes.size()) result = std::move(bytes);
  }
  ::close(fd);
  return result;
}

}  // namespace

namespace {

// Where a compiled entry's string capabilities are: one 16-bit offset each
// into the table.
struct StringTable {
  // A view of the caller's bytes, as is text, so a StringTable must not outlive them. offsets is a
  // position in entry, while the offsets stored there count from the start of text.
  std::string_view entry;
  std::size_t offsets = 0;
  int count = 0;
  std::string_view text;
};

std::optional<StringTable> stringTableOf(std::string_view entry) {
  constexpr std::size_t kHeader = 12;
  if (entry.size() < kHeader) return std::nullopt;
  const int magic = littleEndian16(entry, 0);
  if (magic != kLegacyMagic && magic != kWideNumbersMagic) return std::nullopt;
  const int namesSize = littleEndian16(entry, 2);
  const int booleans = littleEndian16(entry, 4);
  const int numbers = littleEndian16(entry, 6);
  const int strings = littleEndian16(entry, 8);
  const int tableSize = littleEndian16(entry, 10);
  // A negative size would wrap to a huge number when cast to size_t and upset the sums below.
  if (namesSize < 0 || booleans < 0 || numbers < 0 || strings < 0 || tableSize < 0) return std::nullopt;
  std::size_t at = kHeader + static_cast<std::size_t>(namesSize) + static_cast<std::size_t>(booleans);
  // With 5 bytes of names and 2 booleans, 12 + 5 + 2 = 19 is padded to 20. Ten 16-bit numbers then
  // put the offsets at 40, and three strings put the table at 46.
  at += at % 2;
  at += static_cast<std::size_t>(numbers) * (magic == kWideNumbersMagic ? 4 : 2);
  const std::size_t table = at + static_cast<std::size_t>(strings) * 2;
  // The offsets lie before the table, so this one test covers them as well, and capabilityAt can
  // read any index below count.
  if (table + static_cast<std::size_t>(tableSize) > entry.size()) return std::nullopt;
  return StringTable{entry, at, strings, entry.substr(table, static_cast<std::size_t>(tableSize))};
}

// The string capability `index`: nullopt when absent or cancelled, an
// error when it lies outside the table or has no NUL.
struct Capability {
  bool malformed = false;
  std::optional<std::string_view> value;
};
Capability capabilityAt(const StringTable& table, int index) {
  // An entry may store fewer strings than there are capabilities; those beyond its count are
  // absent, not malformed.
  if (index >= table.count) return {};
  const int offset = littleEndian16(table.entry, table.offsets + static_cast<std::size_t>(index) * 2);
  // Must precede the range test, which would otherwise report an absent string as malformed.
  if (offset == -1 || offset == -2) return {};
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.text.size()) return {true, std::nullopt};
  const std::size_t end = table.text.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) return {true, std::nullopt};
  return {false, table.text.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset))};
}

}  // namespace

std::vector<TerminalKey> terminfoKeyStrings(std::string_view entry) {
  const std::optional<StringTable> table = stringTableOf(entry);
  if (!table) return {};
  std::vector<TerminalKey> keys;
  for (const KeyCapability& capability : kKeyCapabilities) {
    const Capability found = capabilityAt(*table, capability.index);
    // One bad offset discards the keys already collected, as the rest of the entry cannot be
    // relied on.
    if (found.malformed) return {};
    // An empty string has no bytes a key could send.
    if (found.value && !found.value->empty()) keys.push_back({std::string(*found.value), capability.key});
  }
  return keys;
}

std::optional<std::string> terminfoString(std::string_view entry, int index) {
  const std::optional<StringTable> table = stringTableOf(entry);
  if (!table) return std::nullopt;
  const Capability found = capabilityAt(*table, index);
  // A string that is present but empty is returned as an empty string, distinct from nullopt.
  if (found.malformed || !found.value) return std::nullopt;
  return std::string(*found.value);
}

std::vector<std::string> terminfoFolders(const char* terminfo, const char* home, const char* terminfoDirs) {
  const std::vector<std::string> system{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> folders;
  if (terminfo != nullptr && *terminfo != '\0') folders.emplace_back(terminfo);
  if (home != nullptr && *home != '\0') folders.push_back(std::string(home) + "/.terminfo");
  if (terminfoDirs != nullptr && *terminfoDirs != '\0') {
    const std::string_view dirs = terminfoDirs;
    std::size_t start = 0;
    // With <= a trailing colon still yields its empty last folder: for "/a:" the second round
    // starts at 3, the length, and adds the system's folders. Without a further colon, std::min
    // ends the piece at the length and the next start passes it.
    while (start <= dirs.size()) {
      const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
      const std::string_view dir = dirs.substr(start, colon - start);
      if (dir.empty()) {
        folders.insert(folders.end(), system.begin(), system.end());
      } else {
        folders.emplace_back(dir);
      }
      start = colon + 1;
    }
  }
  // The system's folders may now be listed twice, which only repeats a failed lookup, since the
  // first entry found is taken.
  folders.insert(folders.end(), system.begin(), system.end());
  return folders;
}

std::optional<std::string> readTerminfoEntry(const std::string& term, const std::vector<std::string>& folders) {
  // The name becomes part of a path, and a '/' or a name such as ".." would lead out of the
  // folder.
  if (term.empty() || term.front() == '.' || term.find('/') != std::string::npos) return std::nullopt;
  char hex[3];
  // The cast keeps a byte above 7F at two digits where char is signed; 'x' gives "78".
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term.front()));
  for (const std::string& folder : folders) {
    for (const std::string& sub : {std::string(1, term.front()), std::string(hex)}) {
      // A file that is missing, too large or unreadable lets the search go on. The contents are
      // not examined here, so a malformed entry ends it.
      if (auto entry = readSmallFile(folder + "/" + sub + "/" + term, kMaxTerminfoEntryBytes)) return entry;
    }
  }
  return std::nullopt;
}

namespace {

// Whether the decoder by itself reads `key.bytes` as `key.key` and nothing
// more, once every timeout has passed (a lone byte may wait for more).
bool decoderReads(const TerminalKey& key) {
  // A new decoder for each key, so that nothing left from an earlier string affects the reading.
  KeyDecoder decoder;
  decoder.feed(key.bytes, 0);
  const std::uint64_t later = 1'000'000;
  std::optional<DecodedInput> first = decoder.next(later);
  // The second next and the test for pending bytes reject a string of which only the beginning is
  // read as the key.
  return first && first->kind == DecodedInput::Kind::key && first->key == key.key && !decoder.next(later) &&
         !decoder.hasPendingBytes();
}

}  // namespace

std::vector<TerminalKey> keysUnlikeTheDefault(const std::vector<TerminalKey>& keys) {
  const auto f1 = std::find_if(keys.begin(), keys.end(), [](const TerminalKey& k) { return k.key == keys::kF1; });
  // F1 alone decides for the whole keyboard: without an F1 string, or with one the decoder knows,
  // no other key is compared.
  if (f1 == keys.end() || decoderReads(*f1)) return {};
  std::vector<TerminalKey> unlike;
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(unlike), [](const TerminalKey& k) { return !decoderReads(k); });
  return unlike;
}

std::optional<std::string> terminfoEntryFor(const TerminalEnvironment& e) {
  if (e.term.empty()) return std::nullopt;
  return readTerminfoEntry(e.term, terminfoFolders(e.terminfo.c_str(), e.home.c_str(), e.terminfoDirs.c_str()));
}

std::vector<TerminalKey> terminalKeysOf(const std::optional<std::string>& entry) {
  if (!entry) return {};
  // A malformed entry gives an empty key list, in which no F1 is found, so the result is empty
  // too.
  return keysUnlikeTheDefault(terminfoKeyStrings(*entry));
}

}  // namespace tlw::platform
