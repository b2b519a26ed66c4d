// The item list (F3) on a file of 65,535 items as the sysop waits for it,
// on the real tlwcfg through a pseudo-terminal from the item editor screen:
// opening the list, Down and PgDn moving the highlight, and each character
// of a search text that no name holds (every one a look through the whole
// file, the slowest a typed character can be), each from its typing until
// the screen is quiet. Floor, in the same run after each: cat reading
// TLWTRX.DAT whole to /dev/null.
//
// A move of one row must not read the file: the bytes the program read
// (rchar of /proc/PID/io, the keys typed included) for a Down, and for a
// PgDn, which reads the rows it shows. Memory: the program's resident peak
// after all of it less that of tlwcfg --version.
//
//   build/bench/item_list_bench
//
// Figures: open_ratio, down_ratio, pgdn_ratio, search_character_ratio
// (target at most 3.0 each: ours over the floor, median of the runs; for
// the search the slowest character of each run); down_read_bytes and
// pgdn_read_bytes (at most 4,096: 16 rows are 2,320 bytes; the file is
// 9.5 MB); peak_over_version_mb (at most 8).
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/process.h"
#include "support/pty_program.h"

namespace {

using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr int kRuns = 5;
// No name holds it ("Subscription plan N" and "DELETED").
constexpr std::string_view kNoName = "zqxw";

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The bytes `pid` has read so far, by read calls of every kind.
long long bytesReadBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Seconds from typing `keys` until the screen is quiet.
double untilQuiet(PtyProgram& editor, std::string_view keys) {
  const Clock::time_point typed = editor.type(keys);
  return seconds(typed, editor.waitUntilQuiet());
}

void BM_ItemList(benchmark::State& state) {
  ScratchDirectory door("item-list-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", kItems);
  auto floor = [&] { return secondsOf("cd " + door.path() + " && cat TLWTRX.DAT > /dev/null"); };
  PairedRuns open, down, pgdn, search;
  std::vector<double> downBytes, pgdnBytes;
  long peak = 0;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      PtyProgram editor(editorCommand(), {door.path(), true});
      editor.waitUntilQuiet();
      editor.type(keys::kToItemEditor);
      editor.waitUntilQuiet();
      open.add(untilQuiet(editor, keys::kF3), floor());

      long long before = bytesReadBy(editor.pid());
      down.add(untilQuiet(editor, keys::kDown), floor());
      downBytes.push_back(static_cast<double>(bytesReadBy(editor.pid()) - before));

      before = bytesReadBy(editor.pid());
      pgdn.add(untilQuiet(editor, keys::kPgDn), floor());
      pgdnBytes.push_back(static_cast<double>(bytesReadBy(editor.pid()) - before));

      double slowest = 0;
      for (char c : kNoName) slowest = std::max(slowest, untilQuiet(editor, std::string(1, c)));
      search.add(slowest, floor());
      peak = std::max(peak, editor.peakKilobytes());
    }
  }
  const long version = peakKilobytesOf({programDirectory() + "/tlwcfg", "--version"}, door.path());
  figure(state, "open_ratio", open.ratioMedian(), 3.0);
  figure(state, "open_ms", open.oursMedian() * 1000);
  figure(state, "down_ratio", down.ratioMedian(), 3.0);
  figure(state, "down_ms", down.oursMedian() * 1000);
  figure(state, "pgdn_ratio", pgdn.ratioMedian(), 3.0);
  figure(state, "pgdn_ms", pgdn.oursMedian() * 1000);
  figure(state, "search_character_ratio", search.ratioMedian(), 3.0);
  figure(state, "search_character_ms", search.oursMedian() * 1000);
  figure(state, "floor_ms", open.floorMedian() * 1000);
  figure(state, "down_read_bytes", median(downBytes), 4096);
  figure(state, "pgdn_read_bytes", median(pgdnBytes), 4096);
  figure(state, "peak_over_version_mb", static_cast<double>(peak - version) / 1024, 8);
}
BENCHMARK(BM_ItemList)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
