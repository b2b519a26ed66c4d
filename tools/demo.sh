#!/usr/bin/env bash
# Builds the programs and opens the editor on a demo door directory, ./demo,
# made on the first run: a settings file TLWCFG.CFG and a TLWTRX.DAT of a few
# items. Delete ./demo to start afresh.
#
#   tools/demo.sh             the editor (leave it with Esc)
#   tools/demo.sh --convert   version 1.0 files, converted by tlw10-11 and tlwtrxcv
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
LOG="$BUILD/demo-build.log"
say() { echo "demo: $*"; }
say "checking the Debian packages it needs (g++ cmake make)"
tools/install-deps.sh build
mkdir -p "$BUILD"
# Each line of the build as it comes: in place on a terminal, one after the
# other otherwise; all of it in the log, shown when the build fails.
progress() {
  local line width
  width=$(( $(tput cols 2>/dev/null || echo 80) - 3 ))
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$LOG"
    case "$line" in
      \[*%\]*|\[*/*\]*) ;;
      *) continue ;;
    esac
    if [ -t 1 ]; then printf '\r\033[K  %s' "${line:0:$width}"; else printf '  %s\n' "$line"; fi
  done
  if [ -t 1 ]; then printf '\r\033[K'; fi
}
failed() { say "$1 failed; the last lines of $LOG:"; tail -n 30 "$LOG" >&2; exit 1; }
: >"$LOG"
say "configuring the build in $BUILD/"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >>"$LOG" 2>&1 || failed "configuring"
say "building the three programs and the demo file maker (a minute the first time)"
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target tlwcfg tlw10-11 tlwtrxcv make_demo_files 2>&1 | progress ||
  failed "building"
say "built"
BIN="$PWD/$BUILD/bin"
MAKE_DEMO_FILES="$PWD/$BUILD/helpers/make_demo_files"
if [ "${1:-}" = "--convert" ]; then
  say "making version 1.0 demo files in demo-v10/"
  rm -rf demo-v10 && mkdir demo-v10 && cd demo-v10
  "$MAKE_DEMO_FILES" . --v10
  echo "Version 1.0 files:"; ls -l
  "$BIN/tlw10-11" TLWCFG.CFG
  "$BIN/tlwtrxcv"
  echo "After converting:"; ls -l
  exit 0
fi
if [ ! -d demo ]; then
  say "making the demo door directory demo/ (TLWCFG.CFG and TLWTRX.DAT)"
  mkdir demo
  "$MAKE_DEMO_FILES" demo
fi
say "opening the editor on demo/TLWCFG.CFG (leave it with Esc)"
cd demo
"$BIN/tlwcfg" TLWCFG.CFG
echo "The door's export, demo/TLWITEMS.DAT, begins:"
head -n 12 TLWITEMS.DAT
