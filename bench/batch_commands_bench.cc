// tlwcfg --dump and --load of 65,535 items, the real program run whole,
// each run paired in the same iteration with dd moving the same bytes:
//
//   --dump: reads TLWTRX.DAT and writes the JSON (through standard output
//           into a file). Floor: dd reading TLWTRX.DAT, dd copying the JSON.
//   --load: reads the JSON and TLWTRX.DAT, replaces TLWTRX.DAT (every
//           item's price changes, the run alternating between two
//           documents) and writes TLWITEMS.DAT, each flushed to the disk.
//           Floor: dd reading the JSON, dd copying TLWTRX.DAT and
//           TLWITEMS.DAT with conv=fsync.
//
//   build/bench/batch_commands_bench
//
// Figures: ratio_to_floor, the program's peak resident size (peak_kb) and
// the JSON's size. No target: the JSON library's own reading and writing
// dominates, the floor moves the bytes only.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/figures.h"
#include "support/process.h"

namespace {

using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr int kRuns = 7;

std::string tlwcfg() { return programDirectory() + "/tlwcfg"; }

void BM_DumpAgainstDd(benchmark::State& state) {
  ScratchDirectory door("dump-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", kItems);
  const std::string in = "cd " + door.path() + " && ";
  PairedRuns runs;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const double ours = secondsOf(in + tlwcfg() + " --dump BBS.CFG > DUMP.JSON");
      const double floor = secondsOf(in + "dd if=TLWTRX.DAT of=/dev/null bs=64k status=none"
                                          " && dd if=DUMP.JSON of=DD.JSON bs=64k status=none");
      runs.add(ours, floor);
    }
  }
  pairedFigures(state, runs);
  figure(state, "peak_kb", static_cast<double>(peakKilobytesOf({tlwcfg(), "--dump", "BBS.CFG"}, door.path())));
  figure(state, "json_bytes", static_cast<double>(std::filesystem::file_size(door / "DUMP.JSON")));
}
BENCHMARK(BM_DumpAgainstDd)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadAgainstDd(benchmark::State& state) {
  ScratchDirectory door("load-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", kItems);
  const std::string in = "cd " + door.path() + " && ";
  secondsOf(in + tlwcfg() + " --dump BBS.CFG > A.JSON");
  // The same items with every price one digit longer: each load changes
  // them all, back and forth.
  secondsOf(in + "sed 's/\"price\": \"/\"price\": \"1/' A.JSON > B.JSON");
  PairedRuns runs;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const std::string json = i % 2 == 0 ? "B.JSON" : "A.JSON";
      const double ours = secondsOf(in + tlwcfg() + " --load BBS.CFG " + json);
      const double floor = secondsOf(in + "dd if=" + json + " of=/dev/null bs=64k status=none"
                                          " && dd if=TLWTRX.DAT of=DD.DAT bs=64k conv=fsync status=none"
                                          " && dd if=TLWITEMS.DAT of=DD.EXP bs=64k conv=fsync status=none");
      runs.add(ours, floor);
    }
  }
  pairedFigures(state, runs);
  figure(state, "peak_kb",
         static_cast<double>(peakKilobytesOf({tlwcfg(), "--load", "BBS.CFG", "B.JSON"}, door.path())));
  figure(state, "json_bytes", static_cast<double>(std::filesystem::file_size(door / "A.JSON")));
}
BENCHMARK(BM_LoadAgainstDd)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
