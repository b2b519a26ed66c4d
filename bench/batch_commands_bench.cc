// tlwcfg --dump and --load of 65,535 items, the whole program as a process,
// each run paired in the same iteration with dd moving the same bytes:
//
//   --dump: reads TLWTRX.DAT, writes the JSON (to a file through standard
//           output); floor: dd reading TLWTRX.DAT, dd copying the JSON.
//   --load: reads the JSON and TLWTRX.DAT, replaces TLWTRX.DAT (every item's
//           price changes, alternating between two documents) and writes
//           TLWITEMS.DAT, both flushed to the disk; floor: dd reading the
//           JSON, dd copying TLWTRX.DAT and TLWITEMS.DAT with conv=fsync.
//
//   build/bench/batch_commands_bench      (TLWCFG=path overrides ../bin/tlwcfg)
//
// Counters: the medians of the pairs' times and of their ratios
// (ratio_to_dd), and the JSON's size.
#include <unistd.h>

#include <algorithm>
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
constexpr int kItems = 65535;

std::string program() {
  if (const char* path = std::getenv("TLWCFG")) return path;
  return (fs::read_symlink("/proc/self/exe").parent_path() / ".." / "bin" / "tlwcfg").string();
}

double secondsOf(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::abort();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A door directory of its own, current while the benchmark runs.
class DoorDirectory {
 public:
  DoorDirectory() {
    dir_ = fs::temp_directory_path() / ("tlw-batch-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    std::vector<std::uint8_t> all;
    for (int i = 0; i < kItems; ++i) {
      tlw::data::ItemRecord r;
      r.string(tlw::data::item::itemName).assign("Subscription plan " + std::to_string(i));
      r.setInt16(tlw::data::item::newSecurityLevel, 50);
      r.setInt16(tlw::data::item::expirationDays, 365);
      r.setReal(tlw::data::item::price, tlw::data::fromDouble(19.95 + i % 100));
      r.setReal(tlw::data::item::markupPercent, tlw::data::fromDouble(5.25));
      all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    }
    std::ofstream("TLWTRX.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
    tlw::data::SettingsRecord s;
    s.string(tlw::data::settings::sysopName).assign("Board Op");
    std::ofstream("BBS.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
  }
  ~DoorDirectory() {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
  fs::path previous_;
};

void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& dd) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / dd[i]);
  state.counters["ours_ms"] = median(ours) * 1000;
  state.counters["dd_ms"] = median(dd) * 1000;
  state.counters["ratio_to_dd"] = median(ratios);
}

void BM_DumpAgainstDd(benchmark::State& state) {
  DoorDirectory door;
  const std::string tlwcfg = program();
  std::vector<double> ours, dd;
  for (auto _ : state) {
    ours.push_back(secondsOf(tlwcfg + " --dump BBS.CFG > DUMP.JSON"));
    dd.push_back(secondsOf("dd if=TLWTRX.DAT of=/dev/null bs=64k status=none && "
                           "dd if=DUMP.JSON of=DD.JSON bs=64k status=none"));
  }
  report(state, ours, dd);
  state.counters["json_bytes"] = static_cast<double>(fs::file_size("DUMP.JSON"));
}
BENCHMARK(BM_DumpAgainstDd)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_LoadAgainstDd(benchmark::State& state) {
  DoorDirectory door;
  const std::string tlwcfg = program();
  secondsOf(tlwcfg + " --dump BBS.CFG > A.JSON");
  // The same items with every price one higher: each load changes them all.
  secondsOf("sed 's/\"price\": \"/\"price\": \"1/' A.JSON > B.JSON");
  std::vector<double> ours, dd;
  int run = 0;
  for (auto _ : state) {
    const std::string json = run++ % 2 == 0 ? "B.JSON" : "A.JSON";
    ours.push_back(secondsOf(tlwcfg + " --load BBS.CFG " + json));
    dd.push_back(secondsOf("dd if=" + json + " of=/dev/null bs=64k status=none && "
                           "dd if=TLWTRX.DAT of=DD.DAT bs=64k conv=fsync status=none && "
                           "dd if=TLWITEMS.DAT of=DD.EXP bs=64k conv=fsync status=none"));
  }
  report(state, ours, dd);
  state.counters["json_bytes"] = static_cast<double>(fs::file_size("A.JSON"));
}
BENCHMARK(BM_LoadAgainstDd)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
