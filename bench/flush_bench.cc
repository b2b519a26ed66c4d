// What a flush costs on the wire, in 16-colour mode.
//
//   build/bench/flush_bench
//
// The renderer alone, for the changes the editor makes most: nothing, one
// typed character, the first frame of the main settings screen, moving
// between two fields, and a small framed window with a shadow opening and
// closing; the last three in every output form and for each terminal's
// run sequences (see kForms). The bytes are counters; "full_bytes" is a
// full repaint of the same final state on a terminal without run
// sequences, "target_met" is 1 when the figure is within its budget.
//
// BM_RealProgram: the built tlwcfg (../bin from this program) on a demo door
// directory through a pseudo-terminal of 80 x 25, as each terminal's TERM
// makes it: every byte from its start until the first complete main
// screen, the growing effect included ("start_bytes", at most 4,000), a full
// repaint after a resize ("repaint_bytes", at most 2,000), and F1 help
// opened and closed again ("help_bytes", at most 1,500; each target as
// F_max). The pseudo-
// terminal answers the program's queries as the terminal named would (REP
// as the probe finds it). The targets hold where the frames' lines can be
// repeated (xterm and its kin, and the 7-bit form everywhere). Inside tmux
// the repaint and the help window hold theirs, the start not: tmux 3.3
// repeats no double line (it has no DEC glyph either), and it erases,
// inserts and scrolls in the default foreground, so that every blank of a
// colour is written; GNU screen and the Linux console repeat nothing, so
// there the figures are higher still.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen_buffer.h"
#include "support/process.h"
#include "platform/terminal_renderer.h"

