// The editor's start-up, and what it costs on the terminal.
//
//   build/bench/startup_bench
//
// BM_StartUpToFirstFrame: building the screens, opening the settings file
// and TLWTRX.DAT (five items) and drawing the main settings screen, until
// the first key is asked for. The growing effect's delays take no time here
// (its drawing does). Target: under 20 ms.
//
// BM_TerminalBytes: the bytes the terminal renderer sends for the first
// complete frame (from an unknown terminal), for the growing effect before
// it (and from its last step to the complete frame, as a terminal gets it),
// and for one typical field move (Tab from "Sysop Name" to "Varnek
// Code": the prompt line window closed and opened again, two fields and two
// prompts recoloured, the cursor moved). Counters, in bytes.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/real48.h"
#include "data/record_file.h"
#include "editor/editor.h"
#include "platform/terminal_renderer.h"
#include "platform/text_output.h"

namespace {

namespace fs = std::filesystem;
using namespace tlw;

// The first key ends the run: the screen is complete by then.
struct FirstKeyReached {};

// A console whose delays take no time, which notes when the first key is
// asked for and then ends the run; optionally it keeps the screen at every
// step of the growing effect and at every key.
class BenchConsole final : public platform::Console {
 public:
  explicit BenchConsole(std::vector<platform::KeyCode> script = {}, bool keepFrames = false)
      : script_(std::move(script)), keep_(keepFrames) {}
  platform::KeyCode readKey() override {
    if (keep_) frames.push_back(screen());
    if (firstKey == std::chrono::steady_clock::time_point{}) firstKey = std::chrono::steady_clock::now();
    if (next_ >= script_.size()) throw FirstKeyReached{};
    return script_[next_++];
  }
  bool keyPressed() override { return next_ < script_.size(); }
  void delay(int) override {
    // Only the growing effect before the first key; not the shrinking at the end.
    if (keep_ && firstKey == std::chrono::steady_clock::time_point{}) growing.push_back(screen());
  }
  void beep() override {}

  std::chrono::steady_clock::time_point firstKey{};
  std::vector<platform::ScreenBuffer> frames;   // at every key read
  std::vector<platform::ScreenBuffer> growing;  // at every delay

 private:
  std::vector<platform::KeyCode> script_;
  std::size_t next_ = 0;
  bool keep_;
};

// A door directory with a settings file and five items, made the project's
// way; the current directory while it lives.
class DoorDirectory {
 public:
  DoorDirectory() {
    dir_ = fs::temp_directory_path() / ("tlw-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    data::IoState io(platform::realFileSystem());
    data::SettingsRecord s;
    s.string(data::settings::sysopName).assign("Marta Kowalczyk");
    s.string(data::settings::varnekCode).assign("VK4821");
    s.setInt32(data::settings::checkSavingsNumber, 104233);
    s.string(data::settings::taxState).assign("OH");
    s.setReal(data::settings::taxRate, data::fromDouble(5.75));
    data::RecordFile settings(io, data::SettingsRecord::kSize);
    settings.create("BBS.CFG");
    settings.write(s.bytes);
    settings.close();
    data::RecordFile items(io, data::ItemRecord::kSize);
    items.create(data::files::kItemFile);
    for (int i = 0; i < 5; ++i) {
      data::ItemRecord r;
      r.string(data::item::itemName).assign("Subscription plan " + std::to_string(i));
      r.setReal(data::item::price, data::fromDouble(9.95 + i));
      items.write(r.bytes);
    }
    items.close();
    io.ioCheck();
  }
  ~DoorDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

 private:
  fs::path dir_;
  fs::path previous_;
};

// Runs the editor on `console` until the script is used up.
void runUntilTheKeysRunOut(BenchConsole& console) {
  platform::StringOutput out;
  platform::VirtualClock clock;
  try {
    editor::Editor e({platform::realFileSystem(), out, clock, console});
    (void)e.run({"BBS.CFG"});
  } catch (const FirstKeyReached&) {
  }
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  DoorDirectory door;
  for (auto _ : state) {
    BenchConsole console;
    platform::StringOutput out;
    platform::VirtualClock clock;
    auto start = std::chrono::steady_clock::now();
    try {
      editor::Editor e({platform::realFileSystem(), out, clock, console});
      (void)e.run({"BBS.CFG"});
    } catch (const FirstKeyReached&) {
    }
    if (console.firstKey == std::chrono::steady_clock::time_point{}) {
      state.SkipWithError("the editor never asked for a key");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(console.firstKey - start).count());
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TerminalBytes(benchmark::State& state) {
  DoorDirectory door;
  BenchConsole console({platform::keys::kTab}, true);
  runUntilTheKeysRunOut(console);
  if (console.frames.size() != 2) {
    state.SkipWithError("expected two frames: the first screen and the one after Tab");
    return;
  }
  std::size_t growingBytes = 0, afterGrowing = 0, firstFrame = 0, fieldMove = 0;
  for (auto _ : state) {
    platform::TerminalRenderer renderer;
    renderer.invalidate();
    growingBytes = 0;
    for (const platform::ScreenBuffer& step : console.growing) growingBytes += renderer.render(step).size();
    afterGrowing = renderer.render(console.frames[0]).size();
    renderer.invalidate();
    firstFrame = renderer.render(console.frames[0]).size();
    fieldMove = renderer.render(console.frames[1]).size();
    benchmark::DoNotOptimize(fieldMove);
  }
  state.counters["first_frame_bytes"] = static_cast<double>(firstFrame);
  state.counters["growing_effect_bytes"] = static_cast<double>(growingBytes);
  state.counters["last_step_to_first_frame_bytes"] = static_cast<double>(afterGrowing);
  state.counters["growing_steps"] = static_cast<double>(console.growing.size());
  state.counters["field_move_bytes"] = static_cast<double>(fieldMove);
}
BENCHMARK(BM_TerminalBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
