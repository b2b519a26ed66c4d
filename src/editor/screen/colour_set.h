// Colour pairs, colour sets and frame characters of the editor's windows.
//
// Every colour is a pair: the attribute used on a colour display and the one
// used while the display is in a monochrome mode. A colour set holds 31 pairs;
// each pair the editor uses has a fixed role (the kPair constants below), the
// rest are carried along unused. Attributes are PC text attributes: bits 0-3
// foreground, 4-6 background, 7 blink.
#pragma once

#include <array>
#include <cstdint>

namespace tlw::screen {

struct ColourPair {
  std::uint8_t colour = 0x07;
  std::uint8_t monochrome = 0x07;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

inline constexpr int kColourPairs = 31;

// The roles of the pairs.
inline constexpr int kPairWindowText = 0;      // cleared interior, text without own attribute
inline constexpr int kPairControlChars = 1;    // control characters shown in a field
inline constexpr int kPairFrame = 2;           // frame characters
inline constexpr int kPairHeader = 3;          // header texts on the frame
inline constexpr int kPairShadow = 4;          // see-through shadow
inline constexpr int kPairPrompt = 6;          // prompt of a field
inline constexpr int kPairPromptCurrent = 7;   // prompt of the field being edited
inline constexpr int kPairPromptProtected = 8; // prompt of a protected field
inline constexpr int kPairInput = 9;           // input area of a field
inline constexpr int kPairInputCurrent = 10;   // input area of the field being edited
inline constexpr int kPairInputProtected = 11; // input area of a protected field

struct ColourSet {
  std::array<ColourPair, kColourPairs> pairs{};

  // The colour or the monochrome attribute of `pair`. Throws
  // std::out_of_range when `pair` is not 0 to 30 (a programming error).
  std::uint8_t attribute(int pair, bool monochrome) const;

  friend bool operator==(const ColourSet&, const ColourSet&) = default;
};

// The editor's three sets. Pairs the editor never uses repeat the window
// text pair.
extern const ColourSet kMainScreenColours;    // the full-screen settings screen
extern const ColourSet kFramedScreenColours;  // the framed entry screens
extern const ColourSet kMessageColours;       // prompt line, help, error, progress

// Frame characters (code page 437), in the order in which frames are
// described: corners, then the lines between them.
struct FrameChars {
  std::uint8_t topLeft;
  std::uint8_t bottomLeft;
  std::uint8_t topRight;
  std::uint8_t bottomRight;
  std::uint8_t top;
  std::uint8_t bottom;
  std::uint8_t left;
  std::uint8_t right;
  friend bool operator==(const FrameChars&, const FrameChars&) = default;
};

// Double lines across, single lines down.
inline constexpr FrameChars kStandardFrame{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};
inline constexpr FrameChars kSingleLineFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};

}  // namespace tlw::screen
