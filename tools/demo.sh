#!/usr/bin/env bash
# Builds the programs, makes a demo door directory with files of the old
# version, converts them with the two converters and shows the results.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target tlw10-11 tlwtrxcv make_demo_files
rm -rf demo && mkdir demo
"$BUILD/bin/make_demo_files" demo --v10
cd demo
echo "Version 1.0 files:"; ls -l
"../$BUILD/bin/tlw10-11" TLWCFG.CFG
"../$BUILD/bin/tlwtrxcv"
echo "After converting:"; ls -l
