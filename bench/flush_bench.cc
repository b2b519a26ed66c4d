// What a flush costs on the wire and in time, in 16-colour mode, for the
// changes the editor makes most: nothing, one typed character, the first
// frame of the main settings screen, moving between two fields, and a small
// framed window with a shadow opening and closing. The bytes are counters;
// "full_bytes" is a full repaint of the same final state, "target_met" is 1
// when the figure is within its budget.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/screen_buffer.h"
#include "platform/terminal_renderer.h"

namespace {

using tlw::platform::Cell;
using tlw::platform::ColourDepth;
using tlw::platform::CursorShape;
using tlw::platform::ScreenBuffer;
using tlw::platform::TerminalRenderer;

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
  ScreenBuffer s;
  mainScreen(s, 0);
  TerminalRenderer r(ColourDepth::ansi16);
  std::size_t bytes = 0;
  for (auto _ : state) {
    r.invalidate();
    std::string out = r.render(s);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  report(state, static_cast<double>(bytes), 0, bytes <= 6 * 1024);
}
BENCHMARK(BM_FirstFrame);

// Tab from "Sysop Name" to "Varnek Code" and back: two input areas and two
// prompts change attribute, the cursor moves.
void BM_MoveBetweenFields(benchmark::State& state) {
  ScreenBuffer s;
  mainScreen(s, 0);
  TerminalRenderer r(ColourDepth::ansi16);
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
BENCHMARK(BM_MoveBetweenFields);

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
  ScreenBuffer closed;
  mainScreen(closed, 4);
  ScreenBuffer opened = closed;
  openWindow(opened);
  TerminalRenderer r(ColourDepth::ansi16);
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
BENCHMARK(BM_OpenAndCloseWindow);

}  // namespace

BENCHMARK_MAIN();
