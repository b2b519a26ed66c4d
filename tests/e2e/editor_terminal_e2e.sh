#!/usr/bin/env bash
# End to end: the built tlwcfg in a private tmux server on terminals as
# sysops have them: a scroll region and origin mode left set by another
# program; 80 x 24, where the editor shows 24 of its rows (the main
# settings screen from row 2, with its notice line; the item editor and the
# error line from row 1) and clicks count on the rows shown; 80 x 23 (an
# 80 x 24 window less tmux's status line) and 80 x 20, where a name is
# typed, F1 shows its help and Esc saves; and smaller (80 x 19, 60 x 20),
# where Esc saves and leaves and Ctrl-C leaves without saving.
# Usage: editor_terminal_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_terminal_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=${2:?usage: editor_terminal_e2e.sh <bin dir> <helper dir>}/make_demo_files
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
require_programs "$TLWCFG" "$DEMO"
require_tools tmux

private_work editor-terminal '*/.pid'

# The runner: sends what another program may leave set ($PRELUDE), starts
# the editor, records its exit code and keeps the pane open.
cat >"$WORK/run.sh" <<'RUN'
#!/bin/sh
# run.sh <dir> <tlwcfg> [args...]
dir=$1
shift
cd "$dir" || exit 1
echo $$ >.pid
[ -n "${PRELUDE:-}" ] && printf "$PRELUDE"
"$@"
echo $? >.rc
echo "DONE rc=$(cat .rc)"
exec sleep 600
RUN
chmod +x "$WORK/run.sh"

# start NAME COLUMNS ROWS [env assignments]: a new session of that size
# running the editor on a demo door directory $WORK/NAME.
start() {
  local name=$1 columns=$2 rows=$3
  shift 3
  DIR=$WORK/$name
  mkdir "$DIR"
  "$DEMO" "$DIR"
  t new-session -d -s "$name" -x "$columns" -y "$rows" "sleep 600"
  PANE=$(t new-window -d -P -F '#{pane_id}' -t "$name": "env $* sh $WORK/run.sh $DIR $TLWCFG TLWCFG.CFG")
}
wait_ended() {
  wait_for "[ -s '$DIR/.rc' ]" || fail "the editor did not end"
  wait_for "pane_shows DONE" || fail "the runner did not finish"
}
expect_rc() { [ "$(cat "$DIR/.rc")" = "$1" ] || fail "exit code $(cat "$DIR/.rc"), expected $1"; }
export_line() { sed -n "$1p" "$DIR/TLWITEMS.DAT" | tr -d '\r'; }

# --- A scroll region and origin mode left set: the screen stays whole. ------
start region 80 25 "PRELUDE='\\033[5;10r\\033[?6h'"
wait_cells 2 3 " ESC=Exit " "the title row"
wait_cells 25 2 "Tillwright payment door configuration" "the notice line"
wait_cells 1 1 "┌──" "the box"
wait_cells 5 3 "Sysop Name  Marta Kowalczyk" "Sysop Name"
wait_cells 11 49 "Acceptable Cards" "Acceptable Cards"
keys Escape
wait_ended
expect_rc 0

# --- 80 x 24 -------------------------------------------------------------
start rows24 80 24
# The main settings screen from its row 2: the notice line on row 24.
wait_cells 1 3 " ESC=Exit " "the title on the terminal's first row"
wait_cells 24 2 "Tillwright payment door configuration" "the notice line on the last row"
wait_cells 4 3 "Sysop Name  Marta Kowalczyk" "Sysop Name"
[ "$(flag cursor_x),$(flag cursor_y)" = "14,3" ] || fail "the cursor is at $(flag cursor_x),$(flag cursor_y)"
typed "new sysop"
keys F1
wait_cells 11 25 "Place the name of the Sysop here" "the help window"
keys x
wait_cells 11 25 "                                " "the help window closed"
# Tax Rate out of range: the error line on row 1, shown from row 1.
keys Tab Tab Tab Tab
typed "150"
keys Tab
wait_cells 1 1 "ERROR: 627002  Value not in valid range" "the error line"
sleep 2.2
keys C-y
typed "6"
keys Tab Enter
# The item editor from row 1, its key labels on the last row.
wait_cells 3 4 "Item Name" "the item editor"
wait_cells 24 3 "Alt-A=Add New TRX" "the item editor's last key labels"
wait_cells 14 32 "TRX 0001 of 0005" "the position header"
keys PgDn
wait_cells 14 32 "TRX 0002 of 0005" "PgDn"
keys Escape
wait_cells 24 2 "Tillwright payment door configuration" "the main settings screen again"
# A click on the terminal's row 6 is on the screen's row 7: Varnek Code.
t send-keys -t "$PANE" -l $'\e[<0;16;6M\e[<0;16;6m'
wait_cells 16 35 "Varnek Code" "the prompt line after the click"
typed "vk9"
keys Escape
wait_ended
expect_rc 0
[ "$(export_line 1)" = "NEW SYSOP" ] || fail "the name typed is not saved: '$(export_line 1)'"
[ "$(export_line 6)" = "6.00" ] || fail "the tax rate is '$(export_line 6)'"
[ "$(export_line 3)" = "VK4821" ] || fail "the field edited when Esc came changed: '$(export_line 3)'"

