// The item operations on a file of 65,535 items, each against dd moving the
// same records with the same block size in the same run:
//   sort and delete (pack): dd if=TLWTRX.DAT of=COPY bs=145 (read and write
//   every record), and 1,000 PgDn steps (save one record, read the next):
//   dd bs=145 count=1000.
// Also the sort's peak memory above the baseline, against the file's size.
//
//   build/bench/item_operations_bench
//
// Counters: ratio_to_dd (target: at most 1.0); for the sort also
// peak_over_file (target: at most 2.0).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <new>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "editor/item_operations.h"
#include "platform/headless_console.h"

namespace {

namespace fs = std::filesystem;
constexpr int kItems = 65535;
constexpr std::size_t kFileBytes = std::size_t{kItems} * 145;

struct BenchDir {
  BenchDir() {
    path = fs::temp_directory_path() / ("tlw-items-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    previous = fs::current_path();
    fs::current_path(path);
    std::vector<std::uint8_t> all;
    all.reserve(kFileBytes);
    for (int i = 0; i < kItems; ++i) {
      tlw::data::ItemRecord r;
      // Names in no particular order, a few of them deleted.
      unsigned key = static_cast<unsigned>(i) * 2654435761u;
      r.string(tlw::data::item::itemName).assign(i % 97 == 0 ? "DELETED" : "Item " + std::to_string(key));
      all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    }
    std::ofstream("ORIGINAL.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
  }
  ~BenchDir() {
    fs::current_path(previous);
    fs::remove_all(path);
  }
  void fresh() { fs::copy_file("ORIGINAL.DAT", "TLWTRX.DAT", fs::copy_options::overwrite_existing); }
  fs::path path, previous;
};

double secondsOf(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The editor's files and one item operations object, as after start-up.
struct Session {
  Session() : io(tlw::platform::realFileSystem()), editor(io), desktop(console), ops(editor, desktop) {
    editor.settingsFile.create("BBS.CFG");
    editor.itemFile.open("TLWTRX.DAT");
    editor.itemFile.read(editor.item.bytes);
    io.ioCheck();
  }
  tlw::data::IoState io;
  tlw::editor::EditorData editor;
  tlw::platform::HeadlessConsole console;
  tlw::screen::Desktop desktop;
  tlw::editor::ItemOperations ops;
};

// Heap bytes in use and their peak, counted by the allocation functions
// below: exact, unlike the resident size, which keeps freed pages.
std::size_t gLiveBytes = 0;
std::size_t gPeakBytes = 0;

template <typename Operation>
void againstDd(benchmark::State& state, const std::string& ddCommand, Operation operation) {
  BenchDir dir;
  double ours = 0, dd = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dir.fresh();
    Session session;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    operation(session);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    dd += secondsOf(ddCommand);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1000;
  state.counters["dd_ms"] = dd / n * 1000;
  state.counters["ratio_to_dd"] = ours / dd;
}

const std::string kDdWholeFile = "dd if=TLWTRX.DAT of=DD.OUT bs=145 conv=fsync status=none";

void BM_Sort(benchmark::State& state) {
  againstDd(state, kDdWholeFile, [](Session& s) { s.ops.sortItems(); });
  // Peak memory of one more sort, above what the program held before it.
  BenchDir dir;
  dir.fresh();
  Session session;
  const std::size_t before = gLiveBytes;
  gPeakBytes = gLiveBytes;
  session.ops.sortItems();
  state.counters["peak_over_file"] = static_cast<double>(gPeakBytes - before) / static_cast<double>(kFileBytes);
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteAndPack(benchmark::State& state) {
  againstDd(state, kDdWholeFile, [](Session& s) { s.ops.deleteItem(); });
}
BENCHMARK(BM_DeleteAndPack)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ThousandPgDn(benchmark::State& state) {
  againstDd(state, "dd if=TLWTRX.DAT of=DD.OUT bs=145 count=1000 status=none", [](Session& s) {
    for (int i = 0; i < 1000; ++i) {
      s.ops.saveItem();
      s.ops.showNextItem();
    }
  });
}
BENCHMARK(BM_ThousandPgDn)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// Every allocation carries its size in front, so that delete can count it.
void* operator new(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) throw std::bad_alloc();
  *block = size;
  gLiveBytes += size;
  if (gLiveBytes > gPeakBytes) gPeakBytes = gLiveBytes;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  gLiveBytes -= *block;
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

BENCHMARK_MAIN();