namespace {

using tlw::platform::Cell;
using tlw::platform::ColourDepth;
using tlw::platform::CursorShape;
using tlw::platform::OutputCharset;
using tlw::platform::RepeatSupport;
using tlw::platform::ScreenBuffer;
using tlw::platform::TerminalAbilities;
using tlw::platform::TerminalDialect;
using tlw::platform::TerminalRenderer;

// Output forms and the run sequences of the terminals that get them.
struct Form {
  const char* name;
  OutputCharset charset;
  TerminalAbilities abilities;
};
const Form kForms[] = {
    {"utf8_plain", OutputCharset::utf8, {}},
    {"utf8_xterm", OutputCharset::utf8, {RepeatSupport::all, true, false, false, true}},
    {"utf8_tmux", OutputCharset::utf8, {RepeatSupport::asciiOnly, false, true, true, true}},
    {"utf8_linux", OutputCharset::utf8, {RepeatSupport::none, true, false, false, true}},
    {"cp437_plain", OutputCharset::cp437, {}},
    {"ascii_tmux", OutputCharset::ascii, {RepeatSupport::asciiOnly, false, false, true, true}},
};
constexpr int kFormCount = static_cast<int>(std::size(kForms));

TerminalRenderer rendererFor(const benchmark::State& state) {
  const Form& form = kForms[static_cast<std::size_t>(state.range(0))];
  return TerminalRenderer(ColourDepth::ansi16, TerminalDialect::xterm, form.charset, form.abilities);
}
void nameForm(benchmark::State& state) { state.SetLabel(kForms[static_cast<std::size_t>(state.range(0))].name); }

void text(ScreenBuffer& s, int column, int row, const std::string& t, std::uint8_t attr) {
  for (char c : t) s.put(column++, row, Cell{static_cast<std::uint8_t>(c), attr});
}

struct Field {
  int promptColumn, row, column, width;
  const char* prompt;
  const char* value;
};

// The main settings screen's fields: prompt and input area positions.
const std::vector<Field> kFields = {
    {3, 5, 15, 30, "Sysop Name", "Jane Q. Sysop"},  {3, 7, 15, 6, "Varnek Code", "AB12CD"},
    {49, 7, 72, 6, "Varnek Check/Savings #", "123456"}, {3, 9, 15, 2, "Your State", "CA"},
    {49, 9, 68, 5, "Tax Rate", " 7.25"},               {3, 11, 24, 1, "Transaction Items", " "},
    {49, 11, 68, 1, "Acceptable Cards", " "},
};

void field(ScreenBuffer& s, const Field& f, bool current) {
  text(s, f.promptColumn, f.row, f.prompt, current ? 0x74 : 0x70);
  std::string value(f.value);
  value.resize(static_cast<std::size_t>(f.width), ' ');
  text(s, f.column, f.row, value, current ? 0x0F : 0x71);
}

// A grey screen with its box, titles, notice line and fields; field
// `current` is the current one, the cursor behind its text.
void mainScreen(ScreenBuffer& s, int current) {
  s.clear(0x70);
  s.put(1, 1, Cell{0xDA, 0x78});
  s.put(80, 1, Cell{0xBF, 0x78});
  s.put(1, 3, Cell{0xC0, 0x78});
  s.put(80, 3, Cell{0xD9, 0x78});
  for (int c = 2; c < 80; ++c) {
    s.put(c, 1, Cell{0xC4, 0x78});
    s.put(c, 3, Cell{0xC4, 0x78});
  }
  s.put(1, 2, Cell{0xB3, 0x78});
  s.put(80, 2, Cell{0xB3, 0x78});
  text(s, 3, 2, " ESC=Exit ", 0x4F);
  text(s, 18, 2, " Tillwright Configuration v1.2 ", 0x71);
  text(s, 70, 2, " F1=Help ", 0x4F);
  std::string notice = " Tillwright is a payment door; all settings are saved when you leave this screen.";
  notice.resize(80, ' ');
  text(s, 1, 25, notice, 0x4F);
  for (std::size_t i = 0; i < kFields.size(); ++i) field(s, kFields[i], static_cast<int>(i) == current);
  const Field& f = kFields[static_cast<std::size_t>(current)];
  s.setCursor(f.column + static_cast<int>(std::string(f.value).find_last_not_of(' ') + 1), f.row);
  s.setCursorShape(CursorShape::normal);
}

// A full repaint as a terminal without run sequences gets it: the measure
// the changes are compared with.
std::size_t fullRepaint(const ScreenBuffer& s) {
  TerminalRenderer fresh(ColourDepth::ansi16);
  return fresh.render(s).size();
}

void report(benchmark::State& state, double bytes, double full, bool met) {
  state.counters["bytes"] = bytes;
  if (full > 0) {
    state.counters["full_bytes"] = full;
    state.counters["ratio"] = bytes / full;
  }
  state.counters["target_met"] = met ? 1 : 0;
}

void BM_FlushNoChange(benchmark::State& state) {
  ScreenBuffer s;
  mainScreen(s, 0);
  TerminalRenderer r(ColourDepth::ansi16);
  r.render(s);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = r.render(s);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  report(state, static_cast<double>(bytes), 0, bytes == 0);
}
BENCHMARK(BM_FlushNoChange);

void BM_TypeOneCharacter(benchmark::State& state) {
  ScreenBuffer s;
  mainScreen(s, 0);
  TerminalRenderer r(ColourDepth::ansi16);
  r.render(s);
  // "Jane Q. Sysop" ends in column 27: type an "x" behind it, then take it
  // back, so every flush has one character and one cursor step to send.
  std::size_t most = 0;
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    s.put(28, 5, Cell{static_cast<std::uint8_t>(typed ? 'x' : ' '), 0x0F});
    s.setCursor(typed ? 29 : 28, 5);
    std::string out = r.render(s);
    most = std::max(most, out.size());
    benchmark::DoNotOptimize(out);
  }
  report(state, static_cast<double>(most), 0, most <= 32);
}
BENCHMARK(BM_TypeOneCharacter);

