// PC key codes, as the editor thinks of them: a 16-bit value whose low byte
// is the character, or, for an extended key, 0 with the scan code in the high
// byte (Alt-D is 0x2000). Ctrl-Break is the key code 0x0000.
#pragma once

#include <cstdint>

namespace tlw::platform {

using KeyCode = std::uint16_t;

constexpr KeyCode extendedKey(std::uint8_t scan) { return static_cast<KeyCode>(scan << 8); }
constexpr bool isExtended(KeyCode key) { return (key & 0xFF) == 0; }
constexpr std::uint8_t keyChar(KeyCode key) { return static_cast<std::uint8_t>(key & 0xFF); }
constexpr std::uint8_t keyScan(KeyCode key) { return static_cast<std::uint8_t>(key >> 8); }

namespace keys {
inline constexpr KeyCode kCtrlBreak = 0x0000;
inline constexpr KeyCode kBackspace = 0x08;
inline constexpr KeyCode kTab = 0x09;
inline constexpr KeyCode kCtrlEnter = 0x0A;  // Ctrl-J
inline constexpr KeyCode kEnter = 0x0D;
inline constexpr KeyCode kEsc = 0x1B;
inline constexpr KeyCode kCtrlBackspace = 0x7F;
constexpr KeyCode ctrl(char letter) { return static_cast<KeyCode>((letter | 0x20) - 'a' + 1); }

inline constexpr KeyCode kShiftTab = extendedKey(0x0F);
inline constexpr KeyCode kF1 = extendedKey(0x3B);  // F1..F10 are 0x3B..0x44
constexpr KeyCode function(int n) { return extendedKey(static_cast<std::uint8_t>(0x3A + n)); }
inline constexpr KeyCode kHome = extendedKey(0x47);
inline constexpr KeyCode kUp = extendedKey(0x48);
inline constexpr KeyCode kPgUp = extendedKey(0x49);
inline constexpr KeyCode kLeft = extendedKey(0x4B);
inline constexpr KeyCode kRight = extendedKey(0x4D);
inline constexpr KeyCode kEnd = extendedKey(0x4F);
inline constexpr KeyCode kDown = extendedKey(0x50);
inline constexpr KeyCode kPgDn = extendedKey(0x51);
inline constexpr KeyCode kIns = extendedKey(0x52);
inline constexpr KeyCode kDel = extendedKey(0x53);
inline constexpr KeyCode kCtrlLeft = extendedKey(0x73);
inline constexpr KeyCode kCtrlRight = extendedKey(0x74);
inline constexpr KeyCode kCtrlEnd = extendedKey(0x75);
inline constexpr KeyCode kCtrlPgDn = extendedKey(0x76);
inline constexpr KeyCode kCtrlHome = extendedKey(0x77);
inline constexpr KeyCode kCtrlPgUp = extendedKey(0x84);
inline constexpr KeyCode kCtrlUp = extendedKey(0x8D);
inline constexpr KeyCode kCtrlDown = extendedKey(0x91);

// Alt with a letter: the scan code of the letter's key on the PC keyboard.
constexpr KeyCode alt(char letter) {
  constexpr std::uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  return extendedKey(scans[(letter | 0x20) - 'a']);
}
}  // namespace keys

}  // namespace tlw::platform
