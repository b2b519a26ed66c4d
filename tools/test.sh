#!/usr/bin/env bash
# Installs what the tests need, builds everything (programs, tests,
# benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}"
ctest --test-dir "$BUILD" --output-on-failure -j "${JOBS:-$(nproc)}"