void BM_FirstFrame(benchmark::State& state) {
  nameForm(state);
  ScreenBuffer s;
  mainScreen(s, 0);
  TerminalRenderer r = rendererFor(state);
  std::size_t bytes = 0;
  for (auto _ : state) {
    r.invalidate();
    std::string out = r.render(s);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  // With REP the whole screen fits in 2,000 bytes; the plain forms keep
  // their old budget.
  const bool repeats = kForms[static_cast<std::size_t>(state.range(0))].abilities.repeat != RepeatSupport::none;
  report(state, static_cast<double>(bytes), 0, bytes <= (repeats ? 2000u : 6u * 1024));
}
BENCHMARK(BM_FirstFrame)->DenseRange(0, kFormCount - 1);

// Tab from "Sysop Name" to "Varnek Code" and back: two input areas and two
// prompts change attribute, the cursor moves.
void BM_MoveBetweenFields(benchmark::State& state) {
  nameForm(state);
  ScreenBuffer s;
  mainScreen(s, 0);
  TerminalRenderer r = rendererFor(state);
  r.render(s);
  std::size_t most = 0, full = 0;
  int current = 0;
  for (auto _ : state) {
    current = 1 - current;
    mainScreen(s, current);
    std::string out = r.render(s);
    most = std::max(most, out.size());
    benchmark::DoNotOptimize(out);
  }
  mainScreen(s, 1);
  full = fullRepaint(s);
  report(state, static_cast<double>(most), static_cast<double>(full), most * 5 <= full);
}
BENCHMARK(BM_MoveBetweenFields)->DenseRange(0, kFormCount - 1);

// A message window: interior (30,10)-(50,12) in 0x4E, a single-line frame in
// 0x48 with a header in 0x4A, and the see-through shadow (pair 4, 0x07) on
// its lower left; closing puts the saved cells back.
void openWindow(ScreenBuffer& s) {
  const int fx1 = 29, fy1 = 9, fx2 = 51, fy2 = 13;
  for (int r = fy1; r <= fy2; ++r) {
    for (int c = fx1; c <= fx2; ++c) {
      std::uint8_t ch = ' ';
      if (r == fy1 || r == fy2) ch = 0xC4;
      if (c == fx1 || c == fx2) ch = 0xB3;
      if (r == fy1 && c == fx1) ch = 0xDA;
      if (r == fy1 && c == fx2) ch = 0xBF;
      if (r == fy2 && c == fx1) ch = 0xC0;
      if (r == fy2 && c == fx2) ch = 0xD9;
      bool frame = r == fy1 || r == fy2 || c == fx1 || c == fx2;
      s.put(c, r, Cell{ch, static_cast<std::uint8_t>(frame ? 0x48 : 0x4E)});
    }
  }
  text(s, 34, fy2, " Press Any Key ", 0x4A);
  text(s, 31, 11, "Invalid tax rate", 0x4E);
  for (int r = fy1 + 1; r <= fy2; ++r) {
    for (int c = fx1 - 2; c < fx1; ++c) s.put(c, r, Cell{s.at(c, r).ch, 0x07});
  }
  for (int c = fx1 - 2; c <= fx2 - 2; ++c) s.put(c, fy2 + 1, Cell{s.at(c, fy2 + 1).ch, 0x07});
  s.setCursorShape(CursorShape::hidden);
}

void BM_OpenAndCloseWindow(benchmark::State& state) {
  nameForm(state);
  ScreenBuffer closed;
  mainScreen(closed, 4);
  ScreenBuffer opened = closed;
  openWindow(opened);
  TerminalRenderer r = rendererFor(state);
  r.render(closed);
  std::size_t openBytes = 0, closeBytes = 0;
  for (auto _ : state) {
    std::string open = r.render(opened);
    std::string close = r.render(closed);
    openBytes = open.size();
    closeBytes = close.size();
    benchmark::DoNotOptimize(open);
    benchmark::DoNotOptimize(close);
  }
  std::size_t fullOpen = fullRepaint(opened), fullClose = fullRepaint(closed);
  report(state, static_cast<double>(openBytes + closeBytes), static_cast<double>(fullOpen + fullClose),
         openBytes * 5 <= fullOpen && closeBytes * 5 <= fullClose);
  state.counters["open_bytes"] = static_cast<double>(openBytes);
  state.counters["close_bytes"] = static_cast<double>(closeBytes);
}
BENCHMARK(BM_OpenAndCloseWindow)->DenseRange(0, kFormCount - 1);

// --- The real program through a pseudo-terminal ------------------------------

namespace fs = std::filesystem;

fs::path binDirectory() { return tlw::bench::programDirectory(); }

// The terminals BM_RealProgram plays: TERM, TLW_CHARSET when not empty,
// what the terminal does with REP (as the program's probe finds it),
// whether it answers queries at once (a far or slow line answers late: the
// growing steps are then left out, and REP is not known), and whether it
// is UTF-8 (as the program's second probe finds it).
struct RealTerminal {
  const char* term;
  const char* charset;
  RepeatSupport repeats;
  bool answers = true;
  bool utf8 = true;
};
const RealTerminal kRealTerminals[] = {
    {"xterm-256color", "", RepeatSupport::all},
    {"tmux-256color", "", RepeatSupport::asciiOnly},
    {"linux", "", RepeatSupport::none},
    {"screen", "", RepeatSupport::none},
    {"syncterm", "", RepeatSupport::none, true, false},
    {"xterm-256color", "ascii", RepeatSupport::all},
    {"tmux-256color", "ascii", RepeatSupport::asciiOnly},
    {"xterm-256color", "", RepeatSupport::all, false},
};

// tlwcfg on a pseudo-terminal, read as a terminal reads it.
class PtyRun {
 public:
  PtyRun(const fs::path& dir, const RealTerminal& terminal)
      : answers_(terminal.answers), repeats_(terminal.repeats), utf8_(terminal.utf8) {
    winsize size{25, 80, 0, 0};
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      fs::current_path(dir);
      ::setenv("TERM", terminal.term, 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::unsetenv("COLORTERM");
      ::unsetenv("NO_COLOR");
      ::unsetenv("TMUX");
      ::unsetenv("STY");
      if (*terminal.charset != '\0') {
        ::setenv("TLW_CHARSET", terminal.charset, 1);
      } else {
        ::unsetenv("TLW_CHARSET");
      }
      const std::string program = (binDirectory() / "tlwcfg").string();
      ::execl(program.c_str(), program.c_str(), "TLWCFG.CFG", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }

  // The bytes the program sends until it has been quiet for 300 ms.
  std::size_t quietBytes() {
    using Clock = std::chrono::steady_clock;
    std::size_t total = 0;
    auto last = Clock::now();
    char buffer[8192];
    while (Clock::now() - last < std::chrono::milliseconds(300)) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 20) <= 0) continue;
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      std::string_view got(buffer, static_cast<std::size_t>(n));
      // Answer the device attributes query, as every terminal does.
      if (answers_) answer(got);
      total += got.size();
      last = Clock::now();
    }
    return total;
  }
  // The device attributes, and the cursor's column after each part of the
  // REP probe and after the UTF-8 letter of the character set probe, as the
  // terminal played would move it.
  void answer(std::string_view got) {
    for (std::size_t at = got.find("\x1b[6n"); at != std::string_view::npos; at = got.find("\x1b[6n", at + 1)) {
      if (at >= 2 && got.substr(at - 2, 2) == "\xc3\xa9") {
        type(utf8_ ? "\x1b[2;2R" : "\x1b[2;3R");
        continue;
      }
      const bool ascii = repeats_ != RepeatSupport::none;
      const int afterAscii = ascii ? 3 : 2;
      const int column = positionsAnswered_++ == 0 ? afterAscii : afterAscii + (repeats_ == RepeatSupport::all ? 2 : 1);
      type("\x1b[2;" + std::to_string(column) + "R");
    }
    if (got.find("\x1b[c") != std::string_view::npos) type("\x1b[?62;22c");
  }
  void type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) return;
  }
  // A resize to the same size: the program repaints everything.
  void resize() {
    winsize size{25, 80, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    ::kill(pid_, SIGWINCH);
  }
  void waitForEnd() {
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  bool answers_;
  RepeatSupport repeats_;
  bool utf8_;
  int positionsAnswered_ = 0;
  int master_ = -1;
  pid_t pid_ = -1;
};

void BM_RealProgram(benchmark::State& state) {
  const RealTerminal& terminal = kRealTerminals[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(terminal.term) + (*terminal.charset ? std::string(" TLW_CHARSET=") + terminal.charset : "") +
                 (terminal.answers ? "" : " far line"));
  const fs::path dir = fs::temp_directory_path() / ("tlw-flush-bench-" + std::to_string(::getpid()));
  std::size_t start = 0, repaint = 0, help = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string make = (fs::path(tlw::bench::helperDirectory()) / "make_demo_files").string() + " '" + dir.string() + "'";
    if (std::system(make.c_str()) != 0) {
      state.SkipWithError("make_demo_files failed");
      break;
    }
    PtyRun run(dir, terminal);
    if (!run.started()) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    start = run.quietBytes();
    run.resize();
    repaint = run.quietBytes();
    run.type("\x1bOP");  // F1
    help = run.quietBytes();
    run.type("\x1b");  // Esc closes the help window
    help += run.quietBytes();
    run.type("\x1b");  // and leaves the editor
    run.quietBytes();
    run.waitForEnd();
  }
  fs::remove_all(dir);
  state.counters["start_bytes"] = static_cast<double>(start);
  state.counters["repaint_bytes"] = static_cast<double>(repaint);
  state.counters["help_bytes"] = static_cast<double>(help);
  // The targets: all three where the frames' lines can be repeated;
  // inside tmux the repaint's and the help window's (see the head comment);
  // elsewhere the figures are shown for what they are.
  const bool repeatsLines =
      terminal.answers && (terminal.repeats == RepeatSupport::all || std::string_view(terminal.charset) == "ascii");
  const bool tmux = terminal.answers && std::string_view(terminal.term).starts_with("tmux");
  if (repeatsLines) state.counters["start_bytes_max"] = 4000;
  if (repeatsLines || tmux) {
    state.counters["repaint_bytes_max"] = 2000;
    state.counters["help_bytes_max"] = 1500;
  }
}
BENCHMARK(BM_RealProgram)
    ->DenseRange(0, static_cast<int>(std::size(kRealTerminals)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
