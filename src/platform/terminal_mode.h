// The process-wide state of the terminal: its saved settings, raw mode, the
// modes the program switched on, and the signal handlers that put it all
// back. There is one terminal per process, so this is global state; nothing
// else in the program keeps any of it.
//
// While the terminal is taken:
// - termios is raw: no signals from keys (Ctrl-C is a byte), no CR to NL,
//   no flow control (Ctrl-Q and Ctrl-S are keys), no echo, no line editing,
//   no output processing; VMIN 1 and VTIME 0 (callers poll before reading).
// - SIGHUP and SIGTERM ask the program to stop: the handler only records
//   the first of them (stopSignal) and wakes resizeWakeFd(), so the program
//   can save its work and then end through endBySignal.
// - SIGINT and SIGQUIT, and the crashes (SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
//   SIGILL) restore the terminal and then act as they did before it was
//   taken (by default: end the process by that signal).
// - Signals that were ignored when the terminal was taken (nohup) stay
//   ignored.
// - SIGTSTP restores the terminal and stops; when continued, the terminal is
//   taken again and a resize is reported, so the screen is repainted.
// - SIGWINCH is reported through resizePending() and wakes resizeWakeFd().
// - An exception that nobody catches restores the terminal before the
//   standard report of std::terminate; std::exit restores it too.
#pragma once

#include <string_view>

namespace tlw::platform {

// The exit code of a program whose terminal went away (as for a hang-up).
inline constexpr int kLostTerminalExitCode = 129;

// Takes over the terminal open on `fd`: saves its settings, makes it raw,
// installs the handlers above and writes `enter`. `leave` is written by
// restoreTerminal to undo `enter` (at most 255 bytes each). Returns false,
// changing nothing, when `fd` is not a terminal or its settings cannot be
// read or set, or when a terminal is already taken.
bool takeTerminal(int fd, std::string_view enter, std::string_view leave);

// True between takeTerminal and restoreTerminal.
bool terminalTaken();

// The erase character (VERASE) of the terminal's saved settings; 0x7F when
// no terminal is taken.
unsigned char terminalEraseByte();

// Puts the terminal back as takeTerminal found it: waits up to 200 ms for
// the reply to a query that is still outstanding (see noteReplyOutstanding)
// so it does not end up in the shell, writes `leave`, restores the saved
// settings (discarding unread input) and the previous signal dispositions.
// `leave` (like `enter` when the terminal is taken again after a stop) is
// given 300 ms: a terminal that no longer reads gets what it took by then,
// and the call returns. Idempotent; does nothing when no terminal is
// taken. Call it before printing anything meant to stay on the screen
// after the program ends.
void restoreTerminal();

// The caller has sent a query whose reply ends with a device attributes
// report (ESC [ ? ... c), or has read that reply.
void noteReplyOutstanding(bool outstanding);

// True once for every burst of SIGWINCH (or return from a stop) since the
// last call; drains resizeWakeFd().
bool resizePending();
// A descriptor that becomes readable when a resize is pending or a stop is
// requested; -1 when no terminal is taken. For poll alongside the terminal.
int resizeWakeFd();

// The first SIGHUP or SIGTERM that came while the terminal was taken; 0
// when none did. Kept after the terminal is restored.
int stopSignal();

// Ends the process as `signal` ends a program: restores the terminal, then
// raises the signal as it was handled before the terminal was taken (by
// default the process ends by it, and the shell shows 128 + signal). Should
// that not end the process, it exits with 128 + signal.
[[noreturn]] void endBySignal(int signal);

}  // namespace tlw::platform
