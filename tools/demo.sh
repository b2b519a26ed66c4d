#!/usr/bin/env bash
# Builds the programs and opens the editor on a demo door directory, ./demo,
# made on the first run: a settings file TLWCFG.CFG and a TLWTRX.DAT of a few
# items. Delete ./demo to start afresh.
#
#   tools/demo.sh             the editor (leave it with Esc)
#   tools/demo.sh --convert   version 1.0 files, converted by tlw10-11 and tlwtrxcv
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh build
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target tlwcfg tlw10-11 tlwtrxcv make_demo_files >/dev/null
BIN="$PWD/$BUILD/bin"
MAKE_DEMO_FILES="$PWD/$BUILD/helpers/make_demo_files"
if [ "${1:-}" = "--convert" ]; then
  rm -rf demo-v10 && mkdir demo-v10 && cd demo-v10
  "$MAKE_DEMO_FILES" . --v10
  echo "Version 1.0 files:"; ls -l
  "$BIN/tlw10-11" TLWCFG.CFG
  "$BIN/tlwtrxcv"
  echo "After converting:"; ls -l
  exit 0
fi
if [ ! -d demo ]; then
  mkdir demo
  "$MAKE_DEMO_FILES" demo
fi
cd demo
"$BIN/tlwcfg" TLWCFG.CFG
echo "The door's export, demo/TLWITEMS.DAT, begins:"
head -n 12 TLWITEMS.DAT
