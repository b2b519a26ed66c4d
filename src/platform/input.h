// What the sysop does at the console, as the editor sees it: a key, a click
// of the mouse's left button on a cell, a step of the wheel, or a paste.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/key.h"

namespace tlw::platform {

struct Input {
  enum class Kind : std::uint8_t { key, click, wheelUp, wheelDown, paste };
  Kind kind = Kind::key;
  KeyCode key = 0;  // Kind::key
  // Kind::click: the screen cell, (1, 1) to (80, 25).
  int column = 0;
  int row = 0;
  // Kind::paste: the pasted characters as code page 437 bytes, never a
  // control byte; at most kMaxPasteLength of them (the rest of a longer
  // paste is dropped: no field is that wide).
  std::string text;

  static constexpr std::size_t kMaxPasteLength = 1024;

  static Input ofKey(KeyCode k) { return {Kind::key, k, 0, 0, {}}; }
  static Input click(int column, int row) { return {Kind::click, 0, column, row, {}}; }
  static Input wheel(bool up) { return {up ? Kind::wheelUp : Kind::wheelDown, 0, 0, 0, {}}; }
  static Input paste(std::string text) { return {Kind::paste, 0, 0, 0, std::move(text)}; }
};

}  // namespace tlw::platform
