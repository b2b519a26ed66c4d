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

void pairedFigures(benchmark::State& state, const PairedRuns& runs, double target) {
  figure(state, "ours_ms", runs.oursMedian() * 1000);
  figure(state, "floor_ms", runs.floorMedian() * 1000);
  figure(state, "ratio_to_floor", runs.ratioMedian(), target);
}

}  // namespace tlw::bench
