#!/usr/bin/env bash
# End to end, under strace: the calls the programs make to rename without
# replacing and to lock, as the build chose them. Built with
# TLW_PORTABLE_FILES=ON (the environment of this test says so) they call
# neither renameat2 nor F_OFD_SETLK, and link and F_SETLK instead; built
# as usual on Linux, Linux's own. Each program runs on the files it
# replaces: tlwtrxcv and tlw10-11 on version 1.0 files, tlwcfg --export,
# --load, and the editor opened and left with Esc in tmux.
# Usage: file_calls_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=$(cd "${1:?usage: file_calls_e2e.sh <bin dir> <helper dir>}" && pwd)
HELPERS=$(cd "${2:?usage: file_calls_e2e.sh <bin dir> <helper dir>}" && pwd)
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$BIN/tlwcfg" "$BIN/tlw10-11" "$BIN/tlwtrxcv" "$HELPERS/make_demo_files"
require_tools strace tmux
strace -o /dev/null true 2>/dev/null || { echo "SKIPPED: strace may not trace here"; exit "$SKIP_CODE"; }
# The leak checker of a sanitizer build cannot run under ptrace: the
# programs would die of it, not of their calls.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

private_work file-calls
TRACE=$WORK/calls
traced() { strace -f -qq -o "$TRACE" -e trace=renameat2,link,linkat,fcntl "$@"; }

mkdir "$WORK/v10" "$WORK/v11"
"$HELPERS/make_demo_files" "$WORK/v10" --v10 >/dev/null
"$HELPERS/make_demo_files" "$WORK/v11" >/dev/null
(cd "$WORK/v10" && traced "$BIN/tlwtrxcv" >/dev/null && traced -A "$BIN/tlw10-11" TLWCFG.CFG >/dev/null) ||
  fail "the converters failed"
cd "$WORK/v11"
traced -A "$BIN/tlwcfg" --export TLWCFG.CFG || fail "tlwcfg --export failed"
echo '{"settings": {"sysop_name": "Other Sysop"}}' | traced -A "$BIN/tlwcfg" --load TLWCFG.CFG - ||
  fail "tlwcfg --load failed"
rm TLWITEMS.DAT
t new-session -d -x 80 -y 25 "strace -f -qq -A -o '$TRACE' -e trace=renameat2,link,linkat,fcntl $BIN/tlwcfg TLWCFG.CFG; echo \$? >'$WORK/rc'"
PANE=$(t display -p '#{pane_id}')
wait_for "pane_shows \"Sysop's Name\"" || fail "the editor's main settings screen did not come up"
keys Escape
wait_for "[ -s '$WORK/rc' ]" || fail "the editor did not end"
[ "$(cat "$WORK/rc")" = 0 ] || fail "the editor ended with $(cat "$WORK/rc")"
[ -f TLWITEMS.DAT ] || fail "the editor wrote no TLWITEMS.DAT"

count() { grep -c -- "$1" "$TRACE" || true; }
if [ "${TLW_PORTABLE_FILES:-OFF}" = ON ]; then
  [ "$(count 'renameat2(')" = 0 ] || fail "a portable build called renameat2: $(grep renameat2 "$TRACE" | head -3)"
  [ "$(count F_OFD_SETLK)" = 0 ] || fail "a portable build took an F_OFD_SETLK lock: $(grep F_OFD "$TRACE" | head -3)"
  [ "$(count 'link(')" -gt 0 ] || fail "a portable build renamed without link"
  [ "$(count 'F_SETLK,')" -gt 0 ] || fail "a portable build took no F_SETLK lock"
else
  [ "$(count 'renameat2(')" -gt 0 ] || fail "no renameat2 where Linux has it"
  [ "$(count F_OFD_SETLK)" -gt 0 ] || fail "no F_OFD_SETLK lock where Linux has them"
  [ "$(count 'F_SETLK,')" = 0 ] || fail "a process's record lock where Linux has open-file locks"
fi
echo "PASS: renameat2 $(count 'renameat2('), link $(count 'link('), F_OFD_SETLK $(count F_OFD_SETLK)," \
  "F_SETLK $(count 'F_SETLK,') (TLW_PORTABLE_FILES=${TLW_PORTABLE_FILES:-OFF})"
