// What every benchmark here reports, the same way: each figure is the median
// of paired runs (the program, then its floor, in the same run), and a
// figure with a target carries it in a counter of the same name ending in
// "_max" (the figure must be at most that), which tools/bench.sh prints
// beside it; a figure without one is a reading.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace tlw::bench {

double median(std::vector<double> values);

// Times of the program and of its floor, one pair per run.
class PairedRuns {
 public:
  void add(double ours, double floor) {
    ours_.push_back(ours);
    floor_.push_back(floor);
  }
  double oursMedian() const { return median(ours_); }
  double floorMedian() const { return median(floor_); }
  // The median of the runs' ratios, ours over floor.
  double ratioMedian() const;

 private:
  std::vector<double> ours_;
  std::vector<double> floor_;
};

// Sets `name` to `value`, and `name`_max to `target` when it is given.
void figure(benchmark::State& state, const std::string& name, double value, double target = -1);

// The medians of `runs` in milliseconds as "ours_ms" and "floor_ms", and
// their ratio as "ratio_to_floor", with `target` as its most when given;
// each name after `prefix` ("wait_" for the wait as the sysop has it).
void pairedFigures(benchmark::State& state, const PairedRuns& runs, double target = -1,
                   const std::string& prefix = "");
// Beside them, the same times against a floor that moves the bytes in
// blocks of 1 MiB (`runs`, whose own times are those of pairedFigures):
// "floor_1mib_ms" and "ratio_to_1mib_floor", readings without a target.
void largeBlockFigures(benchmark::State& state, const PairedRuns& runs, const std::string& prefix = "");

// Seconds from `from` to `to`.
double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to);

}  // namespace tlw::bench
