#!/usr/bin/env bash
# End to end: terminal_demo (a small program on the terminal console) in a
# private tmux server. Checks what it draws (characters and colours), the keys
# it reads, and that the terminal is back as it was (main screen, autowrap,
# cursor, termios) however the program ends: Esc, SIGTERM, SIGINT, an uncaught
# exception, a crash, the run-time error report, a lost terminal. Also the request to
# enlarge a small terminal (and the keys that work there), a terminal of 24
# rows, and a larger one. The mouse is reported while
# it runs (in tmux and in xterm) and never after, unless TLW_MOUSE=off.
# (xterm itself: terminal_xterm_e2e.sh.)
# Usage: terminal_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

DEMO=${2:?usage: terminal_e2e.sh <bin dir> <helper dir>}/terminal_demo
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$DEMO"
require_tools tmux

private_work terminal '*/pid' '*/runner'

expect_row() {  # row, text at the row's start
  local got
  got=$(row_text "$1")
  [[ "$got" == "$2"* ]] || fail "row $1 is '$got', expected it to start with '$2'"
}


# Each run starts the demo from a small shell that records the terminal's
# settings before and after, the demo's pid and its exit code.
cat >"$WORK/run.sh" <<'RUN'
#!/bin/sh
# run.sh <dir> <demo> [ignore-hup]
dir=$1
demo=$2
echo $$ >"$dir/runner"
[ "${3:-}" = ignore-hup ] && trap '' HUP
stty -g >"$dir/stty.before"
echo "MARKER before the demo"
sh -c 'echo $$ >"$0/pid"; exec "$1"' "$dir" "$demo"
echo $? >"$dir/rc"
[ "${3:-}" = ignore-hup ] && exit 0  # the terminal is gone
stty -g >"$dir/stty.after" 2>/dev/null
echo "DONE rc=$(cat "$dir/rc")"
exec sleep 600
RUN
chmod +x "$WORK/run.sh"

t new-session -d -s main -x 80 -y 25 "sleep 600"

# start NAME [env assignments...] [--ignore-hup]: a new window running the demo.
start() {
  local name=$1 hup=""
  shift
  local envs=()
  for a in "$@"; do
    if [ "$a" = --ignore-hup ]; then hup=ignore-hup; else envs+=("$a"); fi
  done
  mkdir -p "$WORK/$name"
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: \
    "env ${envs[*]:-} sh $WORK/run.sh $WORK/$name $DEMO $hup")
  wait_for "pane_shows 'Terminal demo'" || fail "$name: the demo did not draw its screen"
  DIR=$WORK/$name
}
demo_pid() { cat "$DIR/pid"; }
wait_ended() {
  wait_for "[ -s '$DIR/rc' ]" || fail "the demo did not end"
  wait_for "pane_shows DONE" || fail "the runner did not finish"
}
expect_restored() {  # what ended the demo
  [ "$(flag alternate_on)" = 0 ] || fail "$1: still on the alternate screen"
  [ "$(flag wrap_flag)" = 1 ] || fail "$1: autowrap not restored"
  [ "$(flag cursor_flag)" = 1 ] || fail "$1: cursor still hidden"
  [ "$(flag keypad_cursor_flag)" = 0 ] || fail "$1: cursor keys left in application mode"
  [ "$(flag keypad_flag)" = 0 ] || fail "$1: keypad left in application mode"
  [ "$(flag mouse_any_flag),$(flag mouse_sgr_flag)" = "0,0" ] || fail "$1: the mouse is still reported"
  pane_shows "MARKER before the demo" || fail "$1: the main screen's contents are gone"
  cmp -s "$DIR/stty.before" "$DIR/stty.after" || fail "$1: termios not restored"
  # No reply to a query may reach the shell's screen.
  if screen_text | grep -q '\[?\|[0-9];[0-9]*c\|\^\['; then fail "$1: stray terminal replies on the screen"; fi
}
expect_rc() { [ "$(cat "$DIR/rc")" = "$1" ] || fail "exit code $(cat "$DIR/rc"), expected $1"; }

# --- The screen, the keys, and Esc. ---------------------------------------
start keys
[ "$(flag alternate_on)" = 1 ] || fail "the demo is not on the alternate screen"
[ "$(flag wrap_flag)" = 0 ] || fail "autowrap is on while the demo runs"
expect_row 1 "Terminal demo"
expect_row 3 "Red Blue Brown Bright Blink Reverse"
expect_row 5 "╔═════╗"
expect_row 6 "║ Box ║"
expect_row 7 "╚═════╝"
last=$(row_text 25)
[ "${#last}" -eq 80 ] && [ "${last:0:8}" = "Last row" ] && [ "${last:79:1}" = "#" ] ||
  fail "row 25 is '$last': the last cell is missing or the screen scrolled"
