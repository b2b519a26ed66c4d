// The item list export of 65,535 items against dd reading the item file with
// bs=145 plus writing the export's bytes with bs=128, in the same run.
//
//   build/bench/export_bench
//
// Counter: ratio_to_dd (target: at most 1.0).
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/real48.h"
#include "editor/item_export.h"

namespace {

namespace fs = std::filesystem;
constexpr int kItems = 65535;

double secondsOf(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExportAgainstDd(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("tlw-export-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path previous = fs::current_path();
  fs::current_path(dir);
  {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < kItems; ++i) {
      tlw::data::ItemRecord r;
      r.string(tlw::data::item::itemName).assign("Subscription plan " + std::to_string(i));
      r.setInt16(tlw::data::item::newSecurityLevel, 50);
      r.setReal(tlw::data::item::price, tlw::data::fromDouble(19.95 + i % 100));
      r.setReal(tlw::data::item::markupPercent, tlw::data::fromDouble(5.25));
      all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    }
    std::ofstream("TLWTRX.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
  }
  double ours = 0, dd = 0;
  for (auto _ : state) {
    tlw::data::IoState io(tlw::platform::realFileSystem());
    tlw::editor::EditorData editor(io);
    editor.settingsFile.create("BBS.CFG");
    editor.itemFile.open("TLWTRX.DAT");
    io.ioCheck();
    auto start = std::chrono::steady_clock::now();
    tlw::editor::exportItemList(editor);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    dd += secondsOf("dd if=TLWTRX.DAT of=/dev/null bs=145 status=none && "
                    "dd if=TLWITEMS.DAT of=DD.OUT bs=128 conv=fsync status=none");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1000;
  state.counters["dd_ms"] = dd / n * 1000;
  state.counters["ratio_to_dd"] = ours / dd;
  state.counters["export_bytes"] = static_cast<double>(fs::file_size("TLWITEMS.DAT"));
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_ExportAgainstDd)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
