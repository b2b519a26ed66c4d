// tlwcfg --check of a door of 65,535 items, the real program run whole,
// paired in the same iteration with tlwcfg --export of the same door: the
// check reads what the export reads, makes the same text to compare with
// TLWITEMS.DAT instead of writing it, and looks at every field of every
// item. Target: at most 1.5 times the export's time.
//
//   build/bench/door_check_bench
//
// The door is the benchmarks' usual one (support/door_files.h): every 97th
// item named DELETED, so the check finds 676 things and ends with 1; the
// export is current, so the whole of it is compared.
//
// Figures: ratio_to_floor (the floor being --export), the check's peak
// resident size (peak_kb) and how far that is above `tlwcfg --version`'s
// (peak_kb_over_version, target at most 8 MB), and the findings' count.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/figures.h"
#include "support/process.h"

namespace {

using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr int kRuns = 7;
constexpr double kMostRatio = 1.5;
constexpr double kMostKilobytesOverVersion = 8 * 1024;
constexpr int kSomethingFound = 1;

std::string tlwcfg() { return programDirectory() + "/tlwcfg"; }

void BM_CheckAgainstExport(benchmark::State& state) {
  ScratchDirectory dir("check-bench");
  writeSettings(dir / "BBS.CFG");
  writeItems(dir / "TLWTRX.DAT", kItems);
  const std::vector<std::string> exportCommand{tlwcfg(), "--export", "BBS.CFG"};
  const std::vector<std::string> checkCommand{tlwcfg(), "--check", "BBS.CFG"};
  if (runProcess(exportCommand, dir.path()).exitCode != 0) std::abort();
  PairedRuns runs;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const ProcessRun check = runProcess(checkCommand, dir.path());
      if (check.exitCode != kSomethingFound) std::abort();
      const ProcessRun exported = runProcess(exportCommand, dir.path());
      if (exported.exitCode != 0) std::abort();
      runs.add(check.seconds, exported.seconds);
    }
  }
  pairedFigures(state, runs, kMostRatio);
  const long peak = peakKilobytesOf(checkCommand, dir.path(), kSomethingFound);
  const long version = peakKilobytesOf({tlwcfg(), "--version"}, dir.path());
  figure(state, "peak_kb", static_cast<double>(peak));
  figure(state, "peak_kb_over_version", static_cast<double>(peak - version), kMostKilobytesOverVersion);
  secondsOf("cd " + dir.path() + " && { " + tlwcfg() + " --check BBS.CFG > FOUND.TXT; true; }");
  std::ifstream found(dir / "FOUND.TXT");
  double findings = 0;
  for (std::string line; std::getline(found, line);) ++findings;
  figure(state, "findings", findings);
}
BENCHMARK(BM_CheckAgainstExport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
