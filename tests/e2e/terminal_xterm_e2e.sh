#!/usr/bin/env bash
# End to end: terminal_demo in a real xterm under Xvfb, driven by xdotool,
# for the keys an xterm sends that tmux does not show. By default xterm sends
# Alt with a letter as the letter with its eighth bit set, which arrives as
# an accented character ("a" gives U+00E1): the demo must ask it to send ESC
# and the letter, and give it its own setting back after. Also the mouse
# in xterm: clicks and the wheel reach the demo, Shift-clicks and the right
# button stay xterm's own.
# Usage: terminal_xterm_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

DEMO=${2:?usage: terminal_xterm_e2e.sh <bin dir> <helper dir>}/terminal_demo
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$DEMO"
require_tools Xvfb xterm xdotool

WORK=$(mktemp -d)
cleanup() {
  local f
  for f in "$WORK"/*/pid; do
    [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/xvfb" "$WORK/xterm"
DIR=$WORK/xterm
PANE=""
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$WORK/xvfb/display" 2>/dev/null &
echo $! >"$WORK/xvfb/pid"
wait_for "[ -s '$WORK/xvfb/display' ]" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$WORK/xvfb/display")
# What xterm sends for Alt-A before and after the demo shows its own
# setting; in between the demo logs the keys it reads.
cat >"$DIR/run.sh" <<XRUN
#!/bin/sh
alt() { stty raw -echo; : >\$1.ready; dd bs=1 count=2 2>/dev/null | od -An -tx1 | tr -d ' ' >\$1; stty "\$saved"; }
saved=\$(stty -g)
alt $DIR/before
TLW_DEMO_KEY_LOG=$DIR/keys $DEMO
echo \$? >$DIR/rc
alt $DIR/after
XRUN
xterm -geometry 80x25 -e sh "$DIR/run.sh" 2>/dev/null &
echo $! >"$DIR/pid"
window=$(timeout 60 xdotool search --sync --pid "$(cat "$DIR/pid")" | tail -1) || true
[ -n "$window" ] || fail "xterm showed no window within 60 s"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for "[ -e '$DIR/before.ready' ]" || fail "the shell in xterm did not start"
xdotool key alt+a
wait_for "[ -s '$DIR/before' ]" || fail "xterm sent nothing for Alt-A before the demo"
wait_for "grep -q ready '$DIR/keys' 2>/dev/null" || fail "the demo did not start in xterm"
xkey_is() {  # key, code, what
  xdotool key "$1"
  wait_for "tail -1 '$DIR/keys' | grep -qx '$2'" || fail "in xterm $3 gave '$(tail -1 "$DIR/keys")', expected $2"
}
xkey_is alt+a 1E00 "Alt-A"
xkey_is F1 3B00 "F1"
xkey_is alt+d 2000 "Alt-D"
xkey_is KP_Enter 000D "the keypad's Enter"
xkey_is Home 4700 "Home"
# The mouse in xterm itself: the middle of a cell (6 x 13 pixels with the
# default font, inside a border of 2) is clicked, the wheel turned; with
# Shift the click is xterm's own (it selects) and never reaches the demo,
# nor does the right button.
cell_x() { echo $((2 + ($1 - 1) * 6 + 3)); }
cell_y() { echo $((2 + ($1 - 1) * 13 + 6)); }
xdotool mousemove --window "$window" "$(cell_x 10)" "$(cell_y 5)" click 1
wait_for "tail -1 '$DIR/keys' | grep -q 'Click: 10,5'" || fail "in xterm a click gave '$(tail -1 "$DIR/keys")'"
xdotool keydown shift mousemove --window "$window" "$(cell_x 20)" "$(cell_y 7)" click 1 keyup shift
xdotool mousemove --window "$window" "$(cell_x 30)" "$(cell_y 9)" click 3
xdotool click 5
wait_for "tail -1 '$DIR/keys' | grep -q 'Wheel: down'" || fail "in xterm the wheel gave '$(tail -1 "$DIR/keys")'"
[ "$(grep -c . "$DIR/keys")" = 8 ] || fail "in xterm Shift with a click or the right button reached the demo: $(tail -3 "$DIR/keys")"
xdotool key Escape
wait_for "[ -s '$DIR/rc' ]" || fail "the demo did not end in xterm"
[ "$(cat "$DIR/rc")" = 0 ] || fail "in xterm the demo ended with $(cat "$DIR/rc")"
wait_for "[ -e '$DIR/after.ready' ]" || fail "the shell in xterm did not read on after the demo"
xdotool key alt+a
wait_for "[ -s '$DIR/after' ]" || fail "xterm sent nothing for Alt-A after the demo"
[ "$(cat "$DIR/after")" = "$(cat "$DIR/before")" ] ||
  fail "xterm sends '$(cat "$DIR/after")' for Alt-A after the demo, '$(cat "$DIR/before")' before it"

echo "PASS: terminal end-to-end in xterm"
