#!/usr/bin/env bash
# tools/install-deps.sh on a system without Debian's package tools: with
# dpkg-query hidden from PATH it says it cannot check the packages, names
# what the task needs by the names other systems use, goes on (exit 0) when
# the build's commands are there and stops (exit 1) when one is missing,
# never calling a present compiler missing.
# Usage: install_deps_test.sh <tools/install-deps.sh>
set -uo pipefail
SCRIPT=${1:?usage: install_deps_test.sh <install-deps.sh>}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Each case: the task, the commands on PATH besides the shell's own tools,
# the exit code, and a line the output must hold ("" for none) and one it
# must not.
cases=(
  "build|g++ cmake make|0|CMake 3.25 or later (found: |not found"
  "build|clang++ cmake make|0|g++ 12 or clang 14, or later (found: |not found"
  "build|g++ make|1|CMake 3.25 or later (not found: cmake)|(not found: g++"
  "build|cmake make|1|(not found: g++ or clang++ or c++)|CMake 3.25 or later (not found"
  "test|g++ cmake make tmux|0|GoogleTest|tmux (not found"
  "test|g++ cmake make|0|going on without pkg-config tmux|missing"
  "ci|g++ cmake make|0|lintian (only for making and checking the Debian package) (not found: lintian)|apt-get"
)
status=0
for c in "${cases[@]}"; do
  IFS='|' read -r task commands code holds lacks <<<"$c"
  bin="$WORK/bin-$RANDOM"
  mkdir "$bin"
  for tool in bash id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  # A command is there when its name answers; what it does is not used.
  for tool in $commands; do printf '#!/bin/sh\nexit 0\n' >"$bin/$tool"; chmod +x "$bin/$tool"; done
  out=$(PATH="$bin" bash "$SCRIPT" "$task" 2>&1)
  got=$?
  problem=""
  [ "$got" -eq "$code" ] || problem="exit code $got, not $code"
  grep -q "there is no dpkg-query here, so the packages cannot be checked" <<<"$out" || problem+=" (does not say it cannot check)"
  [ -z "$holds" ] || grep -qF -- "$holds" <<<"$out" || problem+=" (no line with '$holds')"
  [ -z "$lacks" ] || ! grep -qF -- "$lacks" <<<"$out" || problem+=" (a line with '$lacks')"
  if [ -n "$problem" ]; then
    echo "FAIL: $task with [$commands]: $problem; it said:"
    echo "$out"
    status=1
  else
    echo "ok: $task with [$commands]: exit $got"
  fi
done
exit $status
