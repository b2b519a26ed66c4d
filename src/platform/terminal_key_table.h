// The key strings of a terminal whose keyboard is not xterm's, as the key
// decoder meets them while it parses: a single control byte, CSI with at
// most one number and a final byte, or SS3 and a final byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/key.h"

namespace tlw::platform {

// A key the terminal sends in a way of its own: `bytes` stand for `key`.
struct TerminalKey {
  std::string bytes;
  KeyCode key = 0;

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

class TerminalKeyTable {
 public:
  static constexpr std::uint32_t kNoNumber = 0xFFFFFFFF;

  // Replaces the table with `keys`. A string of another form (ESC itself,
  // a printable character, two numbers, the Linux console's CSI [ X) is
  // left out; of two strings for the same bytes the later one counts.
  void set(const std::vector<TerminalKey>& keys);

  // The key of a sequence: `lead` 0 for the single control byte `final`,
  // '[' for CSI or 'O' for SS3 with their `number` (kNoNumber for none) and
  // `final` byte. nullopt when the terminal has no such key.
  std::optional<KeyCode> find(std::uint8_t lead, std::uint32_t number, std::uint8_t final) const;

 private:
  struct Entry {
    std::uint8_t lead = 0;
    std::uint32_t number = kNoNumber;
    std::uint8_t final = 0;
    KeyCode key = 0;
  };
  std::vector<Entry> entries_;
};

}  // namespace tlw::platform