# --- 80 x 23 and 80 x 20: the main settings screen from row 1, its prompt
# line and help window whole; the item editor from its first field.
for rows in 23 20; do
  start "rows$rows" 80 "$rows"
  wait_cells 2 3 " ESC=Exit " "$rows rows: the title"
  wait_cells 17 35 "Sysop's Name" "$rows rows: the prompt line"
  typed "short $rows"
  keys F1
  wait_cells 12 25 "Place the name of the Sysop here" "$rows rows: the help window"
  wait_cells 15 34 "Press Any Key" "$rows rows: the help window's foot"
  keys x
  wait_cells 12 25 "                                " "$rows rows: the help window closed"
  keys Tab Tab Tab Tab Tab Enter
  top=$((rows == 20 ? 3 : 2))
  wait_cells $((3 - top + 1)) 4 "Item Name" "$rows rows: the item editor's first field"
  wait_cells $((14 - top + 1)) 32 "TRX 0001 of 0005" "$rows rows: the position header"
  keys Escape
  wait_cells 2 3 " ESC=Exit " "$rows rows: the main settings screen again"
  keys Escape
  wait_ended
  expect_rc 0
  [ "$(export_line 1)" = "SHORT $rows" ] || fail "$rows rows: the name typed is not saved: '$(export_line 1)'"
done

# --- Smaller: Esc saves and leaves, from the start and from the item editor.
start small-rows 80 19
wait_for "pane_shows 'It is 80 x 19 now.'" || fail "no request to enlarge a terminal of 19 rows"
keys Escape
wait_ended
expect_rc 0
start small 60 20
wait_for "pane_shows 'Please make the terminal at least 80 x 20.'" || fail "no request to enlarge the terminal"
pane_shows "Esc: save and leave." || fail "the request does not say how to leave"
keys z Escape
wait_ended
expect_rc 0
[ -s "$DIR/TLWITEMS.DAT" ] || fail "Esc on a terminal too small wrote no export"

# Ctrl-C reaches the editor: nothing was changed, so it leaves at once
# without saving.
start small-ctrl-c 60 20
wait_for "pane_shows 'Ctrl-C, then Y if asked'" || fail "the request does not say how to leave without saving"
keys C-c
wait_ended
expect_rc 130
[ -e "$DIR/TLWITEMS.DAT" ] && fail "Ctrl-C with nothing changed wrote the export"

# With something changed, Ctrl-C asks first: the message shows the
# question, and Y leaves with every file as it was.
start small-asked 80 24
wait_cells 1 3 " ESC=Exit " "the main settings screen"
typed "asked"
keys Tab
t resize-window -t "$PANE" -x 60 -y 20
wait_for "pane_shows 'It is 60 x 20 now.'" || fail "no request after shrinking"
keys C-c
wait_for "pane_shows 'Asked: Leave without saving? (Y/N)'" || fail "the question Ctrl-C asked is not shown"
keys y
wait_ended
expect_rc 130
[ -e "$DIR/TLWITEMS.DAT" ] && fail "Ctrl-C and Y on a terminal too small wrote the export"

start shrunk 80 24
wait_cells 1 3 " ESC=Exit " "the main settings screen"
typed "shrunk"
keys Tab Tab Tab Tab Tab Enter
wait_cells 3 4 "Item Name" "the item editor"
t resize-window -t "$PANE" -x 60 -y 20
wait_for "pane_shows 'It is 60 x 20 now.'" || fail "no request after shrinking"
keys a Escape
wait_ended
expect_rc 0
[ "$(export_line 1)" = "SHRUNK" ] || fail "the name typed before shrinking is not saved: '$(export_line 1)'"

echo "PASS: editor on terminals of every size"
