#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <thread>

#include "platform/cp437.h"
#include "platform/terminal_traits.h"
#include "platform/terminal_mode.h"
#include "platform/terminfo_keys.h"
#include "platform/too_small_terminal.h"

namespace tlw::platform {
namespace {

// Alternate screen; origin mode off and no scroll region (another program
// may have left them set, which would bend every position and line move);
// autowrap off, so that writing the last cell of an 80-column terminal
// never scrolls; bracketed paste. Sent again after a stop.
constexpr std::string_view kEnterModes = "\x1b[?1049h\x1b[?6l\x1b[r\x1b[?7l\x1b[?2004h";
// Kitty keyboard protocol: push the "disambiguate" flag (on the alternate
// screen, whose stack it is); xterm's modifyOtherKeys level 1; the keypad in
// application mode, because tmux otherwise sends the keypad's Enter as a
// line feed, which is Ctrl-Enter (in application mode it is ESC O M); and
// xterm's meta-sends-escape, saved first and given back after, because
// xterm otherwise sends Alt with a letter as an accented character. Not on
// the Linux console, whose keypad would then send digits for its cursor keys.
constexpr std::string_view kKeyboardOn = "\x1b[>1u\x1b[>4;1m\x1b=\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kKeyboardOff = "\x1b[?1036r\x1b>\x1b[<u\x1b[>4m";
// Paste off, default pen, the terminal's own cursor style, cursor shown,
// autowrap on; the alternate screen cleared (for a terminal that has none,
// where the screen would stay under the shell's next prompt), main screen.
constexpr std::string_view kLeaveModes = "\x1b[?2004l\x1b[0m\x1b[?25h\x1b[?7h\x1b[2J\x1b[H\x1b[?1049l";
// The mouse: presses and releases, reported in the SGR form.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr std::string_view kDefaultCursor = "\x1b[0 q";
// The 7-bit form's text set back in G0, in case graphics were left in.
constexpr std::string_view kTextCharset = "\x1b(B";
constexpr std::string_view kLinuxDefaultCursor = "\x1b[?0c";
// The kitty flags query, then primary device attributes: every terminal
// answers the latter, so a missing kitty reply before it means no protocol.
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kAttributesQuery = "\x1b[c";
constexpr std::string_view kPositionQuery = "\x1b[6n";

constexpr int kBeepMs = 100;
// How long a terminal on a line that keeps up takes at most to answer, and
// how long an answer is waited for at least (the round trip itself).
constexpr std::uint64_t kReplyGraceMs = 15;
constexpr std::uint64_t kReplyRoundTripMs = 2;
// How long the first frame waits for the probes' answers, REP's and
// UTF-8's (once).
constexpr std::uint64_t kProbeWaitMs = 50;

// The probes write on row 2, never row 1: a position report of row 1,
// CSI 1;m R, is also xterm's F3 with a modifier, which a sysop may press
// before the answers come and which would then be taken for one (the
// decoder reads row 1 as the key).
//
// Asks whether the terminal has REP, for ASCII and for the line character
// of `form`: each written at the start of row 2 and repeated once, each
// followed by a cursor position query (see repeatSupportFromProbe). The
// first frame clears the screen after it.
std::string repeatProbe(OutputCharset form) {
  std::string probe = "\x1b[2HA\x1b[b";
  probe += kPositionQuery;
  switch (form) {
    case OutputCharset::utf8:
      appendUtf8(probe, U'\u2500');
      probe += "\x1b[b";
      break;
    case OutputCharset::cp437:
      probe += "\xc4\x1b[b";
      break;
    case OutputCharset::ascii:
      probe += "\x1b(0q\x1b[b\x1b(B";
      break;
    case OutputCharset::plain:
      probe += "-\x1b[b";
      break;
  }
  probe += kPositionQuery;
  return probe;
}

// Asks whether the terminal is UTF-8: one character of two bytes (U+00E9,
// both of whose bytes are printable in the 8-bit sets, code page 437
// included) at the start of row 2, then where the cursor went
// (utf8FromProbe).
constexpr std::string_view kUtf8Probe = "\x1b[2H\xc3\xa9\x1b[6n";

std::uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

TerminalConsole::TerminalConsole(const TerminalEnvironment& environment, Start when) : environment_(environment) {
  // The terminfo entry is read once, for its line drawing characters and
  // its keys.
  const std::optional<std::string> entry = terminfoEntryFor(environment_);
  std::optional<std::string> acsChars;
  if (entry) acsChars = terminfoString(*entry, kAcsCharsIndex);
  charsetFacts_ = charsetFactsFor(environment_, acsChars ? std::optional<std::string_view>(*acsChars) : std::nullopt);
  charsets_ = charsetsFor(charsetFacts_);
  terminalKeys_ = terminalKeysOf(entry);
  // The display mode is known before anything is drawn, so that screens
  // built before the terminal is taken over pick the right attributes.
  if (colourDepthFor(environment_) == ColourDepth::none) screen().setMonochrome(true);
  screen().clear();
  if (when == Start::now) start();
}

void TerminalConsole::start() {
  if (started_) return;
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw TerminalUnavailable("this program needs a terminal");
  const char* term = environment_.term.c_str();
  bool keyboard = mayAskForKeyboardProtocols(term);
  bool onLinuxConsole = isLinuxConsole(term);
  std::string enter(kEnterModes);
  std::string leave;
  if (keyboard) {
    enter += kKeyboardOn;
    leave += kKeyboardOff;
  }
  if (mayReportMouse(environment_)) {
    enter += kMouseOn;
    leave += kMouseOff;
  }
  leave += onLinuxConsole ? kLinuxDefaultCursor : kDefaultCursor;
  // The text set back in G0 in case graphics were left in (the form may
  // change to the 7-bit one once the terminal has answered).
  leave += kTextCharset;
  leave += kLeaveModes;
  if (!takeTerminal(fd_, enter, leave)) {
    ::close(fd_);
    fd_ = -1;
    throw TerminalUnavailable("the terminal cannot be switched to raw mode");
  }
  started_ = true;
  decoder_.setEraseByte(terminalEraseByte());
  decoder_.setInputCharset(charsets_.input);
  decoder_.setEscTimeoutMs(escTimeoutFor(environment_.escDelay.c_str()));
  decoder_.setTerminalKeys(terminalKeys_);
  // REP waits for the probe's answers where TERM does not tell it; ECH is
  // known from TERM.
  const std::optional<RepeatSupport> knownRepeat = knownRepeatSupport(environment_);
  tmux_ = tmuxDrawsTheScreen(environment_);
  renderer_ = TerminalRenderer(colourDepthFor(environment_),
                               onLinuxConsole ? TerminalDialect::linuxConsole : TerminalDialect::xterm,
                               charsets_.output,
                               {knownRepeat.value_or(RepeatSupport::none), erasesInBackgroundColour(environment_),
                                charsets_.output == OutputCharset::utf8 && tmux_, tmux_,
                                movesLines(environment_)});
  // The questions, in the order their answers come. A terminal without
  // escape sequences answers none.
  std::string probe;
  if (!knownRepeat) {
    probe += repeatProbe(charsets_.output);
    probeQuestions_ = {ProbeQuestion::repeatAscii, ProbeQuestion::repeatLine};
  }
  if (!charsetFacts_.named && environment_.term != "dumb") {
    probe += kUtf8Probe;
    probeQuestions_.push_back(ProbeQuestion::utf8);
  }
  // The replies are read with the keys, whenever they come.
  noteReplyOutstanding(true);
  send(probe + std::string(keyboard ? kKittyQuery : "") + std::string(kAttributesQuery));
  attributesOutstanding_ = 1;
  lastQueryMs_ = nowMs();
  // The first frame is the largest, and goes out in the character set the
  // terminal has: it waits a moment for the answers.
  const std::uint64_t deadline = lastQueryMs_ + kProbeWaitMs;
  for (std::uint64_t now = nowMs(); probeAnswers_ < probeQuestions_.size() && now < deadline; now = nowMs()) {
    takeWaitingInputs(static_cast<int>(deadline - now));
  }
  checkSize(true);
}

void TerminalConsole::takeProbeAnswer(int column) {
  if (probeAnswers_ >= probeQuestions_.size()) return;
  switch (probeQuestions_[probeAnswers_++]) {
    case ProbeQuestion::repeatAscii:
      repeatColumns_[0] = column;
      break;
    case ProbeQuestion::repeatLine: {
      repeatColumns_[1] = column;
      TerminalAbilities abilities = renderer_.abilities();
      abilities.repeat = repeatSupportFromProbe(repeatColumns_[0], repeatColumns_[1]);
      renderer_.setAbilities(abilities);
      break;
    }
    case ProbeQuestion::utf8:
      if (const std::optional<bool> utf8 = utf8FromProbe(column)) useCharsets(charsetsFor(charsetFacts_, *utf8));
      break;
  }
}

void TerminalConsole::useCharsets(const TerminalCharsets& sets) {
  decoder_.setInputCharset(sets.input);
  if (sets.output == charsets_.output) {
    charsets_ = sets;
    return;
  }
  charsets_ = sets;
  TerminalAbilities abilities = renderer_.abilities();
  abilities.decLines = sets.output == OutputCharset::utf8 && tmux_;
  // What the probe found of REP for the line character held for the old form.
  if (abilities.repeat == RepeatSupport::all) abilities.repeat = RepeatSupport::asciiOnly;
  // A new renderer knows nothing of the terminal: the next frame repaints
  // everything in the new form, from the text set.
  renderer_ = TerminalRenderer(renderer_.depth(), renderer_.dialect(), sets.output, abilities);
  send(kTextCharset);
}

TerminalConsole::~TerminalConsole() {
  if (!started_) return;
  restoreTerminal();
  ::close(fd_);
}

void TerminalConsole::flush() {
  start();
  if (endRequest()) return;
  flushWith("");
}

void TerminalConsole::flushWith(std::string_view extra) {
  beforeShowing();
  checkSize(false);
  if (tooSmall_) {
    // A question opened or closed since the message went out.
    if (askedQuestion(screen()) != tooSmallQuestion_) showTooSmall();
    send(extra);
    return;
  }
  view_.follow(screen());
  std::string bytes = renderer_.render(screen(), view_.top(), view_.rows());
  if (askWithNextFlush_ && !bytes.empty()) {
    bytes.append(kAttributesQuery);
    ++attributesOutstanding_;
    lastQueryMs_ = nowMs();
    noteReplyOutstanding(true);
    askWithNextFlush_ = false;
  }
  bytes.append(extra);
  send(bytes);
}

KeyCode TerminalConsole::readKey() {
  for (;;) {
    Input input = readInput();
    if (input.kind == Input::Kind::key) return input.key;
  }
}

Input TerminalConsole::readInput() {
  start();
  for (;;) {
    // Every open screen is to be left as Esc leaves it.
    if (endRequest()) return Input::ofKey(keys::kEsc);
    // Typed ahead: the frame waits until the input has caught up, so a
    // burst of keys costs one frame, and the last one shows it all.
    if (!inputWaiting()) flush();
    Input input;
    if (nextInput(input)) return input;
    int timeout = decoder_.msUntilTimeout(nowMs());
    waitForInput(timeout == 0 ? 1 : timeout);
  }
}

bool TerminalConsole::keyPressed() {
  start();
  if (endRequest()) return true;
  const bool waiting = inputWaiting();
  if (!waiting) flush();
  return waiting &&
         std::any_of(inputs_.begin(), inputs_.end(), [](const Input& in) { return in.kind == Input::Kind::key; });
}

bool TerminalConsole::inputWaiting() {
  start();
  if (endRequest()) return false;
  if (inputs_.empty()) takeWaitingInputs(0);
  return !inputs_.empty();
}

void TerminalConsole::delay(int milliseconds) {
  start();
  flush();
  pause(milliseconds);
}

bool TerminalConsole::delayUntilInput(int milliseconds) {
  start();
  const std::uint64_t until = nowMs() + static_cast<std::uint64_t>(std::max(milliseconds, 0));
  for (;;) {
    // Drawn first, and again after a resize.
    flush();
    if (endRequest()) return false;
    if (inputWaiting()) return true;
    const std::uint64_t now = nowMs();
    if (now >= until) return false;
    int left = static_cast<int>(until - now);
    // A lone Esc becomes the Esc key once its time is up.
    const int decoding = decoder_.msUntilTimeout(now);
    if (decoding >= 0) left = std::min(left, std::max(decoding, 1));
    waitForInput(left);
  }
}

void TerminalConsole::dropTypedAhead() {
  if (!started_ || endRequest()) return;
  takeWaitingInputs(0);
  std::erase_if(inputs_, [](const Input& in) { return in.kind != Input::Kind::key || in.key != keys::kCtrlBreak; });
}

bool TerminalConsole::outputPending() {
  if (!started_ || tooSmall_) return false;
  takeWaitingInputs(0);
  const std::uint64_t deadline = std::max(lastQueryMs_ + kReplyGraceMs, nowMs() + kReplyRoundTripMs);
  for (std::uint64_t now = nowMs(); attributesOutstanding_ > 0 && now < deadline; now = nowMs()) {
    takeWaitingInputs(static_cast<int>(deadline - now));
  }
  if (attributesOutstanding_ > 0) return true;
  askWithNextFlush_ = true;
  int queued = 0;
  return ::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0;
}

void TerminalConsole::takeWaitingInputs(int timeoutMs) {
  waitForInput(timeoutMs);
  // nextInput hands out inputs_ first: set them aside, so the order stays
  // and the loop ends.
  std::deque<Input> waiting;
  waiting.swap(inputs_);
  for (Input input; nextInput(input);) waiting.push_back(std::move(input));
  inputs_.swap(waiting);
}

void TerminalConsole::beep() {
  start();
  if (endRequest()) return;
  flushWith("\a");
  pause(kBeepMs);
}

EndRequest TerminalConsole::endRequest() {
  if (int signal = stopSignal(); signal != 0) requestEnd({signal, true});
  return Console::endRequest();
}

void TerminalConsole::pause(int milliseconds) {
  const std::uint64_t until = nowMs() + static_cast<std::uint64_t>(std::max(milliseconds, 0));
  for (;;) {
    const std::uint64_t now = nowMs();
    if (endRequest() || now >= until) return;
    const int left = static_cast<int>(until - now);
    const int wake = resizeWakeFd();
    if (wake < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(left));
      return;
    }
    pollfd fds{wake, POLLIN, 0};
    if (::poll(&fds, 1, left) > 0) flush();  // a resize: repainted now
  }
}

bool TerminalConsole::nextInput(Input& input) {
  if (!inputs_.empty()) {
    input = std::move(inputs_.front());
    inputs_.pop_front();
    return true;
  }
  while (auto decoded = decoder_.next(nowMs())) {
    // Input made blind, while the screen cannot be shown, is dropped.
    switch (decoded->kind) {
      case DecodedInput::Kind::key:
        if (tooSmall_) {
          const BlindKey blind = blindKey(decoded->key, screen());
          if (blind == BlindKey::dropped) continue;
          if (blind == BlindKey::leaves) requestEnd({.byEsc = true});
        }
        input = Input::ofKey(decoded->key);
        return true;
      case DecodedInput::Kind::mouse:
        if (!tooSmall_ && fromMouse(decoded->mouse, input)) return true;
        break;
      case DecodedInput::Kind::pasted:
        pasting_ = true;
        if (paste_.size() < Input::kMaxPasteLength) paste_.push_back(static_cast<char>(decoded->key));
        break;
      case DecodedInput::Kind::pasteEnd:
        pasting_ = false;
        break;
      case DecodedInput::Kind::deviceAttributesReply:
        if (attributesOutstanding_ > 0) --attributesOutstanding_;
        if (attributesOutstanding_ == 0) noteReplyOutstanding(false);
        break;
      case DecodedInput::Kind::kittyFlagsReply:
        break;
      case DecodedInput::Kind::cursorPositionReply:
        takeProbeAnswer(decoded->value);
        break;
    }
    if (!pasting_ && !paste_.empty()) break;
  }
  // A paste is handed over whole, once it has ended (the decoder ends one
  // whose end marker is lost after a silence).
  if (!paste_.empty() && !(pasting_ && decoder_.inPaste())) {
    pasting_ = false;
    std::string text = std::move(paste_);
    paste_.clear();
    if (tooSmall_) return false;
    input = Input::paste(std::move(text));
    return true;
  }
  return false;
}

bool TerminalConsole::fromMouse(const MouseReport& report, Input& input) const {
  if (report.alt || report.ctrl || report.shift) return false;
  switch (report.action) {
    case MouseReport::Action::press: {
      // The row as the terminal shows it (up to five rows short).
      const int row = report.row <= static_cast<std::uint32_t>(ScreenBuffer::kRows)
                          ? view_.screenRow(static_cast<int>(report.row))
                          : 0;
      if (report.button != 0 || report.column > static_cast<std::uint32_t>(ScreenBuffer::kColumns) || row == 0) {
        return false;
      }
      input = Input::click(static_cast<int>(report.column), row);
      return true;
    }
    case MouseReport::Action::wheelUp:
    case MouseReport::Action::wheelDown:
      input = Input::wheel(report.action == MouseReport::Action::wheelUp);
      return true;
    default:
      return false;
  }
}

void TerminalConsole::waitForInput(int timeoutMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {resizeWakeFd(), POLLIN, 0}};
  nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(fds, count, timeoutMs);
  if (ready <= 0) return;  // time out, or a signal (a resize is seen by flush)
  if (fds[0].revents & POLLNVAL) {
    lost();
    return;
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char buffer[4096];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), nowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    lost();  // end of file or EIO: the terminal is gone
  }
}

void TerminalConsole::checkSize(bool first) {
  if (!resizePending() && !first) return;
  winsize size{};
  bool known = ::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  columns_ = known ? size.ws_col : ScreenBuffer::kColumns;
  rows_ = known ? size.ws_row : ScreenBuffer::kRows;
  // After a resize (or a stop) the terminal may show anything: repaint.
  renderer_.invalidate();
  view_.resize(columns_, rows_);
  tooSmall_ = view_.tooSmall();
  if (tooSmall_) showTooSmall();
}

void TerminalConsole::showTooSmall() {
  tooSmallQuestion_ = askedQuestion(screen());
  const std::vector<std::string> lines = tooSmallMessage(columns_, rows_, tooSmallQuestion_);
  std::string bytes = "\x1b[0m\x1b[2J\x1b[?25l";
  bytes += kTextCharset;
  int row = std::max(1, (rows_ - static_cast<int>(lines.size())) / 2 + 1);
  for (const std::string& line : lines) {
    int column = std::max(1, (columns_ - static_cast<int>(line.size())) / 2 + 1);
    bytes += cursorTo(row++, column) + line;
  }
  send(bytes);
}

void TerminalConsole::send(std::string_view bytes) {
  while (!bytes.empty() && !endRequest()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{fd_, POLLOUT, 0};
      ::poll(&out, 1, 100);
      continue;
    }
    if (n <= 0) {
      lost();
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalConsole::lost() { requestEnd({SIGHUP, false}); }

}  // namespace tlw::platform
