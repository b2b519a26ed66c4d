// The real Console: the process's terminal (/dev/tty), shown as an 80 x 25
// PC screen in the terminal's top-left corner on the alternate screen; on a
// terminal of 20 to 24 rows as that many of its rows (shown_rows.h).
//
// - Colours: see terminal_traits.h. Without colours the screen is put in
//   monochrome mode, so the editor draws with monochrome attributes.
// - Character set: see charset_choice.h; the screen is sent and typed
//   characters are read in the form chosen there. Unless TLW_CHARSET names
//   it (or TERM is "dumb"), the terminal is asked at the start whether it
//   is UTF-8: U+00E9 written at the top left, then a cursor position query.
//   The first frame waits up to 50 ms for the answers; a later one changes
//   the form, and the next frame repaints everything. Runs of cells are sent
//   with the sequences the terminal has: REP once the terminal has shown,
//   at the start, that it repeats (the frames before go without), ECH as
//   TERM says (terminal_traits.h).
// - Esc: a lone ESC is the Esc key once ESCDELAY milliseconds (50 when
//   unset or not a number) have passed without the rest of a sequence.
// - Slow lines: outputPending() is true while the terminal's output queue
//   (TIOCOUTQ) still holds bytes, or while the terminal has not answered
//   the device attributes query that followed the last flush within 15 ms
//   (on a pseudo-terminal the queue is always empty: the bytes wait in
//   ssh or the network instead, and the late answer shows it). Each call
//   that finds the line clear has the next flush ask again; keys that
//   arrive meanwhile wait in order.
// - Keys: decoded by KeyDecoder. The terminal is asked for the kitty
//   keyboard protocol and xterm's modifyOtherKeys (so Ctrl-Enter can be told
//   from Enter), to send Alt as ESC (not as a character with the eighth
//   bit set), for the application keypad (so the keypad's Enter is never a
//   line feed) and for bracketed paste; the replies to the queries are
//   consumed as they come and never reach the screen or the shell.
// - The mouse (unless TLW_MOUSE is "off", see terminal_traits.h): the
//   terminal is asked to report presses and releases (mode 1000) in the SGR
//   form (mode 1006). A press of the left button without Shift, Ctrl or Alt on a
//   cell of the PC screen is a click, the vertical wheel is a wheel step;
//   every other report is dropped. Both modes are switched off again on
//   every way out, with the others.
// - A paste is one Input of its text, handed over when its end has come.
// - A terminal smaller than 80 x 20 shows a centred request to enlarge it,
//   with how to leave; keys typed meanwhile are dropped and readKey waits,
//   but for Esc (the end request of the sysop), Ctrl-C and the answer to a
//   question (too_small_terminal.h). Once it is large enough the screen is
//   repainted and the program goes on.
// - Clicks count on the rows shown: on a terminal of 20 rows that shows
//   rows 3-22, a click on its row r is on the screen's row r + 2.
// - A lost terminal (end of file or EIO when reading, EIO when writing) and
//   a SIGHUP or SIGTERM (see terminal_mode.h) become the console's end
//   request (console.h): from then on nothing is sent to the terminal, no
//   time is waited and every key read is Esc. The program saves and ends
//   through its one exit path: exit code kLostTerminalExitCode for a lost
//   terminal, endBySignal for a signal.
// - The terminal is restored by the destructor, and on every other way out
//   (see terminal_mode.h): restoreTerminal() may be called at any time.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset_choice.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/failure.h"
#include "platform/key_decoder.h"
#include "platform/shown_rows.h"
#include "platform/terminal_renderer.h"

