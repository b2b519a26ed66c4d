/*
 * Splits each key string once into lead, number and final byte, so that a lookup compares the
 * parts of a parsed sequence, not strings.
 */
#include "platform/terminal_key_table.h"

#include <string_view>

namespace tlw::platform {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;

}  // namespace

void TerminalKeyTable::set(const std::vector<TerminalKey>& keys) {
  entries_.clear();
  for (const TerminalKey& k : keys) {
    const std::string& s = k.bytes;
    // Where char is signed, a byte above 0x7F would otherwise be negative and pass the < 0x20
    // test.
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    Entry entry;
    entry.key = k.key;
    if (s.size() == 1 && (byte(0) < 0x20 || byte(0) == 0x7F) && byte(0) != kEscByte) {
      entry.final = byte(0);
    } else if (s.size() >= 3 && byte(0) == kEscByte && (s[1] == '[' || s[1] == 'O')) {
      entry.lead = byte(1);
      entry.final = byte(s.size() - 1);
      if (entry.final < 0x40 || entry.final > 0x7E || (entry.lead == '[' && entry.final == '[')) continue;
      // ESC [ 1 5 ~ leaves "15" here, so number 15 and final '~'; ESC O P leaves nothing and
      // number stays kNoNumber.
      const std::string_view digits = std::string_view(s).substr(2, s.size() - 3);
      if (!digits.empty()) {
        // Eight digits reach at most 99999999, which fits 32 bits and cannot equal kNoNumber.
        if (entry.lead == 'O' || digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string_view::npos)
          continue;
        entry.number = 0;
        for (char d : digits) entry.number = entry.number * 10 + static_cast<std::uint32_t>(d - '0');
      }
    } else {
      continue;
    }
    // find returns the first match, so the earlier entry has to go.
    std::erase_if(entries_, [&entry](const Entry& e) {
      return e.lead == entry.lead && e.number == entry.number && e.final == entry.final;
    });
    entries_.push_back(entry);
  }
}

std::optional<KeyCode> TerminalKeyTable::find(std::uint8_t lead, std::uint32_t number, std::uint8_t final) const {
  for (const Entry& e : entries_) {
    if (e.lead == lead && e.number == number && e.final == final) return e.key;
  }
  return std::nullopt;
}

}  // namespace tlw::platform
