// The item converter on 65,535 records against the floor of moving the same
// bytes with dd (reading with bs=87, writing with bs=145) and with cat, all
// measured in the same run, each as a whole process.
//
//   build/bench/convert_bench
//
// Counters: ratio_to_dd (target: at most 1.0) and ratio_to_cat.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/real48.h"
#include "data/records.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 65535;

std::string programDir() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  path[n > 0 ? n : 0] = '\0';
  return fs::path(path).parent_path().parent_path() / "bin";
}

void writeVersionOneFile(const std::string& name) {
  std::vector<std::uint8_t> all;
  all.reserve(kRecords * tlw::data::ItemRecordV10::kSize);
  for (int i = 0; i < kRecords; ++i) {
    tlw::data::ItemRecordV10 r;
    r.string(tlw::data::item_v10::itemName).assign("Item number " + std::to_string(i));
    r.setInt16(tlw::data::item_v10::newSecurityLevel, static_cast<std::int16_t>(i % 100));
    r.setReal(tlw::data::item_v10::price, tlw::data::fromDouble(i % 1000 + 0.95));
    all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  }
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(all.data()),
                                              static_cast<std::streamsize>(all.size()));
}

double secondsOf(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ItemConverterAgainstDd(benchmark::State& state) {
  const std::string bin = programDir();
  fs::path dir = fs::temp_directory_path() / ("tlw-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string d = dir.string();
  writeVersionOneFile(d + "/ORIGINAL.DAT");
  double converter = 0, dd = 0, cat = 0;
  for (auto _ : state) {
    fs::remove(d + "/TLWTRX11.DAT");
    fs::copy_file(d + "/ORIGINAL.DAT", d + "/TLWTRX.DAT", fs::copy_options::overwrite_existing);
    converter += secondsOf("cd " + d + " && " + bin + "/tlwtrxcv >/dev/null");
    dd += secondsOf("dd if=" + d + "/TLWTRX11.DAT of=/dev/null bs=87 status=none && dd if=" + d +
                    "/TLWTRX.DAT of=" + d + "/DD.OUT bs=145 conv=fsync status=none");
    cat += secondsOf("cat " + d + "/TLWTRX11.DAT > " + d + "/CAT.OUT");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["converter_ms"] = converter / n * 1000;
  state.counters["dd_ms"] = dd / n * 1000;
  state.counters["cat_ms"] = cat / n * 1000;
  state.counters["ratio_to_dd"] = converter / dd;
  state.counters["ratio_to_cat"] = converter / cat;
  fs::remove_all(dir);
}
BENCHMARK(BM_ItemConverterAgainstDd)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
