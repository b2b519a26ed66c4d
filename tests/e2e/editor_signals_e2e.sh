#!/usr/bin/env bash
# End to end: tlwcfg in a private tmux server, ended from outside in the
# middle of an edit: SIGHUP and SIGTERM on the main settings screen and on
# the item editor screen (with the error line and the "not found" window
# up, which would otherwise wait), and a terminal that goes away. Each time
# the fields left are saved, the field being edited is given up, the export
# is written, nothing waits, and the exit status is the signal's. Also the
# slips on the command line that must touch nothing.
# Usage: editor_signals_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_signals_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_signals_e2e.sh <bin dir> <helper dir>}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$BIN/tlwcfg" "$BIN/tlw10-11" "$BIN/tlwtrxcv" "$HELPERS/make_demo_files"
require_tools tmux

private_work signals '*/pid' '*/runner'

t new-session -d -s main -x 80 -y 25 "sleep 600"

# start NAME [ignore-hup]: a demo door directory and tlwcfg on it in a new
# window, its pid in pid, the window's shell's in runner (which outlives
# the server when it ignores SIGHUP) and its exit status in rc; waits for
# the screen.
# With ignore-hup the runner (and so the editor) ignores SIGHUP, so the
# editor learns of a lost terminal only from reading it.
start() {
  DIR=$WORK/$1
  mkdir -p "$DIR"
  "$HELPERS/make_demo_files" "$DIR" >/dev/null
  local hup=""
  [ "${2:-}" = ignore-hup ] && hup="trap '' HUP;"
  PANE=$(t new-window -d -P -F '#{pane_id}' -t main: -c "$DIR" \
    "$hup echo \$\$ >runner; sh -c 'echo \$\$ >pid; exec \"\$0\" TLWCFG.CFG' '$BIN/tlwcfg'; echo \$? >rc; exec sleep 600")
  wait_for "pane_shows \"Sysop's Name\"" || fail "$1: the main settings screen did not come up"
}
prompt_is() { wait_for "pane_shows '$1'" || fail "the prompt line '$1' did not appear"; }
# signal SIG: sends it to the editor and waits for its exit status. That it
# ends without waiting out an error line or a window is checked on virtual
# time by the unit tests; here it need only end, however loaded the machine,
# and the time it took is shown.
signal() {
  local started
  started=$(date +%s%N)
  kill -"$1" "$(cat "$DIR/pid")"
  wait_for "[ -s '$DIR/rc' ]" || fail "SIG$1: the editor did not end"
  echo "SIG$1: ended $((($(date +%s%N) - started) / 1000000)) ms after the signal"
}
expect_rc() { [ "$(cat "$DIR/rc")" = "$1" ] || fail "exit status $(cat "$DIR/rc"), expected $1"; }
expect_restored() {
  wait_for "[ \"\$(flag alternate_on)\" = 0 ]" || fail "$1: still on the alternate screen"
  [ "$(flag cursor_flag)" = 1 ] || fail "$1: cursor still hidden"
}
export_line() { sed -n "$1p" "$DIR/TLWITEMS.DAT" | tr -d '\r'; }
expect_export() {  # line, text
  [ "$(export_line "$1")" = "$2" ] || fail "line $1 of TLWITEMS.DAT is '$(export_line "$1")', expected '$2'"
}
record_name() { dd if="$DIR/TLWTRX.DAT" bs=1 skip=$(($1 * 145 + 1)) count="$2" status=none; }
expect_no_work_files() { ! ls -a "$DIR" | grep -q tlwnew- || fail "a work file is left behind: $(ls -a "$DIR" | tr "\n" " ")"; }

# On the main screen: a new name (left), a Varnek code being typed (not).
edit_main() {
  typed "john q sysop"
  keys Tab
  prompt_is "Varnek Code"
  keys C-y
  typed "ZZ9"
  wait_for "pane_shows 'ZZ9'" || fail "the code typed is not shown"
}
expect_main_saved() {
  expect_export 1 "JOHN Q SYSOP"
  expect_export 3 "VK4821"
  [ "$(head -c 13 "$DIR/TLWCFG.CFG" | tail -c 12)" = "John Q Sysop" ] || fail "the name left is not in the settings file"
  [ "$(stat -c %s "$DIR/TLWCFG.CFG")" = 62 ] || fail "the settings file is not one record"
  expect_no_work_files
}