# PC colours in PC order: 1 blue, 4 red, 6 brown; bright as 90-97.
expect_style 1 1 "93 44 " "yellow on blue title"
expect_style 3 1 "31 40 " "red (PC 4)"
expect_style 3 5 "34 40 " "blue (PC 1)"
expect_style 3 10 "33 40 " "brown (PC 6)"
expect_style 3 16 "93 40 " "bright yellow"
expect_style 3 23 "97 40 k" "blinking white"
expect_style 3 29 "30 47 " "black on grey"
expect_style 6 3 "97 46 " "the box"
expect_style 25 80 "97 41 " "the last cell"

key_is() { wait_for "row_text 10 | grep -qF 'Key: $1'" || fail "after $2 the key shown is '$(row_text 10)', expected $1"; }
t send-keys -t "$PANE" h i
wait_for "row_text 11 | grep -qF 'Typed: hi'" || fail "typed text not shown: '$(row_text 11)'"
[ "$(flag cursor_x),$(flag cursor_y)" = "9,10" ] || fail "cursor at $(flag cursor_x),$(flag cursor_y) after typing"
t send-keys -t "$PANE" C-q && key_is 0011 "Ctrl-Q"
t send-keys -t "$PANE" C-s && key_is 0013 "Ctrl-S"
t send-keys -t "$PANE" C-c && key_is 0000 "Ctrl-C (Ctrl-Break)"
t send-keys -t "$PANE" Enter && key_is 000D "Enter"
t send-keys -t "$PANE" F1 && key_is 3B00 "F1"
# tmux sends a line feed (Ctrl-Enter) for the keypad's Enter unless the
# keypad is in application mode.
t send-keys -t "$PANE" KPEnter && key_is 000D "the keypad's Enter"
t send-keys -t "$PANE" Up && key_is 4800 "Up"
# tmux passes Ctrl-Enter on only to a program that asked for modifyOtherKeys.
t set -s extended-keys on
t send-keys -t "$PANE" C-Enter && key_is 000A "Ctrl-Enter"
# A bracketed paste is one input of its text, without the tab and the line
# end in it.
t set-buffer -b paste $'p\tq\nr'
t paste-buffer -p -b paste -t "$PANE"
wait_for "row_text 11 | grep -qF 'Typed: hipqr'" || fail "pasted text not typed: '$(row_text 11)'"
wait_for "row_text 10 | grep -qF 'Paste: 3'" || fail "the paste is not one input: '$(row_text 10)'"
# The mouse is reported in the SGR form; a left click on the PC screen is a
# click, the wheel a wheel step, the rest (a release, a click beyond the
# screen, Ctrl with a click) nothing.
[ "$(flag mouse_standard_flag),$(flag mouse_sgr_flag)" = "1,1" ] || fail "the mouse is not reported in the SGR form"
t send-keys -t "$PANE" -l $'\e[<0;12;5M'
wait_for "row_text 10 | grep -qF 'Click: 12,5'" || fail "a click gave '$(row_text 10)'"
t send-keys -t "$PANE" -l $'\e[<0;12;5m\e[<0;81;5M\e[<16;1;1M\e[<65;90;30M'
wait_for "row_text 10 | grep -qF 'Wheel: down'" || fail "the wheel gave '$(row_text 10)'"
t send-keys -t "$PANE" Escape
wait_ended
expect_rc 0
expect_restored "Esc"

# --- Signals from outside. -------------------------------------------------
start term
kill -TERM "$(demo_pid)"
wait_ended
expect_rc 143
expect_restored "SIGTERM"

start int
kill -INT "$(demo_pid)"
wait_ended
expect_rc 130
expect_restored "SIGINT"

# --- An uncaught exception; the run-time error report. --------------------
start exception
t send-keys -t "$PANE" X
wait_ended
expect_rc 134
expect_restored "an uncaught exception"
pane_shows "the demo's uncaught exception" || fail "the exception's report is not on the main screen"

# Under AddressSanitizer the crash would end in the sanitizer's own handler
# (the demo hands the signal on to the handler that was there before it),
# with its report and exit code 1; the test wants the plain crash.
start crash "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"
t send-keys -t "$PANE" K
wait_ended
expect_rc 139
expect_restored "a crash"

