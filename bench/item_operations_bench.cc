// The item operations on a file of 65,535 items as the sysop waits for them,
// on the real tlwcfg through a pseudo-terminal, in the item editor screen:
// sort (Alt-S) and delete with packing (Alt-D) from the key until the new
// TLWTRX.DAT is renamed into place and the screen is updated (Alt-D with Y
// typed to its question at once), and 1,000 PgDn typed at once until the
// screen shows the last of them. Each run starts the program afresh on the
// same file. Floors, in the same run: dd moving the same records with the
// same block size, the whole file with conv=fsync for sort and pack
// (beside it the same with bs=1M, which spends less of its time in dd
// itself). For PgDn, dd reading 1,000 records is shown only as a reading:
// the keys' work is drawing screens, which dd does not do.
//
// The sort's memory: the program's resident peak after the sort less the
// one before it, against the file's size.
//
//   build/bench/item_operations_bench
//
// Figures: ratio_to_floor (target at most 1.0 for sort and pack, a reading
// for PgDn) and ratio_to_1mib_floor; for the sort also peak_over_file
// (target at most 2.0).
#include <algorithm>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using namespace tlw::bench;
constexpr int kItems = 65535;
constexpr double kFileBytes = 145.0 * kItems;
constexpr int kRuns = 5;

struct ItemDoor {
  ItemDoor() : door("items-bench") {
    writeSettings(door / "BBS.CFG");
    writeItems(door / "ORIGINAL.DAT", kItems);
  }
  // The editor on a fresh copy of the items, on the item editor screen.
  std::unique_ptr<PtyProgram> editorOnItems() {
    fs::copy_file(door / "ORIGINAL.DAT", door / "TLWTRX.DAT", fs::copy_options::overwrite_existing);
    auto editor = std::make_unique<PtyProgram>(editorCommand(), PtyProgram::Options{door.path(), true});
    editor->waitUntilQuiet();
    editor->type(keys::kToItemEditor);
    editor->waitUntilQuiet();
    return editor;
  }
  double floor(const std::string& ddArguments, const std::string& blocks = "145") {
    return secondsOf("cd " + door.path() + " && dd if=TLWTRX.DAT of=DD.OUT bs=" + blocks + " " + ddArguments +
                     " status=none");
  }
  ScratchDirectory door;
};

// Times `key` from its typing until TLWTRX.DAT was replaced and the screen
// is quiet; `peakGrowth` gets what the resident peak grew by, in bytes.
double replaceTheFileWith(PtyProgram& editor, std::string_view key, double& peakGrowth) {
  const long peakBefore = editor.peakKilobytes();
  const Clock::time_point typed = editor.type(key);
  const Clock::time_point renamed = editor.waitForRename("TLWTRX.DAT");
  const Clock::time_point drawn = editor.waitUntilQuiet();
  peakGrowth = static_cast<double>(editor.peakKilobytes() - peakBefore) * 1024;
  if (renamed == Clock::time_point{}) return -1;
  return secondsBetween(typed, std::max(renamed, drawn));
}

void fileOperation(benchmark::State& state, std::string_view key, bool reportPeak) {
  ItemDoor items;
  PairedRuns runs, largeBlocks;
  std::vector<double> growth;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      auto editor = items.editorOnItems();
      double grew = 0;
      double ours = replaceTheFileWith(*editor, key, grew);
      if (ours < 0) return state.SkipWithError("TLWTRX.DAT was never replaced");
      growth.push_back(grew / kFileBytes);
      runs.add(ours, items.floor("conv=fsync"));
      largeBlocks.add(ours, items.floor("conv=fsync", "1M"));
    }
  }
  pairedFigures(state, runs, 1.0);
  largeBlockFigures(state, largeBlocks);
  if (reportPeak) figure(state, "peak_over_file", median(growth), 2.0);
}

void BM_Sort(benchmark::State& state) { fileOperation(state, keys::kAltS, true); }
BENCHMARK(BM_Sort)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DeleteAndPack(benchmark::State& state) { fileOperation(state, std::string(keys::kAltD) + "y", false); }
BENCHMARK(BM_DeleteAndPack)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ThousandPgDn(benchmark::State& state) {
  ItemDoor items;
  PairedRuns runs;
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += keys::kPgDn;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      auto editor = items.editorOnItems();
      const Clock::time_point typed = editor->type(thousand);
      // The screen is watched until it is quiet before the floor runs: the
      // program must not work through the keys while dd runs, unwatched.
      const double ours = secondsBetween(typed, editor->waitUntilQuiet());
      runs.add(ours, items.floor("count=1000"));
    }
  }
  pairedFigures(state, runs);
}
BENCHMARK(BM_ThousandPgDn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
