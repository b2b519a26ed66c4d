// tlwtrxcv on 65,535 version 1.0 records, timed as a whole process and with
// its fsyncs, against the floor of moving the same bytes with dd (reading
// with bs=87, writing with bs=145 conv=fsync), beside it the same with
// bs=1M (which spends less of its time in dd itself), and against cat, in
// the same runs. Its memory: the peak resident size of the conversion less that of
// the same program printing --version, at 65,535 records and at four times
// as many (it must not grow with the file).
//
//   build/bench/convert_bench
//
// Figures: ratio_to_floor (target at most 1.0), ratio_to_1mib_floor,
// peak_over_version_mb at both sizes (target under 2 each).
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "data/real48.h"
#include "data/records.h"
#include "support/figures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace tlw::bench;
constexpr int kRecords = 65535;
constexpr int kRuns = 11;

void writeVersionOneFile(const std::string& name, int records) {
  std::vector<std::uint8_t> all;
  all.reserve(static_cast<std::size_t>(records) * tlw::data::ItemRecordV10::kSize);
  for (int i = 0; i < records; ++i) {
    tlw::data::ItemRecordV10 r;
    r.string(tlw::data::item_v10::itemName).assign("Item number " + std::to_string(i));
    r.setInt16(tlw::data::item_v10::newSecurityLevel, static_cast<std::int16_t>(i % 100));
    r.setReal(tlw::data::item_v10::price, tlw::data::fromDouble(i % 1000 + 0.95));
    all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  }
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(all.data()),
                                              static_cast<std::streamsize>(all.size()));
}

// Makes TLWTRX.DAT in `dir` a fresh copy of ORIGINAL.DAT.
void freshInput(const ScratchDirectory& dir) {
  fs::remove(dir / "TLWTRX11.DAT");
  fs::copy_file(dir / "ORIGINAL.DAT", dir / "TLWTRX.DAT", fs::copy_options::overwrite_existing);
}

void BM_ItemConverter(benchmark::State& state) {
  ScratchDirectory dir("convert-bench");
  writeVersionOneFile(dir / "ORIGINAL.DAT", kRecords);
  PairedRuns againstDd, againstLargeBlocks, againstCat;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      freshInput(dir);
      ProcessRun converted = runProcess({programDirectory() + "/tlwtrxcv"}, dir.path());
      if (converted.exitCode != 0) return state.SkipWithError("tlwtrxcv failed");
      double ours = converted.seconds;
      const auto dd = [&](const std::string& readBlocks, const std::string& writeBlocks) {
        return secondsOf("cd " + dir.path() + " && dd if=TLWTRX11.DAT of=/dev/null bs=" + readBlocks +
                         " status=none && dd if=TLWTRX.DAT of=DD.OUT bs=" + writeBlocks + " conv=fsync status=none");
      };
      double byRecords = dd("87", "145");
      double byMiB = dd("1M", "1M");
      double cat = secondsOf("cat " + (dir / "TLWTRX11.DAT") + " > " + (dir / "CAT.OUT"));
      againstDd.add(ours, byRecords);
      againstLargeBlocks.add(ours, byMiB);
      againstCat.add(ours, cat);
    }
  }
  pairedFigures(state, againstDd, 1.0);
  largeBlockFigures(state, againstLargeBlocks);
  figure(state, "cat_ms", againstCat.floorMedian() * 1000);
  figure(state, "ratio_to_cat", againstCat.ratioMedian());
}
BENCHMARK(BM_ItemConverter)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ItemConverterMemory(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ScratchDirectory dir("convert-memory-bench");
  writeVersionOneFile(dir / "ORIGINAL.DAT", records);
  std::vector<double> over;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      long version = peakKilobytesOf({programDirectory() + "/tlwtrxcv", "--version"}, dir.path());
      freshInput(dir);
      long converting = peakKilobytesOf({programDirectory() + "/tlwtrxcv"}, dir.path());
      over.push_back(static_cast<double>(converting - version) / 1024);
    }
  }
  figure(state, "peak_over_version_mb", median(over), 2);
}
BENCHMARK(BM_ItemConverterMemory)->Arg(kRecords)->Arg(4 * kRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
