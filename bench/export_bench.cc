// The export on leaving, as the sysop waits for it: the real tlwcfg on a
// pseudo-terminal with 65,535 items (a 4.79 MB TLWITEMS.DAT), from the key
// that leaves the main settings screen (Esc) until TLWITEMS.DAT is renamed
// into place. The shrinking effect draws every step, but its pauses are
// left out (through a library loaded only here, under which the program's
// pauses return at once; see support/no_delays.cc). Floor, in the same run:
// dd reading the item file with bs=145 plus dd writing the export's bytes
// with bs=128 conv=fsync.
//
//   build/bench/export_bench
//
// Figure: ratio_to_floor (target at most 0.5).
#include <filesystem>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/pty_program.h"

namespace {

using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr int kRuns = 7;

void BM_ExportOnLeaving(benchmark::State& state) {
  ScratchDirectory door("export-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", kItems);
  PairedRuns runs;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      PtyProgram editor(editorCommand(), {door.path(), true});
      editor.waitUntilQuiet();
      const Clock::time_point typed = editor.type(keys::kEsc);
      const Clock::time_point renamed = editor.waitForRename("TLWITEMS.DAT");
      if (renamed == Clock::time_point{} || editor.waitForExit() != 0)
        return state.SkipWithError("the editor did not write TLWITEMS.DAT and end");
      double floor = secondsOf("cd " + door.path() +
                               " && dd if=TLWTRX.DAT of=/dev/null bs=145 status=none"
                               " && dd if=TLWITEMS.DAT of=DD.OUT bs=128 conv=fsync status=none");
      runs.add(std::chrono::duration<double>(renamed - typed).count(), floor);
    }
  }
  pairedFigures(state, runs, 0.5);
  figure(state, "export_bytes", static_cast<double>(std::filesystem::file_size(door / "TLWITEMS.DAT")));
}
BENCHMARK(BM_ExportOnLeaving)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
