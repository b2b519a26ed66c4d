#!/usr/bin/env bash
# End to end: what tmux shows of tlwcfg is the editor's own screen, cell for
# cell (glyph, colours, blink) and the cursor, after each step of a session:
# the start with its growing window, the help window opened and closed, a
# repaint after a resize, the item editor and its next item, back. The
# expected screens come from the editor on the headless console
# (editor_cells). Inside tmux the renderer relies on REP for ASCII and for
# the DEC line graphics, on IL and DL, on REP running into the last column;
# a sequence tmux took otherwise would leave a wrong cell here.
# Usage: editor_cells_e2e.sh <bin dir> <helper dir>
set -euo pipefail
export LC_ALL=C.UTF-8

BIN=${1:?usage: editor_cells_e2e.sh <bin dir> <helper dir>}
HELPERS=${2:?usage: editor_cells_e2e.sh <bin dir> <helper dir>}
TLWCFG=$BIN/tlwcfg
DEMO=$HELPERS/make_demo_files
CELLS=$HELPERS/editor_cells

# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
private_work cells
require_programs "$TLWCFG" "$DEMO" "$CELLS"
require_tools tmux perl

# settled: the pane's cells once they stay the same for 0.3 s (up to 10 s).
settled() {
  local before now i
  before=$(pane_cells)
  for i in $(seq 1 40); do
    sleep 0.3
    now=$(pane_cells)
    [ "$now" = "$before" ] && { echo "$now"; return 0; }
    before=$now
  done
  echo "$now"
}
# expect_screen WHAT KEY...: the pane shows what the headless editor shows
# after the keys typed so far (KEY...).
expect_screen() {
  local what=$1
  shift
  "$CELLS" "$@" >"$WORK/expected"
  settled >"$WORK/shown"
  if ! diff "$WORK/expected" "$WORK/shown" >"$WORK/diff"; then
    echo "--- expected / shown, the first differing cells:"
    grep '^[<>]' "$WORK/diff" | head -20
    fail "$what: tmux does not show the editor's screen"
  fi
}

t new-session -d -s main -x 80 -y 25 "sleep 600"
mkdir "$WORK/demo"
"$DEMO" "$WORK/demo"
PANE=$(t new-window -d -P -F '#{pane_id}' -t main: "cd $WORK/demo && $TLWCFG TLWCFG.CFG; exec sleep 600")

expect_screen "the start"
t send-keys -t "$PANE" F1
expect_screen "the help window" F1
t send-keys -t "$PANE" Escape
expect_screen "the help window closed" F1 Esc
# A resize repaints everything.
t resize-window -t "$PANE" -x 81 -y 25
t resize-window -t "$PANE" -x 80 -y 25
expect_screen "the repaint after a resize" F1 Esc
t send-keys -t "$PANE" Tab Tab Tab Tab Tab Enter
expect_screen "the item editor" F1 Esc Tab Tab Tab Tab Tab Enter
t send-keys -t "$PANE" PgDn
expect_screen "the next item" F1 Esc Tab Tab Tab Tab Tab Enter PgDn
t send-keys -t "$PANE" Escape
expect_screen "back on the main screen" F1 Esc Tab Tab Tab Tab Tab Enter PgDn Esc

echo "PASS: tmux shows the editor's screens cell for cell"