start report
t send-keys -t "$PANE" R
wait_ended
expect_rc 5
expect_restored "the run-time error report"
pane_shows "Runtime error 005 at demo." || fail "the error report is not on the main screen"

# --- A lost terminal: ends at once, with or without SIGHUP. ---------------
start lost-nohup --ignore-hup
pid=$(demo_pid)
t kill-window -t "$PANE"
PANE=""
wait_for "[ -s '$DIR/rc' ]" || fail "with SIGHUP ignored the demo did not end when its terminal went away"
expect_rc 129
! kill -0 "$pid" 2>/dev/null || fail "the demo still runs without its terminal"

start lost
pid=$(demo_pid)
t kill-window -t "$PANE"
PANE=""
wait_for "! kill -0 $pid 2>/dev/null" || fail "the demo still runs after its terminal hung up"

# --- The mouse left to the terminal. ---------------------------------------
start nomouse TLW_MOUSE=off
[ "$(flag mouse_any_flag),$(flag mouse_sgr_flag)" = "0,0" ] || fail "TLW_MOUSE=off: the mouse is reported"
t send-keys -t "$PANE" Escape
wait_ended
expect_restored "Esc with TLW_MOUSE=off"

# --- Without colours. -----------------------------------------------------
start mono NO_COLOR=1
expect_style 1 1 "d d b" "the title without colours"
expect_style 3 29 "d d r" "reverse without colours"
expect_style 3 23 "d d bk" "blink without colours"
t send-keys -t "$PANE" Escape
wait_ended
expect_restored "Esc without colours"

# --- Too small, then large enough, then larger. ----------------------------
t new-session -d -s small -x 60 -y 20 "sleep 600"
mkdir -p "$WORK/small"
DIR=$WORK/small
PANE=$(t new-window -d -P -F '#{pane_id}' -t small: "sh $WORK/run.sh $DIR $DEMO")
wait_for "pane_shows 'Please make the terminal at least 80 x 20.'" || fail "no request to enlarge the terminal"
pane_shows "It is 60 x 20 now." || fail "the request does not give the size"
pane_shows "Esc: save and leave." || fail "the request does not say how to leave"
line=$(screen_text | grep -n 'Please make' | cut -d: -f1)
[ "$line" -ge 6 ] && [ "$line" -le 9 ] || fail "the request is on line $line, not centred"
# Typed blind: a letter is dropped, Ctrl-C reaches the program.
t send-keys -t "$PANE" z C-c
sleep 0.5
t resize-window -t "$PANE" -x 80 -y 25
wait_for "pane_shows 'Terminal demo'" || fail "not repainted once large enough"
expect_row 6 "║ Box ║"
pane_shows "Please make" && fail "the request stays on the screen"
expect_row 11 "Typed:"
row_text 11 | grep -q z && fail "a key typed while too small was not dropped"
expect_row 10 "Key: 0000"
# One row short: rows 1-24, as row 1 holds text too.
t resize-window -t "$PANE" -x 80 -y 24
wait_for "[ \"\$(row_text 24)\" = '' ]" || fail "row 24 of a terminal of 24 rows is not the screen's row 24"
expect_row 1 "Terminal demo"
pane_shows "Last row" && fail "row 25 shown on a terminal of 24 rows"
t send-keys -t "$PANE" -l $'\e[<0;12;5M'
wait_for "row_text 10 | grep -qF 'Click: 12,5'" || fail "a click on a terminal of 24 rows gave '$(row_text 10)'"
t resize-window -t "$PANE" -x 100 -y 30
wait_for "[ \"\$(row_text 25 | cut -c1-8)\" = 'Last row' ]" || fail "not repainted after growing"
expect_row 1 "Terminal demo"
wide=$(row_text 25)
[ "${#wide}" -eq 80 ] || fail "beyond column 80 the larger terminal is not blank: '$wide'"
for r in 26 27 28 29 30; do [ -z "$(row_text $r)" ] || fail "row $r of the larger terminal is not blank"; done
# Esc leaves from a terminal too small, with exit code 0.
t resize-window -t "$PANE" -x 60 -y 20
wait_for "pane_shows 'Please make the terminal'" || fail "no request after shrinking"
t send-keys -t "$PANE" Escape
wait_ended
expect_rc 0
expect_restored "Esc on a terminal too small"

echo "PASS: terminal end-to-end"
