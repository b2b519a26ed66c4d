#include "platform/too_small_terminal.h"

#include <algorithm>
#include <string_view>

namespace tlw::platform {
namespace {

// Appends `text` broken into lines of at most `width` characters at blanks
// (a word longer than the width is cut).
void wrapInto(std::vector<std::string>& lines, std::string_view text, int width) {
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::string line;
  auto addWord = [&](std::string_view word) {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word.substr(0, limit));
  };
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t blank = std::min(text.find(' ', start), text.size());
    addWord(text.substr(start, blank - start));
    start = blank + 1;
  }
  if (!line.empty()) lines.push_back(line);
}

bool printable(char c) { return c >= ' ' && c <= '~'; }

}  // namespace

std::string askedQuestion(const ScreenBuffer& screen) {
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    const std::string bytes = screen.rowBytes(row);
    const std::size_t mark = bytes.find("(Y/N)");
    if (mark == std::string::npos) continue;
    // The question's own characters, up to the window's frame on its left.
    std::size_t first = mark;
    while (first > 0 && printable(bytes[first - 1])) --first;
    while (bytes[first] == ' ') ++first;
    return bytes.substr(first, mark + 5 - first);
  }
  return {};
}

BlindKey blindKey(KeyCode key, const ScreenBuffer& screen) {
  if (key == keys::kEsc) return BlindKey::leaves;
  if (key == keys::kCtrlBreak) return BlindKey::passed;
  const bool yesOrNo = key == 'Y' || key == 'y' || key == 'N' || key == 'n';
  return yesOrNo && !askedQuestion(screen).empty() ? BlindKey::passed : BlindKey::dropped;
}

std::vector<std::string> tooSmallMessage(int columns, int rows, std::string_view question) {
  std::vector<std::string> lines, leaving;
  wrapInto(lines, "Please make the terminal at least 80 x 20.", columns);
  wrapInto(lines, "It is " + std::to_string(columns) + " x " + std::to_string(rows) + " now.", columns);
  // A question asked meanwhile (Ctrl-C's) waits for its answer unseen
  // otherwise.
  if (!question.empty()) wrapInto(leaving, "Asked: " + std::string(question), columns);
  wrapInto(leaving, "Esc: save and leave.", columns);
  wrapInto(leaving, "Ctrl-C, then Y if asked: leave without saving.", columns);
  const auto room = static_cast<std::size_t>(std::max(rows, 0));
  // A blank line between the two where there is room for it.
  if (lines.size() + 1 + leaving.size() <= room) lines.emplace_back();
  lines.insert(lines.end(), leaving.begin(), leaving.end());
  if (lines.size() > room) lines.resize(room);
  return lines;
}

}  // namespace tlw::platform