# Tab to "Transaction Items", ENTER, and a new name for the first item
# (left).
edit_first_item() {
  local i
  for i in 1 2 3 4 5; do keys Tab; done
  prompt_is "Press ENTER to edit Transaction Item definitions"
  keys Enter
  prompt_is "Description of transaction item"
  keys C-y
  typed "renamed"
  keys Tab
  prompt_is "Price for this transaction item"
}

# --- The main settings screen ------------------------------------------------
start main-hup
edit_main
signal HUP
expect_rc 129
expect_restored "SIGHUP"
expect_main_saved

# SIGTERM while the error line holds for two seconds.
start main-term
typed "john q sysop"
keys Tab Tab Tab Tab
prompt_is "Sales Tax Rate (if needed)"
keys C-y
typed "100"
keys Tab
wait_for "pane_shows 'Value not in valid range'" || fail "no error line for a rate out of range"
signal TERM
expect_rc 143
expect_restored "SIGTERM"
expect_main_saved
expect_export 6 "5.75"

# --- The item editor screen ---------------------------------------------------
start item-term
edit_first_item
keys C-y
typed "9.5"
signal TERM
expect_rc 143
expect_restored "SIGTERM on the item screen"
[ "$(record_name 0 7)" = "Renamed" ] || fail "record 0 is named '$(record_name 0 7)'"
[ "$(od -An -tx1 -j 121 -N6 "$DIR/TLWTRX.DAT" | tr -s ' ')" = " 85 00 00 00 00 70" ] ||
  fail "the price being typed was saved: $(od -An -tx1 -j 121 -N6 "$DIR/TLWTRX.DAT")"
expect_export 8 "Renamed"
expect_export 10 "30.00"
expect_no_work_files

# SIGHUP while the "not found" window waits for a key.
start item-hup
edit_first_item
keys C-PageDown
prompt_is "Program (path, name and extension) to run for this item"
typed "noprog.exe"
keys PageDown
wait_for "pane_shows 'NOPROG.EXE not found!'" || fail "no window for a missing program"
signal HUP
expect_rc 129
expect_restored "SIGHUP with the window open"
[ "$(record_name 0 7)" = "Renamed" ] || fail "record 0 is named '$(record_name 0 7)'"
expect_export 8 "Renamed"
expect_no_work_files

# --- A terminal that goes away (SIGHUP ignored: the read finds it gone) -----
start lost ignore-hup
edit_main
t kill-window -t "$PANE"
PANE=""
wait_for "[ -s '$DIR/rc' ]" || fail "the editor did not end when its terminal went away"
expect_rc 129
expect_main_saved

# The same with SIGHUP as a hang-up sends it: the runner goes with the
# terminal, so only the files tell.
start lost-hup
edit_main
pid=$(cat "$DIR/pid")
t kill-window -t "$PANE"
PANE=""
wait_for "! kill -0 $pid 2>/dev/null" || fail "the editor still runs after its terminal hung up"
expect_main_saved

# --- Slips on the command line touch nothing -----------------------------------
for slip in "tlwcfg -V" "tlw10-11 -x" "tlwtrxcv --bogus" "tlwcfg --bogus"; do
  DIR=$WORK/slip
  rm -rf "$DIR"
  mkdir "$DIR"
  "$HELPERS/make_demo_files" "$DIR" >/dev/null
  before=$(cd "$DIR" && ls -l --time-style=full-iso && md5sum ./*)
  set -- $slip
  rc=0
  (cd "$DIR" && "$BIN/$1" "$2" >../out.txt 2>../err.txt) || rc=$?
  [ "$rc" = 2 ] || fail "$slip: exit status $rc, expected 2"
  [ ! -s "$WORK/out.txt" ] || fail "$slip: wrote to standard output: $(cat "$WORK/out.txt")"
  grep -qF "$1: unknown option $2" "$WORK/err.txt" || fail "$slip: no message on standard error: $(cat "$WORK/err.txt")"
  grep -q "^Usage: $1" "$WORK/err.txt" || fail "$slip: no usage on standard error"
  after=$(cd "$DIR" && ls -l --time-style=full-iso && md5sum ./*)
  [ "$before" = "$after" ] || fail "$slip: the door directory was changed"
done

echo "PASS: editor signals end-to-end"