namespace tlw::platform {

struct TerminalUnavailable : Failure {
  using Failure::Failure;
};

class TerminalConsole final : public Console {
 public:
  enum class Start { now, onFirstUse };
  // Takes over the terminal, at once or when the screen is first shown or a
  // key first read (so a program can print its start-up messages to the
  // shell first). Throws TerminalUnavailable, from there, when the process
  // has no terminal or it cannot be put in raw mode. The display mode
  // (colour or monochrome) is set at once. What the terminal is and does is
  // decided from `environment` (and the terminfo entry its TERM names).
  explicit TerminalConsole(const TerminalEnvironment& environment, Start when = Start::now);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Sends the terminal what changed on the screen, in one write. While the
  // terminal is too small, nothing (the request to enlarge it stays).
  void flush() override;
  // Reading flushes only when no input is waiting: keys typed ahead are
  // taken without a frame between them, and the frame goes out once the
  // input has caught up (the screen ends the same).
  KeyCode readKey() override;
  Input readInput() override;
  // Flushes, as reading does, when no key is waiting.
  bool keyPressed() override;
  // Takes what the terminal has sent so far without waiting.
  bool inputWaiting() override;
  // Flushes, then sleeps (less when an end is requested meanwhile).
  void delay(int milliseconds) override;
  // The same, but ends when the terminal sends a key (a click, a paste).
  bool delayUntilInput(int milliseconds) override;
  // Takes what the terminal has sent so far and drops it but Ctrl-C.
  void dropTypedAhead() override;
  void putBack(KeyCode key) override { inputs_.push_front(Input::ofKey(key)); }
  // The terminal's bell, then the 100 ms the tone would last.
  void beep() override;
  // Also a SIGHUP or SIGTERM that came since the last look.
  EndRequest endRequest() override;
  bool outputPending() override;

  ColourDepth colourDepth() const { return renderer_.depth(); }

 private:
  // Reads what the terminal has sent (waiting up to timeoutMs, -1 for
  // ever) and feeds the decoder. Returns when input arrived, the time ran
  // out or a resize is pending.
  void waitForInput(int timeoutMs);
  // Takes decoded inputs until an input turns up; handles the replies.
  bool nextInput(Input& input);
  // The console input a mouse report stands for, if any.
  bool fromMouse(const MouseReport& report, Input& input) const;
  // Reads what arrived within timeoutMs: replies noted, the other inputs
  // kept in inputs_ in order.
  void takeWaitingInputs(int timeoutMs);
  void start();
  // An answer to the probes sent at the start (the cursor's column).
  void takeProbeAnswer(int column);
  // Sends the screen and reads the keys in `sets` from now on.
  void useCharsets(const TerminalCharsets& sets);
  void flushWith(std::string_view extra);
  // Reads the terminal's size after a resize (or at once when `first`),
  // repainting or asking to enlarge the terminal.
  void checkSize(bool first);
  void showTooSmall();
  void send(std::string_view bytes);
  // Waits, showing a resize at once and returning early on an end request.
  void pause(int milliseconds);
  // The terminal is gone: the end request of a lost line.
  void lost();

  bool started_ = false;
  int fd_ = -1;
  TerminalEnvironment environment_;
  CharsetFacts charsetFacts_;
  TerminalCharsets charsets_;
  std::vector<TerminalKey> terminalKeys_;  // the terminfo entry's, for the decoder
  bool tmux_ = false;  // tmux itself draws the screen
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Input> inputs_;
  std::string paste_;
  bool pasting_ = false;  // pasted characters came and the paste's end has not
  int columns_ = 0;
  int rows_ = 0;
  ShownRows view_;
  bool tooSmall_ = false;
  std::string tooSmallQuestion_;  // the question the message names
  // Device attributes queries not yet answered, when the last one went
  // out, and whether the next flush asks again.
  int attributesOutstanding_ = 0;
  // The questions of the probes, in the order their answers come, and how
  // many have been answered; the columns the REP probe's two were answered
  // with.
  enum class ProbeQuestion : std::uint8_t { repeatAscii, repeatLine, utf8 };
  std::vector<ProbeQuestion> probeQuestions_;
  std::size_t probeAnswers_ = 0;
  int repeatColumns_[2] = {0, 0};
  std::uint64_t lastQueryMs_ = 0;
  bool askWithNextFlush_ = false;
};

}  // namespace tlw::platform
