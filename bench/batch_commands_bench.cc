// tlwcfg --dump and --load of 65,535 items, the real program run whole,
// each run paired in the same iteration with python3 reading the same JSON
// with json.load (the interpreter itself, found once, run whole as well):
//
//   --dump:  reads TLWTRX.DAT and writes the JSON (through standard output
//            into a file). Target: at most half python's time.
//   --load of its own dump: reads the JSON and TLWTRX.DAT, changes no item
//            and writes TLWITEMS.DAT. Target: at most python's time.
//   --load changing every price: as above, but every item's price changes
//            (the run alternating between two documents), so each is typed
//            into its field and TLWTRX.DAT is replaced, flushed to the disk.
//            Shown beside python's time, with no target.
//
//   build/bench/batch_commands_bench
//
// Figures: ratio_to_floor, the program's peak resident size (peak_kb), how
// far that is above `tlwcfg --version`'s (peak_kb_over_version, target at
// most 8 MB for --dump and --load of its own dump) and the JSON's size.
#include <cstdio>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/figures.h"
#include "support/process.h"

namespace {

using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr int kRuns = 7;
constexpr double kMostKilobytesOverVersion = 8 * 1024;

std::string tlwcfg() { return programDirectory() + "/tlwcfg"; }

// The python3 interpreter itself, so that no wrapper's start-up (a version
// manager's shim) counts in its time.
const std::string& python() {
  static const std::string path = [] {
    std::string found;
    if (FILE* p = ::popen("python3 -c 'import sys; print(sys.executable)'", "r")) {
      char line[4096];
      if (std::fgets(line, sizeof line, p) != nullptr) found = line;
      ::pclose(p);
    }
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    return found.empty() ? std::string("python3") : found;
  }();
  return path;
}

std::string pythonLoads(const std::string& json) {
  return python() + " -c 'import json, sys; json.load(open(sys.argv[1], \"rb\"))' " + json;
}

struct Door {
  Door(const std::string& what) : dir(what) {
    writeSettings(dir / "BBS.CFG");
    writeItems(dir / "TLWTRX.DAT", kItems);
    in = "cd " + dir.path() + " && ";
    secondsOf(in + tlwcfg() + " --dump BBS.CFG > A.JSON");
  }
  ScratchDirectory dir;
  std::string in;
};

void memoryFigures(benchmark::State& state, const Door& door, const std::vector<std::string>& args, bool target) {
  std::vector<std::string> argv{tlwcfg()};
  argv.insert(argv.end(), args.begin(), args.end());
  const long peak = peakKilobytesOf(argv, door.dir.path());
  const long version = peakKilobytesOf({tlwcfg(), "--version"}, door.dir.path());
  figure(state, "peak_kb", static_cast<double>(peak));
  figure(state, "peak_kb_over_version", static_cast<double>(peak - version),
         target ? kMostKilobytesOverVersion : -1);
  figure(state, "json_bytes", static_cast<double>(std::filesystem::file_size(door.dir / "A.JSON")));
}

// Runs `command` in the door and python's json.load of `json` (or of
// `otherJson` every other run), in turn, kRuns times.
PairedRuns pairedWithPython(benchmark::State& state, const Door& door, const std::string& command,
                            const std::string& json, const std::string& otherJson = "") {
  PairedRuns runs;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const std::string& file = i % 2 == 1 || otherJson.empty() ? json : otherJson;
      const double ours = secondsOf(door.in + command + " " + file);
      runs.add(ours, secondsOf(door.in + pythonLoads(file)));
    }
  }
  return runs;
}

void BM_DumpAgainstPythonJsonLoad(benchmark::State& state) {
  Door door("dump-bench");
  pairedFigures(state, pairedWithPython(state, door, tlwcfg() + " --dump BBS.CFG >", "DUMP.JSON"), 0.5);
  memoryFigures(state, door, {"--dump", "BBS.CFG"}, true);
}
BENCHMARK(BM_DumpAgainstPythonJsonLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadOwnDumpAgainstPythonJsonLoad(benchmark::State& state) {
  Door door("load-bench");
  pairedFigures(state, pairedWithPython(state, door, tlwcfg() + " --load BBS.CFG", "A.JSON"), 1.0);
  memoryFigures(state, door, {"--load", "BBS.CFG", "A.JSON"}, true);
}
BENCHMARK(BM_LoadOwnDumpAgainstPythonJsonLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadChangingEveryPriceAgainstPythonJsonLoad(benchmark::State& state) {
  Door door("load-change-bench");
  // The same items with every price one digit longer: each load changes
  // them all, back and forth.
  secondsOf(door.in + "sed 's/\"price\": \"/\"price\": \"1/' A.JSON > B.JSON");
  pairedFigures(state, pairedWithPython(state, door, tlwcfg() + " --load BBS.CFG", "A.JSON", "B.JSON"));
  memoryFigures(state, door, {"--load", "BBS.CFG", "B.JSON"}, false);
}
BENCHMARK(BM_LoadChangingEveryPriceAgainstPythonJsonLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
