/*
 * Works out, from environment strings and the answers to a probe, which sequences may be sent to
 * the terminal and how it shows them. No state is kept, so the functions may be called in any
 * order. The overloads taking a TerminalEnvironment unpack it and call their pointer forms, where
 * null and empty both mean unset. GNU screen and tmux are told apart by TERM, TMUX and STY
 * together, since either variable can be inherited by a program the other now draws.
 */
#include "platform/terminal_traits.h"

#include <cctype>
#include <string>
#include <string_view>

namespace tlw::platform {
namespace {

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

bool monochromeName(std::string_view term) {
  if (term.empty() || term == "dumb") return true;
  // The length is tested before the third character is read. The digit matters: "vt100" matches,
  // "vte-256color" does not.
  if (term.size() > 2 && term.substr(0, 2) == "vt" && std::isdigit(static_cast<unsigned char>(term[2]))) return true;
  if (term.ends_with("-mono")) return true;
  // A "-m" inside a longer word does not end the search: in "a-mx-m2" the first is followed by
  // 'x', the second by '2', which matches.
  for (std::size_t at = term.find("-m"); at != std::string_view::npos; at = term.find("-m", at + 1)) {
    std::size_t next = at + 2;
    if (next == term.size() || std::isdigit(static_cast<unsigned char>(term[next]))) return true;
  }
  return false;
}

// GNU screen ("screen", "screen.<outer>", "screen-256color", ...), which
// before version 5 shows no 24-bit colour at all: it reads 38;2;r;g;b as
// separate renditions and the colours are lost.
bool gnuScreenName(std::string_view term) {
  return term == "screen" || term.starts_with("screen.") || term.starts_with("screen-");
}

// GNU screen lies between the program and the terminal: the program runs
// in one of its windows (STY), or TERM names it outside tmux.
bool gnuScreenOnTheWay(std::string_view term, const char* tmux, const char* sty) {
  return isSet(sty) || (gnuScreenName(term) && !isSet(tmux));
}

}  // namespace

ColourDepth colourDepthFor(const char* term, const char* colorTerm, const char* noColor) {
  if (isSet(noColor)) return ColourDepth::none;
  const std::string_view name = term == nullptr ? "" : term;
  if (monochromeName(name)) return ColourDepth::none;
  // The values are compared exactly as written, so "TrueColor" gives the 16 colours.
  if (isSet(colorTerm) && !gnuScreenName(name)) {
    std::string_view ct = colorTerm;
    if (ct == "truecolor" || ct == "24bit") return ColourDepth::trueColour;
  }
  return ColourDepth::ansi16;
}

ColourDepth colourDepthFor(const TerminalEnvironment& e) {
  return colourDepthFor(e.term.c_str(), e.colorTerm.c_str(), e.noColor.c_str());
}

bool mayAskForKeyboardProtocols(const char* term) {
  if (!isSet(term)) return false;
  std::string_view name = term;
  return name != "dumb" && !isLinuxConsole(term);
}

bool erasesInBackgroundColour(const char* term, const char* tmux, const char* sty) {
  const std::string_view name = term == nullptr ? "" : term;
  // Asked before the suffix is looked at: with TMUX set, "screen-256color-bce" still gives false.
  if (insideTmux(term, tmux)) return false;
  if (isSet(sty) || gnuScreenName(name)) return name.ends_with("-bce");
  return name.starts_with("xterm") || isLinuxConsole(term);
}

bool erasesInBackgroundColour(const TerminalEnvironment& e) {
  return erasesInBackgroundColour(e.term.c_str(), e.tmux.c_str(), e.sty.c_str());
}

bool insideTmux(const char* term, const char* tmux) {
  return isSet(tmux) || (term != nullptr && std::string_view(term).starts_with("tmux"));
}

bool tmuxDrawsTheScreen(const char* term, const char* tmux, const char* sty) {
  const std::string_view name = term == nullptr ? "" : term;
  if (name.starts_with("tmux")) return true;
  // With TMUX set but TERM "xterm-256color" the answer is false, as for an X terminal that merely
  // inherited TMUX.
  return isSet(tmux) && !isSet(sty) && gnuScreenName(name);
}

bool tmuxDrawsTheScreen(const TerminalEnvironment& e) {
  return tmuxDrawsTheScreen(e.term.c_str(), e.tmux.c_str(), e.sty.c_str());
}

bool movesLines(const char* term, const char* tmux, const char* sty) {
  const std::string_view name = term == nullptr ? "" : term;
  return insideTmux(term, tmux) || isSet(sty) || gnuScreenName(name) || name.starts_with("xterm") ||
         isLinuxConsole(term);
}

bool movesLines(const TerminalEnvironment& e) { return movesLines(e.term.c_str(), e.tmux.c_str(), e.sty.c_str()); }

RepeatSupport repeatSupportFromProbe(int afterAscii, int afterLine) {
  // The letter moves the cursor from column 1 to 2 and its repeat to 3; the line character and its
  // repeat then reach 5. So 3 and 5 give all, 3 and 4 give asciiOnly, and a missing first answer
  // gives none.
  if (afterAscii != 3) return RepeatSupport::none;
  return afterLine == afterAscii + 2 ? RepeatSupport::all : RepeatSupport::asciiOnly;
}

int escTimeoutFor(const char* escDelay) {
  constexpr int kDefault = 50;
  if (!isSet(escDelay)) return kDefault;
  int ms = 0;
  for (const char* p = escDelay; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return kDefault;
    ms = ms * 10 + (*p - '0');
    // Tested after each digit, so ms never exceeds 100009 and a long row of digits cannot overflow
    // it. "10000" is accepted, "10001" gives 50.
    if (ms > 10000) return kDefault;
  }
  return ms;
}

std::optional<RepeatSupport> knownRepeatSupport(const char* term, const char* tmux, const char* sty) {
  const std::string_view name = term == nullptr ? "" : term;
  // STY may be inherited by a tmux started inside GNU screen: with STY set and TERM
  // "tmux-256color", tmux draws, so the result is nullopt and the probe decides.
  const bool screenDraws = gnuScreenOnTheWay(name, tmux, sty) && !tmuxDrawsTheScreen(term, tmux, sty);
  if (screenDraws || name == "dumb") return RepeatSupport::none;
  return std::nullopt;
}

std::optional<RepeatSupport> knownRepeatSupport(const TerminalEnvironment& e) {
  return knownRepeatSupport(e.term.c_str(), e.tmux.c_str(), e.sty.c_str());
}

bool isLinuxConsole(const char* term) { return isSet(term) && std::string_view(term).starts_with("linux"); }

bool mayReportMouse(const char* term, const char* tmux, const char* sty, const char* mouseSetting) {
  if (isSet(mouseSetting)) {
    std::string lower(mouseSetting);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "off") return false;
  }
  // Must come before the call below, which turns term into a string_view and so needs it not to be
  // null.
  if (!isSet(term) || std::string_view(term) == "dumb") return false;
  // Unlike in knownRepeatSupport, STY alone is enough to refuse here, even when tmux draws the
  // screen.
  return !gnuScreenOnTheWay(term, tmux, sty);
}

bool mayReportMouse(const TerminalEnvironment& e) {
  return mayReportMouse(e.term.c_str(), e.tmux.c_str(), e.sty.c_str(), e.mouse.c_str());
}

}  // namespace tlw::platform
