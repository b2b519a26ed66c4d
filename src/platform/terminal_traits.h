// What the terminal can do, decided from the environment alone (the program
// cannot ask terminfo or run tput).
//
// Colours:
// - NO_COLOR set to anything but the empty string: no colours.
// - TERM unset or empty, "dumb", a DEC terminal ("vt" followed by a digit:
//   vt52, vt100, vt220, vt320, ...), or a monochrome entry (a name ending in
//   "-mono", or with "-m" at its end or before a digit, as "xterm-m" or
//   "linux-m1"): no colours.
// - otherwise COLORTERM "truecolor" or "24bit": the VGA palette in 24 bits,
//   except in GNU screen (TERM "screen", "screen.*", "screen-*"), which has
//   no 24-bit colour and where COLORTERM is the outer terminal's (tmux with
//   such a TERM looks the same and gets the 16 colours too);
// - otherwise the 16 standard colours.
// Without colours the screen uses its monochrome attributes.
#pragma once

#include <optional>

#include "platform/environment.h"
#include "platform/terminal_output.h"

namespace tlw::platform {

// Null pointers stand for unset variables.
ColourDepth colourDepthFor(const char* term, const char* colorTerm, const char* noColor);

// colourDepthFor applied to the environment's TERM, COLORTERM and NO_COLOR.
ColourDepth colourDepthFor(const TerminalEnvironment& environment);

// True when the terminal named by TERM may be asked for the kitty keyboard
// protocol, xterm's modifyOtherKeys and meta-sends-escape, and the
// application keypad: every terminal but the Linux console (which knows
// neither protocol, may misread the requests, and whose application keypad
// sends digits for its cursor keys) and the ones without any escape
// sequences ("dumb", unset TERM).
bool mayAskForKeyboardProtocols(const char* term);

// Whether ECH erases in the pen's background colour (back-colour erase),
// from TERM and from TMUX and STY (set inside tmux and GNU screen, whatever
// TERM says there): yes for xterm and the terminals that copy it (TERM
// "xterm...") and the Linux console ("linux..."); inside GNU screen (STY
// set, or TERM "screen...") only for a "-bce" entry, as screen erases in
// the default colours otherwise; no inside tmux (TMUX set, or TERM
// "tmux..."), which erases in the right background but the default
// foreground, and no for anything else.
bool erasesInBackgroundColour(const char* term, const char* tmux, const char* sty);
bool erasesInBackgroundColour(const TerminalEnvironment& environment);

// True inside tmux (TMUX set, or TERM "tmux..."), whatever TERM says,
// somewhere between the program and the sysop (see tmuxDrawsTheScreen for
// tmux as the terminal itself). tmux keeps autowrap off when asked, and its
// REP repeats the DEC special graphics glyphs where it ignores UTF-8
// characters, showing them as their glyphs on any outer terminal; the UTF-8
// form sends those glyphs through the DEC set there (see
// TerminalAbilities). Not so inside GNU screen, which has no REP and while
// the DEC set is in takes UTF-8 characters through it as well (a double
// line comes out as a letter).
bool insideTmux(const char* term, const char* tmux);

// True when tmux itself is the terminal the screen goes to, so that what
// only tmux does right may be sent: TERM "tmux..." (which only tmux sets),
// or TMUX set with the "screen..." TERM tmux gives its panes and no GNU
// screen on the way (STY unset). TMUX is inherited by whatever is started
// in a pane: GNU screen run in tmux, or an X terminal started from a tmux
// shell, draws the screen itself, and GNU screen shows the UTF-8 form's
// DEC line letters as letters.
bool tmuxDrawsTheScreen(const char* term, const char* tmux, const char* sty);
bool tmuxDrawsTheScreen(const TerminalEnvironment& environment);

// Whether the terminal has IL and DL as the renderer uses them (see
// TerminalAbilities::movesLines): xterm and the terminals that copy it
// (TERM "xterm..."), the Linux console, tmux and GNU screen (by TERM, or
// TMUX or STY set); not the terminal programs of bulletin boards and others
// unknown.
bool movesLines(const char* term, const char* tmux, const char* sty);
bool movesLines(const TerminalEnvironment& environment);

// What REP does on the terminal, read from the answers to a probe written
// from column 1: the cursor's column after an ASCII letter and REP 1 (3 when
// the letter was repeated), and after one line character of the output form
// and REP 1 from there (2 more when it was repeated). tmux 3.3 repeats only
// ASCII; terminals without REP ignore it. A missing answer is 0.
RepeatSupport repeatSupportFromProbe(int afterAscii, int afterLine);

// What REP does where TERM and the environment already tell it, so that no
// probe need be sent and waited for: none where GNU screen draws the
// screen (STY set, or a "screen..." TERM outside tmux, unless tmux itself
// draws it), as screen has no REP, and none on a "dumb" terminal, which
// answers no probe. Nothing elsewhere.
std::optional<RepeatSupport> knownRepeatSupport(const char* term, const char* tmux, const char* sty);
std::optional<RepeatSupport> knownRepeatSupport(const TerminalEnvironment& environment);

// The Esc timeout ESCDELAY asks for: its value in milliseconds when it is a
// number from 0 to 10000, otherwise (unset, empty, not a number, larger)
// the decoder's 50 ms.
int escTimeoutFor(const char* escDelay);

// The Linux console (TERM "linux..."), which sets the cursor's size with its
// own sequence instead of DECSCUSR and makes bright colours bold (see
// TerminalDialect).
bool isLinuxConsole(const char* term);

// True when the terminal may be asked to report the mouse: TLW_MOUSE
// (`mouseSetting`) is not "off" (in any case), TERM names a terminal with
// escape sequences (not "dumb", not unset), and no GNU screen is on the way
// (STY set, or a "screen..." TERM outside tmux): screen 4 holds a lone Esc
// while it reports the mouse, until the next key comes. While the mouse is
// reported, Shift with the mouse still selects text in the terminal.
bool mayReportMouse(const char* term, const char* tmux, const char* sty, const char* mouseSetting);
bool mayReportMouse(const TerminalEnvironment& environment);

}  // namespace tlw::platform
