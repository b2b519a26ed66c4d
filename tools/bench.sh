#!/usr/bin/env bash
# Builds the programs and benchmarks (Release) and runs every benchmark in
# build/bench/, then prints every figure as a table: each with a target
# beside it, the others as readings; the work alone and, for the start-up
# and the export, the wait as the sysop has it (wait_...), each with its
# floors. Exit status 1 when a target is missed or a benchmark fails.
# Usage: tools/bench.sh [BENCHMARK_FILTER]   (a regular expression on the
# benchmark names, as --benchmark_filter takes it; all when left out)
# The figures are the benchmarks' own: each one the median of paired runs
# of the program and its floor; see the head comment of each bench/*.cc.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
FILTER=${1:-.}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" >/dev/null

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
# Every figure is printed, in the benchmark's order: those with a target
# met or MISSED, the others as readings; a ratio to a floor shows the two
# times it is made of.
awk '
  function shown(v) { return (v >= 100 || v <= -100) ? sprintf("%.0f", v) : sprintf("%.3g", v) }
  function flush(   i, f, p, floor, detail, ok, target, verdict) {
    if (bench == "") return
    if (error != "") { printf "%-44s %-30s %12s %12s  %s\n", bench, "(failed)", "", "", error; missed = 1 }
    for (i = 1; i <= count; ++i) {
      f = order[i]
      if (f ~ /_max$/ || f == "target_met" || f in standard) continue
      detail = ""
      if (match(f, /ratio_to_(1mib_)?floor$/)) {
        p = substr(f, 1, RSTART - 1)
        floor = p (f ~ /1mib/ ? "floor_1mib_ms" : "floor_ms")
        if ((p "ours_ms") in value && floor in value)
          detail = sprintf("  (%s ms against %s ms)", shown(value[p "ours_ms"]), shown(value[floor]))
      }
      target = ""; verdict = "reading"
      if ((f "_max") in value) {
        ok = value[f] <= value[f "_max"]
        target = "<= " shown(value[f "_max"]); verdict = ok ? "met" : "MISSED"
        if (!ok) missed = 1
      }
      if (f == ("ratio" in value ? "ratio" : "bytes") && "target_met" in value) {
        ok = value["target_met"] == 1
        target = "(its own)"; verdict = ok ? "met" : "MISSED"
        if (!ok) missed = 1
      }
      printf "%-44s %-30s %12s %12s  %s%s\n", bench, f, shown(value[f]), target, verdict, detail
    }
    bench = ""; error = ""; count = 0; delete value; delete order
  }
  BEGIN {
    printf "%-44s %-30s %12s %12s  %s\n", "Benchmark", "Figure", "Value", "Target", ""
    split("family_index per_family_instance_index repetitions repetition_index threads iterations real_time cpu_time", s, " ")
    for (k in s) standard[s[k]] = 1
  }
  FNR == 1 { flush(); program = FILENAME; sub(/.*\//, "", program); sub(/\.json$/, "", program) }
  /^ *"name": / { flush(); bench = $0; sub(/^ *"name": "/, "", bench); sub(/",?$/, "", bench)
                 sub(/\/iterations:[0-9]+$/, "", bench); bench = program " " bench }
  /^ *"error_message": / { error = $0; sub(/^ *"error_message": "/, "", error); sub(/",?$/, "", error) }
  /^ *"[a-z_0-9]+": -?[0-9.]+(e[-+][0-9]+)?,?$/ && bench != "" {
    key = $1; gsub(/[":]/, "", key); v = $2; sub(/,$/, "", v)
    if (!(key in value)) order[++count] = key
    value[key] = v + 0
  }
  END { flush(); exit missed }
' "$RESULTS"/*.json || failed=1
exit "$failed"
