// The editor's start-up as the sysop waits for it: from the exec of the real
// tlwcfg on a pseudo-terminal (80 x 25, 16 colours) until the last byte of
// the first complete main settings screen, in a door directory with a
// settings file and five items. The growing effect draws every step, but
// its pauses are left out (through a library loaded only here, under which
// the program's pauses return at once; see support/no_delays.cc). Floor, in
// the same run: cat sending the same bytes to the same kind of terminal.
//
// The bytes sent until then, growing effect included, are counted with the
// pauses kept, as a sysop's terminal gets them.
//
//   build/bench/startup_bench
//
// Figures: first_screen_ms (target at most 5), bytes_to_first_screen
// (target at most 4,000).
#include <algorithm>
#include <fstream>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/pty_program.h"

namespace {

using namespace tlw::bench;
constexpr int kRuns = 31;

double secondsUntilQuiet(PtyProgram& program) {
  return std::chrono::duration<double>(program.waitUntilQuiet() - program.started()).count();
}

void BM_StartUpOnATerminal(benchmark::State& state) {
  ScratchDirectory door("startup-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", 5);
  std::size_t bytes = 0;
  {
    PtyProgram editor(editorCommand(), {door.path(), false});
    editor.waitUntilQuiet();
    bytes = editor.bytesSent();
    std::ofstream(door / "SCREEN.OUT", std::ios::binary) << editor.output();
  }
  PairedRuns runs;
  std::size_t fewest = bytes, most = bytes;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      PtyProgram editor(editorCommand(), {door.path(), true});
      double ours = secondsUntilQuiet(editor);
      fewest = std::min(fewest, editor.bytesSent());
      most = std::max(most, editor.bytesSent());
      PtyProgram cat({"/bin/cat", "SCREEN.OUT"}, {door.path(), true});
      runs.add(ours, secondsUntilQuiet(cat));
    }
  }
  figure(state, "first_screen_ms", runs.oursMedian() * 1000, 5);
  pairedFigures(state, runs);
  figure(state, "bytes_to_first_screen", static_cast<double>(bytes), 4000);
  // The same in every run, unless the program left steps out.
  figure(state, "bytes_fewest_without_pauses", static_cast<double>(fewest));
  figure(state, "bytes_most_without_pauses", static_cast<double>(most));
}
BENCHMARK(BM_StartUpOnATerminal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
