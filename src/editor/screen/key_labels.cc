/*
 * Finds the key labels in a screen text and gives the key code for a key's name. findKeyLabels
 * cuts the text into words at blanks and asks labelKey whether a word opens a label; labelKey
 * splits the word at the "=" and has keyNamed look up the front part. The same test ends an action
 * where the next label begins.
 */
#include "editor/screen/key_labels.h"

#include <array>

namespace tlw::screen {

namespace keys = platform::keys;
using platform::KeyCode;

namespace {

struct Named {
  std::string_view name;
  KeyCode key;
};

// Names are compared exactly, so another spelling needs its own entry, as Esc has beside ESC. The
// array size must follow the entries: a surplus slot would hold an empty name, and "=x" would then
// pass for a label.
constexpr std::array<Named, 18> kNamedKeys = {{
    {"ESC", keys::kEsc},          {"Esc", keys::kEsc},          {"ENTER", keys::kEnter},
    {"Enter", keys::kEnter},      {"Tab", keys::kTab},          {"PgUp", keys::kPgUp},
    {"PgDn", keys::kPgDn},        {"Home", keys::kHome},        {"End", keys::kEnd},
    {"Ins", keys::kIns},          {"Del", keys::kDel},          {"Ctrl-Home", keys::kCtrlHome},
    {"Ctrl-End", keys::kCtrlEnd}, {"Ctrl-PgUp", keys::kCtrlPgUp}, {"Ctrl-PgDn", keys::kCtrlPgDn},
    {"Shift-Tab", keys::kShiftTab}, {"Ctrl-Enter", keys::kCtrlEnter}, {"Ctrl-Break", keys::kCtrlBreak},
}};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<KeyCode> keyNamed(std::string_view name) {
  for (const Named& n : kNamedKeys)
    if (n.name == name) return n.key;
  if ((name.size() == 2 || name.size() == 3) && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    if (name.size() == 2) return keys::function(name[1] - '0');
    // F10 is the one three-character name taken here; F11 falls through and gives no key.
    if (name == "F10") return keys::function(10);
  }
  if (name.size() == 5 && name.starts_with("Alt-") && isLetter(name[4])) return keys::alt(name[4]);
  return std::nullopt;
}

namespace {

// The key of a word "NAME=action..." whose NAME is a key name.
std::optional<KeyCode> labelKey(std::string_view word) {
  const std::size_t equals = word.find('=');
  // At least one character must follow the "=" directly, so neither "ESC=" nor "ESC= Exit" is a
  // label.
  if (equals == std::string_view::npos || equals + 1 >= word.size()) return std::nullopt;
  return keyNamed(word.substr(0, equals));
}

bool startsLabel(std::string_view word) { return labelKey(word).has_value(); }

}  // namespace

std::vector<KeyLabel> findKeyLabels(std::string_view text) {
  std::vector<KeyLabel> labels;
  std::size_t start = 0;
  while (start < text.size()) {
    if (text[start] == ' ') {
      ++start;
      continue;
    }
    std::size_t wordEnd = text.find(' ', start);
    if (wordEnd == std::string_view::npos) wordEnd = text.size();
    const std::string_view word = text.substr(start, wordEnd - start);
    const std::optional<KeyCode> key = labelKey(word);
    if (!key) {
      start = wordEnd;
      continue;
    }
    // The action goes on over single blanks, up to the next label.
    std::size_t end = wordEnd;
    // `end` stands on the blank behind the last word taken, or at the end of the text. In "F1=Help
    // me ESC=Exit" it goes from 7 to 10 and stops, since ESC=Exit is a label itself; the results
    // are offset 0 with length 10 and offset 11 with length 8.
    while (end + 1 < text.size() && text[end] == ' ' && text[end + 1] != ' ') {
      std::size_t next = text.find(' ', end + 1);
      if (next == std::string_view::npos) next = text.size();
      if (startsLabel(text.substr(end + 1, next - end - 1))) break;
      end = next;
    }
    labels.push_back({static_cast<int>(start), static_cast<int>(end - start), *key});
    start = end;
  }
  return labels;
}

}  // namespace tlw::screen
