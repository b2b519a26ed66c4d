// The export on leaving: the real tlwcfg on a pseudo-terminal with 65,535
// items (a 4.79 MB TLWITEMS.DAT), from the key that leaves the main
// settings screen (Esc), measured two ways in each run:
//
//   the work alone: until TLWITEMS.DAT is renamed into place, on a terminal
//     with the kitty keyboard protocol (Esc is known at once), with the
//     shrinking effect drawing every step but its pauses left out (through
//     a library loaded only here, under which the program's pauses return
//     at once; see support/no_delays.cc). Floor: dd reading the item file
//     with bs=145 plus dd writing the export's bytes with bs=128
//     conv=fsync; beside it the same with bs=1M, which spends less of its
//     time in dd itself.
//   the wait as the sysop has it: until the program has ended and the
//     shell has the terminal again, on a plain xterm (the lone Esc waits
//     out the Esc delay), pauses kept. Floors: the same two, plus the Esc
//     delay and the shrinking effect's pauses, as counted in the run
//     without them.
//
//   build/bench/export_bench
//
// Figures: ratio_to_floor (target at most 0.5) and ratio_to_1mib_floor;
// wait_ours_ms against wait_floor_ms and wait_floor_1mib_ms.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "platform/key_decoder.h"
#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/pty_program.h"

namespace {

using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr int kRuns = 7;
constexpr double kEscDelaySeconds = tlw::platform::KeyDecoder::kEscTimeoutMs / 1000.0;

// The floor's dd commands with the given block sizes, in `door`.
double ddFloor(const ScratchDirectory& door, const std::string& readBlocks, const std::string& writeBlocks) {
  return secondsOf("cd " + door.path() + " && dd if=TLWTRX.DAT of=/dev/null bs=" + readBlocks +
                   " status=none && dd if=TLWITEMS.DAT of=DD.OUT bs=" + writeBlocks + " conv=fsync status=none");
}

void BM_ExportOnLeaving(benchmark::State& state) {
  ScratchDirectory door("export-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", kItems);
  PairedRuns work, work1MiB, wait, wait1MiB;
  std::vector<double> pauses;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      double ours = 0, paused = 0, sysop = 0;
      {
        PtyProgram editor(editorCommand(), {door.path(), true, true, door / "PAUSES"});
        editor.waitUntilQuiet();
        const double openingPauses = editor.skippedPauseSeconds();
        const Clock::time_point typed = editor.type(keys::kEsc);
        const Clock::time_point renamed = editor.waitForRename("TLWITEMS.DAT");
        if (renamed == Clock::time_point{} || editor.waitForExit() != 0)
          return state.SkipWithError("the editor did not write TLWITEMS.DAT and end");
        ours = secondsBetween(typed, renamed);
        paused = editor.skippedPauseSeconds() - openingPauses;
      }
      {
        PtyProgram editor(editorCommand(), {door.path(), false, false});
        editor.waitUntilQuiet();
        const Clock::time_point typed = editor.type("\x1b");
        if (editor.waitForExit() != 0) return state.SkipWithError("the editor did not end on a plain Esc");
        sysop = secondsBetween(typed, editor.exitedAt());
      }
      const double byRecords = ddFloor(door, "145", "128");
      const double byMiB = ddFloor(door, "1M", "1M");
      work.add(ours, byRecords);
      work1MiB.add(ours, byMiB);
      wait.add(sysop, kEscDelaySeconds + paused + byRecords);
      wait1MiB.add(sysop, kEscDelaySeconds + paused + byMiB);
      pauses.push_back(paused);
    }
  }
  pairedFigures(state, work, 0.5);
  largeBlockFigures(state, work1MiB);
  pairedFigures(state, wait, -1, "wait_");
  largeBlockFigures(state, wait1MiB, "wait_");
  figure(state, "wait_esc_delay_ms", kEscDelaySeconds * 1000);
  figure(state, "wait_pauses_ms", median(pauses) * 1000);
  figure(state, "export_bytes", static_cast<double>(std::filesystem::file_size(door / "TLWITEMS.DAT")));
}
BENCHMARK(BM_ExportOnLeaving)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
