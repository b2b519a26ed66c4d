// The editor's start-up: from the exec of the real tlwcfg on a
// pseudo-terminal (80 x 25, 16 colours) until the last byte of the first
// complete main settings screen, in a door directory with a settings file
// and five items, measured two ways in each run:
//
//   the work alone: on a terminal with the kitty keyboard protocol, with the
//     growing effect drawing every step but its pauses left out (through a
//     library loaded only here, under which the program's pauses return at
//     once; see support/no_delays.cc). Floor: a C++ program that does
//     nothing (support/empty_program.cc), exec to end, run the same way:
//     what any C++ program pays to start. cat sending the same bytes to the
//     same kind of terminal is shown beside it.
//   the wait as the sysop has it: on a plain xterm, pauses kept. Its floor:
//     the same empty program plus the growing effect's pauses, as they were
//     counted in the run without them.
//
// The bytes sent until the first screen, growing effect included, are
// counted with the pauses kept, as a sysop's terminal gets them.
//
//   build/bench/startup_bench
//
// Figures: ratio_to_floor (the work over the empty program; target at most
// 3), wait_ours_ms against wait_floor_ms (wait_pauses_ms of it), and
// bytes_to_first_screen (target at most 4,000).
#include <algorithm>
#include <fstream>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/process.h"
#include "support/pty_program.h"

namespace {

using namespace tlw::bench;
constexpr int kRuns = 31;

double secondsUntilQuiet(PtyProgram& program) { return secondsBetween(program.started(), program.waitUntilQuiet()); }

// The empty C++ program's run on the terminal, from exec to its end.
double emptyProgramSeconds(const std::string& directory, bool withoutDelays) {
  PtyProgram empty({benchDirectory() + "/tlw_empty_program"}, {directory, withoutDelays});
  if (empty.waitForExit() != 0) return -1;
  return secondsBetween(empty.started(), empty.exitedAt());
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
  PairedRuns work, againstCat, wait;
  std::vector<double> pauses;
  std::size_t fewest = bytes, most = bytes;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      double ours = 0, paused = 0;
      {
        PtyProgram editor(editorCommand(), {door.path(), true, true, door / "PAUSES"});
        ours = secondsUntilQuiet(editor);
        paused = editor.skippedPauseSeconds();
        fewest = std::min(fewest, editor.bytesSent());
        most = std::max(most, editor.bytesSent());
      }  // ended before the next one, which its lock would keep out
      const double empty = emptyProgramSeconds(door.path(), true);
      if (empty < 0) return state.SkipWithError("the empty program failed");
      work.add(ours, empty);
      PtyProgram cat({"/bin/cat", "SCREEN.OUT"}, {door.path(), true});
      againstCat.add(ours, secondsUntilQuiet(cat));

      double sysop = 0;
      {
        PtyProgram waited(editorCommand(), {door.path(), false, false});
        sysop = secondsUntilQuiet(waited);
      }
      wait.add(sysop, emptyProgramSeconds(door.path(), false) + paused);
      pauses.push_back(paused);
    }
  }
  pairedFigures(state, work, 3);
  figure(state, "cat_floor_ms", againstCat.floorMedian() * 1000);
  figure(state, "ratio_to_cat", againstCat.ratioMedian());
  pairedFigures(state, wait, -1, "wait_");
  figure(state, "wait_pauses_ms", median(pauses) * 1000);
  figure(state, "bytes_to_first_screen", static_cast<double>(bytes), 4000);
  // The same in every run, unless the program left steps out.
  figure(state, "bytes_fewest_without_pauses", static_cast<double>(fewest));
  figure(state, "bytes_most_without_pauses", static_cast<double>(most));
}
BENCHMARK(BM_StartUpOnATerminal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
