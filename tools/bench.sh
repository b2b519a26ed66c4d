#!/usr/bin/env bash
# Builds the programs and benchmarks (Release) and runs every benchmark in
# build/bench/, then prints each figure that has a target beside it, as a
# table. Exit status 1 when a target is missed or a benchmark fails.
# Usage: tools/bench.sh [BENCHMARK_FILTER]   (a regular expression on the
# benchmark names, as --benchmark_filter takes it; all when left out)
# The figures are the benchmarks' own: each one the median of paired runs
# of the program and its floor; see the head comment of each bench/*.cc.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
FILTER=${1:-.}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null

RESULTS=$(mktemp -d)
trap 'rm -rf "$RESULTS"' EXIT
failed=0
shopt -s nullglob
benches=("$BUILD"/bench/*_bench)
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmarks in $BUILD/bench: they need Google Benchmark (libbenchmark-dev)" >&2
  exit 1
fi
for bench in "${benches[@]}"; do
  name=$(basename "$bench")
  echo "running $name" >&2
  if ! "$bench" --benchmark_filter="$FILTER" --benchmark_format=json >"$RESULTS/$name.json" 2>"$RESULTS/$name.err"; then
    echo "$name failed:" >&2
    cat "$RESULTS/$name.err" >&2
    failed=1
  fi
done

# The JSON has one key per line; a figure F has its target in F_max (at
# most), and a benchmark that checks its own target says so in target_met.
awk '
  function shown(v) { return (v >= 100 || v <= -100) ? sprintf("%.0f", v) : sprintf("%.3g", v) }
  function flush() {
    if (bench == "") return
    if (error != "") { printf "%-44s %-30s %12s %12s  %s\n", bench, "(failed)", "", "", error; missed = 1 }
    for (f in value) {
      if ((f "_max") in value) {
        ok = value[f] <= value[f "_max"]
        detail = ""
        if ((f == "ratio_to_floor" || f ~ /_ms$/) && "floor_ms" in value)
          detail = sprintf("  (%s ms against %s ms)", shown(value["ours_ms"]), shown(value["floor_ms"]))
        printf "%-44s %-30s %12s %12s  %s%s\n", bench, f, shown(value[f]), "<= " shown(value[f "_max"]),
               ok ? "met" : "MISSED", detail
        if (!ok) missed = 1
      }
    }
    if ("target_met" in value) {
      f = ("ratio" in value) ? "ratio" : "bytes"
      ok = value["target_met"] == 1
      printf "%-44s %-30s %12s %12s  %s\n", bench, f, shown(value[f]), "(its own)", ok ? "met" : "MISSED"
      if (!ok) missed = 1
    }
    bench = ""; error = ""; delete value
  }
  FNR == 1 { flush(); program = FILENAME; sub(/.*\//, "", program); sub(/\.json$/, "", program) }
  /^ *"name": / { flush(); bench = $0; sub(/^ *"name": "/, "", bench); sub(/",?$/, "", bench)
                 sub(/\/iterations:[0-9]+$/, "", bench); bench = program " " bench }
  /^ *"error_message": / { error = $0; sub(/^ *"error_message": "/, "", error); sub(/",?$/, "", error) }
  /^ *"[a-z_0-9]+": -?[0-9.]+(e[-+][0-9]+)?,?$/ && bench != "" {
    key = $1; gsub(/[":]/, "", key); v = $2; sub(/,$/, "", v); value[key] = v + 0
  }
  BEGIN { printf "%-44s %-30s %12s %12s  %s\n", "Benchmark", "Figure", "Value", "Target", "" }
  END { flush(); exit missed }
' "$RESULTS"/*.json || failed=1
exit "$failed"
