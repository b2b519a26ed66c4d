#include "support/figures.h"

#include <algorithm>

namespace tlw::bench {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double PairedRuns::ratioMedian() const {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours_.size(); ++i) ratios.push_back(ours_[i] / floor_[i]);
  return median(ratios);
}

void figure(benchmark::State& state, const std::string& name, double value, double target) {
  state.counters[name] = value;
  if (target >= 0) state.counters[name + "_max"] = target;
}

void pairedFigures(benchmark::State& state, const PairedRuns& runs, double target, const std::string& prefix) {
  figure(state, prefix + "ours_ms", runs.oursMedian() * 1000);
  figure(state, prefix + "floor_ms", runs.floorMedian() * 1000);
  figure(state, prefix + "ratio_to_floor", runs.ratioMedian(), target);
}

void largeBlockFigures(benchmark::State& state, const PairedRuns& runs, const std::string& prefix) {
  figure(state, prefix + "floor_1mib_ms", runs.floorMedian() * 1000);
  figure(state, prefix + "ratio_to_1mib_floor", runs.ratioMedian());
}

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace tlw::bench
