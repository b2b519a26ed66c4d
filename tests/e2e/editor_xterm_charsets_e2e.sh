#!/usr/bin/env bash
# End to end: tlwcfg in a real xterm under Xvfb that is not in UTF-8 mode
# (ISO 8859-1, LANG=C and no other locale), as a sysop's ssh session
# without a locale has it. The editor finds that out from the terminal:
# its frames come in the DEC line graphics and every text row reads as in
# a UTF-8 terminal, with no byte above 127 on the screen; "Zoë" typed there
# (ë as the byte 0xEB) is stored as the PC's 0x89. xterm's screen is read
# back through its printer (the sequence CSI i written to its terminal
# prints the screen to a file).
# Usage: editor_xterm_charsets_e2e.sh <bin dir> <helper dir>
set -euo pipefail

BIN=${1:?usage: editor_xterm_charsets_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_xterm_charsets_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=$HELPERS/make_demo_files
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$TLWCFG" "$DEMO"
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
PANE=""

mkdir -p "$WORK/xvfb" "$WORK/xterm" "$WORK/door"
DIR=$WORK/xterm
"$DEMO" "$WORK/door"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$WORK/xvfb/display" 2>/dev/null &
echo $! >"$WORK/xvfb/pid"
wait_for "[ -s '$WORK/xvfb/display' ]" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$WORK/xvfb/display")

cat >"$DIR/run.sh" <<XRUN
#!/bin/sh
tty >$DIR/tty
cd $WORK/door && $TLWCFG TLWCFG.CFG
echo \$? >$DIR/rc
exec sleep 600
XRUN
env -u LC_ALL -u LC_CTYPE LANG=C TERM=xterm xterm +u8 +lc -geometry 80x25 \
  -xrm "XTerm*printerCommand: cat >$DIR/printed" -xrm 'XTerm*printAttributes: 0' \
  -xrm 'XTerm*printerAutoClose: true' -e sh "$DIR/run.sh" 2>/dev/null &
echo $! >"$DIR/pid"
window=$(timeout 60 xdotool search --sync --pid "$(cat "$DIR/pid")" | tail -1) || true
[ -n "$window" ] || fail "xterm showed no window within 60 s"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for "[ -s '$DIR/tty' ]" || fail "the shell in xterm did not start"

# printed: xterm's screen now, one line a row.
printed() {
  rm -f "$DIR/printed"
  printf '\033[i' >"$(cat "$DIR/tty")"
  wait_for "[ -s '$DIR/printed' ]" || fail "xterm printed nothing"
  sleep 0.2  # the printer's pipe is closed after the whole screen
  cat "$DIR/printed"
}
row() { printed | sed -n "$1p"; }
# wait_row ROW PATTERN WHAT: until the row matches the extended regular
# expression, or the test fails.
wait_row() {
  wait_for "row $1 | grep -qE -- '$2'" || fail "$3: row $1 reads '$(row "$1")'"
}

wait_row 5 '^  Sysop Name  Marta Kowalczyk *$' "the main screen"
screen=$(printed)
# The frames in the DEC line graphics, which xterm prints as their letters.
[ "$(echo "$screen" | sed -n 1p)" = "l$(printf 'q%.0s' {1..78})k" ] || fail "the title box reads '$(echo "$screen" | sed -n 1p)'"
echo "$screen" | sed -n 16p | grep -qE '^    lq{70}k *$' || fail "the prompt line's frame reads '$(echo "$screen" | sed -n 16p)'"
echo "$screen" | sed -n 2p | grep -qF 'x  ESC=Exit       Tillwright Configuration v1.2' || fail "the title reads '$(echo "$screen" | sed -n 2p)'"
echo "$screen" | sed -n 17p | grep -qF "Sysop's Name" || fail "the prompt line reads '$(echo "$screen" | sed -n 17p)'"
echo "$screen" | sed -n 25p | grep -qF 'Tillwright payment door configuration' || fail "the notice reads '$(echo "$screen" | sed -n 25p)'"
LC_ALL=C grep -q $'[\x80-\xff]' <<<"$screen" && fail "bytes above 127 on the screen: $(LC_ALL=C grep $'[\x80-\xff]' <<<"$screen")"

# xdotool reads its text in the locale's character set, and this script's
# text is UTF-8: without a UTF-8 locale (a sysop's su - login has none) it
# refuses the ë.
LC_ALL=C.UTF-8 xdotool type --delay 50 'Zoë'
xdotool key Tab
wait_row 5 '^  Sysop Name  Zoe *$' "the name typed"
xdotool key F1
wait_row 15 'Press Any Key' "the help window on Varnek Code"
xdotool key x
xdotool key Escape
wait_for "[ -s '$DIR/rc' ]" || fail "the editor did not end"
[ "$(cat "$DIR/rc")" = 0 ] || fail "the editor ended with $(cat "$DIR/rc")"
bytes=$(od -An -tx1 -j1 -N3 "$WORK/door/TLWCFG.CFG" | tr -d ' ')
[ "$bytes" = 5a6f89 ] || fail "the name typed is stored as $bytes, not Zo and 0x89"

echo "PASS: the editor in an xterm that is not UTF-8"
